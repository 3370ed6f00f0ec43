#pragma once
// Command-line options of the tasm program, in the letters its users know.
#include <string>
#include <utility>
#include <vector>

namespace tasm {

struct TTasmOptions {
  std::string SourceName, ObjectName, ListName, ExportName, SymbolName;
  // -a mask: 1 outer parentheses without an indirect form, 2 unused high byte of an 8-bit
  // argument, 4 duplicate labels, 8 binary operator at the start of an expression.
  int Checks = 0x6;
  bool IgnoreCase = false;    // -i
  bool ExpandMacros = false;  // -e
  bool ListLabels = false;    // -l...
  bool ListLocals = false;    // -la
  bool ListLong = false;      // -ll
  int ObjectFormat = 0;       // -g: 0 Intel, 1 MOS, 2 Motorola, 3 binary, 4 Intel word
  bool Contiguous = false;    // -c
  int Fill = -1;              // -f: gap byte, -1 = 00
  bool HexDump = false;       // -h
  int RecordSize = 24;        // -o
  int PageLength = 0;         // -p: 0 = no paging
  bool Quiet = false;         // -q
  bool WriteSymbols = false;  // -s
  int ClassMask = 1;          // -x: 1 = Z80, +2 = HD64180 extras
  bool Timing = false;        // -y
  std::vector<std::pair<std::string, std::string>> Defines;  // -d NAME[=value]
};

struct TParseResult {
  bool Ok = true;
  bool ShowUsage = false;
  bool ShowVersion = false;
  std::string Message;  // printed as "tasm: " + Message when not Ok
};

// Parses the words of TASMOPTS (first) and the command line (after it, so it wins).
TParseResult ParseTasmCommandLine(const std::vector<std::string>& envWords,
                                  const std::vector<std::string>& args, TTasmOptions& options);
// Fills the output names the user left out from the source name.
void DefaultFileNames(TTasmOptions& options);
std::vector<std::string> SplitWords(const std::string& text);

}  // namespace tasm
