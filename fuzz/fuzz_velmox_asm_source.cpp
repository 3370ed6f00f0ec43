// Fuzzes the emulator's assembler on a source file: statements, directives, expressions, forward
// references and the symbol file; the first line also goes through the line assembler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/debugger/SourceAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  velmox::TSourceAssembler a;
  a.Predefine("given", 0x1234);
  a.Begin(text);
  while (!a.Step(7)) {
  }
  (void)a.Labels();
  (void)a.SymbolFile("FUZZ.ASM");
  size_t bytes = 0;
  a.ForEachRun([&bytes](uint16_t, const uint8_t*, size_t count) { bytes += count; });
  std::vector<uint8_t> out;
  std::string error;
  const auto lookup = [](std::string_view) -> std::optional<int32_t> { return 0x4000; };
  velmox::TSourceAssembler::AssembleLine(text.substr(0, text.find('\n')), 0xFFFE, lookup, out, error);
  return 0;
}
