#pragma once
// Command-line options of the tasm program, in the letters its users know.
#include <string>
#include <utility>
#include <vector>

namespace tasm {

struct TTasmOptions {
  std::string sourceName, objectName, listName, exportName, symbolName;
  // -a mask: 1 outer parentheses without an indirect form, 2 unused high byte of an 8-bit
  // argument, 4 duplicate labels, 8 binary operator at the start of an expression.
  int checks = 0x6;
  bool ignoreCase = false;    // -i
  bool expandMacros = false;  // -e
  bool listLabels = false;    // -l...
  bool listLocals = false;    // -la
  bool listLong = false;      // -ll
  int objectFormat = 0;       // -g: 0 Intel, 1 MOS, 2 Motorola, 3 binary, 4 Intel word
  bool contiguous = false;    // -c
  int fill = -1;              // -f: gap byte, -1 = 00
  bool hexDump = false;       // -h
  int recordSize = 24;        // -o
  int pageLength = 0;         // -p: 0 = no paging
  bool quiet = false;         // -q
  bool writeSymbols = false;  // -s
  int classMask = 1;          // -x: 1 = Z80, +2 = HD64180 extras
  bool timing = false;        // -y
  std::vector<std::pair<std::string, std::string>> defines;  // -d NAME[=value]
};

struct TParseResult {
  bool ok = true;
  bool showUsage = false;
  bool showVersion = false;
  std::string message;  // printed as "tasm: " + message when !ok
};

// Parses the words of TASMOPTS (first) and the command line (after it, so it wins).
TParseResult ParseTasmCommandLine(const std::vector<std::string>& envWords,
                                  const std::vector<std::string>& args, TTasmOptions& options);
// Fills the output names the user left out from the source name.
void DefaultFileNames(TTasmOptions& options);
std::vector<std::string> SplitWords(const std::string& text);

}  // namespace tasm
