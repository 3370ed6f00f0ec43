/*
 * Exercises the expression-hint helpers: number conversions, the arithmetic evaluator, the hint
 * text for the expression under the mouse, label hints from source lists, and picking the hover
 * text out of a line. Table-driven tests loop over cases and stream each input so a failure names
 * it. The label test also checks that lists marked SourceChanged are rescanned through the
 * supplied callback before the lookup.
 */
#include <gtest/gtest.h>

#include "QStringPrint.h"
#include "ide/editor/ExpressionHint.h"
#include "ide/editor/SourceScanner.h"

using namespace korvane;

TEST(ExpressionHint, Conversions) {
  // HexToInt gives -1 on a non-hex digit and 0 for empty input, and keeps only the low 32 bits.
  EXPECT_EQ(HexToInt("ff"), 255);
  EXPECT_EQ(HexToInt(""), 0);
  EXPECT_EQ(HexToInt("1G"), -1);
  EXPECT_EQ(HexToInt("100000000"), 0);  // wraps at 32 bits
  EXPECT_EQ(BinToInt("101"), 5);
  // IntToBin pads to whole bytes, so 5 takes eight digits and 256 takes sixteen. HexOut pads to
  // two or four digits and leaves longer values as they are.
  EXPECT_EQ(IntToBin(0), "00000000");
  EXPECT_EQ(IntToBin(5), "00000101");
  EXPECT_EQ(IntToBin(256), "0000000100000000");
  EXPECT_EQ(HexOut(5), "05");
  EXPECT_EQ(HexOut(256), "0100");
  EXPECT_EQ(HexOut(0x12345), "12345");
}

TEST(ExpressionHint, Evaluator) {
  struct Case {
    const char* Text;
    bool Ok;
    double Value;
  };
  // The cases pin down the grammar. "^" binds right to left, so 2^3^2 is 2^9 = 512. MOD works with
  // or without spaces, and blanks inside a number are skipped, so " 1 0 + 1" is 11. ROUND takes .5
  // to even. Division or MOD by zero, overflow, domain errors, unknown names, dangling operators
  // and unbalanced brackets all fail, and an inner error fails the whole expression.
  const Case cases[] = {
      {"", true, 0},
      {"1+2*3", true, 7},
      {"(1+2)*3", true, 9},
      {"2^3^2", true, 512},
      {"-2+5", true, 3},
      {"7 MOD 3", true, 1},
      {"7mod3", true, 1},
      {"1.5E2", true, 150},
      {"1e-2*100", true, 1},
      {"SQR(3)", true, 9},
      {"sqrt(16)", true, 4},
      {"ABS(-2)", true, 2},
      {"TRUNC(-2.7)", true, -2},
      {"ROUND(2.5)", true, 2},
      {"ROUND(3.5)", true, 4},
      {"LN(1)", true, 0},
      {"EXP(0)", true, 1},
      {"SIN(0)+COS(0)", true, 1},
      {"ATAN(0)", true, 0},
      {" 1 0 + 1", true, 11},
      {"1/0", false, 0},
      {"1/(1/0)", false, 0},
      {"5 MOD 0", false, 0},
      {"EXP(100000)", false, 0},
      {"LN(0)", false, 0},
      {"SQRT(-1)", false, 0},
      {"ix+5", false, 0},
      {"PI", false, 0},
      {"1E12345", false, 0},
      {"2E", false, 0},
      {"(1", false, 0},
      {"1+", false, 0},
      {"$FF", false, 0},
      {"1,2", false, 0},
      {"1<2", false, 0},
      {"SIN", false, 0},
  };
  for (const auto& c : cases) {
    // The sentinel catches a successful call that never writes its result. Values are only checked
    // when success is expected.
    double v = -99;
    EXPECT_EQ(EvaluateExpression(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_NEAR(v, c.Value, 1e-9) << c.Text;
    }
  }
}

TEST(ExpressionHint, HintTexts) {
  struct Case {
    const char* Text;
    const char* Hint;
  };
  // A lone hex or binary literal gets its 8- or 16-bit value in the other bases. In a longer
  // expression each literal gets such a line, then a blank line and the expression with decimals
  // and its result. Plain decimals, registers and single names give no hint, and division rounds
  // half to even: 7/2 shows 4 and 5/2 shows 2.
  const Case cases[] = {
      {"$FF", "$FF   Hex  8 bit = #255 = %11111111"},
      {"0FFh", "$FF   Hex  8 bit = #255 = %11111111"},
      {"($FF)", "$FF   Hex  8 bit = #255 = %11111111"},
      {"(($FF))", "$FF   Hex  8 bit = #255 = %11111111"},
      {"$1234", "$1234 Hex 16 bit = #4660 = %0001001000110100"},
      {"%101", "%00000101 Binair 8 bit = $05 = #5"},
      {"101b", "%00000101 Binair 8 bit = $05 = #5"},
      {"%100000000", "%0000000100000000 Binair 16 bit = $0100 = #256"},
      {"2*3", "2*3 = #6 = $06"},
      {"$10+%11",
       "$10   Hex  8 bit = #16 = %00010000\r%00000011 Binair 8 bit = $03 = #3\r\r16+3 = #19 = $13"},
      {"$FF+zz", "$FF   Hex  8 bit = #255 = %11111111\r\rCan't evaluate this expression"},
      {"1+0FFh", "$FF   Hex  8 bit = #255 = %11111111\r\r1+255 = #256 = $0100"},
      {"10h + 1", "$10   Hex  8 bit = #16 = %00010000\r\r16 + 1 = #17 = $11"},
      {"$1G+1", "+1 = #1 = $01"},  // invalid digits add nothing; the rest still evaluates
      {"()", "= #0 = $00"},
      {"$GG", "= #0 = $00"},
      {"10", ""},
      {"a", ""},
      {"hl", ""},
      {"(5)", ""},
      {"ix+5", ""},
      {"7/2", "7/2 = #4 = $04"},
      {"5/2", "5/2 = #2 = $02"},
  };
  for (const auto& c : cases) EXPECT_EQ(EvaluateHint(c.Text).Text, QString(c.Hint)) << c.Text;
}

TEST(ExpressionHint, DeeplyNestedParentheses) {
  const int depth = 50000;
  // Fifty thousand bracket levels around a lone literal must still give the literal's hint.
  const QString nested = QString(depth, '(') + "$FF" + QString(depth, ')');
  EXPECT_EQ(EvaluateHint(nested).Text, "$FF   Hex  8 bit = #255 = %11111111");
  // A 2000-deep sum still evaluates to 2.
  const QString sum = "1+" + QString(2000, '(') + "1" + QString(2000, ')');
  const QString hint = EvaluateHint(sum).Text;
  EXPECT_TRUE(hint.endsWith(" = #2 = $02")) << hint.right(40).toStdString();
  // Too long for the evaluator: no hint, no crash.
  EXPECT_EQ(EvaluateHint("1+" + QString(depth, '(') + "1" + QString(depth, ')')).Text, "");
}

TEST(ExpressionHint, LabelHints) {
  TSourceLists lists;
  // The name is listed twice: the first definition's line wins, and lookup ignores case but
  // reports the name as stored.
  lists.LabelNames = {"loop1", "label1", "loop1"};
  lists.LabelLines = {"12", "20", "30"};
  auto r = EvaluateHint("LOOP1", &lists);
  EXPECT_EQ(r.Text, "loop1 = Label\rLine: 12");  // the name as written, first definition
  EXPECT_TRUE(r.LabelHintShown);
  EXPECT_EQ(r.LabelJumpLine, 12);
  // Brackets around a label are stripped before the lookup.
  r = EvaluateHint("(label1)", &lists);
  EXPECT_EQ(r.Text, "label1 = Label\rLine: 20");
  // A non-label gives no text, no shown flag and jump line -1.
  r = EvaluateHint("ix+5", &lists);
  EXPECT_EQ(r.Text, "");
  EXPECT_FALSE(r.LabelHintShown);
  EXPECT_EQ(r.LabelJumpLine, -1);

  // Out-of-date lists are rescanned before the look-up.
  lists.SourceChanged = true;
  bool rescanned = false;
  TEditInfoTable table;
  r = EvaluateHint("fresh", &lists, [&] {
    rescanned = true;
    ScanSourceBuffer(lists, {"nop", "fresh: nop"}, QString(), table, {});
  });
  EXPECT_TRUE(rescanned);
  EXPECT_EQ(r.Text, "fresh = Label\rLine: 2");
}

TEST(ExpressionHint, TextUnderTheMouse) {
  // Expressions stop at commas, blanks and comments. The brackets of "(ix+5)" are kept whether the
  // column is on or inside them, but an unmatched ")" is dropped. A column past the end gives
  // empty.
  EXPECT_EQ(ExpressionAtColumn("\tld a,0FFh,1", 8), "0FFh");
  EXPECT_EQ(ExpressionAtColumn("\tld a,(ix+5)", 8), "(ix+5)");
  EXPECT_EQ(ExpressionAtColumn("\tld a,(ix+5)", 11), "(ix+5)");
  EXPECT_EQ(ExpressionAtColumn("\tjp loop1 ; go", 6), "loop1");
  EXPECT_EQ(ExpressionAtColumn("\tjp label1)", 6), "label1");
  EXPECT_EQ(ExpressionAtColumn("nop", 10), "");  // beyond the end of the line
  EXPECT_EQ(ExpressionAtColumn("", 0), "");
  THoverSelection sel;
  sel.HasSelection = true;
  sel.MouseOnCaretLine = true;
  sel.CaretColumn = 10;
  sel.SelectionLength = 4;
  sel.SelectedText = "$10+1";
  // Column 7 falls within the selection on the caret line, so the selected text is used. Column 2
  // is outside it, so the text at that column is taken instead.
  EXPECT_EQ(HoverTextAt("\tld a,$10+1", 7, sel), "$10+1");
  EXPECT_EQ(HoverTextAt("\tld a,$10+1", 2, sel), "ld a");
  // A 200000-character line with no separators is returned whole when there is no selection.
  EXPECT_EQ(HoverTextAt(QString(200000, 'x'), 150000, {}), QString(200000, 'x'));
}
