/*
 * Carries out the dot directives of one statement: Handle looks up the upper-cased name and runs
 * its case against the shared state and its target units. Data directives emit through the code
 * image. Symbol and label directives work on the label table, and listing directives switch the
 * listing. Every directive that emits bytes emits the same number of bytes in both passes and
 * evaluates values only in pass 2, so addresses agree. FEnded, FMsFirst, FCommentChar and the
 * exports are reset in StartPass, and .END stops the reading of further lines through Ended.
 */
#include "tools/tasm/TasmDirectives.h"

#include <algorithm>
#include <unordered_map>

#include "tools/tasm/TasmText.h"

namespace tasm {

namespace {

// Several directive names share one value: DB and TEXT mean Byte, DS means Block, and DW means
// Word.
enum class TDirective {
  AddInstr,
  AvSym,
  Block,
  BSeg,
  CSeg,
  DSeg,
  NSeg,
  XSeg,
  Byte,
  Chk,
  Codes,
  NoCodes,
  Word,
  Echo,
  Eject,
  End,
  Equ,
  Export,
  Fill,
  List,
  NoList,
  LocalLabelChar,
  LsFirst,
  MsFirst,
  Module,
  Org,
  Page,
  NoPage,
  Set,
  Sym,
  Title,
  CommentChar
};

const std::unordered_map<std::string_view, TDirective>& DirectiveTable() {
  using D = TDirective;
  // The table is a function-local static keyed by the upper-case name without the dot. Its
  // string_view keys refer to string literals.
  static const std::unordered_map<std::string_view, TDirective> table = {
      {"ADDINSTR", D::AddInstr}, {"AVSYM", D::AvSym},
      {"BLOCK", D::Block},       {"BSEG", D::BSeg},
      {"CSEG", D::CSeg},         {"DSEG", D::DSeg},
      {"NSEG", D::NSeg},         {"XSEG", D::XSeg},
      {"BYTE", D::Byte},         {"DB", D::Byte},
      {"TEXT", D::Byte},         {"CHK", D::Chk},
      {"CODES", D::Codes},       {"NOCODES", D::NoCodes},
      {"DS", D::Block},          {"DW", D::Word},
      {"WORD", D::Word},         {"ECHO", D::Echo},
      {"EJECT", D::Eject},       {"END", D::End},
      {"EQU", D::Equ},           {"EXPORT", D::Export},
      {"FILL", D::Fill},         {"LIST", D::List},
      {"NOLIST", D::NoList},     {"LOCALLABELCHAR", D::LocalLabelChar},
      {"LSFIRST", D::LsFirst},   {"MSFIRST", D::MsFirst},
      {"MODULE", D::Module},     {"ORG", D::Org},
      {"PAGE", D::Page},         {"NOPAGE", D::NoPage},
      {"SET", D::Set},           {"SYM", D::Sym},
      {"TITLE", D::Title},       {"COMMENTCHAR", D::CommentChar}};
  return table;
}

}  // namespace

void TDirectives::StartPass() {
  FEnded = false;
  FMsFirst = false;
  FCommentChar = ';';
  FExports.clear();
}

void TDirectives::Handle(std::string_view word, std::string_view label, std::string_view operand) {
  using D = TDirective;
  const auto& table = DirectiveTable();
  auto it = table.find(UpperCopy(word.substr(1)));
  auto defineHere = [&] {
    if (!label.empty()) FTargets.Labels.Define(label, static_cast<int32_t>(FState.PC), true);
  };
  // An unknown directive still defines its label, so label addresses stay the same as when the
  // line is valid.
  if (it == table.end()) {
    defineHere();
    FTargets.Errors.ErrorUpper("unrecognized directive.", word);
    return;
  }
  D d = it->second;
  // Blanks inside an operand are dropped, as in instructions, except where they part fields.
  if (d != D::AddInstr && d != D::Module) operand = DropBlanks(operand, FOperand);
  // A label on any other directive line takes the location counter (.ORG: the new one).
  if (d != D::Equ && d != D::Set && d != D::Org) defineHere();
  int32_t v = 0;
  switch (d) {
    case D::Equ:
      return Equate(label, operand);
    case D::Set:
      return Set(label, operand);
    case D::Org:
      FTargets.Evaluator.Eval(operand, v);
      // The counter wraps to 16 bits, so a value of 0x12345 sets it to 0x2345. The label is
      // defined afterwards so that it takes the new value.
      FState.PC = static_cast<uint32_t>(v) & 0xFFFF;
      FTargets.Listing.MarkOrg();
      return defineHere();
    case D::Block:
      FTargets.Evaluator.Eval(operand, v);
      // .BLOCK reserves space by moving the counter forward without emitting any bytes, also
      // modulo 0x10000.
      FState.PC = (FState.PC + static_cast<uint32_t>(v)) & 0xFFFF;
      return;
    case D::Byte:
    case D::Word:
      return EmitData(operand, d == D::Word);
    case D::Fill:
      return Fill(operand);
    case D::Chk:
      return Checksum(operand);
    case D::Echo:
      return Echo(operand);
    case D::End:
      // The end address is left unchanged when .END has no operand.
      if (!operand.empty()) FTargets.Evaluator.Eval(operand, FEndAddress);
      FEnded = true;
      return;
    case D::Export:
      return Export(operand);
    case D::Sym:
    case D::AvSym:
      return SymbolFile(d == D::AvSym, operand);
    case D::List:
    case D::NoList:
      return FTargets.Listing.SetOn(d == D::List);
    case D::Codes:
    case D::NoCodes:
      return FTargets.Listing.SetCodes(d == D::Codes);
    case D::Page:
    case D::NoPage:
      return FTargets.Listing.SetPaging(d == D::Page);
    case D::Eject:
      return FTargets.Listing.Eject();
    case D::Title:
      return Title(operand);
    case D::LocalLabelChar:
      return SingleCharacter(FState.LocalChar, operand);
    case D::CommentChar:
      return SingleCharacter(FCommentChar, operand);
    case D::LsFirst:
    case D::MsFirst:
      FMsFirst = d == D::MsFirst;
      return;
    case D::Module:
      return FTargets.Labels.SetModule(
          operand.substr(0, std::min(operand.size(), operand.find_first_of(" \t"))));
    case D::BSeg:
      return FTargets.Labels.SetSegment('B');
    case D::CSeg:
      return FTargets.Labels.SetSegment('C');
    case D::DSeg:
      return FTargets.Labels.SetSegment('D');
    case D::NSeg:
      return FTargets.Labels.SetSegment('N');
    case D::XSeg:
      return FTargets.Labels.SetSegment('X');
    case D::AddInstr:
      return AddInstruction(operand);
  }
}

void TDirectives::Equate(std::string_view label, std::string_view operand) {
  int32_t v = 0;
  // The evaluator is flagged only while the equate's expression is evaluated. Without a label, the
  // value is computed and then discarded.
  FTargets.Evaluator.SetInEquate(true);
  FTargets.Evaluator.Eval(operand, v);
  FTargets.Evaluator.SetInEquate(false);
  if (!label.empty()) FTargets.Labels.Define(label, v, false);
}

void TDirectives::Set(std::string_view label, std::string_view operand) {
  if (label.empty()) return;
  TLabel* l = FTargets.Labels.Find(label);
  // .SET changes only a label that is already defined. It never creates one.
  if (!l || !l->Defined) {
    FTargets.Errors.Error("Label must pre-exist for SET.", Paren(label));
    return;
  }
  int32_t v = 0;
  FTargets.Evaluator.Eval(operand, v);
  l = FTargets.Labels.Find(label);
  l->Value = v;
  // Pass1Value is changed only in pass 1, so in pass 2 it keeps the value from the end of pass 1.
  if (FState.Pass == 1) l->Pass1Value = v;
}

void TDirectives::Fill(std::string_view operand) {
  int32_t count = 0, fill = 0xFF;
  int idx = 0;
  SplitOperands(operand, [&](std::string_view item) {
    if (idx == 0)
      FTargets.Evaluator.Eval(item, count);
    else if (idx == 1)
      FTargets.Evaluator.Eval(item, fill);
    ++idx;
  });
  // A bad count is set to 0 in both passes, which keeps the byte count the same. Only pass 2
  // reports it. ".FILL 3" emits FF FF FF, and any item after the fill value is ignored.
  if (count < 0 || count > 0x10000) {
    if (FState.Pass == 2) FTargets.Errors.Error("Range of argument exceeded", Paren(std::to_string(count)));
    count = 0;
  }
  FTargets.Listing.MarkData();
  for (int32_t k = 0; k < count; ++k) FTargets.Code.Emit(static_cast<uint8_t>(fill));
}

// One byte: the sum of the bytes from the operand's address up to here.
void TDirectives::Checksum(std::string_view operand) {
  int32_t v = 0;
  FTargets.Evaluator.Eval(operand, v);
  uint32_t sum = 0;
  if (FState.Pass == 2)
    for (uint32_t a = static_cast<uint32_t>(v) & 0xFFFF; a < FState.PC; ++a) sum += FTargets.Code.At(a);
  FTargets.Listing.MarkData();
  FTargets.Code.Emit(static_cast<uint8_t>(sum));
}

void TDirectives::Echo(std::string_view operand) {
  // .ECHO prints only in pass 2, once per run. A string operand is printed as its text, and any
  // other operand as its decimal value.
  if (FState.Pass != 2) return;
  std::string text;
  if (!operand.empty() && operand[0] == '"') {
    StringOperand(operand, text);
  } else {
    int32_t v = 0;
    FTargets.Evaluator.Eval(operand, v);
    text = std::to_string(v);
  }
  FTargets.Console.Err(text);
}

void TDirectives::Export(std::string_view operand) {
  // Exports are collected only in pass 2, when every label is defined. Each one records its name
  // and current value.
  if (FState.Pass != 2) return;
  SplitOperands(operand, [&](std::string_view name) {
    TLabel* l = FTargets.Labels.Find(name);
    if (!l || !l->Defined)
      FTargets.Errors.Error("Label not found:", Paren(name));
    else
      FExports.push_back({std::string(name), l->Value});
  });
}

void TDirectives::SymbolFile(bool avocet, std::string_view operand) {
  std::string name;
  (avocet ? FAvSymRequested : FSymRequested) = true;
  if (StringOperand(operand, name)) (avocet ? FAvSymFileName : FSymFileName) = name;
}

void TDirectives::Title(std::string_view operand) {
  std::string t;
  if (StringOperand(operand, t)) FTargets.Listing.SetTitle(t.substr(0, 79));
}

void TDirectives::SingleCharacter(char& target, std::string_view operand) {
  std::string t;
  // The operand must be a string of exactly one character, such as ".LOCALLABELCHAR \"?\"".
  if (!StringOperand(operand, t) || t.size() != 1) {
    FTargets.Errors.Error("Invalid operand.", Paren(operand));
    return;
  }
  target = t[0];
}

void TDirectives::AddInstruction(std::string_view operand) {
  if (!FTargets.Added.Add(operand)) FTargets.Errors.ErrorUpper("Invalid operand.", operand);
}

void TDirectives::EmitData(std::string_view operand, bool words) {
  // A trailing comma adds nothing: ".db 0," is the one byte 0 in binaries TASM built.
  if (!operand.empty() && operand.back() == ',') operand.remove_suffix(1);
  FTargets.Listing.MarkData();
  SplitOperands(operand, [&](std::string_view item) {
    if (item.empty()) {
      // An empty item, as in ".db 1,,2", is reported, and no byte is emitted for it.
      FTargets.Errors.ErrorUpper("Invalid operand.", operand);
      return;
    }
    if (item[0] == '"' && !words) {
      std::string bytes;
      std::string_view rest = item;
      // A string emits one byte per character. In .WORD a quoted item is not treated as a string
      // and goes to the evaluator instead.
      if (!ParseString(rest, bytes)) return;
      for (char c : bytes) FTargets.Code.Emit(static_cast<uint8_t>(c));
      if (!Trim(rest).empty()) FTargets.Errors.Error("Invalid operand.", Paren(Trim(rest)));
      return;
    }
    int32_t v = 0;
    // Pass 1 emits zero placeholders of the same size.
    if (FState.Pass == 2) FTargets.Evaluator.Eval(item, v);
    if (words) {
      uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
      // For 4660, .WORD emits 0x34 then 0x12 by default, or 0x12 then 0x34 after .MSFIRST.
      FTargets.Code.Emit(FMsFirst ? hi : lo);
      FTargets.Code.Emit(FMsFirst ? lo : hi);
    } else {
      FTargets.Code.Emit(static_cast<uint8_t>(v));
    }
  });
}

// A "string" operand's text; false when the operand is no string.
bool TDirectives::StringOperand(std::string_view operand, std::string& out) {
  // A non-string operand returns false without an error. Only an unterminated string reports one.
  if (operand.empty() || operand[0] != '"') return false;
  return ParseString(operand, out);
}

bool TDirectives::ParseString(std::string_view& text, std::string& out) {
  // text starts at the opening quote; on return it starts after the closing one.
  size_t i = 1;
  while (i < text.size() && text[i] != '"') {
    char c = text[i++];
    // A backslash that is the last character is kept as itself.
    if (c != '\\' || i >= text.size()) {
      out += c;
      continue;
    }
    char e = text[i++];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 't':
        out += '\t';
        break;
      case 'f':
        out += '\f';
        break;
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0';
          // An octal escape takes up to three digits and keeps the low 8 bits: "\101" is 65 and
          // "\777" becomes 255.
          for (int k = 0; k < 2 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++k)
            v = v * 8 + (text[i++] - '0');
          out += static_cast<char>(v & 0xFF);
        } else {
          out += e;  // \\ and \" and anything else stand for themselves
        }
    }
  }
  if (i >= text.size()) {
    FTargets.Errors.Error("No terminating quote", Paren(text));
    // The text is emptied after an unterminated string so the caller finds no trailing text to
    // report.
    text = {};
    return false;
  }
  text = text.substr(i + 1);
  return true;
}

}  // namespace tasm
