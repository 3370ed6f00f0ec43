// Fuzzes the assembler's source reader: preprocessor, statements, expressions, encoder and
// listing. The input is the main source; "#include" names resolve to the same input, so
// include nesting is exercised too. Options come from the first byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/tasm/TasmAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t flags = size ? data[0] : 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  tasm::TTasmOptions o;
  o.SourceName = "fuzz.asm";
  o.Checks = flags & 0xF;
  o.IgnoreCase = flags & 0x10;
  o.ListLabels = flags & 0x20;
  o.ListLocals = flags & 0x40;
  o.ExpandMacros = flags & 0x80;
  o.HexDump = flags & 0x01;
  o.PageLength = (flags & 0x02) ? 10 : 0;
  o.ClassMask = (flags & 0x04) ? 3 : 1;
  tasm::TStringConsole console;
  tasm::TTasmAssembler a(o, console);
  // Only the first two names found resolve: each distinct file may appear once on the include
  // stack, so with many names the includes of includes grow as fan-out^names, which is textual
  // inclusion at work, not a fault worth the fuzzer's time.
  std::vector<std::string> names;
  a.SetFileLoader([&](const std::string& name, const std::string&, std::string& out, std::string& resolved) {
    if (name.empty() || name.size() > 64) return false;
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      if (names.size() >= 2) return false;
      names.push_back(name);
    }
    out = text;
    resolved = name;
    return true;
  });
  a.Assemble();
  a.FinishListing();
  (void)a.ObjectFile();
  (void)a.BinaryImage();
  (void)a.SymbolFile();
  (void)a.AvocetSymbolFile();
  (void)a.ExportFile();
  return 0;
}
