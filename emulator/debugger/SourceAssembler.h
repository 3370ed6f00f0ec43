#pragma once
// The emulator's own Z80 assembler, for source files (Assemble File, the editor's Rebuild and Run)
// and for single lines typed in the code pane. Its syntax:
//
//   [label[:]] [instruction or directive] [; comment]
//
// A label starts in the first column (a colon is optional there) or anywhere with a colon; names
// are not case sensitive. Operands are the Zilog names (b c d e h l a af bc de hl sp nz z nc c po pe
// p m i r ix ixh ixl iy iyh iyl), expressions as in AsmExpression.h. Directives: org, equ (or =),
// db/defb/defm, dw/defw, ds/defs, end, .8080 (only 8080 instructions from here on), .z80,
// .comment X ... X, .norewrite (assemble without writing into memory), .msg text.
//
// Pass 1 reads the source once, emitting code and noting each operand that names a label defined
// further down; pass 2 fills those in. Values that decide where code goes (org, ds, equ) must be
// known when their line is read. Errors carry " in line N"; after kMaxErrors the run ends with
// "Too many errors". Instruction encodings come from the shared table (TasmInstructionTable.h).
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "emulator/debugger/AsmExpression.h"

namespace velmox {

struct TAsmSymbol {
  std::string Name;
  int32_t Value = 0;
  int Line = 0;  // line of the definition; 0 for symbols given before the source
};

class TSourceAssembler {
 public:
  static constexpr size_t kMaxLineLength = 255;
  static constexpr int kMaxLabels = 16384;
  static constexpr int kMaxForwardReferences = 16384;
  static constexpr int kMaxErrors = 32;

  TSourceAssembler();
  ~TSourceAssembler();
  TSourceAssembler(const TSourceAssembler&) = delete;
  TSourceAssembler& operator=(const TSourceAssembler&) = delete;

  // Symbols known before the source begins (the debugger's labels); the source may redefine them.
  void Predefine(std::string_view name, int32_t value);
  // Starts a run on a source text (lines ended by LF, CR LF or CR).
  void Begin(std::string source);
  // Reads up to maxLines further lines; once the source is read, resolves the forward references.
  // True when the run is over.
  bool Step(int maxLines);
  // Begin and Step to the end.
  void Assemble(std::string source);

  bool Done() const { return FDone; }
  int LinesRead() const { return FLine; }
  int LineCount() const { return int(FLines.size()); }
  // Every error text ("Unknown command in line 3"); the last is "Too many errors" when it came to that.
  const std::vector<std::string>& Errors() const { return FErrors; }
  int ErrorCount() const { return FErrorCount; }
  int FirstErrorLine() const { return FFirstErrorLine; }
  // The texts of .msg lines, in order.
  const std::vector<std::string>& Messages() const { return FMessages; }
  // .norewrite was given: the output is not meant for memory.
  bool NoRewrite() const { return FNoRewrite; }

  // The code: every written address holds its byte.
  const std::bitset<65536>& Written() const { return FWritten; }
  uint8_t Byte(uint16_t address) const { return FImage[address]; }
  // Calls f for each run of written bytes, in address order.
  void ForEachRun(const std::function<void(uint16_t address, const uint8_t* bytes, size_t count)>& f) const;

  // Labels the source defined, in order of definition.
  std::vector<TAsmSymbol> Labels() const;
  // A symbol file: a comment line naming the source, then "name equ value" lines.
  std::string SymbolFile(std::string_view sourceName) const;

  // Assembles one instruction at an address (the line assembler); lookup gives known symbols. The
  // bytes, or false with the error text (no line number).
  static bool AssembleLine(std::string_view text, uint16_t address,
                           const std::function<std::optional<int32_t>(std::string_view)>& lookup,
                           std::vector<uint8_t>& bytes, std::string& error);

 private:
  struct TSymbolEntry {
    std::string Name;
    int32_t Value = 0;
    bool Defined = false;
    bool Given = false;  // predefined, not from the source
    int Line = 0;        // definition, or the first use while undefined
  };
  enum class TFixKind : uint8_t { Byte, Word, Relative, Displacement };
  struct TFixup {
    uint16_t Address = 0;
    TFixKind Kind = TFixKind::Byte;
    uint16_t Base = 0;  // relative jumps: the address they count from
    int Line = 0;
    TAsmValue Value;
  };
  class TResolver;

  void ReadLine(std::string_view line);
  bool CommentLine(std::string_view line);
  void Statement(std::string_view mnemonic, std::string_view operands, std::string_view label);
  bool Directive(std::string_view name, std::string_view operands, std::string_view label);
  void Instruction(std::string_view mnemonic, std::string_view operands);
  void Data(std::string_view operands, bool words);
  void DefineLabel(std::string_view name, int32_t value);
  // Evaluates an expression; false after reporting an error. known: the value must not wait for
  // a later label.
  bool Evaluate(std::string_view text, TAsmValue& value, bool known);
  // Emits a value now or notes it for pass 2.
  void EmitValue(const TAsmValue& value, TFixKind kind, uint16_t base);
  bool Encode(TFixKind kind, int32_t value, uint16_t base, uint8_t* out);
  void Emit(uint8_t byte);
  void ResolveForwardReferences();
  void Error(std::string_view text, int line = 0);
  int SymbolIndex(std::string_view name);

  std::function<std::optional<int32_t>(std::string_view)> FLookup;  // symbols outside the source
  std::vector<TSymbolEntry> FSymbols;
  std::unordered_map<std::string, int> FSymbolIndex;  // by upper-cased name
  std::vector<TFixup> FFixups;
  std::vector<std::string_view> FLines;
  std::string FSource;
  std::vector<std::string> FErrors;
  std::vector<std::string> FMessages;
  std::vector<uint8_t> FImage;
  std::bitset<65536> FWritten;
  int FLine = 0;  // lines read (the current line's number while it is read)
  int FErrorCount = 0;
  int FFirstErrorLine = 0;
  int FLabelCount = 0;
  uint32_t FPc = 0;
  uint16_t FStatementPc = 0;
  bool FDone = true;
  bool FNoRewrite = false;
  bool F8080 = false;
  bool FEnded = false;
  bool FOverflow = false;
  bool FAborted = false;
  char FCommentEnd = 0;  // inside .comment: the character that ends it
  int FCommentLine = 0;
};

}  // namespace velmox
