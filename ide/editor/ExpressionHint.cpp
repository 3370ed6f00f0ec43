/*
 * Builds hover hints for the operand under the mouse. ExpressionAtColumn or HoverTextAt picks the
 * text. EvaluateHint scans it for $-prefixed and H-suffixed hex literals and %-prefixed and
 * B-suffixed binary literals, writing one hint line per literal and a copy of the text with each
 * literal in decimal. EvaluateExpression checks that copy with Translate and computes it with one
 * muParser instance limited to the operators and functions defined here. When the copy cannot be
 * evaluated, the text may be looked up as a label in the scanner lists instead.
 */
#include "ide/editor/ExpressionHint.h"

#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ide/editor/SourceScanner.h"

namespace korvane {

// Digits are read from the last one with a weight that wraps at 2^32, so any digit before the last
// eight adds nothing; results of 0x80000000 and up come out negative, and callers that test v >= 0
// treat them like invalid text.
int32_t HexToInt(const QString& text) {
  uint32_t result = 0;
  uint32_t weight = 1;
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    const char16_t c = QChar(text[i]).toUpper().unicode();
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return -1;
    result += digit * weight;
    weight *= 16;
  }
  return int32_t(result);
}

int32_t BinToInt(const QString& text) {
  uint32_t result = 0;
  // Any character other than '1' counts as 0; the left shift keeps only the last 32 digits.
  for (QChar c : text) result = (result << 1) | (c == '1' ? 1u : 0u);
  return int32_t(result);
}

QString IntToBin(int64_t value) {
  // A negative value is read as its low 32 bits, so -1 gives 32 ones. The width rounds the digit
  // count up to whole bytes, at least one byte: 300 has 9 digits and becomes "0000000100101100",
  // and 0 has none and gives "00000000".
  uint64_t v = value < 0 ? uint64_t(uint32_t(value)) : uint64_t(value);
  QString digits;
  while (v) {
    digits.prepend(QChar(v & 1 ? '1' : '0'));
    v >>= 1;
  }
  const qsizetype width = std::max<qsizetype>(8, (digits.size() + 7) / 8 * 8);
  return digits.rightJustified(width, '0');
}

QString HexOut(int64_t value) {
  // Negative values print as 16 digits of 64-bit two's complement; 256 gives "0100" and 10 gives
  // "0A".
  return QString::number(uint64_t(value), 16)
      .toUpper()
      .rightJustified(value >= 0 && value <= 255 ? 2 : 4, '0');
}

namespace {

struct EEvalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

double Add(double a, double b) {
  return a + b;
}
double Sub(double a, double b) {
  return a - b;
}
double Mul(double a, double b) {
  return a * b;
}
double Div(double a, double b) {
  if (b == 0) throw EEvalError("division by zero");
  return a / b;
}
double Mod(double a, double b) {
  if (b == 0) throw EEvalError("division by zero");
  return std::fmod(a, b);
}
double Pow(double a, double b) {
  return std::pow(a, b);
}
double Sqr(double a) {
  return a * a;
}
double Abs(double a) {
  return std::fabs(a);
}
double Atan(double a) {
  return std::atan(a);
}
double Cos(double a) {
  return std::cos(a);
}
double Exp(double a) {
  return std::exp(a);
}
double Ln(double a) {
  return std::log(a);
}
double Round(double a) {
  // nearbyint uses the current rounding mode, which by default rounds ties to even: 2.5 gives 2
  // and 3.5 gives 4.
  return std::nearbyint(a);
}
double Sin(double a) {
  return std::sin(a);
}
double Sqrt(double a) {
  return std::sqrt(a);
}
double Trunc(double a) {
  return std::trunc(a);
}

// These are the names Translate lets through, and each must also be defined in TExpressionParser.
// Letter runs are read whole, so SQRT is never taken as SQR followed by T.
const char* const kFunctions[] = {"ABS", "ATAN", "COS", "EXP", "LN", "ROUND", "SIN", "SQRT", "SQR", "TRUNC"};

// muParser set up with only our operators and functions.
class TExpressionParser {
 public:
  TExpressionParser() {
    P.ClearFun();
    P.ClearConst();
    P.ClearPostfixOprt();
    P.ClearOprt();
    // Our own binary operators: division must fail on zero instead of giving infinity.
    P.EnableBuiltInOprt(false);
    P.DefineOprt("+", Add, mu::prADD_SUB);
    P.DefineOprt("-", Sub, mu::prADD_SUB);
    P.DefineOprt("*", Mul, mu::prMUL_DIV);
    P.DefineOprt("/", Div, mu::prMUL_DIV);
    P.DefineOprt("%", Mod, mu::prMUL_DIV);
    // ^ binds tightest and groups to the right: 2^3^2 is 2^9 = 512.
    P.DefineOprt("^", Pow, mu::prPOW, mu::oaRIGHT);
    P.DefineFun("ABS", Abs);
    P.DefineFun("ATAN", Atan);
    P.DefineFun("COS", Cos);
    P.DefineFun("EXP", Exp);
    P.DefineFun("LN", Ln);
    P.DefineFun("ROUND", Round);
    P.DefineFun("SIN", Sin);
    P.DefineFun("SQRT", Sqrt);
    P.DefineFun("SQR", Sqr);
    P.DefineFun("TRUNC", Trunc);
  }
  mu::Parser P;
};

bool IsDigit(QChar c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(QChar c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Checks the text against our syntax and rewrites it for muParser: blanks dropped, names
// upper-cased, MOD as '%'. False for anything outside the syntax; what is left (operator
// order, parentheses, arguments) muParser checks itself.
bool Translate(const QString& s, std::string& out) {
  out.clear();
  const qsizetype m = s.size();
  qsizetype i = 0;
  while (i < m) {
    const QChar c = s[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (IsDigit(c) || c == '.') {
      // A number needs a digit before or after the point, so a lone '.' is refused. An E counts as
      // an exponent only when digits follow it, at most four: "1E12345" is refused, while in "1E"
      // the E is left to the letter branch, which rejects it as an unknown name.
      const qsizetype start = i;
      int mantissaDigits = 0;
      while (i < m && IsDigit(s[i])) ++i, ++mantissaDigits;
      if (i < m && s[i] == '.') {
        ++i;
        while (i < m && IsDigit(s[i])) ++i, ++mantissaDigits;
      }
      if (mantissaDigits == 0) return false;
      if (i < m && (s[i] == 'E' || s[i] == 'e')) {
        qsizetype j = i + 1;
        if (j < m && (s[j] == '+' || s[j] == '-')) ++j;
        qsizetype d = j;
        while (d < m && IsDigit(s[d])) ++d;
        if (d > j) {
          if (d - j > 4) return false;
          i = d;
        }
      }
      out += s.mid(start, i - start).toUpper().toStdString();
    } else if (IsLetter(c)) {
      const qsizetype start = i;
      while (i < m && IsLetter(s[i])) ++i;
      const QString name = s.mid(start, i - start).toUpper();
      if (name == "MOD") {
        out += '%';
        continue;
      }
      bool known = false;
      for (const char* f : kFunctions) known = known || name == QLatin1String(f);
      if (!known) return false;
      out += name.toStdString();
    } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '(' || c == ')') {
      out += char(c.unicode());
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool EvaluateExpression(const QString& text, double& value) {
  value = 0;
  std::string expr;
  if (!Translate(text, expr)) return false;
  if (expr.empty()) return true;
  // Built on the first call and reused by every later one; SetExpr replaces the expression each
  // time.
  static TExpressionParser parser;
  try {
    parser.P.SetExpr(expr);
    const double v = parser.P.Eval();
    // Overflow and domain errors such as EXP(1000), LN(0) or SQRT(-1) come back as infinity or NaN
    // and are refused.
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
  } catch (const mu::Parser::exception_type&) {
    return false;
  } catch (const EEvalError&) {
    return false;
  }
}

QString ExpressionAtColumn(const QString& line, int column) {
  if (column < 0) return {};
  // Walks left to the nearest tab, space or comma, then takes the rest of the line up to the next
  // ',' or ';'. For "  LD A,$FF ; x" at column 8 the walk stops at the comma and the cut leaves
  // "$FF " for TrimControl. Trailing ')' are then dropped unless the text starts with '(', so
  // "X+LBL)" gives "X+LBL".
  qsizetype p = column;  // 1-based index of the character left of the mouse
  while (p > 0 && p <= line.size()) {
    const QChar c = line[p - 1];
    if (c == '\t' || c == ' ' || c == ',') break;
    --p;
  }
  QString s = p >= line.size() ? QString() : line.mid(p);
  qsizetype cut = s.size();
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i] == ',' || s[i] == ';') {
      cut = i;
      break;
    }
  s = TrimControl(s.left(cut));
  while (s.size() >= 2 && s[0] != '(' && s.endsWith(')')) s.chop(1);
  return s;
}

QString HoverTextAt(const QString& line, int column, const THoverSelection& sel) {
  // Only the lower bound CaretColumn - SelectionLength is tested: with the mouse on the caret line
  // at or right of it, the selection is the hint text.
  if (sel.HasSelection && sel.MouseOnCaretLine && column >= sel.CaretColumn - sel.SelectionLength)
    return sel.SelectedText;
  return ExpressionAtColumn(line, column);
}

namespace {

bool IsOperatorChar(QChar c) {
  return c == ' ' || c == '(' || c == '*' || c == '+' || c == ',' || c == '-' || c == '/';
}

QString HexLine(int64_t v) {
  // Values up to 255 are labelled 8 bit and larger ones 16 bit: 255 gives "$FF   Hex  8 bit = #255
  // = %11111111".
  if (v <= 255)
    return "$" + HexOut(v) + "   Hex  8 bit = #" + QString::number(v) + " = %" + IntToBin(v) + "\r";
  return "$" + HexOut(v) + " Hex 16 bit = #" + QString::number(v) + " = %" + IntToBin(v) + "\r";
}

QString BinLine(int64_t v) {
  if (v >= 0 && v <= 255)
    return "%" + IntToBin(v) + " Binair 8 bit = $" + HexOut(v) + " = #" + QString::number(v) + "\r";
  return "%" + IntToBin(v) + " Binair 16 bit = $" + HexOut(v) + " = #" + QString::number(v) + "\r";
}

// Replaces the last `count` characters of x (the literal's digits) by the value.
void ReplaceTail(QString& x, qsizetype count, int64_t v) {
  // The suffixed literal's digits were already copied into x one by one, so for "1FH" the tail
  // "1F" is chopped and "31" is appended.
  x.chop(std::min(count, x.size()));
  x += QString::number(v);
}

// Drops an outer '(' and ')' pair while at least minSize characters are left; counted first
// and cut once, so deeply nested text is not copied for every pair.
QString StripParentheses(const QString& s, qsizetype minSize) {
  qsizetype a = 0, b = s.size();
  while (b - a >= minSize && s[a] == '(' && s[b - 1] == ')') ++a, --b;
  return a == 0 ? s : s.mid(a, b - a);
}

bool RoundToInt(double value, int64_t& v) {
  const double r = std::nearbyint(value);
  // The bounds stay inside int64_t's range, so the cast cannot overflow; NaN fails both
  // comparisons and is refused.
  if (!(r > -9.2e18 && r < 9.2e18)) return false;
  v = int64_t(r);
  return true;
}

}  // namespace

THintResult EvaluateHint(const QString& text, TSourceLists* lists, const std::function<void()>& rescan) {
  THintResult result;
  QString r, x;
  QString e = text;
  // Three characters must remain for a pair to go, so "(A)" becomes "A", which is then too short
  // for a hint.
  e = StripParentheses(e, 3);
  if (e.size() < 2) return result;

  const qsizetype n = e.size();
  qsizetype i = 0;
  while (i < n) {
    bool applied = false;
    if (e[i] == '$') {
      qsizetype j = i + 1;
      while (j < n && !IsOperatorChar(e[j]) && e[j] != ')') ++j;
      const int32_t v = HexToInt(e.mid(i + 1, j - i - 1));
      if (v >= 0) {
        x += QString::number(v);
        r += HexLine(v);
      }
      i = j;
      applied = true;
    }
    if (!applied && i < n && e[i] == '%') {
      qsizetype j = i + 1;
      while (j < n && (e[j] == '0' || e[j] == '1')) ++j;
      if (j > i + 1) {
        const int32_t v = BinToInt(e.mid(i + 1, j - i - 1));
        x += QString::number(v);
        r += BinLine(v);
        i = j;
        applied = true;
      }
    }
    // An H counts as a hex suffix only at the end of the text or before a tab, space or comma. Its
    // digits, back to the previous operator character, are already in x, so "0FFh" becomes "255"
    // there; when the digits are invalid, x keeps them and only the H is skipped.
    if (i < n && (e[i] == 'H' || e[i] == 'h') &&
        (i == n - 1 || e[i + 1] == '\t' || e[i + 1] == ' ' || e[i + 1] == ',')) {
      qsizetype start = i;
      while (start > 0 && !IsOperatorChar(e[start - 1])) --start;
      const QString digits = e.mid(start, i - start);
      const int32_t v = HexToInt(digits);
      if (v >= 0) {
        ReplaceTail(x, digits.size(), v);
        r += HexLine(v);
      }
      ++i;
      applied = true;
    }
    if (!applied && i < n && (e[i] == 'B' || e[i] == 'b')) {
      // A B suffix needs at least one binary digit before it: "101b" becomes 5, while a lone B is
      // copied like any other character.
      qsizetype start = i;
      while (start > 0 && (e[start - 1] == '0' || e[start - 1] == '1')) --start;
      if (start < i) {
        const QString digits = e.mid(start, i - start);
        const int32_t v = BinToInt(digits);
        ReplaceTail(x, digits.size(), v);
        r += BinLine(v);
        ++i;
        applied = true;
      }
    }
    if (!applied && i < n) {
      x += e[i];
      ++i;
    }
  }

  // Leading zeros are dropped so a plain decimal such as "0042" matches its value's text "42" at
  // the end and adds no line.
  x = StripParentheses(x, 2);
  qsizetype zeros = 0;
  while (zeros < x.size() && x[zeros] == '0') ++zeros;
  x.remove(0, zeros);

  double value = 0;
  int64_t v = 0;
  const bool ok = EvaluateExpression(x, value) && RoundToInt(value, v);
  if (!ok) {
    if (std::any_of(r.begin(), r.end(), [](QChar c) { return c != ' '; })) {
      r += "\rCan't evaluate this expression";
    } else {
      try {
        // The text between the first '(' and the next ')' is looked up as a label, after a rescan
        // if the lists changed. A found label sets the jump line; otherwise the text is evaluated
        // once more without literal conversion, or the hint is dropped.
        QString l = e;
        const qsizetype open = l.indexOf('(');
        if (open >= 0) l = l.mid(open + 1);
        const qsizetype close = l.indexOf(')', 1);
        if (close >= 1) l = l.left(close);
        if (lists && lists->SourceChanged && rescan) rescan();
        QString written;
        const int line = lists ? FindLabelLine(*lists, l, &written) : -1;
        if (line >= 0) {
          result.LabelHintShown = true;
          result.LabelJumpLine = line;
          r += written + " = Label\rLine: " + QString::number(line);
        } else {
          double ev = 0;
          int64_t iv = 0;
          if (EvaluateExpression(e, ev) && RoundToInt(ev, iv))
            r = e + " = #" + QString::number(iv) + " = $" + HexOut(iv);
          else
            r.clear();
        }
      } catch (...) {
      }
    }
  } else {
    const QString t = QString::number(v);
    // A line is added only when the value's text differs from x: "$10+1" becomes x "16+1" and adds
    // "16+1 = #17 = $11" after the $10 line, while a bare "42" gives no hint.
    if (t != x) r += "\r" + x + " = #" + t + " = $" + HexOut(v);
  }
  if (!result.LabelHintShown) result.LabelJumpLine = -1;
  result.Text = TrimControl(r);
  return result;
}

}  // namespace korvane
