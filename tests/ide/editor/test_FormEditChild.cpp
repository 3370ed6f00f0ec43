// The editor window driven through its own widgets: keys and mouse events go to the real
// editor control offscreen.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include "TestSupport.h"
#include "ide/core/FormMain.h"
#include "ide/editor/CodeTipBox.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/EditorCommands.h"
#include "ide/editor/FormCompletionList.h"
#include "ide/editor/FormEditChild.h"
#include "tests/ide/core/CoreFixture.h"
#include "tests/ide/core/FileDialogAnswerer.h"
#include "tests/ide/core/MessageBoxAnswerer.h"
#include "tests/ide/core/WaitFor.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Shows one free-standing TfrmEditChild built from the core's editor context, and gives helpers
// that drive its QsciScintilla control with real key and mouse events.
class EditChildTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    FEditor = std::make_unique<TfrmEditChild>(FCore.EditorContext());
    FEditor->show();
    FEditor->activateWindow();
    // The window must be exposed and the control focused before any key clicks or tooltips can
    // reach the widget offscreen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FEditor.get()));
    FEditor->SynEdit->setFocus();
  }
  void TearDown() override {
    // Clears the modified flag so the window is destroyed unmodified.
    if (FEditor) FEditor->SetModified(false);
    FEditor.reset();
    CoreFixture::TearDown();
  }

  // The window the helpers drive.
  TfrmEditChild* Cur() const { return FCurrent ? FCurrent : FEditor.get(); }
  QsciScintilla* Sci() const { return Cur()->SynEdit; }
  // Sets the text (CR LF line ends) and puts the caret at line/index.
  void SetText(const QString& text, int line = 0, int index = 0) {
    Sci()->setText(text);
    Sci()->setCursorPosition(line, index);
  }
  void CaretToEnd() {
    // The last line index is lines()-1; using that line's length as the index puts the caret after
    // its final character.
    const int last = Sci()->lines() - 1;
    Sci()->setCursorPosition(last, int(Sci()->text(last).size()));
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Sci(), Qt::Key(key), mods);
  }
  void Type(const QString& s) { QTest::keyClicks(Sci(), s); }
  // Line and column come from the window's own CaretLine and CaretColumn, both 0-based here, as
  // the checks against setCursorPosition show.
  std::pair<int, int> Caret() const { return {Cur()->CaretLine(), Cur()->CaretColumn()}; }
  // Viewport point in the middle of the character at line/index.
  QPoint PointOf(int line, int index) const {
    // x is the midpoint between this character's start and the next one's, so a wide tab is hit in
    // its middle; the +1 and +4 move the point inside the glyph below the line's top.
    const long pos = Sci()->positionFromLineIndex(line, index);
    const int x = int(Sci()->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int x2 = int(Sci()->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos + 1));
    const int y = int(Sci()->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
    return {(x + x2) / 2 + 1, y + 4};
  }
  // Rests the mouse on a character and lets the hint appear.
  QString HoverHint(int line, int index, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint p = PointOf(line, index);
    // Moving one pixel aside and back gives a real move event at p, so the window updates its
    // hover word.
    QTest::mouseMove(Sci()->viewport(), p + QPoint(1, 0));
    QTest::mouseMove(Sci()->viewport(), p);
    // A ToolTip help event is sent directly so the hint appears at once, with no wait for the
    // tooltip delay.
    QHelpEvent help(QEvent::ToolTip, p, Sci()->viewport()->mapToGlobal(p));
    QApplication::sendEvent(Sci()->viewport(), &help);
    (void)mods;
    // Returns an empty string when no tooltip is shown, so callers can test for "no hint".
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }

  std::unique_ptr<TfrmEditChild> FEditor;
  TfrmEditChild* FCurrent = nullptr;
  // Folder for files the tests write; it is removed together with the fixture.
  QTemporaryDir FWork;
};

TEST_F(EditChildTest, ControlsAndActionsAsTheUserSeesThem) {
  // Tab width 6 with tab indentation is how the context builds the editor; user-accessible virtual
  // space lets the caret go past the end of a line.
  EXPECT_EQ(Sci()->tabWidth(), 6);
  EXPECT_TRUE(Sci()->indentationsUseTabs());
  EXPECT_FALSE(FEditor->lstbxErrors->isVisible());
  EXPECT_FALSE(FEditor->StatusBar->isVisible());
  EXPECT_EQ(FEditor->Splitter->handleWidth(), 3);
  EXPECT_EQ(
      Sci()->SendScintilla(QsciScintilla::SCI_GETVIRTUALSPACEOPTIONS) & QsciScintilla::SCVS_USERACCESSIBLE,
      QsciScintilla::SCVS_USERACCESSIBLE);
  struct Row {
    QAction* Action;
    const char* Caption;
    const char* Hint;
    QKeySequence Key;
  };
  // Each row pairs an action with its caption, status tip and shortcut; an empty hint or
  // QKeySequence() means none is set.
  const Row rows[] = {
      {FEditor->actnShowErrors, "Show compile errors", "", QKeySequence(Qt::Key_F12)},
      {FEditor->actnCopy, "&Copy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {FEditor->actnCut, "Cu&t", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {FEditor->actnDelete, "&Delete", "", QKeySequence()},
      {FEditor->actnPaste, "&Paste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {FEditor->actnSelectAll, "Select &All", "", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {FEditor->actnInsertTemplate, "Insert template", "Try to insert the template of the last word typed...",
       QKeySequence(Qt::CTRL | Qt::Key_J)},
      {FEditor->actnUndo, "Undo", "Undo|Undo last changes...", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {FEditor->actnRedo, "Redo", "Redo|Redo last undo...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Caption);
    EXPECT_EQ(r.Action->text(), r.Caption);
    EXPECT_EQ(r.Action->statusTip(), r.Hint);
    EXPECT_EQ(r.Action->shortcut(), r.Key);
  }
  // Undo and redo follow the editor's history.
  EXPECT_FALSE(FEditor->actnUndo->isEnabled());
  Type("ld");
  // The enabled state of the actions only changes once the events are handled, hence processEvents
  // before each check.
  QApplication::processEvents();  // actions follow once the keys are handled
  EXPECT_TRUE(FEditor->actnUndo->isEnabled());
  EXPECT_FALSE(FEditor->actnRedo->isEnabled());
  FEditor->actnUndo->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(FEditor->actnRedo->isEnabled());
  EXPECT_EQ(Sci()->text(), "");
  // Alt+Shift+Backspace redoes.
  Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Sci()->text(), "ld");
}

TEST_F(EditChildTest, EnterIndentsAndContinuesDefines) {
  struct Case {
    QString Line;
    QString Expected;
  };
  const Case cases[] = {
      {"\t\tld a,b", "\t\tld a,b\r\n\t\t"},
      {"#define FOO(a) x", "#define FOO(a) x\r\n#defcont \\ "},
      {"#DEFINE\t\tBAR x", "#DEFINE\t\tBAR x\r\n#defcont\t\t\\ "},
      {"#define    FOO x", "#define    FOO x\r\n#defcont  \\ "},
      {"#defcont\t\\ ld a,(a)", "#defcont\t\\ ld a,(a)\r\n#defcont\t\\ "},
      {"#defcont ld a", "#defcont ld a\r\n#defcont\t\\ "},
      {"label: nop", "label: nop\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line.toStdString());
    SetText(c.Line);
    CaretToEnd();
    Key(Qt::Key_Return);
    EXPECT_EQ(Sci()->text(), c.Expected);
  }
  // The first column, or auto-indent off: a plain line break.
  SetText("\t\tnop");
  // At column 0, Return only breaks the line: the break goes before the tabs and nothing is added.
  Key(Qt::Key_Return);
  EXPECT_EQ(Sci()->text(), "\r\n\t\tnop");
  // The setting is read on each Return, so changing it takes effect in the open window.
  FCore.Settings.AutoIndent = false;
  SetText("\t\tnop");
  CaretToEnd();
  Key(Qt::Key_Return);
  EXPECT_EQ(Sci()->text(), "\t\tnop\r\n");
}

TEST_F(EditChildTest, TabInsertsATabAndCaretKeepsItsScreenColumn) {
  SetText("ld a,b\r\n\t\tnop\r\nx\r\nab\r\ncd");
  Sci()->selectAll();
  // Tab over a selection replaces all of it with a single tab; it does not indent.
  Key(Qt::Key_Tab);
  EXPECT_EQ(Sci()->text(), "\t");

  SetText("ld a,b\r\n\t\tnop\r\nx\r\nab\r\ncd", 0, 6);
  Key(Qt::Key_Down);  // screen column 7 lands right after the first tab
  // With tab width 6 the first tab spans six screen columns, so index 1 of "\t\tnop" lines up with
  // index 6 of the line above; Up returns to index 6.
  EXPECT_EQ(Caret(), std::make_pair(1, 1));
  Key(Qt::Key_Up);
  EXPECT_EQ(Caret(), std::make_pair(0, 6));
  // With Shift the selection grows to the new caret.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  // The selection runs from (0,6) to (1,1), which is the line break plus the tab.
  EXPECT_EQ(Sci()->selectedText(), "\r\n\t");
  // Left at the first column goes to the end of the line above.
  Sci()->setCursorPosition(4, 0);
  Key(Qt::Key_Left);
  EXPECT_EQ(Caret(), std::make_pair(3, 2));
  EXPECT_FALSE(Sci()->hasSelectedText());
  Sci()->setCursorPosition(0, 0);
  Key(Qt::Key_Left);
  EXPECT_EQ(Caret(), std::make_pair(0, 0));
}

TEST_F(EditChildTest, KeyTableBookmarksLinesAndWords) {
  SetText("one two\r\nline2\r\nline3", 0, 0);
  // Ctrl+T removes the word right of the caret together with its trailing blank.
  Key(Qt::Key_T, Qt::ControlModifier);  // deletes a word
  EXPECT_EQ(Sci()->text(0), "two\r\n");
  Sci()->setCursorPosition(2, 2);
  Key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  // Ctrl+Shift+3 sets marker 3 on the caret line; Ctrl+3 jumps back to the stored line and column,
  // not just to the line.
  EXPECT_TRUE(Sci()->markersAtLine(2) & (1 << 3));
  Sci()->setCursorPosition(0, 0);
  Key(Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(Caret(), std::make_pair(2, 2));  // the bookmark's line and column
  // Layouts whose digit row types other symbols: the physical key decides (German
  // Ctrl+Shift+3 reports the section sign, French Ctrl+2 an e acute).
  auto press = [this](int key, Qt::KeyboardModifiers mods, quint32 scanCode) {
    // A raw key event carries a native scan code; the test relies on that code, not the layout's
    // key symbol, to pick the bookmark number.
    QKeyEvent press(QEvent::KeyPress, key, mods, scanCode, 0, 0);
    QApplication::sendEvent(Sci(), &press);
  };
  Sci()->setCursorPosition(1, 1);
  press(Qt::Key_section, Qt::ControlModifier | Qt::ShiftModifier, 12);
  // Scan code 12 with Ctrl+Shift sets bookmark 3, as Ctrl+Shift+3 did; scan code 11 then sets and
  // jumps to another bookmark at (1,1).
  EXPECT_TRUE(Sci()->markersAtLine(1) & (1 << 3));
  press(Qt::Key_Eacute, Qt::ControlModifier | Qt::ShiftModifier, 11);
  Sci()->setCursorPosition(0, 0);
  press(Qt::Key_Eacute, Qt::ControlModifier, 11);
  EXPECT_EQ(Caret(), std::make_pair(1, 1));
  Sci()->setCursorPosition(1, 0);
  Key(Qt::Key_Y, Qt::ControlModifier);  // deletes the line
  // Ctrl+Y removes the caret line along with its break.
  EXPECT_EQ(Sci()->text(), "two\r\nline3");
  Sci()->setCursorPosition(0, 1);
  Key(Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);  // to the end of the line
  // Ctrl+Shift+Y removes from the caret to the end of the line but keeps the break: "two" becomes
  // "t".
  EXPECT_EQ(Sci()->text(), "t\r\nline3");
  SetText("(a (b) c)", 0, 0);
  Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  // Ctrl+Shift+B moves from the "(" at index 0 to its matching ")" at index 8, skipping the inner
  // pair.
  EXPECT_EQ(Caret().second, 8);
  SetText("nop\r\nnop", 0, 0);
  Sci()->selectAll();
  Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Sci()->text(), "\tnop\r\n\tnop");
  Key(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Sci()->text(), "nop\r\nnop");
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  // Ctrl+Shift+C switches to column selection and Ctrl+Shift+N back to stream selection.
  EXPECT_EQ(Sci()->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE), QsciScintilla::SC_SEL_RECTANGLE);
  Key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Sci()->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE), QsciScintilla::SC_SEL_STREAM);
  // Column mode: plain keys only move the caret, Shift stretches a column block.
  SetText("abcdef\r\nghijkl\r\nmnopqr", 0, 1);
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_Right);
  EXPECT_FALSE(Sci()->hasSelectedText());
  EXPECT_EQ(Caret(), std::make_pair(0, 2));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_TRUE(Sci()->SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE));
  Key(Qt::Key_Delete);
  EXPECT_EQ(Sci()->text(), "abef\r\nghkl\r\nmnopqr");
  // Line mode: Shift stretches whole lines; normal mode streams again.
  SetText("abcdef\r\nghijkl\r\nmnopqr", 0, 3);
  Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Sci()->selectedText(), "abcdef\r\nghijkl");
  Key(Qt::Key_Right);
  EXPECT_FALSE(Sci()->hasSelectedText());
  Key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  Sci()->setCursorPosition(0, 3);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  // Back in stream mode, the same move selects from index 3 to index 3 on the line below.
  EXPECT_EQ(Sci()->selectedText(), "def\r\nghi");
  // Insert toggles overwrite on release.
  Key(Qt::Key_Insert);
  EXPECT_TRUE(FEditor->Overwrite());
  Key(Qt::Key_Insert);
  EXPECT_FALSE(FEditor->Overwrite());
}

TEST_F(EditChildTest, CompletionListMatchesAndReplacesTheWord) {
  SetText("#define WAIT(n) ld b,n\r\nlooper:\tnop\r\nloop1:\tnop\r\n\tlo");
  CaretToEnd();
  // Ctrl+Space opens the list without typing the blank. The list never takes focus, so later keys
  // go to the editor, which filters the list by the word before the caret.
  Key(Qt::Key_Space, Qt::ControlModifier);
  TfrmCompletionList* list = FEditor->CompletionList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), QSize(300, 98));
  EXPECT_FALSE(list->hasFocus());
  ASSERT_EQ(list->count(), 3);
  EXPECT_TRUE(list->item(0)->text().startsWith("WAIT(n)"));  // macros first
  // Labels show their line counted from 1: loop1 is on the third line.
  EXPECT_EQ(list->currentItem()->text(), "loop1 <Label: 3>");
  EXPECT_EQ(Sci()->text(3), "\tlo");  // the Ctrl+Space blank is not typed
  Type("ope");
  // Typing "ope" makes the word "loope", which only looper matches.
  EXPECT_EQ(list->currentItem()->text(), "looper <Label: 2>");
  Key(Qt::Key_Return);
  EXPECT_EQ(FEditor->CompletionList(), nullptr);
  // Return replaces the typed prefix with the label and leaves the caret after it, at index 7 of
  // "\tlooper".
  EXPECT_EQ(Sci()->text(3), "\tlooper");
  EXPECT_EQ(Caret(), std::make_pair(3, 7));

  // Enter with the caret inside a word replaces the whole word.
  SetText("loop1:\tnop\r\n\tjr lo", 1, 6);
  Sci()->insert("op");  // "\tjr lo|op"
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(FEditor->CompletionList(), nullptr);
  Key(Qt::Key_Return);
  // Even with the caret inside "loop", the whole word is replaced, so no "op" is left behind.
  EXPECT_EQ(Sci()->text(1), "\tjr loop1");

  // Escape closes and is swallowed; a blank closes and is typed; Down on the last line
  // moves the selection.
  SetText("aa:\r\nab:\r\n\ta", 2, 2);
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(FEditor->CompletionList(), nullptr);
  EXPECT_EQ(FEditor->CompletionList()->currentRow(), 0);
  Key(Qt::Key_Down);
  EXPECT_EQ(FEditor->CompletionList()->currentRow(), 1);
  // Down moves the list selection, not the caret, even though the caret is on the last line.
  EXPECT_EQ(Caret(), std::make_pair(2, 2));
  Key(Qt::Key_Escape);
  EXPECT_EQ(FEditor->CompletionList(), nullptr);
  EXPECT_EQ(Sci()->text(2), "\ta");
  Key(Qt::Key_Space, Qt::ControlModifier);
  // A plain Space closes the list and is also typed.
  Key(Qt::Key_Space);
  EXPECT_EQ(FEditor->CompletionList(), nullptr);
  EXPECT_EQ(Sci()->text(2), "\ta ");

  // No labels: an empty list, Enter only closes it.
  SetText("\tnop");
  CaretToEnd();
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(FEditor->CompletionList(), nullptr);
  EXPECT_EQ(FEditor->CompletionList()->count(), 0);
  Key(Qt::Key_Return);
  EXPECT_EQ(FEditor->CompletionList(), nullptr);
  // With no labels the list still opens, but empty; Return then only closes it, and no line break
  // is typed.
  EXPECT_EQ(Sci()->text(), "\tnop");
}

TEST_F(EditChildTest, CodeTooltipBoxAtTheCaret) {
  // Tips are blocks that start with a "CMND" header and end with "."; the text "ld  a," with two
  // blanks still selects the "LD A," block, not the "LD" block.
  FCore.CodeTips.Lines = {"CMND LD", "any", ".", "CMND LD A,", "b, c, d", "(hl)", "."};
  SetText("\tld  a,");
  CaretToEnd();
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  TCodeTipBox* box = FEditor->CodeTipBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  // The block's lines come back joined by CR, and the editor text is left unchanged.
  EXPECT_EQ(box->Tip(), "b, c, d\r(hl)");
  EXPECT_EQ(Sci()->text(), "\tld  a,");
  Key(Qt::Key_B);  // the next key closes it
  EXPECT_EQ(FEditor->CodeTipBox(), nullptr);

  // A long tip is shown whole, its last lines included.
  QStringList lines;
  // 24 lines make a tall tip; the box must be at least its size hint in both directions so nothing
  // is clipped.
  for (int i = 0; i < 24; ++i) lines << QString("LD A,line %1      4 T (MSX 5)").arg(i);
  FCore.CodeTips.Lines = QStringList{"CMND LD A,"} + lines + QStringList{"."};
  SetText("\tld a,");
  CaretToEnd();
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  box = FEditor->CodeTipBox();
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->height(), box->sizeHint().height());
  EXPECT_GE(box->width(), box->sizeHint().width());
}

TEST_F(EditChildTest, CtrlJInsertsTheTemplateAtTheCaretMarker) {
  // The | in the body marks where the caret goes and is not inserted.
  FCore.Templates.AddTemplate("pushall", "Push all", "\tpush af\r\n\tpush b|c\r\n");
  SetText("nop\r\n\tpushall");
  CaretToEnd();
  Key(Qt::Key_J, Qt::ControlModifier);
  // The tab before the word goes too, since the line starts with a tab.
  EXPECT_EQ(Sci()->text(), "nop\r\n\tpush af\r\n\tpush bc\r\n");
  EXPECT_EQ(Caret(), std::make_pair(2, 7));
  FEditor->actnUndo->trigger();
  // The whole insertion is one undo step, so a single undo brings back "\tpushall".
  EXPECT_EQ(Sci()->text(), "nop\r\n\tpushall");

  // Inside a word early in a long line: nothing.
  SetText("pushall and a long line after it", 0, 2);
  Key(Qt::Key_J, Qt::ControlModifier);
  EXPECT_EQ(Sci()->text(), "pushall and a long line after it");
  // An unknown word: nothing.
  SetText("popall");
  CaretToEnd();
  Key(Qt::Key_J, Qt::ControlModifier);
  EXPECT_EQ(Sci()->text(), "popall");
}

TEST_F(EditChildTest, TemplatesMenuInsertsIntoTheGivenEditor) {
  QMenu menu;
  QAction* edit = menu.addAction("&Edit code templates");
  // FillTemplatesMenu keeps the menu's first action and rebuilds the rest each time; the callback
  // supplies the target editor when an item is triggered.
  FillTemplatesMenu(&menu, FCore.Templates, [this] { return FEditor.get(); });
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(menu.actions()[1]->text(), "(No templates available)");
  EXPECT_FALSE(menu.actions()[1]->isEnabled());

  FCore.Templates.AddTemplate("ldir", "Block copy", "ld bc,|\r\nldir\r\n");
  FCore.Templates.AddTemplate("djnzlp", "Loop", "djnz $\r\n");
  FillTemplatesMenu(&menu, FCore.Templates, [this] { return FEditor.get(); });
  ASSERT_EQ(menu.actions().size(), 3);
  EXPECT_EQ(menu.actions()[0], edit);
  // One tab each: the menu's own column keeps the descriptions in line.
  EXPECT_EQ(menu.actions()[1]->text(), "(ldir)\tBlock copy");
  EXPECT_EQ(menu.actions()[2]->text(), "(djnzlp)\tLoop");
  SetText("\t");
  CaretToEnd();
  menu.actions()[1]->trigger();
  // The line held only a tab, so that tab is replaced: the body starts at column 0 and the caret
  // goes to the | position (0,6).
  EXPECT_EQ(Sci()->text(), "ld bc,\r\nldir\r\n");
  EXPECT_EQ(Caret(), std::make_pair(0, 6));
  // After text on a tab-indented line nothing of the user's text is replaced.
  SetText("\tld a,b");
  CaretToEnd();
  menu.actions()[2]->trigger();
  EXPECT_EQ(Sci()->text(), "\tld a,bdjnz $\r\n");
  // Without an editor the items are disabled.
  FillTemplatesMenu(&menu, FCore.Templates, [] { return nullptr; });
  EXPECT_FALSE(menu.actions()[1]->isEnabled());
}

TEST_F(EditChildTest, HoverHintsForLiteralsExpressionsAndLabels) {
  SetText("loop1:\tnop\r\n\tld a,$FF\r\n\tld hl,2*3\r\n\tjr loop1\r\n\tld a,10");
  // The hint is preformatted HTML, and HoverText keeps the token found under the mouse.
  EXPECT_EQ(HoverHint(1, 7),
            "<pre style=\"font-family:'Courier New',monospace; font-size:8pt; margin:0\">"
            "$FF   Hex  8 bit = #255 = %11111111</pre>");
  EXPECT_EQ(FEditor->HoverText(), "$FF");
  HoverHint(2, 8);
  EXPECT_EQ(FEditor->HoverText(), "2*3");
  // An expression is evaluated, while LabelJumpLine stays -1 because no label is under the mouse.
  EXPECT_EQ(FEditor->EvaluateEditorHint(), "2*3 = #6 = $06");
  EXPECT_EQ(FEditor->LabelJumpLine(), -1);
  // Over a label, the hint gives its line counted from 1, and LabelJumpLine keeps that line for a
  // Ctrl+click.
  EXPECT_TRUE(HoverHint(3, 6).contains("loop1 = Label\nLine: 1"));
  EXPECT_EQ(FEditor->LabelJumpLine(), 1);
  // A plain number shows nothing.
  HoverHint(4, 7);
  EXPECT_EQ(FEditor->HoverText(), "10");
  EXPECT_EQ(FEditor->EvaluateEditorHint(), "");
  EXPECT_EQ(FEditor->LabelJumpLine(), -1);
}

TEST_F(EditChildTest, CtrlClickOnALabelJumpsAndReturns) {
  SetText("start:\tnop\r\n\tnop\r\n\tnop\r\n\tjr start", 1, 0);
  // The hover has to come first: Ctrl+click jumps to the label that the last hover found.
  ASSERT_TRUE(HoverHint(3, 6).contains("start = Label"));
  QTest::mouseClick(Sci()->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(3, 6));
  EXPECT_EQ(Sci()->selectedText(), "start:\tnop");
  EXPECT_EQ(Caret(), std::make_pair(0, 0));
  ASSERT_TRUE(FEditor->CanReturnToLastPosition());
  EXPECT_EQ(FEditor->ReturnPos().Line, 3);
  FEditor->ReturnToLastPosition();
  EXPECT_EQ(Caret().first, 3);
  // Alt+Backspace in the editor returns as well; the position stays set.
  Sci()->setCursorPosition(1, 0);
  Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(Caret().first, 3);
  EXPECT_TRUE(FEditor->CanReturnToLastPosition());
}

TEST_F(EditChildTest, ControlCharactersAreShownEachOnTheirOwn) {
  SetText("a b\tc d\r\nx\ty");
  auto shot = [this] {
    // The viewport is repainted before each grab so the image shows the current flags.
    Sci()->viewport()->repaint();
    return Sci()->viewport()->grab().toImage();
  };
  const QImage none = shot();
  FEditor->SetShowSpaces(true);
  const QImage spaces = shot();
  FEditor->SetShowSpaces(false);
  FEditor->SetShowTabs(true);
  const QImage tabs = shot();
  FEditor->SetShowSpaces(true);
  const QImage both = shot();
  // All four pictures differ, so spaces and tabs each draw their own marks.
  EXPECT_NE(none, spaces);
  EXPECT_NE(none, tabs);
  EXPECT_NE(spaces, tabs);
  EXPECT_NE(both, tabs);
  EXPECT_FALSE(Sci()->eolVisibility());
  FEditor->SetShowEOL(true);
  EXPECT_TRUE(Sci()->eolVisibility());
  EXPECT_TRUE(FEditor->AnyControlCharsShown());
  FEditor->SetAllControlChars(false);
  // SetAllControlChars(false) clears all three flags, and the picture matches the plain one again.
  EXPECT_FALSE(FEditor->ShowSpaces() || FEditor->ShowTabs() || FEditor->ShowEOL());
  EXPECT_EQ(shot(), none);
  // New windows start as the settings say.
  FCore.Settings.ShowTabs = true;
  // A new window takes ShowTabs from the settings when it is built.
  TfrmEditChild other(FCore.EditorContext());
  EXPECT_TRUE(other.ShowTabs());
  EXPECT_FALSE(other.ShowSpaces());
}

TEST_F(EditChildTest, ErrorPaneFillsFromTheCompilerOutputAndJumps) {
  const QString src = FWork.path() + "/prog.asm";
  // The file name links this editor to compiler results whose Source equals it.
  FEditor->SetFileName(src);
  SetText("\tnop\r\n\tld a,(x)\r\n\tnop\r\n\tjp y\r\n");
  FEditor->RefreshErrorPane();
  // With no compile results the pane stays hidden; showing it by hand gives only the placeholder
  // line.
  EXPECT_FALSE(FEditor->ErrorPaneVisible());
  FEditor->actnShowErrors->trigger();
  ASSERT_TRUE(FEditor->ErrorPaneVisible());
  EXPECT_EQ(FEditor->actnShowErrors->text(), "Hide compile errors");
  ASSERT_EQ(FEditor->lstbxErrors->count(), 1);
  EXPECT_EQ(FEditor->lstbxErrors->item(0)->text(), "[No compilation done yet]");
  FEditor->ToggleErrorPane();
  EXPECT_FALSE(FEditor->ErrorPaneVisible());
  EXPECT_EQ(FEditor->actnShowErrors->text(), "Show compile errors");

  TOutputFile r;
  r.Source = src;
  r.ShortName = "PROG.ASM";
  // Only lines of the form "NAME line NNNN: message" become items, with the name dropped. The
  // banner lines are not listed, and the list ends with the total. Each listed line number N puts
  // the error marker on 0-based line N-1.
  r.Output =
      "TASM Z80 Assembler.\r\nbanner\r\nPROG.ASM line 0002: Label not found: (x)\r\n"
      "PROG.ASM line 0004: Label not found: (y)\r\nPROG.ASM line 0004: again\r\ntasm: Number of errors = "
      "3\r\n";
  r.ErrorCount = 3;
  FCore.CompilerOutput.Files.push_back(r);
  FEditor->RefreshErrorPane();
  // Errors in the output open the pane without any request.
  ASSERT_TRUE(FEditor->ErrorPaneVisible());
  EXPECT_EQ(FEditor->lstbxErrors->item(0)->text(), "Line 0002: Label not found: (x)");
  EXPECT_EQ(FEditor->lstbxErrors->item(FEditor->lstbxErrors->count() - 1)->text(),
            "Total number of errors: 3");
  EXPECT_TRUE(Sci()->markersAtLine(1) & (1 << TfrmEditChild::kErrorMarker));
  EXPECT_TRUE(Sci()->markersAtLine(3) & (1 << TfrmEditChild::kErrorMarker));
  EXPECT_FALSE(Sci()->markersAtLine(0) & (1 << TfrmEditChild::kErrorMarker));
  EXPECT_EQ(Sci()->SendScintilla(QsciScintilla::SCI_MARKERNEXT, 0UL, long(1 << TfrmEditChild::kErrorMarker)),
            1);

  QListWidget* pane = FEditor->lstbxErrors;
  // Lets the pane lay out its items before their rectangles are read.
  QApplication::processEvents();
  const QPoint at = pane->visualItemRect(pane->item(1)).center();
  // A double-click is the second click on the same item.
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(Caret(), std::make_pair(3, 5));
  EXPECT_FALSE(Sci()->hasSelectedText());
  // A malformed line number is ignored.
  pane->addItem("Line 00x9: nothing");
  Sci()->setCursorPosition(0, 0);
  const QPoint bad = pane->visualItemRect(pane->item(pane->count() - 1)).center();
  pane->scrollToItem(pane->item(pane->count() - 1));
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, bad);
  QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, bad);
  // The caret stays at (0,0) because "00x9" is not read as a line number.
  EXPECT_EQ(Caret(), std::make_pair(0, 0));

  // A successful compile clears the marks; the pane keeps its place until asked.
  FCore.CompilerOutput.Files[0].ErrorCount = 0;
  // With ErrorCount 0, the pane shows the success text and the error markers are removed.
  FEditor->RefreshErrorPane();
  EXPECT_EQ(pane->item(0)->text(), "Source file successfully compiled!");
  EXPECT_FALSE(Sci()->markersAtLine(1) & (1 << TfrmEditChild::kErrorMarker));
}

TEST_F(EditChildTest, DefaultHeaderAndPositionText) {
  FCore.Settings.AutoInsertDefaultHeader = true;
  // The | marks where the caret goes and is removed; inserting the header does not mark the window
  // modified.
  FCore.Settings.DefaultHeader = "; header\r\n\t|\r\nend\r\n";
  QStringList positions;
  // Every PositionChanged signal carries the same text that PositionText returns.
  QObject::connect(FEditor.get(), &TfrmEditChild::PositionChanged, [&](const QString& s) { positions << s; });
  FEditor->InsertDefaultHeader();
  EXPECT_EQ(Sci()->text(), "; header\r\n\t\r\nend\r\n");
  EXPECT_EQ(Caret(), std::make_pair(1, 1));
  EXPECT_FALSE(FEditor->Modified());
  // Line and column are shown counted from 1: caret (1,1) reads "2, 2".
  EXPECT_EQ(FEditor->PositionText(), "Position: 2, 2\t\t(13)");
  ASSERT_FALSE(positions.isEmpty());
  EXPECT_EQ(positions.last(), FEditor->PositionText());

  FCore.Settings.DefaultHeader = "ld a,b\r\n";
  FEditor->InsertDefaultHeader();
  EXPECT_EQ(FEditor->PositionText(), "Position: 1, 1\t\t(108)");
  CaretToEnd();
  EXPECT_EQ(FEditor->PositionText(), "Position: 1, 2\t\t(48)");

  FCore.Settings.AutoInsertDefaultHeader = false;
  FEditor->InsertDefaultHeader();
  // With auto-insert off, the call leaves the editor empty.
  EXPECT_EQ(Sci()->text(), "");
}

TEST_F(EditChildTest, FilesRoundTripByteForByte) {
  // One Latin-1 file with CR LF and one UTF-8 file with LF; each must save back byte for byte, so
  // both encoding and line ends are kept from the loaded file.
  const QByteArray latin = "; caf\xE9 \xA9 2001\r\n\tld a,\"\xFC\"\r\n";
  const QByteArray utf8 = "; caf\xC3\xA9 \xE2\x82\xAC\n\tnop\n";
  struct Case {
    QByteArray Bytes;
    TTextEncoding Encoding;
  };
  for (const Case& c : {Case{latin, TTextEncoding::Latin1}, Case{utf8, TTextEncoding::Utf8}}) {
    const QString in = FWork.path() + "/in.asm", out = FWork.path() + "/out.asm";
    writeFile(in, c.Bytes);
    ASSERT_TRUE(FEditor->LoadFromFile(in));
    EXPECT_EQ(FEditor->Document().Encoding(), c.Encoding);
    ASSERT_TRUE(FEditor->SaveToFile(out));
    EXPECT_EQ(readFile(out), c.Bytes);
    // Typing keeps the encoding of the rest.
    Sci()->setCursorPosition(0, 0);
    Type("x");
    EXPECT_TRUE(FEditor->Modified());
    ASSERT_TRUE(FEditor->SaveToFile(out));
    // The typed character is written in the file's own encoding, and saving clears the modified
    // flag.
    EXPECT_EQ(readFile(out), "x" + c.Bytes);
    EXPECT_FALSE(FEditor->Modified());
  }
}

TEST_F(EditChildTest, WorkspaceSelectionCountsLineBreaksAsTwo) {
  SetText("ab\r\ncd\r\nef");
  // Positions count from 1, and each CR LF counts as two: "ab\r\n" is 1 to 4, so c is 5 and a
  // length of 4 covers "cd\r\n".
  FEditor->ApplySelection(5, 4);  // c is character 5, counted from 1
  EXPECT_EQ(Sci()->selectedText(), "cd\r\n");
  TEditorWindowPlacement p = FEditor->Placement();
  EXPECT_EQ(p.SelStart, 5);
  EXPECT_EQ(p.SelLength, 4);

  SetText("ab\ncd\nef");
  Sci()->setEolMode(QsciScintilla::EolUnix);
  // LF breaks also count as two here: "ab\n" is 1 to 4 and "cd\n" is 5 to 8, so "ef" starts at 9.
  FEditor->ApplySelection(9, 2);  // "ef" starts at 9 with two-character line breaks
  EXPECT_EQ(Sci()->selectedText(), "ef");
  p = FEditor->Placement();
  EXPECT_EQ(p.SelStart, 9);
  EXPECT_EQ(p.SelLength, 2);
}

// Drops the lone editor and shows a full TfrmMain instead, so that editors live in its MDI area;
// tests that drive one of them with the helpers set FCurrent.
class FramedEditChildTest : public EditChildTest {
 protected:
  void SetUp() override {
    EditChildTest::SetUp();
    FEditor.reset();
    FCore.Settings.FirstRun = false;
    FCore.Settings.ShowTipsOnStartup = false;
    FFrame = std::make_unique<TfrmMain>(FCore);
    FFrame->show();
    FFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FFrame.get()));
    // The frame takes input once its start-up has finished.
    ASSERT_TRUE(WaitFor([this] { return FFrame->isEnabled(); }));
  }
  void TearDown() override {
    // Every editor is marked unmodified before the frame is destroyed, so no save question comes
    // up.
    for (TfrmEditChild* e : FFrame->EditChildren()) e->SetModified(false);
    FFrame.reset();
    EditChildTest::TearDown();
  }
  std::unique_ptr<TfrmMain> FFrame;
};

TEST_F(FramedEditChildTest, NormalBoundsFollowTheNormalState) {
  TfrmEditChild* c = FFrame->NewDocument();
  // Each editor's parent widget is the QMdiSubWindow that holds it.
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(c->parentWidget());
  ASSERT_NE(sub, nullptr);
  sub->setGeometry(10, 20, 300, 200);
  // NormalBounds follows the sub-window's geometry once events are handled, hence the polling.
  EXPECT_TRUE(WaitFor([&] { return c->NormalBounds() == QRect(10, 20, 300, 200); }));
  sub->showMaximized();
  QTest::qWait(20);
  // While maximized, NormalBounds keeps the last normal rectangle and Placement reports the
  // maximized state.
  EXPECT_EQ(c->NormalBounds(), QRect(10, 20, 300, 200));
  EXPECT_EQ(c->Placement().WindowState, 2);
  sub->showNormal();
  sub->move(30, 40);
  EXPECT_TRUE(WaitFor([&] { return c->NormalBounds().topLeft() == QPoint(30, 40); }));
}

TEST_F(FramedEditChildTest, CloseQueryAnswers) {
  const QString path = FWork.path() + "/close.asm";
  writeFile(path, "\tnop\r\n");
  TfrmEditChild* c = FFrame->OpenFile(path);
  ASSERT_NE(c, nullptr);
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(c->parentWidget());
  // Unchanged: nothing asked.
  {
    // The answerer collects the caption and text of each message box and answers with the given
    // buttons in order; with no answers given, an empty Texts list shows that no box appeared.
    MessageBoxAnswerer answers;
    EXPECT_TRUE(sub->close());
    EXPECT_TRUE(answers.Texts.isEmpty());
  }
  // Lets the closed window go away before the same file is opened again.
  QApplication::processEvents();
  c = FFrame->OpenFile(path);
  sub = qobject_cast<QMdiSubWindow*>(c->parentWidget());
  c->SynEdit->setCursorPosition(0, 0);
  QTest::keyClicks(c->SynEdit, "x");
  ASSERT_FALSE(c->SynEdit->isReadOnly());
  ASSERT_EQ(c->SynEdit->text(), "x\tnop\r\n");
  {
    MessageBoxAnswerer answers({QMessageBox::Cancel});
    // Cancel keeps the modified window open.
    EXPECT_FALSE(sub->close());
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_EQ(answers.Captions[0], "Confirmation");
    EXPECT_EQ(answers.Texts[0], "close.asm has been modified...\nSave changes?");
  }
  {
    MessageBoxAnswerer answers({QMessageBox::Yes});
    // Yes saves first and then closes.
    EXPECT_TRUE(sub->close());
    EXPECT_EQ(readFile(path), "x\tnop\r\n");
  }
  QApplication::processEvents();
  c = FFrame->OpenFile(path);
  sub = qobject_cast<QMdiSubWindow*>(c->parentWidget());
  QTest::keyClicks(c->SynEdit, "y");
  {
    MessageBoxAnswerer answers({QMessageBox::No});
    // No closes the window without saving, so the file keeps the earlier text.
    EXPECT_TRUE(sub->close());
    EXPECT_EQ(readFile(path), "x\tnop\r\n");
  }
}

TEST_F(FramedEditChildTest, ClosingANeverSavedWindowRemovesItsProjectEntry) {
  TfrmEditChild* c = FFrame->NewDocument();
  // A new, never-saved document already has a file name; closing it removes only its own project
  // entry.
  FCore.Project.AddProjectFile(c->Document().FileName());
  FCore.Project.AddProjectFile(FWork.path() + "/other.asm");
  ASSERT_EQ(FCore.Project.Count(), 2);
  qobject_cast<QMdiSubWindow*>(c->parentWidget())->close();
  ASSERT_EQ(FCore.Project.Count(), 1);
  EXPECT_EQ(FCore.Project.Files[0].Source, FWork.path() + "/other.asm");

  // Save As renames the project entry, keeping destination and build flag.
  TfrmEditChild* d = FFrame->NewDocument();
  FCore.Project.AddProjectFileWith(d->Document().FileName(), "/tmp/x.bin", false);
  {
    FileDialogAnswerer names({FWork.path() + "/named.asm"});
    ASSERT_TRUE(FFrame->SaveEditChild(d, true));
  }
  const int i = FCore.Project.FindProjectFile(FWork.path() + "/named.asm");
  ASSERT_GE(i, 0);
  EXPECT_EQ(FCore.Project.Files[size_t(i)].Destination, "/tmp/x.bin");
  EXPECT_FALSE(FCore.Project.Files[size_t(i)].Build);
  EXPECT_EQ(d->windowTitle(), "named.asm");
  // Empties the project so the fixture's core has no project files left.
  FCore.Project.RemoveAllProjectFiles();
}

TEST_F(FramedEditChildTest, ReadOnlyFilesOpenReadOnly) {
  const QString path = FWork.path() + "/ro.asm";
  writeFile(path, "\tnop\r\n");
  // Without write permission the editor opens read-only and typing changes nothing; write
  // permission is restored at the end.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  TfrmEditChild* c = FFrame->OpenFile(path);
  ASSERT_NE(c, nullptr);
  c->Activate();
  EXPECT_TRUE(c->SynEdit->isReadOnly());
  QTest::keyClicks(c->SynEdit, "x");
  EXPECT_EQ(c->SynEdit->text(), "\tnop\r\n");
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FramedEditChildTest, CtrlClickOnAnIncludeNameOpensTheFile) {
  const QString inc = FWork.path() + "/macros.inc";
  writeFile(inc, "wait:\tnop\r\n");
  const QString src = FWork.path() + "/main.asm";
  writeFile(src, "#include \"macros.inc\"\r\n");
  FCurrent = FFrame->OpenFile(src);
  ASSERT_NE(FCurrent, nullptr);
  // Index 12 lies inside macros.inc, within the quotes.
  const QPoint p = PointOf(0, 12);
  QTest::mouseMove(Sci()->viewport(), p + QPoint(1, 0));
  QTest::mouseMove(Sci()->viewport(), p);
  QTest::mouseMove(Sci()->viewport(), p + QPoint(1, 0));
  // The hover text keeps the quotes, and the include is found next to the source file.
  EXPECT_EQ(FCurrent->HoverText(), "\"macros.inc\"");
  EXPECT_TRUE(FCurrent->HoverFileExists());
  // The hint tells about the file.
  EXPECT_TRUE(FCurrent->EvaluateEditorHint().startsWith(inc + "\r\rSize          : 11 bytes\r"));
  QTest::mouseClick(Sci()->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
  ASSERT_EQ(FFrame->EditChildren().size(), 2);
  EXPECT_EQ(FFrame->ActiveEditChild()->Document().FileName(), inc);
  // A second Ctrl+click brings the open window to the front instead of opening another.
  FFrame->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(FCurrent->parentWidget()));
  QTest::mouseMove(Sci()->viewport(), p);
  QTest::mouseClick(Sci()->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
  // The already open include window is brought to the front; no second window for it is made.
  EXPECT_EQ(FFrame->EditChildren().size(), 2);
  EXPECT_EQ(FFrame->ActiveEditChild()->Document().FileName(), inc);
}

}  // namespace

// Both a key press and a click in the editor hide the caption-colour label that a compile with
// errors showed, and reset CaptionColor to 0.
TEST_F(FramedEditChildTest, KeysAndClicksInTheEditorResetTheCaptionColours) {
  TfrmEditChild* c = FFrame->NewDocument();
  ASSERT_NE(c, nullptr);
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "key" : "click");
    FFrame->ShowCompileResult(TCompileResult::Errors);
    ASSERT_TRUE(FFrame->lblCaptionColor->isVisible());
    if (byKey)
      QTest::keyClick(c->SynEdit, Qt::Key_Right);
    else
      QTest::mouseClick(c->SynEdit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    EXPECT_FALSE(FFrame->lblCaptionColor->isVisible());
    EXPECT_EQ(FFrame->CaptionColor, 0u);
  }
}

TEST_F(EditChildTest, CompletionItemsKeepTheirColoursWhenSelected) {
  SetText("loop1:\tnop\r\n\tlo");
  CaretToEnd();
  Key(Qt::Key_Space, Qt::ControlModifier);
  TfrmCompletionList* list = FEditor->CompletionList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->currentRow(), 0);
  const QRect row = list->visualItemRect(list->item(0));
  const QImage image = list->viewport()->grab(row).toImage();
  // The selection colour must be dark enough that white text on it would be counted as white, or
  // the check below could not tell the two apart.
  ASSERT_LT(list->palette().color(QPalette::Highlight).lightness(), 200);
  int dark = 0, white = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Counts near-black and near-white pixels in the selected row: the label suffix must be
      // drawn in dark text, and no text may be white.
      dark += c.red() < 80 && c.green() < 80 && c.blue() < 80;
      white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
    }
  // " <Label: 1>" is drawn in the (black) window text colour, not in white, on the selection.
  EXPECT_GT(dark, 10);
  EXPECT_EQ(white, 0);
}
