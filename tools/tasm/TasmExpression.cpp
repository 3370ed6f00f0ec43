/*
 * Evaluates assembler expressions in 32-bit arithmetic strictly from left to right, with no
 * operator precedence. Eval checks the length, hands the text to EvalExpr and rejects any text
 * left over. EvalExpr alternates between EvalTerm and ReadOperator/Apply. EvalTerm reads unary
 * operators, parentheses (recursing back into EvalExpr), prefixed and suffixed numbers, character
 * constants, the statement's location and labels. Errors go to FErrors, and the failing call
 * returns false. Undefined labels are reported only in pass 2, and equates also refuse labels that
 * are defined later.
 */
#include "tools/tasm/TasmExpression.h"

#include <string>

namespace tasm {

namespace {

constexpr size_t kMaxLine = 511;  // a longer text cannot come from one source line

// Any character that is not a hex digit maps to 99, which is at least every radix, so the digit
// loops stop on it.
int DigitValue(char c) {
  char u = Upper(c);
  return IsDigit(u) ? u - '0' : (u >= 'A' && u <= 'F' ? u - 'A' + 10 : 99);
}

// Digits of one radix from p on (a $, % or @ number); false when there is none.
bool RadixDigits(const char*& p, const char* end, int radix, int32_t& value) {
  // Digits are accumulated in an unsigned value, so overflow wraps around. Reading stops at the
  // first digit outside the radix: for "%102" only "10" is read (value 2), and "2" is left for the
  // caller.
  uint32_t v = 0;
  const char* b = p;
  for (int d; p < end && (d = DigitValue(*p)) < radix; ++p)
    v = v * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
  value = static_cast<int32_t>(v);
  return p > b;
}

}  // namespace

bool TExpressionEvaluator::Eval(std::string_view text, int32_t& value, bool leadingOpAllowed) {
  const char* p = text.data();
  const char* end = p + text.size();
  value = 0;
  // Lines are at most kMaxLine long; a longer text here would only deepen the recursion.
  if (text.size() > kMaxLine) {
    FErrors.Error("Line too long.", Paren(std::to_string(text.size())));
    return false;
  }
  if (text.empty()) {
    FErrors.Error("Invalid token where value expected.", "()");
    return false;
  }
  if (!EvalExpr(p, end, value, leadingOpAllowed)) return false;
  while (p < end && IsSpace(*p)) ++p;
  // Text after a complete expression is an error here: for "1 2", EvalExpr stops at "2" because
  // "2" is not an operator, and Eval reports the "2".
  if (p < end) {
    FErrors.Error("Invalid token where value expected.", Paren(std::string_view(p, end - p)));
    return false;
  }
  return true;
}

bool TExpressionEvaluator::EvalExpr(const char*& p, const char* end, int32_t& value, bool leadingOpAllowed) {
  while (p < end && IsSpace(*p)) ++p;
  uint32_t v = 0;
  bool first = true;
  // The minus sign is absent here because EvalTerm reads it as a unary operator. With a leading
  // binary operator the first term is skipped and v starts at 0, so "+5" gives 5.
  if (p < end && (*p == '+' || *p == '/' || *p == '&' || *p == '|' || *p == '^' || *p == '<' || *p == '>' ||
                  *p == '=')) {
    // A binary operator may start an expression (index offsets arrive as "+d"); -a8 flags it.
    if (!leadingOpAllowed && (FOpt.Checks & 8)) FErrors.Error("Non-unary operator at start of expression");
    first = false;
  }
  if (first) {
    int32_t t;
    if (!EvalTerm(p, end, t)) return false;
    v = static_cast<uint32_t>(t);
  }
  // Every operator has the same rank: "2+3*4" gives (2+3)*4 = 20.
  for (;;) {
    while (p < end && IsSpace(*p)) ++p;
    // A ')' is left for the caller: EvalTerm's parenthesis case consumes it, and at top level Eval
    // reports it as trailing text.
    if (p >= end || *p == ')') break;
    TOperator op;
    size_t len;
    // Anything else ends the expression and the caller decides whether the rest is an error;
    // value then holds the result as of the last operator applied.
    if (!ReadOperator(p, end, op, len)) return true;
    p += len;
    int32_t right;
    if (!EvalTerm(p, end, right)) return false;
    v = Apply(op, v, static_cast<uint32_t>(right));
    value = static_cast<int32_t>(v);
  }
  value = static_cast<int32_t>(v);
  return true;
}

bool TExpressionEvaluator::ReadOperator(const char* p, const char* end, TOperator& op, size_t& len) {
  // d is 0 at the end of the text, so a one-character operator there is not read as part of a
  // two-character one.
  char c = *p, d = p + 1 < end ? p[1] : 0;
  len = 1;
  switch (c) {
    case '+':
      return op = TOperator::Add, true;
    case '-':
      return op = TOperator::Sub, true;
    case '*':
      return op = TOperator::Mul, true;
    case '/':
      return op = TOperator::Div, true;
    case '%':
      return op = TOperator::Mod, true;
    case '&':
      return op = TOperator::And, true;
    case '|':
      return op = TOperator::Or, true;
    case '^':
      return op = TOperator::Xor, true;
    case '<':
      if (d == '<' || d == '=') len = 2;
      return op = d == '<' ? TOperator::Shl : d == '=' ? TOperator::LessEqual : TOperator::Less, true;
    case '>':
      if (d == '>' || d == '=') len = 2;
      return op = d == '>' ? TOperator::Shr : d == '=' ? TOperator::GreaterEqual : TOperator::Greater, true;
    case '=':
      len = d == '=' ? 2 : 1;
      return op = TOperator::Equal, true;
    case '!':
      // A '!' without a following '=' returns false, so EvalExpr ends the expression there and the
      // '!' is reported by the caller.
      len = 2;
      return op = TOperator::NotEqual, d == '=';
    default:
      return false;
  }
}

uint32_t TExpressionEvaluator::Apply(TOperator op, uint32_t v, uint32_t r) {
  // Add, sub, mul and the bitwise operators wrap modulo 2^32. The ordering comparisons are signed.
  // Every comparison yields 0 or 1.
  int32_t sv = static_cast<int32_t>(v), sr = static_cast<int32_t>(r);
  switch (op) {
    case TOperator::Add:
      return v + r;
    case TOperator::Sub:
      return v - r;
    case TOperator::Mul:
      return v * r;
    case TOperator::Div:
    case TOperator::Mod:
      if (r == 0) {
        FErrors.Error("Division by zero.");
        return 0;
      }
      // The results match the arithmetic: v / -1 is -v and v % -1 is 0.
      if (sr == -1) return op == TOperator::Div ? 0u - v : 0u;  // INT_MIN / -1 would trap
      // Division truncates toward zero: -7 / 2 gives -3 and -7 % 2 gives -1.
      return static_cast<uint32_t>(op == TOperator::Div ? sv / sr : sv % sr);
    case TOperator::And:
      return v & r;
    case TOperator::Or:
      return v | r;
    case TOperator::Xor:
      return v ^ r;
    case TOperator::Shl:
      // The count is unsigned, so a negative count such as -1 becomes 0xFFFFFFFF and, like any
      // count of 32 or more, gives 0.
      return r >= 32 ? 0 : v << r;
    case TOperator::Shr:
      return r >= 32 ? 0 : v >> r;
    case TOperator::Equal:
      return v == r;
    case TOperator::Less:
      return sv < sr;
    case TOperator::LessEqual:
      return sv <= sr;
    case TOperator::Greater:
      return sv > sr;
    case TOperator::GreaterEqual:
      return sv >= sr;
    case TOperator::NotEqual:
      return v != r;
  }
  return v;
}

bool TExpressionEvaluator::ParseNumber(const char*& p, const char* end, int32_t& value) {
  // The whole alphanumeric run is one token, and its last letter may be a radix suffix. "1FH"
  // gives 16+15 = 31. "1B" is binary 1, so a hex number ending in B or D needs the H, as in "1BH".
  // "1F" with no suffix fails as a decimal number.
  const char* b = p;
  while (p < end && (IsAlpha(*p) || IsDigit(*p))) ++p;
  std::string_view tok(b, p - b);
  char last = Upper(tok.back());
  int radix = 10;
  size_t n = tok.size();
  if (last == 'H')
    radix = 16, --n;
  else if (last == 'B')
    radix = 2, --n;
  else if (last == 'O')
    radix = 8, --n;
  else if (last == 'D')
    radix = 10, --n;
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    int d = DigitValue(tok[i]);
    if (d >= radix) {
      FErrors.Error("Invalid token where value expected.", Paren(tok));
      value = 0;
      return false;
    }
    v = v * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
  }
  if (n == 0) {
    FErrors.Error("Invalid token where value expected.", Paren(tok));
    return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

bool TExpressionEvaluator::EvalTerm(const char*& p, const char* end, int32_t& value) {
  while (p < end && IsSpace(*p)) ++p;
  value = 0;
  if (p >= end) {
    FErrors.Error("Invalid token where value expected.", "()");
    return false;
  }
  char c = *p;
  switch (c) {
    case '-':
    case '~':
    case '!':
    // Unary operators bind to the one term that follows: "-2+3" gives 1, and "!x" gives 1 only
    // when x is 0.
    case '+': {
      ++p;
      int32_t t;
      if (!EvalTerm(p, end, t)) return false;
      value = c == '-'   ? static_cast<int32_t>(0u - static_cast<uint32_t>(t))
              : c == '~' ? ~t
              : c == '!' ? (t == 0)
                         : t;
      return true;
    }
    case '(':
      ++p;
      // Inside parentheses a leading binary operator can be flagged by -a8 even where the outer
      // call allowed one.
      if (!EvalExpr(p, end, value, false)) return false;
      while (p < end && IsSpace(*p)) ++p;
      if (p >= end || *p != ')') {
        FErrors.Error("Invalid token where value expected.", "(missing ')')");
        return false;
      }
      ++p;
      return true;
    case '$':
      ++p;
      // A '$' followed by a hex digit is a hex number ("$FF" is 255); otherwise it is the
      // statement's location, as in "$+2".
      if (p < end && IsHexDigit(*p)) return RadixDigits(p, end, 16, value);
      value = static_cast<int32_t>(FState.StmtPC);
      return true;
    case '*':
      ++p;
      // A '*' that stands where a term is expected is the location; after a term it is read as
      // multiplication.
      value = static_cast<int32_t>(FState.StmtPC);
      return true;
    case '%':
      ++p;
      if (p < end && (*p == '0' || *p == '1')) return RadixDigits(p, end, 2, value);
      FErrors.Error("Invalid token where value expected.", "(%)");
      return false;
    case '@':
      ++p;
      if (p < end && *p >= '0' && *p <= '7') return RadixDigits(p, end, 8, value);
      FErrors.Error("Invalid token where value expected.", "(@)");
      return false;
    case '\'':
      // Only the exact three-character form 'c' is a character constant. It is cast through
      // uint8_t, so bytes of 0x80 and above stay positive.
      if (p + 2 < end && p[2] == '\'') {
        value = static_cast<uint8_t>(p[1]);
        p += 3;
        return true;
      }
      FErrors.Error("No terminating quote", Paren(std::string_view(p, end - p)));
      p = end;
      return false;
    default:
      break;
  }
  if (IsDigit(c)) return ParseNumber(p, end, value);
  if (IsAlpha(c) || c == '_' || c == FState.LocalChar || c == '.') return EvalLabel(p, end, value);
  if (c == '"')
    FErrors.Error("Invalid token where value expected.", Paren(std::string_view(p, end - p)));
  else if (c == '/' || c == '&' || c == '|' || c == '^' || c == '<' || c == '>' || c == '=')
    FErrors.Error("Binary operator where value expected", Paren(std::string_view(&c, 1)));
  else
    FErrors.Error("Invalid token where value expected.", Paren(std::string_view(&c, 1)));
  // p moves to the end after an error, so no caller goes on scanning past the bad token.
  p = end;
  return false;
}

bool TExpressionEvaluator::EvalLabel(const char*& p, const char* end, int32_t& value) {
  const char* b = p;
  while (p < end && IsWordChar(*p, FState.LocalChar)) ++p;
  std::string_view name(b, p - b);
  TLabel* l = FLabels.Find(name);
  // In an equate, a label that is undefined or defined at a later statement (DefSeq > Seq) is an
  // error in pass 2. Its current value, or 0, is still returned so that evaluation goes on.
  if (FInEquate && (!l || !l->Defined || l->DefSeq > FState.Seq)) {
    if (FState.Pass == 2) FErrors.Error("Forward reference in equate:", Paren(name));
    value = l ? l->Value : 0;
    return true;
  }
  if (!l || !l->Defined) {
    if (FState.Pass == 2) FErrors.Error("Label not found:", Paren(name));
    // Pass 1 reports nothing and yields 0x20000, which is above any 16-bit address; pass 2 reports
    // the label and yields 0.
    value = FState.Pass == 1 ? 0x20000 : 0;
    return true;
  }
  value = l->Value;
  return true;
}

}  // namespace tasm
