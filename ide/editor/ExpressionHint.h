#pragma once
// Hover hints over operands: hexadecimal and binary literals in all three bases, whole
// expressions with their value, and labels with the line that defines them.
#include <QString>
#include <cstdint>
#include <functional>

namespace korvane {

struct TSourceLists;

// Hexadecimal text to a 32-bit value (wraps); -1 for any non-hex character, 0 for "".
int32_t HexToInt(const QString& text);
// Binary text of '0'/'1' to a 32-bit value (wraps).
int32_t BinToInt(const QString& text);
// Binary digits padded with '0' to a multiple of 8: 5 -> "00000101".
QString IntToBin(int64_t value);
// Upper-case hex, at least 2 digits up to 255 and at least 4 above.
QString HexOut(int64_t value);

// The arithmetic evaluator: decimal numbers (fraction, exponent E[+-]dddd), + - * / ^ MOD,
// parentheses and ABS ATAN COS EXP LN ROUND SIN SQRT SQR TRUNC; blanks are ignored.
// False for unknown names, malformed input, division by zero and results out of range.
// An empty text gives 0.
bool EvaluateExpression(const QString& text, double& value);

// The operand under the mouse: line is the text of the mouse's line, column its 0-based
// column. Beyond the end of the line the result is empty.
QString ExpressionAtColumn(const QString& line, int column);

// What the editor gathers at a mouse movement.
struct THoverSelection {
  bool HasSelection = false;
  bool MouseOnCaretLine = false;
  int CaretColumn = 1;  // counted from 1
  int SelectionLength = 0;
  QString SelectedText;
};
QString HoverTextAt(const QString& line, int column, const THoverSelection& sel);

struct THintResult {
  QString Text;                 // empty: no hint
  bool LabelHintShown = false;  // the hint showed a label (Ctrl+click may jump)
  int LabelJumpLine = -1;       // that label's 1-based line, -1 otherwise
};

// Builds the hint for text. lists are the editor's scanner lists (may be null); rescan is
// run first when they are out of date and a label must be looked up.
THintResult EvaluateHint(const QString& text, TSourceLists* lists = nullptr,
                         const std::function<void()>& rescan = {});

}  // namespace korvane
