/*
 * Assembles Z80 source, optionally limited to 8080 instructions, in one pass over the lines with
 * fixups for forward references. Begin splits the source into lines and resets all state except
 * predefined symbols; Step reads lines until the end or an END directive, then patches every fixup
 * from the symbol table once. ReadLine splits each line into label, mnemonic and operands, and
 * Statement hands it to EQU handling, Directive or Instruction, all of which emit through Emit
 * into a 64 KB image while marking each written address. Errors are collected as text with their
 * line, and a cap on their number aborts the run. AssembleLine runs the same path on a single line
 * at a given address, asking an outside lookup for unknown names.
 */
#include "emulator/debugger/SourceAssembler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/tasm/TasmInstructionTable.h"

namespace velmox {

namespace {

constexpr const char* kLineTooLong = "Line too long";
constexpr const char* kUnknownCommand = "Unknown command";
constexpr const char* kOutOfRange = "Out of range";
constexpr const char* kIllegalForward = "Illegal forward reference";
constexpr const char* kParameterFailure = "Parameter failure";
constexpr const char* kUnexpectedEnd = "Unexpected end of file";
constexpr const char* kTooManyUndefined = "Too many yet undefined values per operand";
constexpr const char* kDivisionByZero = "Division by zero";
constexpr const char* kWrongOrdering = "Wrong ordering (use first muldiv, then addsub)";
constexpr const char* kNot8080 = "Instruction not 8080-compatible";
// This text and kUndefined start with " - " because they are appended to a symbol's name.
constexpr const char* kAlreadyDefined = " - Already defined symbol";
constexpr const char* kRelativeOutOfRange = "Relative out of range";
constexpr const char* kTooManyForward = "Too many forward references";
constexpr const char* kUndefined = " - Undefined symbol";
constexpr const char* kTooManyLabels = "Too many labels";
constexpr const char* kTooManyErrors = "Too many errors";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Only spaces and tabs count as blanks here.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  // The cast to uint8_t keeps chars above 7Fh from reaching tolower as negative values, which is
  // undefined.
  for (char& c : r) c = char(std::tolower(uint8_t(c)));
  return r;
}

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = char(std::toupper(uint8_t(c)));
  return r;
}

// The line without its comment: ';' outside quotes.
std::string_view StripComment(std::string_view line) {
  // Example: db "a;b" ; note gives db "a;b" . A quote with no closing partner keeps the rest of
  // the line, so a ';' after it stays in the text.
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ';') return line.substr(0, i);
    if (c == '"' || c == '\'') {
      const size_t close = line.find(c, i + 1);
      if (close == std::string_view::npos) return line;
      i = close;
    }
  }
  return line;
}

// Items between top-level commas, outside quotes and parentheses.
std::vector<std::string_view> SplitItems(std::string_view s) {
  std::vector<std::string_view> items;
  int depth = 0;
  size_t start = 0;
  // Example: 1,(2,3),"a,b" gives three items: 1, (2,3) and "a,b". Empty input yields one empty
  // item and a trailing comma an empty last item, which Data reports as a parameter failure; a ')'
  // at depth 0 is ignored.
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t close = s.find(c, i + 1);
      if (close != std::string_view::npos) i = close;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  items.push_back(Trim(s.substr(start)));
  return items;
}

bool IsDirective(const std::string& lower) {
  static const char* const kNames[] = {"org",   ".org", "equ",      "db",         "defb",   "defm", "dm",
                                       ".db",   "byte", ".byte",    "dw",         "defw",   ".dw",  "word",
                                       ".word", "ds",   "defs",     ".ds",        ".block", "end",  ".end",
                                       ".8080", ".z80", ".comment", ".norewrite", ".msg"};
  // The name must match exactly in lower case; Statement passes the lower-cased mnemonic.
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return lower == n; });
}

bool IsKeyword(std::string_view word) {
  const std::string lower = Lower(word);
  // Used only to decide whether a word in the first column is a label or the statement itself.
  return IsDirective(lower) || tasm::FindMnemonicRows(word) != nullptr;
}

// Unprefixed Z80 opcodes the 8080 does not have (EX AF,AF', DJNZ, JR, EXX).
bool Z80Only(uint8_t opcode) {
  return opcode == 0x08 || opcode == 0x10 || opcode == 0x18 || opcode == 0x20 || opcode == 0x28 ||
         opcode == 0x30 || opcode == 0x38 || opcode == 0xD9;
}

}  // namespace

// Gives the expression evaluator symbol values: the source's own definitions first, then the
// outside lookup used by AssembleLine.
class TSourceAssembler::TResolver : public IAsmSymbols {
 public:
  explicit TResolver(TSourceAssembler& a) : FA(a) {}
  bool Resolve(std::string_view name, int32_t& value, int& symbol) override {
    // Every name asked for is registered, so symbol is a valid index for a later fixup even when
    // the value is still unknown.
    symbol = FA.SymbolIndex(name);
    const TSymbolEntry& e = FA.FSymbols[size_t(symbol)];
    if (e.Defined) {
      value = e.Value;
      return true;
    }
    // The outside lookup is asked only for names the source has not defined yet.
    if (FA.FLookup) {
      if (const std::optional<int32_t> v = FA.FLookup(name)) {
        value = *v;
        return true;
      }
    }
    return false;
  }

 private:
  TSourceAssembler& FA;
};

TSourceAssembler::TSourceAssembler() : FImage(0x10000, 0) {}
TSourceAssembler::~TSourceAssembler() = default;

// Keys are upper case, so lookups ignore case, while the spelling seen first is kept as the name.
// A new entry starts undefined and carries the current line.
int TSourceAssembler::SymbolIndex(std::string_view name) {
  const std::string key = Upper(name);
  const auto it = FSymbolIndex.find(key);
  if (it != FSymbolIndex.end()) return it->second;
  const int index = int(FSymbols.size());
  FSymbols.push_back({std::string(name), 0, false, false, FLine});
  FSymbolIndex.emplace(key, index);
  return index;
}

// Given marks the value as supplied from outside: Labels leaves it out, and the source may
// redefine it once without an error.
void TSourceAssembler::Predefine(std::string_view name, int32_t value) {
  TSymbolEntry& e = FSymbols[size_t(SymbolIndex(name))];
  e.Value = value;
  e.Defined = e.Given = true;
  e.Line = 0;
}

// Lines end at \n, \r or \r\n: "a\r\nb" gives "a" and "b", a last line without an ending is kept,
// and two endings in a row give an empty line. The views point into FSource, which must stay
// unchanged while FLines is in use.
void TSourceAssembler::Begin(std::string source) {
  FSource = std::move(source);
  FLines.clear();
  size_t start = 0;
  for (size_t i = 0; i < FSource.size(); ++i) {
    const char c = FSource[i];
    if (c != '\n' && c != '\r') continue;
    FLines.emplace_back(FSource.data() + start, i - start);
    if (c == '\r' && i + 1 < FSource.size() && FSource[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < FSource.size()) FLines.emplace_back(FSource.data() + start, FSource.size() - start);
  // Symbols from an earlier run go; given ones stay.
  std::vector<TSymbolEntry> given;
  for (const TSymbolEntry& e : FSymbols)
    if (e.Given) given.push_back(e);
  FSymbols.clear();
  FSymbolIndex.clear();
  for (const TSymbolEntry& e : given) Predefine(e.Name, e.Value);
  FFixups.clear();
  FErrors.clear();
  FMessages.clear();
  std::fill(FImage.begin(), FImage.end(), 0);
  FWritten.reset();
  FLine = FErrorCount = FFirstErrorLine = FLabelCount = 0;
  FPc = 0;
  FStatementPc = 0;
  FDone = FNoRewrite = F8080 = FEnded = FOverflow = FAborted = false;
  FCommentEnd = 0;
  FCommentLine = 0;
}

// Reads at most maxLines lines per call and returns false while lines remain, so a caller can
// spread the work. Once all lines are read or END is met, an open .comment is reported and the
// fixups are resolved; FDone makes every later call return true at once.
bool TSourceAssembler::Step(int maxLines) {
  if (FDone) return true;
  while (maxLines-- > 0 && size_t(FLine) < FLines.size() && !FEnded) {
    ++FLine;
    ReadLine(FLines[size_t(FLine - 1)]);
  }
  if (!FEnded && size_t(FLine) < FLines.size()) return false;
  // The error names the line where the unclosed .comment began.
  if (FCommentEnd && !FAborted) Error(kUnexpectedEnd, FCommentLine);
  if (!FAborted) ResolveForwardReferences();
  FDone = true;
  return true;
}

void TSourceAssembler::Assemble(std::string source) {
  Begin(std::move(source));
  // Up to 1 << 20 lines per call, until Step reports the run finished.
  while (!Step(1 << 20)) {
  }
}

void TSourceAssembler::Error(std::string_view text, int line) {
  if (FAborted) return;
  if (line == 0) line = FLine;
  if (FErrorCount == kMaxErrors) {
    FErrors.emplace_back(kTooManyErrors);
    FAborted = FEnded = true;
    return;
  }
  ++FErrorCount;
  // Fixup errors can name earlier lines, so the smallest line number is kept, not the first
  // reported.
  if (FFirstErrorLine == 0 || line < FFirstErrorLine) FFirstErrorLine = line;
  FErrors.push_back(std::string(text) + " in line " + std::to_string(line));
}

// Inside a .comment every line is skipped, including the one holding the closing character, which
// ends the comment.
bool TSourceAssembler::CommentLine(std::string_view line) {
  if (!FCommentEnd) return false;
  if (line.find(FCommentEnd) != std::string_view::npos) FCommentEnd = 0;
  return true;
}

void TSourceAssembler::ReadLine(std::string_view line) {
  if (CommentLine(line)) return;
  // The length is checked on the raw line, comment included.
  if (line.size() > kMaxLineLength) {
    Error(kLineTooLong);
    return;
  }
  std::string_view text = StripComment(line);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // The expression evaluator gets this address as the statement's own location even after some of
  // its bytes have been emitted.
  FStatementPc = uint16_t(FPc);
  std::string_view label;
  size_t pos = 0;
  // A word in the first column is a label unless it is an instruction or directive; a word with a
  // colon is a label anywhere.
  const auto word = [&](size_t from) {
    size_t end = from;
    while (end < text.size() && IsAsmSymbolChar(text[end])) ++end;
    return end;
  };
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos < text.size() && IsAsmSymbolStart(text[pos])) {
    const size_t end = word(pos);
    const std::string_view first = text.substr(pos, end - pos);
    if (end < text.size() && text[end] == ':') {
      label = first;
      pos = end + 1;
    } else if (pos == 0 && !IsKeyword(first)) {
      label = first;
      pos = end;
    }
  }
  const std::string_view rest = Trim(text.substr(pos));
  std::string_view mnemonic, operands;
  // "x=5" in column 0 gives label x with the rest "=5", so '=' is taken as the mnemonic even with
  // no blank before it.
  if (!rest.empty() && rest[0] == '=') {
    mnemonic = rest.substr(0, 1);
    operands = Trim(rest.substr(1));
  } else {
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != '=') ++end;
    mnemonic = rest.substr(0, end);
    operands = Trim(rest.substr(end));
  }
  // "name equ value" and "name = value" also when name is indented.
  if (label.empty() && !mnemonic.empty() && IsAsmSymbolStart(mnemonic[0])) {
    size_t next = 0;
    while (next < operands.size() && !IsBlank(operands[next])) ++next;
    if (!operands.empty() && operands[0] == '=') {
      label = mnemonic;
      mnemonic = operands.substr(0, 1);
      operands = Trim(operands.substr(1));
    } else if (Lower(operands.substr(0, next)) == "equ") {
      label = mnemonic;
      mnemonic = operands.substr(0, next);
      operands = Trim(operands.substr(next));
    }
  }
  Statement(mnemonic, operands, label);
}

void TSourceAssembler::Statement(std::string_view mnemonic, std::string_view operands,
                                 std::string_view label) {
  const std::string lower = Lower(mnemonic);
  // EQU needs a label and a value known on this line, so a forward reference in EQU is an error.
  if (lower == "equ" || lower == "=") {
    TAsmValue value;
    if (label.empty()) {
      Error(kParameterFailure);
    } else if (Evaluate(operands, value, true)) {
      DefineLabel(label, value.Constant);
    }
    return;
  }
  // A label takes the address before the statement emits anything.
  if (!label.empty()) DefineLabel(label, int32_t(FPc));
  if (mnemonic.empty()) return;
  if (Directive(lower, operands, label)) return;
  Instruction(mnemonic, operands);
}

// A given symbol may be replaced once; the replacement clears Given, so a second definition is an
// error. Each label counts towards kMaxLabels, EQU names included.
void TSourceAssembler::DefineLabel(std::string_view name, int32_t value) {
  TSymbolEntry& e = FSymbols[size_t(SymbolIndex(name))];
  if (e.Defined && !e.Given) {
    Error(std::string(name) + kAlreadyDefined);
    return;
  }
  if (FLabelCount == kMaxLabels) {
    Error(kTooManyLabels);
    return;
  }
  ++FLabelCount;
  e.Value = value;
  e.Defined = true;
  e.Given = false;
  e.Line = FLine;
}

bool TSourceAssembler::Evaluate(std::string_view text, TAsmValue& value, bool known) {
  TResolver resolver(*this);
  switch (EvaluateAsmExpression(text, resolver, FStatementPc, value)) {
    case TAsmExprError::None:
      break;
    case TAsmExprError::Syntax:
      Error(kParameterFailure);
      return false;
    case TAsmExprError::DivisionByZero:
      Error(kDivisionByZero);
      return false;
    case TAsmExprError::WrongOrdering:
      Error(kWrongOrdering);
      return false;
    case TAsmExprError::TooManyUndefined:
      Error(kTooManyUndefined);
      return false;
  }
  // known demands a value complete now; with false, a value with pending symbols is returned for a
  // fixup.
  if (known && !value.Known()) {
    Error(kIllegalForward);
    return false;
  }
  return true;
}

bool TSourceAssembler::Directive(std::string_view name, std::string_view operands, std::string_view label) {
  (void)label;
  const std::string n(name);
  TAsmValue value;
  if (n == "org" || n == ".org") {
    if (!Evaluate(operands, value, true)) return true;
    if (value.Constant < 0 || value.Constant > 0xFFFF) {
      Error(kOutOfRange);
      return true;
    }
    FPc = uint32_t(value.Constant);
    // A new origin re-arms the single overflow error Emit reports.
    FOverflow = false;
  } else if (n == "db" || n == "defb" || n == "defm" || n == "dm" || n == ".db" || n == "byte" ||
             n == ".byte") {
    Data(operands, false);
  } else if (n == "dw" || n == "defw" || n == ".dw" || n == "word" || n == ".word") {
    Data(operands, true);
  } else if (n == "ds" || n == "defs" || n == ".ds" || n == ".block") {
    // "ds 10" only advances the address, leaving the bytes unwritten so that ForEachRun skips
    // them, while "ds 10,0FFh" writes ten fill bytes.
    const std::vector<std::string_view> items = SplitItems(operands);
    if (items.size() > 2) {
      Error(kParameterFailure);
      return true;
    }
    TAsmValue fill;
    if (!Evaluate(items[0], value, true)) return true;
    if (items.size() == 2 && !Evaluate(items[1], fill, true)) return true;
    // The block must end by 10000h: at FFF0h, ds 16 fits and ds 17 is out of range. The fill may
    // be signed or unsigned, -128 to 255.
    if (value.Constant < 0 || FPc + uint32_t(value.Constant) > 0x10000 || fill.Constant < -128 ||
        fill.Constant > 255) {
      Error(kOutOfRange);
      return true;
    }
    if (items.size() == 2)
      for (int32_t i = 0; i < value.Constant; ++i) Emit(uint8_t(fill.Constant));
    else
      FPc += uint32_t(value.Constant);
  } else if (n == "end" || n == ".end") {
    // No further line is read, though the fixups are still resolved.
    FEnded = true;
  } else if (n == ".8080") {
    F8080 = true;
  } else if (n == ".z80") {
    F8080 = false;
  } else if (n == ".comment") {
    if (operands.empty()) {
      Error(kParameterFailure);
      return true;
    }
    // The text up to the next appearance of the first character, on this line or a later one.
    if (operands.find(operands[0], 1) == std::string_view::npos) {
      FCommentEnd = operands[0];
      FCommentLine = FLine;
    }
  } else if (n == ".norewrite") {
    FNoRewrite = true;
  } else if (n == ".msg") {
    std::string_view text = operands;
    // Matching quotes around the message are dropped; anything else is kept as written.
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
      text = text.substr(1, text.size() - 2);
    FMessages.emplace_back(text);
  } else {
    // Not a directive: Statement then reads the mnemonic as an instruction.
    return false;
  }
  return true;
}

void TSourceAssembler::Data(std::string_view operands, bool words) {
  for (std::string_view item : SplitItems(operands)) {
    if (item.empty()) {
      Error(kParameterFailure);
      return;
    }
    const char q = item[0];
    // A quoted item of exactly three characters, such as 'A', goes to the expression evaluator as
    // one value, so it is allowed in dw too; longer strings give one byte per character in db
    // only, and "" emits nothing.
    const bool quoted = (q == '"' || q == '\'') && item.size() >= 2 && item.back() == q;
    if (quoted && item.size() != 3) {
      if (words) {
        Error(kParameterFailure);
        return;
      }
      for (char c : item.substr(1, item.size() - 2)) Emit(uint8_t(c));
      continue;
    }
    TAsmValue value;
    // Forward references are allowed here and become fixups.
    if (!Evaluate(item, value, false)) return;
    EmitValue(value, words ? TFixKind::Word : TFixKind::Byte, 0);
  }
}

void TSourceAssembler::Instruction(std::string_view mnemonic, std::string_view operands) {
  using tasm::TPattern;
  const tasm::TMnemonic* m = tasm::FindMnemonicRows(mnemonic);
  // A mnemonic whose first row is marked Class2 is refused as unknown.
  if (!m || tasm::kEncoderRows[m->First].Class2) {
    Error(kUnknownCommand);
    return;
  }
  // IN (C) is the table's IN F,(C).
  std::string in;
  // The local string keeps the rewritten operand text alive while operands views it.
  if (Lower(mnemonic) == "in" && Lower(operands) == "(c)") operands = in = "f,(c)";
  tasm::TOperand ops[3];
  const int count = tasm::SplitInstructionOperands(operands, ops);
  // Three operands, a failed split or an empty operand leave no row to match.
  bool usable = count >= 0 && count <= 2;
  for (int i = 0; usable && i < count; ++i) usable = ops[i].Kind != tasm::TOperandKind::Empty;
  const tasm::TEncoderRow* row = nullptr;
  const tasm::TRowIndex& index = tasm::EncoderIndex();
  // The first row whose operand kinds and operands fit is used, so the table's row order decides
  // between encodings.
  for (uint16_t r = m->First; usable && r < m->First + m->Count && !row; ++r)
    if (index.KindsFit(r, ops[0].Kind, ops[1].Kind) && tasm::Fits(tasm::kEncoderRows[r], ops[0], ops[1]))
      row = &tasm::kEncoderRows[r];
  if (!row) {
    Error(kParameterFailure);
    return;
  }
  // The numbers that go into the opcode itself must be known now.
  int fields[2] = {0, 0};
  const TPattern patterns[2] = {row->A, row->B};
  // Bit numbers, restart addresses and interrupt modes are encoded in the opcode itself, so they
  // must be known now: rst 38h passes, rst 9 fails the multiple-of-8 test, and im 0, 1, 2 give the
  // fields 0, 2, 3.
  for (int i = 0; i < 2; ++i) {
    const TPattern p = patterns[i];
    if (p != TPattern::Bit && p != TPattern::Rst && p != TPattern::ImMode) {
      fields[i] = tasm::FieldOf(p, ops[i]);
      continue;
    }
    TAsmValue v;
    if (!Evaluate(ops[i].Expr, v, true)) return;
    const int32_t n = v.Constant;
    const bool ok = p == TPattern::Bit   ? n >= 0 && n <= 7
                    : p == TPattern::Rst ? n >= 0 && n <= 0x38 && !(n & 7)
                                         : n >= 0 && n <= 2;
    if (!ok) {
      Error(kOutOfRange);
      return;
    }
    fields[i] = p == TPattern::ImMode ? (n == 0 ? 0 : n + 1) : n;
  }
  const uint8_t opcode = uint8_t(row->Opcode | fields[0] << row->ShiftA | fields[1] << row->ShiftB);
  // The index-register prefixes of both operands are combined into one byte.
  const uint8_t prefix = ops[0].Prefix | ops[1].Prefix;
  // In .8080 mode any prefix, or one of the Z80-only opcodes, is refused.
  if (F8080 && (prefix || row->Prefix || Z80Only(opcode))) {
    Error(kNot8080);
    return;
  }
  const uint16_t start = uint16_t(FPc);
  const tasm::TOperand* disp = nullptr;
  // Only memory operands through an index register carry a displacement byte.
  for (int i = 0; i < 2; ++i)
    if (ops[i].Kind == tasm::TOperandKind::Idx &&
        (patterns[i] == TPattern::Reg8Mem || patterns[i] == TPattern::Reg8MemCB))
      disp = &ops[i];
  TAsmValue dispValue;
  if (disp && !disp->Expr.empty() && !Evaluate(disp->Expr, dispValue, false)) return;
  if (prefix) Emit(prefix);
  if (row->Prefix) Emit(row->Prefix);
  // With a CB prefix the displacement precedes the opcode byte; otherwise it follows it.
  if (disp && row->Prefix == 0xCB) EmitValue(dispValue, TFixKind::Displacement, 0);
  Emit(opcode);
  if (disp && row->Prefix != 0xCB) EmitValue(dispValue, TFixKind::Displacement, 0);
  for (int i = 0; i < 2; ++i) {
    const TPattern p = patterns[i];
    if (!tasm::IsData(p)) continue;
    TAsmValue v;
    if (!Evaluate(ops[i].Expr, v, false)) return;
    const TFixKind kind = p == TPattern::N || p == TPattern::Port ? TFixKind::Byte
                          : p == TPattern::Rel                    ? TFixKind::Relative
                                                                  : TFixKind::Word;
    // Relative jumps count from the address after a two-byte instruction: jr at 8000h to 8010h
    // gives 8010h - 8002h = 0Eh.
    EmitValue(v, kind, uint16_t(start + 2));
  }
}

void TSourceAssembler::Emit(uint8_t byte) {
  // Beyond FFFFh nothing is written and FPc stops; Out of range is reported once until the next
  // ORG.
  if (FPc > 0xFFFF) {
    if (!FOverflow) Error(kOutOfRange);
    FOverflow = true;
    return;
  }
  FImage[FPc] = byte;
  FWritten.set(FPc);
  ++FPc;
}

// Bytes accept -128 to 255 and words -32768 to FFFFh, so signed and unsigned values both fit; -1
// becomes FFh. Relative values are made relative to base in unsigned arithmetic, which avoids
// signed overflow.
bool TSourceAssembler::Encode(TFixKind kind, int32_t value, uint16_t base, uint8_t* out) {
  switch (kind) {
    case TFixKind::Byte:
      if (value < -128 || value > 255) return false;
      break;
    case TFixKind::Word:
      if (value < -32768 || value > 0xFFFF) return false;
      out[1] = uint8_t(value >> 8);
      break;
    case TFixKind::Relative:
      value = int32_t(uint32_t(value) - base);
      if (value < -128 || value > 127) return false;
      break;
    case TFixKind::Displacement:
      if (value < -128 || value > 127) return false;
      break;
  }
  out[0] = uint8_t(value);
  return true;
}

void TSourceAssembler::EmitValue(const TAsmValue& value, TFixKind kind, uint16_t base) {
  const int size = kind == TFixKind::Word ? 2 : 1;
  uint8_t bytes[2] = {0, 0};
  // An unknown value is emitted as zero placeholder bytes, keeping later addresses right, and a
  // fixup records where to patch them; none is recorded past FFFFh, where Emit already reports the
  // overflow.
  if (!value.Known()) {
    if (int(FFixups.size()) == kMaxForwardReferences)
      Error(kTooManyForward);
    else if (FPc <= 0xFFFF)
      FFixups.push_back({uint16_t(FPc), kind, base, FLine, value});
  } else if (!Encode(kind, value.Constant, base, bytes)) {
    Error(kind == TFixKind::Relative ? kRelativeOutOfRange : kOutOfRange);
  }
  for (int i = 0; i < size; ++i) Emit(bytes[i]);
}

void TSourceAssembler::ResolveForwardReferences() {
  for (const TFixup& f : FFixups) {
    int32_t v = f.Value.Constant;
    const TSymbolEntry* missing = nullptr;
    // The value is the constant plus each term's sign times its symbol's value; the first
    // undefined symbol is reported at the fixup's own line.
    for (int i = 0; i < f.Value.TermCount && !missing; ++i) {
      const TSymbolEntry& e = FSymbols[size_t(f.Value.Terms[i].Symbol)];
      if (!e.Defined) missing = &e;
      v = int32_t(uint32_t(v) + uint32_t(f.Value.Terms[i].Sign) * uint32_t(e.Value));
    }
    if (missing) {
      Error(missing->Name + kUndefined, f.Line);
      continue;
    }
    uint8_t bytes[2] = {0, 0};
    if (!Encode(f.Kind, v, f.Base, bytes)) {
      Error(f.Kind == TFixKind::Relative ? kRelativeOutOfRange : kOutOfRange, f.Line);
      continue;
    }
    FImage[f.Address] = bytes[0];
    // The high byte's address wraps to 16 bits.
    if (f.Kind == TFixKind::Word) FImage[uint16_t(f.Address + 1)] = bytes[1];
    if (FAborted) return;
  }
}

// Calls f once for each run of consecutive written addresses, in address order: bytes written at
// 100h-102h and 200h give the calls (100h, 3) and (200h, 1).
void TSourceAssembler::ForEachRun(const std::function<void(uint16_t, const uint8_t*, size_t)>& f) const {
  uint32_t a = 0;
  while (a < 0x10000) {
    if (!FWritten[a]) {
      ++a;
      continue;
    }
    uint32_t end = a;
    while (end < 0x10000 && FWritten[end]) ++end;
    f(uint16_t(a), FImage.data() + a, end - a);
    a = end;
  }
}

std::vector<TAsmSymbol> TSourceAssembler::Labels() const {
  std::vector<TAsmSymbol> labels;
  // Only symbols defined by the source are listed; the stable sort keeps index order among labels
  // of the same line.
  for (const TSymbolEntry& e : FSymbols)
    if (e.Defined && !e.Given) labels.push_back({e.Name, e.Value, e.Line});
  std::stable_sort(labels.begin(), labels.end(),
                   [](const TAsmSymbol& a, const TAsmSymbol& b) { return a.Line < b.Line; });
  return labels;
}

std::string TSourceAssembler::SymbolFile(std::string_view sourceName) const {
  std::string text = "; symbols of " + std::string(sourceName) + "\r\n";
  for (const TAsmSymbol& s : Labels()) {
    char value[16];
    const unsigned v = unsigned(s.Value) & 0xFFFFu;
    // Values from A000h get five digits, so C000h prints as 0C000h and the number starts with a
    // digit.
    std::snprintf(value, sizeof value, v >= 0xA000 ? "%05Xh" : "%04Xh", v);
    text += s.Name;
    // Names are padded to 16 columns, with at least one space after longer names.
    text.append(s.Name.size() < 16 ? 16 - s.Name.size() : 1, ' ');
    text += "equ ";
    text += value;
    text += "\r\n";
  }
  return text;
}

bool TSourceAssembler::AssembleLine(std::string_view text, uint16_t address,
                                    const std::function<std::optional<int32_t>(std::string_view)>& lookup,
                                    std::vector<uint8_t>& bytes, std::string& error) {
  // A fresh assembler keeps this call from touching the state of any other run.
  TSourceAssembler a;
  a.FLookup = lookup;
  // Indented, so that a lone word is read as an instruction.
  std::string line(1, ' ');
  line += text;
  a.Begin(std::move(line));
  // Set after Begin, which resets the address to 0.
  a.FPc = address;
  // The source is a single line, so two steps are enough to read it and resolve its fixups; a name
  // neither defined nor known to lookup ends as an Undefined symbol error.
  a.Step(2);
  bytes.clear();
  if (!a.FErrors.empty()) {
    error = a.FErrors.front();
    const size_t at = error.rfind(" in line ");
    // Only the first error is returned, without its " in line N" ending.
    if (at != std::string::npos) error.resize(at);
    return false;
  }
  for (uint32_t p = address; p < a.FPc; ++p) bytes.push_back(a.FImage[p & 0xFFFF]);
  // A line that emits nothing, such as a lone label or a directive like .z80, counts as a
  // parameter failure.
  if (bytes.empty()) {
    error = kParameterFailure;
    return false;
  }
  return true;
}

}  // namespace velmox
