/*
 * Evaluates assembler expressions by recursive descent: Sum handles binary + and -, Product
 * handles * and /, Unary handles sign prefixes, and Primary reads parentheses, character
 * constants, prefixed or suffixed numbers and symbols. The result is a wrapping 32-bit constant
 * plus a list of signed terms for names IAsmSymbols cannot resolve, so sums may still refer to
 * them while products need both sides Known. The first error raised is the one reported, and
 * success requires the whole text to be consumed.
 */
#include "emulator/debugger/AsmExpression.h"

#include <cctype>

namespace velmox {

bool IsAsmSymbolStart(char c) {
  return std::isalpha(uint8_t(c)) || c == '_' || c == '.' || c == '?' || c == '@';
}

bool IsAsmSymbolChar(char c) {
  return IsAsmSymbolStart(c) || std::isdigit(uint8_t(c)) || c == '$';
}

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(uint8_t(c)));
  // Any non-digit maps to 99, so it fails every base up to 16 in ParseDigits.
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
}

// Digits in a base; false when one does not belong to it or there are none.
bool ParseDigits(std::string_view digits, int base, int32_t& value) {
  if (digits.empty()) return false;
  uint32_t v = 0;
  for (char c : digits) {
    const int d = DigitValue(c);
    if (d >= base) return false;
    // Overflow wraps in 32 bits; value is written only on success, so a failed parse leaves it
    // untouched.
    v = v * uint32_t(base) + uint32_t(d);
  }
  value = int32_t(v);
  return true;
}

class TParser {
 public:
  TParser(std::string_view text, IAsmSymbols& symbols, uint16_t here, bool hexDefault)
      : FText(text), FSymbols(symbols), FHere(here), FHexDefault(hexDefault) {}

  TAsmExprError Run(TAsmValue& out) {
    SkipBlanks();
    if (!Sum(out)) return FError;
    SkipBlanks();
    // Trailing text such as "5 5" leaves FPos short of the end and becomes a Syntax error.
    return FPos == FText.size() ? TAsmExprError::None : TAsmExprError::Syntax;
  }

 private:
  bool Fail(TAsmExprError e) {
    // Only the first error is kept, so failures unwinding through outer levels do not replace the
    // inner cause.
    if (FError == TAsmExprError::None) FError = e;
    return false;
  }
  void SkipBlanks() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t')) ++FPos;
  }
  bool Take(char c) {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }

  bool Sum(TAsmValue& v) {
    if (!Product(v)) return false;
    for (;;) {
      int sign;
      if (Take('+'))
        sign = 1;
      else if (Take('-'))
        sign = -1;
      else
        return true;
      TAsmValue rhs;
      if (!Product(rhs)) return false;
      // Example: "lbl-3+lbl2" with both names unresolved ends with constant -3 and terms {lbl,+1}
      // and {lbl2,+1}.
      v.Constant = int32_t(uint32_t(v.Constant) + uint32_t(sign) * uint32_t(rhs.Constant));  // wraps, as 32-bit values do
      for (int i = 0; i < rhs.TermCount; ++i) {
        if (v.TermCount == kMaxUndefinedTerms) return Fail(TAsmExprError::TooManyUndefined);
        v.Terms[v.TermCount++] = {rhs.Terms[i].Symbol, sign * rhs.Terms[i].Sign};
      }
    }
  }

  bool Product(TAsmValue& v) {
    if (!Unary(v)) return false;
    for (;;) {
      char op;
      if (Take('*'))
        op = '*';
      else if (Take('/'))
        op = '/';
      else
        return true;
      TAsmValue rhs;
      if (!Unary(rhs)) return false;
      // Multiplying or dividing anything that is not Known reports WrongOrdering.
      if (!v.Known() || !rhs.Known()) return Fail(TAsmExprError::WrongOrdering);
      if (op == '*') {
        v.Constant = int32_t(uint32_t(v.Constant) * uint32_t(rhs.Constant));
      } else {
        if (rhs.Constant == 0) return Fail(TAsmExprError::DivisionByZero);
        // Dividing by -1 negates through unsigned arithmetic so the most negative value wraps
        // instead of overflowing; other divisions truncate toward zero, e.g. -7/2 gives -3.
        if (rhs.Constant == -1)
          v.Constant = int32_t(0u - uint32_t(v.Constant));
        else
          v.Constant /= rhs.Constant;
      }
    }
  }

  bool Unary(TAsmValue& v) {
    if (Take('-')) {
      if (!Unary(v)) return false;
      v.Constant = int32_t(0u - uint32_t(v.Constant));
      // The constant and every unresolved term's sign flip together, so "-(a+1)" gives constant -1
      // and term a with sign -1.
      for (int i = 0; i < v.TermCount; ++i) v.Terms[i].Sign = -v.Terms[i].Sign;
      return true;
    }
    if (Take('+')) return Unary(v);
    return Primary(v);
  }

  bool Primary(TAsmValue& v) {
    SkipBlanks();
    if (FPos >= FText.size()) return Fail(TAsmExprError::Syntax);
    const char c = FText[FPos];
    if (c == '(') {
      ++FPos;
      if (!Sum(v)) return false;
      return Take(')') || Fail(TAsmExprError::Syntax);
    }
    if (c == '\'' || c == '"') {
      // A character constant: one character between quotes.
      if (FPos + 2 < FText.size() && FText[FPos + 2] == c) {
        // Exactly one character must sit between matching quotes; "'ab'" or an unclosed quote is a
        // Syntax error.
        v.Constant = uint8_t(FText[FPos + 1]);
        FPos += 3;
        return true;
      }
      return Fail(TAsmExprError::Syntax);
    }
    if (c == '$' || c == '#' || c == '%') {
      const int base = c == '%' ? 2 : 16;
      size_t end = FPos + 1;
      while (end < FText.size() && DigitValue(FText[end]) < base) ++end;
      if (end == FPos + 1) {
        if (c != '$') return Fail(TAsmExprError::Syntax);
        v.Constant = FHere;  // '$' alone is the current address
        FPos = end;
        return true;
      }
      // A digit run followed by a symbol character, as in "%102" or "$1G", is rejected rather than
      // split into two tokens.
      if (end < FText.size() && IsAsmSymbolChar(FText[end])) return Fail(TAsmExprError::Syntax);
      // The result needs no check: the scan above guarantees at least one digit valid in this
      // base.
      ParseDigits(FText.substr(FPos + 1, end - FPos - 1), base, v.Constant);
      FPos = end;
      return true;
    }
    if (std::isdigit(uint8_t(c))) return Number(v);
    if (IsAsmSymbolStart(c)) {
      size_t end = FPos;
      while (end < FText.size() && IsAsmSymbolChar(FText[end])) ++end;
      const std::string_view name = FText.substr(FPos, end - FPos);
      FPos = end;
      int32_t value = 0;
      int symbol = 0;
      // An unresolved name becomes a single term carrying the id Resolve stored in symbol, with
      // constant 0.
      if (FSymbols.Resolve(name, value, symbol)) {
        v.Constant = value;
      } else {
        v.TermCount = 1;
        v.Terms[0] = {symbol, 1};
      }
      return true;
    }
    return Fail(TAsmExprError::Syntax);
  }

  // 123, 123d, 0FFh, 1010b.
  bool Number(TAsmValue& v) {
    size_t end = FPos;
    while (end < FText.size() && std::isalnum(uint8_t(FText[end]))) ++end;
    std::string_view token = FText.substr(FPos, end - FPos);
    FPos = end;
    // token is never empty because Primary calls Number only when the current character is a
    // digit.
    const char last = char(std::tolower(uint8_t(token.back())));
    const std::string_view body = token.substr(0, token.size() - 1);
    bool ok;
    if (FHexDefault) {
      // With hex default, "10" reads as 16 and "10." as decimal 10, the dot being consumed; a
      // trailing h is dropped, so "0FFh" is 255.
      if (FPos < FText.size() && FText[FPos] == '.') {
        ++FPos;
        ok = ParseDigits(token, 10, v.Constant);
      } else {
        ok = ParseDigits(last == 'h' ? body : token, 16, v.Constant);
      }
      return ok || Fail(TAsmExprError::Syntax);
    }
    // Otherwise the suffix picks the base: "0FFh" is 255, "1010b" is 10, "123d" is 123, and a bare
    // "123" is decimal.
    if (last == 'h')
      ok = ParseDigits(body, 16, v.Constant);
    else if (last == 'b' && ParseDigits(body, 2, v.Constant))
      ok = true;
    else if (last == 'd')
      ok = ParseDigits(body, 10, v.Constant);
    else
      ok = ParseDigits(token, 10, v.Constant);
    return ok || Fail(TAsmExprError::Syntax);
  }

  std::string_view FText;
  IAsmSymbols& FSymbols;
  uint16_t FHere;
  bool FHexDefault;
  size_t FPos = 0;
  TAsmExprError FError = TAsmExprError::None;
};

}  // namespace

TAsmExprError EvaluateAsmExpression(std::string_view text, IAsmSymbols& symbols, uint16_t here,
                                    TAsmValue& out, bool hexDefault) {
  // out is reset first, so a pure constant ends with no terms and a lone symbol with constant 0.
  out = TAsmValue{};
  return TParser(text, symbols, here, hexDefault).Run(out);
}

}  // namespace velmox
