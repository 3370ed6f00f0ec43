#pragma once
// The two-pass Z80 assembler behind the tasm program: source reader, preprocessor, expression
// evaluator, instruction encoder, directives, listing and the memory image.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/tasm/TasmOptions.h"

namespace tasm {

// Where printed messages go. The program writes to stdout/stderr; tests and the fuzzer collect.
class TTasmConsole {
 public:
  virtual ~TTasmConsole() = default;
  virtual void Out(std::string_view text) = 0;  // banner, pass lines, error lines, summary
  virtual void Err(std::string_view text) = 0;  // .ECHO output
};

class TStringConsole : public TTasmConsole {
 public:
  void Out(std::string_view text) override { out.append(text); }
  void Err(std::string_view text) override { err.append(text); }
  std::string out, err;
};

// Loads a source or include file whole. `includer` is the resolved path of the including file
// (empty for the main source). Returns false when the file cannot be read.
using TFileLoader = std::function<bool(const std::string& name, const std::string& includer,
                                       std::string& text, std::string& resolved)>;
bool LoadFileFromDisk(const std::string& name, const std::string& includer, std::string& text,
                      std::string& resolved);

struct TStringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept {
    // FNV-1a: short keys, cheap and good enough for label names.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

struct TLabel {
  std::string key;   // lookup key (module-qualified for locals, upper-cased with -i)
  std::string name;  // as written (with its module for local labels)
  int32_t value = 0;
  int32_t pass1Value = 0;
  int64_t defSeq = -1;  // statement number of the (last) definition in pass 1
  bool defined = false;
  bool local = false;
  bool isPC = false;   // defined from the location counter (phase check)
  char segment = 'C';  // for the Avocet symbol file
};

// Open-addressing index from label keys to positions in the label vector: one probe array
// of (hash, index) pairs, so a lookup touches one cache line before the key compare.
class TLabelIndex {
 public:
  // Returns the index for key, or -1.
  int Find(std::string_view key, const std::vector<TLabel>& labels) const {
    if (fSlots.empty()) return -1;
    uint32_t h = Hash(key);
    for (size_t i = h & fMask;; i = (i + 1) & fMask) {
      const TSlot& s = fSlots[i];
      if (s.index < 0) return -1;
      if (s.hash == h && labels[static_cast<size_t>(s.index)].key == key) return s.index;
    }
  }
  void Insert(std::string_view key, int index) {
    if ((fCount + 1) * 2 > fSlots.size()) Grow();
    uint32_t h = Hash(key);
    size_t i = h & fMask;
    while (fSlots[i].index >= 0) i = (i + 1) & fMask;
    fSlots[i] = {h, index};
    ++fCount;
  }

 private:
  struct TSlot {
    uint32_t hash = 0;
    int index = -1;
  };
  static uint32_t Hash(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
  }
  void Grow() {
    std::vector<TSlot> old = std::move(fSlots);
    fSlots.assign(old.empty() ? 1024 : old.size() * 2, TSlot{});
    fMask = fSlots.size() - 1;
    for (const TSlot& s : old) {
      if (s.index < 0) continue;
      size_t i = s.hash & fMask;
      while (fSlots[i].index >= 0) i = (i + 1) & fMask;
      fSlots[i] = s;
    }
  }
  std::vector<TSlot> fSlots;
  size_t fMask = 0;
  size_t fCount = 0;
};

struct TMacro {
  std::vector<std::string> params;
  bool hasParams = false;
  std::string body;
};

// One run of the assembler over one source.
class TTasmAssembler {
 public:
  TTasmAssembler(const TTasmOptions& options, TTasmConsole& console);
  ~TTasmAssembler();
  void SetFileLoader(TFileLoader loader) { fLoader = std::move(loader); }

  // Runs both passes and prints the pass lines. Returns false when the main source could not
  // be opened (nothing else was done).
  bool Assemble();

  int ErrorCount() const { return fErrors; }
  int64_t SourceLines() const { return fLinesRead; }
  const std::string& Listing() const { return fListing; }
  // Finishes the listing: label table, hex dump and the error-count line.
  void FinishListing();

  // Object output in the selected format (-g, -b, -c, -o, -f).
  std::string ObjectFile() const;
  std::vector<uint8_t> BinaryImage() const;
  std::string SymbolFile() const;
  std::string AvocetSymbolFile() const;
  std::string ExportFile() const;
  bool WantsSymbolFile() const { return fOpt.writeSymbols || fSymRequested; }
  bool WantsAvocetFile() const { return fAvSymRequested; }
  bool WantsExportFile() const { return !fExports.empty(); }
  const std::string& SymbolFileName() const { return fSymFileName; }
  const std::string& AvocetFileName() const { return fAvSymFileName; }
  bool HasCode() const { return fLowest <= fHighest; }

  const std::vector<TLabel>& Labels() const { return fLabels; }
  // Value of a (global) label after assembly; for tests.
  bool LabelValue(std::string_view name, int32_t& value) const;

 private:
  struct TSourceFile {
    std::string name;      // as given (used in error lines)
    std::string includer;  // resolved path of the file that included it
    std::string resolved;  // path it was read from
    std::string text;
  };
  struct TCond {
    bool active;        // this branch assembles
    bool parentActive;  // the enclosing block assembles
    bool elseSeen;
  };
  struct TSegment {
    uint16_t start;
    uint32_t length;
    size_t offset;  // first byte in fProduced
  };
  struct TExportName {
    std::string name;
    int32_t value;
  };

  // Source reading and preprocessing.
  int LoadSource(const std::string& name, const std::string& includer);
  void ProcessFile(int fileIndex);
  void ProcessPhysicalLine(std::string_view line);
  bool ProcessPreprocessor(std::string_view line);  // true when it listed the line itself
  bool ExpandMacros(std::string_view line, std::string& out);
  void ProcessStatement(std::string_view stmt);
  void DefineMacro(std::string_view rest);
  bool Active() const { return fConds.empty() || fConds.back().active; }

  // Labels.
  std::string_view LabelKey(std::string_view name, std::string& buffer) const;
  TLabel* FindLabel(std::string_view name);
  void DefineLabel(std::string_view name, int32_t value, bool isPC, bool isSet);
  bool IsLocalName(std::string_view name) const { return !name.empty() && name[0] == fLocalChar; }

  // Expressions.
  bool Eval(std::string_view text, int32_t& value, bool leadingOpAllowed = false);
  bool EvalExpr(const char*& p, const char* end, int32_t& value, bool leadingOpAllowed);
  bool EvalTerm(const char*& p, const char* end, int32_t& value);
  bool ParseNumber(const char*& p, const char* end, int32_t& value);

  // Instructions.
  bool AssembleInstruction(std::string_view mnemonic, std::string_view operands);
  bool AssembleAdded(std::string_view mnemonic, std::string_view operands);

  // Directives.
  void Directive(std::string_view word, std::string_view label, std::string_view operand);
  void EmitData(std::string_view operand, bool words);
  bool ParseString(std::string_view& text, std::string& out);

  // Output while assembling.
  void Emit(uint8_t b);
  void Error(std::string_view message, std::string_view data = {});
  void ErrorUpper(std::string_view message, std::string_view data);

  // Listing.
  void ListLine(std::string_view source, uint16_t address, bool skipped);
  void ListRaw(std::string_view text);
  void PageHeader();

  const TTasmOptions& fOpt;
  TTasmConsole& fConsole;
  TFileLoader fLoader;

  std::vector<std::unique_ptr<TSourceFile>> fFiles;
  std::vector<int> fIncludeStack;  // file indexes being read
  int fCurFile = -1;
  int fCurLine = 0;
  int fMainLines = 0;  // lines read from the main source
  int fPass = 1;
  bool fEnded = false;
  int64_t fSeq = 0;  // statements processed in this pass
  int64_t fLinesRead = 0;

  std::vector<TCond> fConds;
  std::unordered_map<std::string, TMacro, TStringHash, std::equal_to<>> fMacros;
  std::string fLastMacro;
  size_t fMacroMinLen = 0, fMacroMaxLen = 0;
  uint8_t fMacroFirst[256] = {};

  TLabelIndex fLabelIndex;
  std::vector<TLabel> fLabels;
  std::string fModule = "noname";
  char fLocalChar = '_';
  char fCommentChar = ';';
  char fSegment = 'C';
  bool fMsFirst = false;
  bool fInEquate = false;  // forward references are errors while evaluating an .EQU

  uint32_t fPC = 0;
  uint32_t fStmtPC = 0;  // location counter at the start of the statement ($ and *)
  std::vector<uint8_t> fImage;
  std::vector<uint8_t> fWritten;
  std::vector<TSegment> fSegments;
  // Bytes in the order they were produced: hex records are written as the code comes, so a
  // later .ORG back over them does not change a record already made.
  std::vector<uint8_t> fProduced;
  uint32_t fLowest = 0x10000, fHighest = 0;
  int32_t fEndAddress = 0;

  int fErrors = 0;
  std::vector<std::pair<int64_t, std::string>> fPass1Errors;  // (line seq, text) for the listing
  size_t fPass1ErrorNext = 0;
  int64_t fLineSeq = 0;

  // Listing state.
  std::string fListing;
  std::string fLineBytes;  // bytes produced by the current physical line
  bool fLineHasData = false;
  bool fLineIsOrg = false;
  uint16_t fLineBytesAddr = 0;
  bool fListOn = true;
  bool fCodesOn = true;
  bool fPaging = false;
  int fPageLength = 60;
  int fPageLines = 0;
  int fPageNumber = 0;
  std::string fTitle;
  std::string fExpanded;           // macro-expanded text of the current line
  std::string_view fPhysicalLine;  // the current preprocessor line as read, for the listing
  bool fLineExpanded = false;

  // Symbol and export files.
  bool fSymRequested = false, fAvSymRequested = false;
  std::string fSymFileName, fAvSymFileName;
  std::vector<TExportName> fExports;

  // Rows added with .ADDINSTR.
  struct TAddedRow {
    std::string mnemonic, args;
    std::vector<uint8_t> opcode;  // in emission order
    int nbytes;
    std::string rule;
  };
  std::vector<TAddedRow> fAdded;

  std::string fScratch, fScratch2;
};

}  // namespace tasm
