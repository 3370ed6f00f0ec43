// Fuzzes the debugger's label table reader (tasm listings, "name value" lists, symbol files) and
// the prompts' expressions over the labels read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "emulator/debugger/DebugSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static velmox::TMSXMachine machine;
  velmox::TDebugSession session(machine);
  std::string error;
  session.Symbols.Read(text, &error);
  (void)session.Symbols.NameAt(0x4000);
  (void)session.Evaluate(text.substr(0, 64));
  session.SetRegister(text.substr(0, 32));
  std::vector<uint8_t> bytes;
  session.ParseBytes(text.substr(0, 64), bytes);
  return 0;
}
