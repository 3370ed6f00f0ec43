/*
 * Sorts the operand text of one instruction into at most three classified operands.
 * SplitInstructionOperands walks the text once and cuts it at commas outside parentheses and
 * quotes. It hands each piece to Classify, which first tries the keyword table of registers,
 * condition names and register indirections. A piece that is no keyword becomes a value, a value
 * in parentheses, or an IX/IY index form. The Text and Expr views point into the caller's operand
 * text, so that text must outlive the operands.
 */
#include "tools/tasm/TasmOperands.h"

#include <utility>

#include "tools/tasm/TasmText.h"

namespace tasm {

namespace {

using K = TOperandKind;

// Keys hold one byte per character, so four characters fit in the 64-bit key; longer text never
// reaches the lookup.
constexpr size_t kLongestKeyword = 4;  // "(HL)"

struct TKeyword {
  K Kind = K::Empty;
  int8_t Reg = 0;
  uint8_t Prefix = 0;
  int8_t Cond = -1;
};

// The operands that are keywords, by their packed upper-case text without blanks.
const TPackedMap<TKeyword, 128>& Keywords() {
  // The table is built once, on the first call. Each key comes from Pack, and the packing in
  // Classify must agree with it for a lookup to hit.
  static const TPackedMap<TKeyword, 128> table = [] {
    const std::pair<const char*, TKeyword> entries[] = {
        {"A", {K::R8, 7, 0, -1}},       {"B", {K::R8, 0, 0, -1}},       {"C", {K::R8, 1, 0, 3}},
        {"D", {K::R8, 2, 0, -1}},       {"E", {K::R8, 3, 0, -1}},       {"H", {K::R8, 4, 0, -1}},
        {"L", {K::R8, 5, 0, -1}},       {"IXH", {K::R8, 4, 0xDD, -1}},  {"IXL", {K::R8, 5, 0xDD, -1}},
        {"IYH", {K::R8, 4, 0xFD, -1}},  {"IYL", {K::R8, 5, 0xFD, -1}},  {"I", {K::I, 0, 0, -1}},
        {"R", {K::R, 0, 0, -1}},        {"BC", {K::R16, 0, 0, -1}},     {"DE", {K::R16, 1, 0, -1}},
        {"HL", {K::R16, 2, 0, -1}},     {"SP", {K::R16, 3, 0, -1}},     {"IX", {K::R16, 2, 0xDD, -1}},
        {"IY", {K::R16, 2, 0xFD, -1}},  {"AF", {K::AF, 0, 0, -1}},      {"AF'", {K::AFp, 0, 0, -1}},
        {"NZ", {K::Imm, 0, 0, 0}},      {"Z", {K::Imm, 0, 0, 1}},       {"NC", {K::Imm, 0, 0, 2}},
        {"PO", {K::Imm, 0, 0, 4}},      {"PE", {K::Imm, 0, 0, 5}},      {"P", {K::Imm, 0, 0, 6}},
        {"M", {K::Imm, 0, 0, 7}},       {"(HL)", {K::IndHL, 0, 0, -1}}, {"(BC)", {K::IndBC, 0, 0, -1}},
        {"(DE)", {K::IndDE, 0, 0, -1}}, {"(SP)", {K::IndSP, 0, 0, -1}}, {"(C)", {K::IndC, 0, 0, -1}},
    };
    TPackedMap<TKeyword, 128> t;
    for (const auto& [text, keyword] : entries) t.Insert(Pack(text), keyword);
    return t;
  }();
  return table;
}

// Sorts one operand into its kind; o is a default TOperand.
void Classify(std::string_view t, TOperand& o) {
  t = Trim(t);
  o.Text = t;
  if (t.empty()) return;
  // Keywords are matched on the upper-cased text without blanks.
  uint64_t key = 0;
  size_t n = 0;
  for (char c : t) {
    if (IsSpace(c)) continue;
    if (++n > kLongestKeyword) break;
    key = (key << 8) | static_cast<uint8_t>(Upper(c));
  }
  const TKeyword* k = n <= kLongestKeyword ? Keywords().Find(key) : nullptr;
  if (k) {
    o.Kind = k->Kind;
    o.Reg = k->Reg;
    o.Prefix = k->Prefix;
    o.Cond = k->Cond;
    o.Expr = t;  // condition names that are no register stay values too
    return;
  }
  o.Kind = K::Imm;
  o.Expr = t;
  // For "(IX+5)" the inner text is "IX+5" and rest is "+5", so the operand becomes Idx with prefix
  // 0xDD. "(IX)" gives an empty displacement, while "(IXH)" and "(1234)" stay Mem.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    std::string_view inner = Trim(t.substr(1, t.size() - 2));
    if (inner.size() >= 2 && Upper(inner[0]) == 'I' && (Upper(inner[1]) == 'X' || Upper(inner[1]) == 'Y')) {
      std::string_view rest = Trim(inner.substr(2));
      if (rest.empty() || rest[0] == '+' || rest[0] == '-') {
        o.Kind = K::Idx;
        o.Prefix = Upper(inner[1]) == 'X' ? 0xDD : 0xFD;
        o.Expr = rest;
        return;
      }
    }
    o.Kind = K::Mem;
  }
}

}  // namespace

int SplitInstructionOperands(std::string_view operands, TOperand (&out)[3]) {
  // Empty text gives 0 and leaves out as it was; "A," gives two operands, the second one Empty.
  if (operands.empty()) return 0;
  int count = 0, depth = 0;
  size_t start = 0, n = operands.size();
  // Classifies the text from start up to end and moves start past the comma; a fourth operand
  // makes it fail.
  auto add = [&](size_t end) {
    if (count == 3) return false;
    Classify(operands.substr(start, end - start), out[count++]);
    start = end + 1;
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    switch (operands[i]) {
      case '\'':
        // A character literal such as ',' is stepped over whole, so its comma does not split. The
        // lone quote of AF' has no closing quote two places on, so it stays.
        if (i + 2 < n && operands[i + 2] == '\'') i += 2;  // 'c'; the quote of AF' stays
        break;
      case '"':
        i = SkipQuoted(operands, i) - 1;
        break;
      case '(':
        ++depth;
        break;
      case ')':
        if (depth > 0) --depth;
        break;
      case ',':
        if (depth == 0 && !add(i)) return -1;
        break;
      default:
        break;
    }
  }
  // An unclosed parenthesis leaves the operands unrecognized.
  return depth == 0 && add(n) ? count : -1;
}

}  // namespace tasm
