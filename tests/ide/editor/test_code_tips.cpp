/*
 * Checks the editor's hint helpers against fixed inputs. Tip files are written into a temporary
 * directory, loaded by TCodeTips and queried through normalised command keys. The completion,
 * file-hint, dispatcher, number-format and box-size helpers are called directly with small
 * hand-built lists and tables. Each test builds its own state, so no test depends on another's
 * order. Expected strings spell out the exact output, including the '\r' breaks that tips and
 * hints use between lines.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include "QStringPrint.h"
#include "ide/base/KVNFormat.h"
#include "ide/editor/CodeCompletion.h"
#include "ide/editor/CodeTips.h"
#include "ide/editor/SourceScanner.h"
#include "tests/support/TestSupport.h"

using namespace korvane;

namespace {
// Writes the text as CodeToolTips.txt in a fresh temporary directory and loads it. The directory
// is removed when this returns, yet the tests query the tips afterwards, so loading must keep the
// contents in memory.
TCodeTips TipsFrom(const QByteArray& text) {
  QTemporaryDir dir;
  testsupport::writeFile(dir.path() + "/CodeToolTips.txt", text);
  TCodeTips tips;
  EXPECT_TRUE(tips.LoadCodeTips(dir.path() + "/CodeToolTips.txt"));
  return tips;
}
}  // namespace

TEST(CodeTips, NormalisedQuery) {
  // Queries are upper-cased and given the "CMND " prefix, and leading blanks are dropped. Blanks
  // are squeezed to one after the mnemonic and none after the comma. An empty query still yields
  // the bare prefix.
  EXPECT_EQ(TCodeTips::NormaliseQuery("ld   a, (hl)"), "CMND LD A,(HL)");
  EXPECT_EQ(TCodeTips::NormaliseQuery("  ld\ta,"), "CMND LD A,");
  EXPECT_EQ(TCodeTips::NormaliseQuery(""), "CMND ");
  EXPECT_EQ(TCodeTips::NormaliseQuery("nop"), "CMND NOP");
}

TEST(CodeTips, LongestPrefixWinsWhateverTheOrder) {
  // Both files hold the same two entries in opposite order, one with CRLF and one with LF endings.
  // The results must match, so lookup picks the longest matching key rather than the first one in
  // the file, and line ends never reach the tip.
  for (const QByteArray& file :
       {QByteArray("CMND LD A,\r\nA may be loaded from:\r\n  B C   \r\n.\r\nCMND LD\r\nLoad\r\n.\r\n"),
        QByteArray("CMND LD\nLoad\n.\nCMND LD A,\nA may be loaded from:\n  B C   \n.\n")}) {
    TCodeTips tips = TipsFrom(file);
    // The tip body is the lines up to the "." line, joined with '\r'. Trailing blanks on "  B C
    // " are trimmed but leading ones are kept, and LastTip holds the latest result.
    EXPECT_EQ(tips.LookupCodeTip("  ld\ta,"), "A may be loaded from:\r  B C");
    EXPECT_EQ(tips.LastTip, "A may be loaded from:\r  B C");
    // "ld b" normalises to "CMND LD B", which only the shorter key "CMND LD" prefixes.
    EXPECT_EQ(tips.LookupCodeTip("ld b"), "Load");
    EXPECT_EQ(tips.LookupCodeTip("xor"), "Not recognized");
  }
}

TEST(CodeTips, EdgeCases) {
  // Covers a key whose "." follows at once, the bare key "CMND ", and a key on the last line with
  // nothing after it.
  TCodeTips tips = TipsFrom("CMND NOP\n.\nCMND \nEmpty line tip\n.\nCMND HALT");
  EXPECT_EQ(tips.LookupCodeTip("nop"), "");                 // the '.' follows at once
  EXPECT_EQ(tips.LookupCodeTip(""), "Empty line tip");      // only "CMND " matches an empty line
  EXPECT_EQ(tips.LookupCodeTip("halt"), "Not recognized");  // last line of the file
  // Loading a missing file returns false, and the unloaded object answers lookups with its own
  // message rather than "Not recognized".
  TCodeTips none;
  EXPECT_FALSE(none.LoadCodeTips("/nonexistent/CodeToolTips.txt"));
  EXPECT_EQ(none.LookupCodeTip("ld a,"), "No Code Tooltips loaded!");
}

TEST(CodeTips, BinaryFileDoesNotCrash) {
  QByteArray junk;
  // Builds 100000 bytes of non-text data from the loop index, so the parser meets the same byte
  // layout on every run.
  for (int i = 0; i < 100000; ++i) junk += char((i * 131) ^ (i >> 3));
  TCodeTips tips = TipsFrom(junk);
  // Results are ignored. The test passes when loading and both lookups, one with a
  // 100000-character query, return without crashing.
  tips.LookupCodeTip("ld a,");
  tips.LookupCodeTip(QString(100000, 'x'));
  SUCCEED();
}

TEST(CodeTips, ShippedFileCoversTheInstructionSet) {
  TCodeTips tips;
  // Reads the data file from the source tree, so moving it or dropping an entry fails this test.
  ASSERT_TRUE(tips.LoadCodeTips(testsupport::sourceDir() + "/data/korvane/CodeToolTips.txt"));
  for (const char* q :
       {"ld a,",  "ld",      "ld hl,", "ld (hl),", "add a,", "add hl,", "jp",   "jr",  "djnz",  "call",
        "ret",    "push",    "pop",    "ex",       "exx",    "ldir",    "otir", "out", "in a,", "bit",
        "set",    "res",     "rlca",   "rl",       "srl",    "im",      "di",   "ei",  "halt",  "nop",
        "neg",    "cpl",     "daa",    "cp",       "and",    "or",      "xor",  "inc", "dec",   "sub",
        "sbc a,", "adc hl,", "rst",    "reti",     "retn",   "ld ix,",  "cpir"}) {
    const QString tip = tips.LookupCodeTip(q);
    // Each mnemonic must hit some key with a non-empty body, and the streamed query names any one
    // that fails.
    EXPECT_NE(tip, "Not recognized") << q;
    EXPECT_FALSE(tip.isEmpty()) << q;
  }
  EXPECT_TRUE(tips.LookupCodeTip("ld a,").contains("(HL)"));
}

TEST(Completion, WordsAtTheCaret) {
  // Returns the identifier around the caret. With "  jp loop" and caret 7 it runs past the caret
  // to give "loop", while commas and parentheses end it. A caret after a trailing blank gives an
  // empty word.
  EXPECT_EQ(WordAtCaret("  jp lo", 7), "lo");
  EXPECT_EQ(WordAtCaret("  jp loop", 7), "loop");
  EXPECT_EQ(WordAtCaret("\tjp loop,x", 6), "loop");
  EXPECT_EQ(WordAtCaret("ld (hl),a", 6), "hl");
  EXPECT_EQ(WordAtCaret("", 0), "");
  EXPECT_EQ(WordAtCaret("abc ", 4), "");
  int s = 0, e = 0;
  // Reports the word's columns, end exclusive: in "\tjp loop ; x" at caret 6, "loop" spans 4 to 8.
  // Empty text gives 0 and 0.
  ReplaceRangeAtCaret("\tjp loop ; x", 6, s, e);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 8);
  ReplaceRangeAtCaret("", 0, s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 0);
}

TEST(Completion, ItemsMatchingAndInsertedText) {
  TSourceLists lists;
  lists.MacroList = {"LOWMAC <Macro: 1>"};
  lists.LabelList = {"alpha <Label: 3>", "loop1 <Label: 12>"};
  // Macros come before labels, each group in stored order.
  const QStringList items = CompletionItems(lists);
  EXPECT_EQ(items, QStringList({"LOWMAC <Macro: 1>", "alpha <Label: 3>", "loop1 <Label: 12>"}));
  // Matching is a case-insensitive prefix test that returns the first hit's index. "lo" hits
  // LOWMAC at 0 before loop1, and an empty prefix or an empty list gives -1.
  EXPECT_EQ(MatchCompletionItem(items, "lo"), 0);  // macros come first
  EXPECT_EQ(MatchCompletionItem(items, "LOOP"), 2);
  EXPECT_EQ(MatchCompletionItem(items, ""), -1);
  EXPECT_EQ(MatchCompletionItem({}, "a"), -1);
  // The inserted text is the item up to its first space. "WAIT(n)" stays whole, while "*Incomplete
  // macro*" is cut at its space.
  EXPECT_EQ(CompletionInsertText("loop1 <Label: 12>"), "loop1");
  EXPECT_EQ(CompletionInsertText("WAIT(n) [macro's.asm] <Macro: 3>"), "WAIT(n)");
  EXPECT_EQ(CompletionInsertText("*Incomplete macro* <Macro: 4>"), "*Incomplete");
}

TEST(Completion, ItemDrawingParts) {
  // The name keeps its trailing space, the file part is the bracketed name, and the rest starts at
  // the space after "]".
  auto p = SplitCompletionItem("WAIT (n) [macro's.asm] <Macro: 3>");
  EXPECT_EQ(p.Name, "WAIT (n) ");
  EXPECT_EQ(p.File, "[macro's.asm]");
  EXPECT_EQ(p.Rest, " <Macro: 3>");
  // With no bracketed file, the outer blanks are trimmed, the file part is empty and the rest
  // begins at "<".
  p = SplitCompletionItem(" loop1 <Label: 12> ");
  EXPECT_EQ(p.Name, "loop1 ");
  EXPECT_EQ(p.File, "");
  EXPECT_EQ(p.Rest, "<Label: 12>");
}

TEST(FileHint, TextsForMissingKnownAndUnknownFiles) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/macro's.asm";
  // A fixed size and modification time keep the expected hint text independent of the clock.
  testsupport::writeFile(path, QByteArray(12345, 'x'));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QDateTime t(QDate(2001, 3, 5), QTime(14, 2, 10));
  ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
  f.close();
  TEditInfoTable table;
  // The flag says whether the file exists. With false, the hint is "File not found!" even though
  // the file is there.
  EXPECT_EQ(FileHintText(path, false, table), "File not found!");
  // With no table entry, the hint shows the path, the size with "." thousands separators, the
  // modification time and a pointer to ctrl+space.
  EXPECT_EQ(FileHintText(path, true, table),
            path +
                "\r\rSize          : 12.345 bytes\rLast modified : 05-03-2001 @ "
                "14:02:10\r\rNo extra file info available (use ctrl+space)...");
  // Once the table has an entry for the path, its line count and the sizes of its macro and label
  // lists replace that closing sentence.
  table.AddEditInfo(path);
  table[0].LineCount = 412;
  table[0].Macros = QStringList(37, "m");
  table[0].Labels = QStringList(58, "l");
  EXPECT_TRUE(FileHintText(path, true, table).endsWith("\r\r412 lines\r37 macro's\r58 labels"));
}

TEST(HintDispatcher, Decisions) {
  TEditInfoTable table;
  // A hint starting with "LISTBOX" is shown without that prefix, with a much longer hide pause
  // than the editor hint below.
  auto d = DispatchHint("LISTBOXa long item", nullptr, table);
  EXPECT_TRUE(d.Show);
  EXPECT_EQ(d.Text, "a long item");
  EXPECT_EQ(d.HidePause, 50000);
  EXPECT_EQ(d.ReshowPause, 100);
  d = DispatchHint("Save the file", nullptr, table);
  EXPECT_TRUE(d.Show);
  EXPECT_EQ(d.Text, "Save the file");
  // "EditChild" needs both an editor source and a non-empty HoverText. With either one missing,
  // nothing is shown.
  d = DispatchHint("EditChild", nullptr, table);  // an editor hint without an active editor
  EXPECT_FALSE(d.Show);

  TEditorHintSource editor;
  d = DispatchHint("EditChild", &editor, table);
  EXPECT_FALSE(d.Show);
  // A hex number under the mouse shows the evaluator's hint in a Courier font.
  editor.HoverText = "$FF";
  d = DispatchHint("EditChild", &editor, table);
  EXPECT_TRUE(d.Show);
  EXPECT_TRUE(d.CourierFont);
  EXPECT_EQ(d.HidePause, 10000);
  EXPECT_EQ(d.ReshowPause, 100);
  EXPECT_EQ(d.Text, "$FF   Hex  8 bit = #255 = %11111111");
  // A quoted name switches to the file hint for HoverFile, which does not exist here.
  editor.HoverText = "\"nothere.asm\"";
  editor.HoverFile = "/nonexistent/nothere.asm";
  d = DispatchHint("EditChild", &editor, table);
  EXPECT_EQ(d.Text, "File not found!");
  d = DispatchHint("Other hint", &editor, table);
  EXPECT_EQ(d.Text, "Other hint");
  // Stripping the quotes and resolving the name like an include must give the same path as
  // resolving it directly.
  EXPECT_EQ(HoverFileOf("\"x.asm\"", "/some/dir/", {"/projects"}),
            ResolveIncludeName("x.asm", "/some/dir/", {"/projects"}));
}

TEST(EditorFormat, NumbersAndDates) {
  // Digits are grouped by three with "." and the sign is kept. FormatNumber uses "," as the
  // decimal mark.
  EXPECT_EQ(FormatThousands(0), "0");
  EXPECT_EQ(FormatThousands(999), "999");
  EXPECT_EQ(FormatThousands(1000), "1.000");
  EXPECT_EQ(FormatThousands(1234567), "1.234.567");
  EXPECT_EQ(FormatThousands(-1234), "-1.234");
  EXPECT_EQ(FormatNumber(1234.5, 2), "1.234,50");
  EXPECT_EQ(FormatNumber(-1.75, 1), "-1,8");
  // Month numbers out of range give an empty string, and day 7 maps to Saturday.
  EXPECT_EQ(LongMonthName(1), "January");
  EXPECT_EQ(LongMonthName(13), "");
  EXPECT_EQ(LongDayName(7), "Saturday");
  // "mm" is the month and "nn" the minutes, each zero-padded to two digits.
  EXPECT_EQ(KVNFormatDateTime("dd-mm-yyyy @ hh:nn:ss", QDateTime(QDate(2001, 3, 5), QTime(4, 2, 1))),
            "05-03-2001 @ 04:02:01");
}

TEST(CodeTips, BoxSizeFollowsTheLines) {
  const QFontMetrics fm(QFont("Courier New", 8));
  // Width is the widest line plus five spaces, measured with the same metrics. Height is one line
  // spacing for each '\r'-separated line.
  const QSize one = CodeTipBoxSize("LD A,B", fm);
  const QSize two = CodeTipBoxSize("LD A,B\rLD A,(IX+d)", fm);
  EXPECT_EQ(one.width(), fm.horizontalAdvance("LD A,B     "));
  EXPECT_EQ(two.width(), fm.horizontalAdvance("LD A,(IX+d)     "));
  EXPECT_EQ(two.height(), 2 * fm.lineSpacing());
}
