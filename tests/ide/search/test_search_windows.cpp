// The search commands as the user meets them: through the main window's commands and keys,
// the dialogs' own controls, the editor's incremental-search bar and the results window.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include "ModalScript.h"
#include "TestSupport.h"
#include "ide/core/FormMain.h"
#include "ide/core/KVNCore.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"
#include "ide/search/FormFindAnim.h"
#include "ide/search/FormFindText.h"
#include "ide/search/FormGoToLine.h"
#include "ide/search/FormSearchResults.h"
#include "ide/search/dlgConfirmReplace.h"
#include "ide/search/dlgReplaceText.h"
#include "tests/ide/core/CoreFixture.h"
#include "tests/ide/core/WaitFor.h"
#include "tests/ide/editor/QStringPrint.h"

using namespace korvane;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Fixture for the search tests: a main frame built on the core that CoreFixture supplies. The
// settings are set before the frame is made, so the frame starts with them.
class SearchWindowsTest : public CoreFixture {
 protected:
  // ASSERT_TRUE on WaitFor ends the test at once if the frame never becomes enabled, rather than
  // sending commands to a frame that is not ready.
  void SetUp() override {
    CoreFixture::SetUp();
    FCore.Settings.FirstRun = false;
    FCore.Settings.ShowTipsOnStartup = false;
    FCore.Settings.AutoInsertDefaultHeader = false;
    FFrame = std::make_unique<TfrmMain>(FCore);
    // Only the program's name is given, so the frame is handed no further arguments.
    FFrame->ProcessArguments = {"korvane"};
    ASSERT_TRUE(WaitFor([&] { return FFrame->isEnabled(); }));
    FFrame->activateWindow();
  }
  void TearDown() override {
    // The modified flags are cleared before the frame is destroyed, so the frame's teardown meets
    // no changed documents. The project is reset because FCore belongs to the fixture base, and a
    // later test would otherwise inherit the files added here.
    for (TfrmEditChild* c : FFrame->EditChildren()) c->SetModified(false);
    FFrame.reset();
    FCore.Project = TProject();
    CoreFixture::TearDown();
  }

  // FWork is a new temporary folder for each test, so file names can repeat across tests.
  QString Work(const QString& name) const { return FWork.path() + "/" + name; }
  // A new editor window holding text (CR LF lines), the caret at line/index.
  TfrmEditChild* Editor(const QString& text, int line = 0, int index = 0) {
    // The text is set before the caret is placed, because setCursorPosition on an empty document
    // has nowhere to go. processEvents lets the new window and its focus settle before the test
    // sends keys.
    TfrmEditChild* c = FFrame->NewDocument();
    c->SynEdit->setText(text);
    c->SynEdit->setCursorPosition(line, index);
    c->SynEdit->setFocus();
    QCoreApplication::processEvents();
    return c;
  }
  // Runs a command as the menu does; the frame is active again afterwards, as after any
  // dialog the command showed.
  void Trigger(const char* name) {
    // UpdateActions recomputes each command's enabled state first. A disabled QAction ignores
    // trigger(), so a stale state would silently skip the command.
    FFrame->UpdateActions();
    FFrame->Action(name)->trigger();
    FFrame->activateWindow();
    QCoreApplication::processEvents();
  }
  bool Enabled(const char* name) {
    // The same refresh as in Trigger, so the answer reflects the editors and the project as they
    // are now.
    FFrame->UpdateActions();
    return FFrame->Action(name)->isEnabled();
  }
  void Key(TfrmEditChild* c, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Keys go to the Scintilla widget itself, so the editor's own shortcuts (F3, Shift+F3, Ctrl+E,
    // Alt+G) are exercised rather than the menu's.
    QTest::keyClick(c->SynEdit, Qt::Key(key), mods);
    QCoreApplication::processEvents();
  }
  // The selection as line, start index and end index, and whether the caret is at its end.
  struct TSel {
    int Line, From, To;
    bool CaretAtEnd;
    bool operator==(const TSel&) const = default;
  };
  // CaretAtEnd compares Scintilla's current position with the selection's end. It is true after a
  // forward find and false when the caret was left at the match's start.
  static TSel Selection(TfrmEditChild* c) {
    int l1, i1, l2, i2;
    c->SynEdit->getSelection(&l1, &i1, &l2, &i2);
    const long caret = c->SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const long end = c->SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    return {l1, i1, l2 == l1 ? i2 : -1, caret == end};
  }
  // The find or replace dialog's step: the texts and options typed, then OK.
  static ModalScript::TStep SearchStep(const QString& text, bool fromCaret = false, bool backward = false,
                                       const QString& replace = QString()) {
    // One step serves both dialogs. The ASSERT needs the replace dialog to cast to TdlgSearchText
    // as well, and the replace text is set only when the second cast succeeds. Options not set
    // here keep the state the dialog opened with.
    return [=](QWidget* w) {
      auto* d = qobject_cast<TdlgSearchText*>(w);
      ASSERT_TRUE(d);
      d->cbSearchText->setEditText(text);
      d->cbSearchFromCursor->setChecked(fromCaret);
      (backward ? d->rbBackward : d->rbForward)->setChecked(true);
      if (auto* r = qobject_cast<TdlgReplaceText*>(w)) r->cbReplaceText->setEditText(replace);
      d->btnOK->click();
    };
  }
  static ModalScript::TStep Answer(QPushButton* TdlgConfirmReplace::*button) {
    // The pointer to member lets one helper press any of the confirm dialog's buttons, for example
    // Answer(&TdlgConfirmReplace::btnSkip) for "No".
    return [button](QWidget* w) {
      auto* d = qobject_cast<TdlgConfirmReplace*>(w);
      ASSERT_TRUE(d);
      (d->*button)->click();
    };
  }

  QTemporaryDir FWork;
  std::unique_ptr<TfrmMain> FFrame;
};

TEST_F(SearchWindowsTest, FindStartsWhereTheDialogSaysAndF3GoesOnFromTheCaret) {
  const QString text = "\tld a,1\r\n\tld b,2\r\n\tld c,3\r\n";
  struct Case {
    bool FromCaret, Backward;
    int CaretLine;
    TSel Found;
  };
  const Case cases[] = {
      {false, false, 1, {0, 1, 3, true}},  // from the top, not the caret
      {false, true, 0, {2, 1, 3, false}},  // from the end, caret at the match's start
      {true, false, 1, {1, 1, 3, true}},   // from the caret
      {true, true, 1, {0, 1, 3, false}},
  };
  for (const Case& c : cases) {
    TfrmEditChild* ed = Editor(text, c.CaretLine, 0);
    ModalScript script({SearchStep("ld", c.FromCaret, c.Backward)});
    Trigger("acnFind");
    // Only the search dialog appears, with no message box, since each case has a match.
    EXPECT_EQ(script.Dialogs, QStringList({"Search Text"}));
    EXPECT_EQ(Selection(ed), c.Found) << c.FromCaret << c.Backward;
    // ContinueFromCaret is set after any completed find, whatever the dialog's own "from caret"
    // choice was.
    EXPECT_TRUE(FCore.Search.ContinueFromCaret);
    // Closing the windows between cases keeps each case's new editor the only one, so the command
    // acts on it.
    FFrame->mdiArea->closeAllSubWindows();
  }
  // F3 and Shift+F3 go on from the caret: next, next, then back.
  TfrmEditChild* ed = Editor(text, 1, 0);
  ModalScript script({SearchStep("LD")});
  Trigger("acnFind");
  EXPECT_EQ(Selection(ed), (TSel{0, 1, 3, true}));
  Key(ed, Qt::Key_F3);
  EXPECT_EQ(Selection(ed), (TSel{1, 1, 3, true}));
  Key(ed, Qt::Key_F3);
  EXPECT_EQ(Selection(ed), (TSel{2, 1, 3, true}));
  Key(ed, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Selection(ed), (TSel{1, 1, 3, false}));
  // No message box appeared during the F3 steps, because each one found a match.
  EXPECT_TRUE(script.Texts.isEmpty());
  EXPECT_EQ(FCore.Search.SearchText, "LD");
  EXPECT_EQ(FCore.Search.SearchHistory, QStringList({"LD"}));  // "ld" was the same text
}

TEST_F(SearchWindowsTest, TheFindBoxStartsWithTheRecentSearchesOfTheFile) {
  // Twelve entries are stored but only ten are offered, first one first. The edit field still
  // starts empty.
  for (int i = 0; i < 12; ++i) FCore.Settings.RecentSearches << QString("phrase %1").arg(i);
  Editor("\tnop\r\n");
  QStringList offered;
  ModalScript script({[&offered](QWidget* w) {
    auto* d = qobject_cast<TdlgSearchText*>(w);
    for (int i = 0; i < d->cbSearchText->count(); ++i) offered << d->cbSearchText->itemText(i);
    EXPECT_TRUE(d->cbSearchText->currentText().isEmpty());
    d->btnCancel->click();
  }});
  Trigger("acnFind");
  ASSERT_EQ(offered.size(), 10);
  EXPECT_EQ(offered.first(), "phrase 0");
}

TEST_F(SearchWindowsTest, TheDialogStartsWithTheStoredStateAndCancelChangesNothing) {
  // The dialog shows the stored text, history and options. Cancel must discard the edits made
  // inside the dialog, and it leaves ContinueFromCaret unset because no find ran.
  FCore.Search.SearchText = "loop";
  FCore.Search.SearchHistory = {"loop", "ld"};
  FCore.Search.WholeWords = true;
  FCore.Search.Backwards = true;
  Editor("\tnop\r\n");
  ModalScript script({[](QWidget* w) {
    auto* d = qobject_cast<TdlgSearchText*>(w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->cbSearchText->currentText(), "loop");
    EXPECT_EQ(d->cbSearchText->count(), 2);
    EXPECT_TRUE(d->cbSearchWholeWords->isChecked());
    EXPECT_TRUE(d->rbBackward->isChecked());
    // The "&" marks each label's keyboard accelerator.
    EXPECT_EQ(d->cbSearchCaseSensitive->text(), "C&ase sensitivity");
    EXPECT_EQ(d->cbSearchFromCursor->text(), "Search from &caret");
    EXPECT_EQ(d->cbSearchSelectedOnly->text(), "&Selected text only");
    d->cbSearchText->setEditText("changed");
    d->cbSearchWholeWords->setChecked(false);
    d->btnCancel->click();
  }});
  Trigger("acnFind");
  EXPECT_EQ(FCore.Search.SearchText, "loop");
  EXPECT_TRUE(FCore.Search.WholeWords);
  EXPECT_FALSE(FCore.Search.ContinueFromCaret);
}

TEST_F(SearchWindowsTest, NothingFoundTellsSoAndDropsTheSelection) {
  // For both directions, the selection (0,1)-(0,5) is "ld a" and the search starts from the caret.
  // On failure the box appears and the selection is dropped. The caret stays at the selection's
  // end (index 5) going forward and at its start (index 1) going backward.
  for (bool backward : {false, true}) {
    TfrmEditChild* ed = Editor("\tld a,1\r\n\tnop\r\n");
    ed->SynEdit->setSelection(0, 1, 0, 5);
    ModalScript script({SearchStep("xor", true, backward)});
    Trigger("acnFind");
    EXPECT_EQ(script.Titles, QStringList({"Information"}));
    EXPECT_EQ(script.Texts, QStringList({"No occurence found..."}));
    EXPECT_FALSE(ed->HasSelection());
    EXPECT_EQ(ed->CaretColumn(), backward ? 1 : 5);
    FFrame->mdiArea->closeAllSubWindows();
  }
}

TEST_F(SearchWindowsTest, ReplaceAsksForEveryOccurrenceUntilYesToAll) {
  TfrmEditChild* ed = Editor("ld a\r\nld b\r\nld c\r\nld d\r\n");
  QString question;
  ModalScript script({SearchStep("ld", false, false, "LD"),
                      [&question](QWidget* w) {
                        auto* d = qobject_cast<TdlgConfirmReplace*>(w);
                        ASSERT_TRUE(d);
                        EXPECT_EQ(d->windowTitle(), "Confirm replace");
                        EXPECT_EQ(d->btnReplace->text(), "&Yes");
                        EXPECT_EQ(d->btnSkip->text(), "&No");
                        EXPECT_EQ(d->btnCancel->text(), "Cancel");
                        EXPECT_EQ(d->btnReplaceAll->text(), "Yes to &all");
                        EXPECT_TRUE(d->btnReplace->isDefault());
                        question = d->lblConfirmation->text();
                        d->btnReplace->click();
                      },
                      Answer(&TdlgConfirmReplace::btnSkip), Answer(&TdlgConfirmReplace::btnReplaceAll)});
  Trigger("acnReplace");
  EXPECT_EQ(question, "Replace this occurence of \"ld\"?");
  EXPECT_EQ(script.Dialogs,
            QStringList({"Replace text", "Confirm replace", "Confirm replace", "Confirm replace"}));
  EXPECT_EQ(ed->SynEdit->text(), "LD a\r\nld b\r\nLD c\r\nLD d\r\n");
  EXPECT_EQ(FCore.Search.ReplaceHistory, QStringList({"LD"}));
  // All of it is one step back.
  ed->Undo();
  EXPECT_EQ(ed->SynEdit->text(), "ld a\r\nld b\r\nld c\r\nld d\r\n");

  // Cancel stops at once; replacing a text by itself never asks.
  ModalScript cancel({SearchStep("ld", false, false, "xx"), Answer(&TdlgConfirmReplace::btnCancel)});
  Trigger("acnReplace");
  ModalScript same({SearchStep("ld", false, false, "ld")});
  Trigger("acnReplace");
  EXPECT_EQ(same.Dialogs, QStringList({"Replace text"}));
  EXPECT_TRUE(same.Texts.isEmpty());
  EXPECT_EQ(ed->SynEdit->text(), "ld a\r\nld b\r\nld c\r\nld d\r\n");
}

TEST_F(SearchWindowsTest, ReplacingAHundredThousandOccurrencesIsOneUndoStep) {
  QString text;
  // Each line holds exactly one "ld a", so 100000 replacements are expected. The undo buffer is
  // emptied after setText so the replace is the only step recorded; CanUndo being false after one
  // Undo proves there was a single step.
  for (int i = 0; i < 100000; ++i) text += "\tld a,b\r\n";
  TfrmEditChild* ed = Editor(text);
  ed->SynEdit->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  ModalScript script({SearchStep("ld a", false, false, "ld\ta"), Answer(&TdlgConfirmReplace::btnReplaceAll)});
  Trigger("acnReplace");
  const QString replaced = ed->SynEdit->text();
  EXPECT_EQ(replaced.count("ld\ta"), 100000);
  EXPECT_FALSE(replaced.contains("ld a"));
  ed->Undo();
  EXPECT_EQ(ed->SynEdit->text(), text);
  EXPECT_FALSE(ed->CanUndo());
}

TEST_F(SearchWindowsTest, IncrementalSearchSelectsAsTheUserTypes) {
  // Ctrl+E shows the editor's status bar with an empty pattern and disables the command while the
  // bar is open. The stored SearchText is set first, to show the incremental search never writes
  // it.
  const QString text = "\tld a,1\r\n\tld\tb,2\r\nloop:\tjr loop\r\n";
  TfrmEditChild* ed = Editor(text);
  FCore.Search.SearchText = "stored";
  Key(ed, Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(ed->StatusBar->isVisible());
  EXPECT_EQ(ed->StatusBar->currentMessage(), "Searching for: ");
  EXPECT_FALSE(Enabled("acnIncrementalSearch"));
  // "lda" occurs nowhere: the bar stops at "LD" with the first ld selected.
  QTest::keyClicks(ed->SynEdit, "LDA");
  EXPECT_EQ(ed->StatusBar->currentMessage(), "Searching for: LD");
  EXPECT_EQ(Selection(ed), (TSel{0, 1, 3, true}));
  EXPECT_EQ(ed->SynEdit->text(), text);
  // F3 and Shift+F3 go through the pattern's occurrences; the stored search stays.
  Key(ed, Qt::Key_F3);
  EXPECT_EQ(Selection(ed), (TSel{1, 1, 3, true}));
  Key(ed, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Selection(ed), (TSel{0, 1, 3, true}));
  EXPECT_EQ(FCore.Search.SearchText, "stored");
  // Backspace starts over at the top with the shorter pattern.
  ed->SynEdit->setCursorPosition(2, 3);
  Key(ed, Qt::Key_Backspace);
  EXPECT_EQ(ed->StatusBar->currentMessage(), "Searching for: L");
  EXPECT_EQ(Selection(ed), (TSel{0, 1, 2, true}));
  QTest::keyClicks(ed->SynEdit, "o");
  EXPECT_EQ(ed->StatusBar->currentMessage(), "Searching for: Lo");
  EXPECT_EQ(Selection(ed), (TSel{2, 0, 2, true}));
  // Escape, Enter and the arrow keys end it; none of them reach the text.
  for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Down)}) {
    Key(ed, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(ed->StatusBar->isVisible());
    Key(ed, key);
    EXPECT_FALSE(ed->StatusBar->isVisible()) << key;
    EXPECT_TRUE(Enabled("acnIncrementalSearch"));
  }
  EXPECT_EQ(ed->SynEdit->text(), text);
  QTest::keyClicks(ed->SynEdit, "x");
  EXPECT_NE(ed->SynEdit->text(), text);  // typing edits again
}

TEST_F(SearchWindowsTest, GoToLineAsksUntilTheNumberFitsAndSelectsTheLine) {
  TfrmEditChild* ed = Editor("\tnop\r\n\tld a,1\r\n\tret", 1, 2);
  ModalScript script({[](QWidget* w) {
    auto* d = qobject_cast<TfrmGoToLine*>(w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Go to line number...");
    EXPECT_EQ(d->edtLineNumber->text(), "2");
    EXPECT_EQ(d->edtLineNumber->selectedText(), "2");
    EXPECT_EQ(d->btnCancel->text(), "&Cancel");
    // The four entries are clicked inside one dialog. The dialog stays open after each error, so
    // Dialogs lists it once. "0" and "4" fall outside 1 to 3 and give the range message, "abc"
    // gives the other message, and "3" is accepted.
    for (const char* typed : {"0", "4", "abc", "3"}) {
      d->edtLineNumber->setText(typed);
      d->btnOK->click();
    }
  }});
  Key(ed, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(script.Dialogs, QStringList({"Go to line number..."}));
  EXPECT_EQ(script.Titles, QStringList({"Error", "Error", "Error"}));
  EXPECT_EQ(script.Texts,
            QStringList({"Enter a number from 1 through 3...", "Enter a number from 1 through 3...",
                         "Please enter a VALID numeric value between 1 and 3..."}));
  EXPECT_EQ(ed->SelectedText(), "\tret");
  // The caret line counts from 0, so it is 2 for the third line, and the caret sits at the start
  // of the selected line.
  EXPECT_EQ(ed->CaretLine(), 2);
  EXPECT_EQ(ed->CaretColumn(), 0);
}

TEST_F(SearchWindowsTest, SearchCommandsFollowTheEditorsAndTheProject) {
  // With no editor every editor command is off. Find in files is off with neither a project nor an
  // editor, on with a project file alone, and on with an editor alone. A project never enables the
  // editor commands.
  const char* editorCommands[] = {"acnFind",    "acnFindNext",          "acnFindPrev",
                                  "acnReplace", "acnIncrementalSearch", "acnFindLine"};
  for (const char* name : editorCommands) EXPECT_FALSE(Enabled(name)) << name;
  EXPECT_FALSE(Enabled("acnFindInFiles"));
  FCore.Project.AddProjectFile(Work("a.asm"));
  EXPECT_TRUE(Enabled("acnFindInFiles"));
  EXPECT_FALSE(Enabled("acnFind"));
  FCore.Project = TProject();
  Editor("\tnop\r\n");
  for (const char* name : editorCommands) EXPECT_TRUE(Enabled(name)) << name;
  EXPECT_TRUE(Enabled("acnFindInFiles"));
}

TEST_F(SearchWindowsTest, FindInFilesOffersTheChoicesThereAre) {
  // Project+Editor enables all three choices and prefers the project. Project only enables just
  // "project files". Editor only enables just "open files" and chooses it. OK stays disabled until
  // the phrase is not empty.
  struct Case {
    bool Project, Editor;
    bool OpenOn, ProjectOn, BothOn;
    const char* Chosen;
  };
  const Case cases[] = {
      {true, true, true, true, true, "rbProjectFiles"},
      {true, false, false, true, false, "rbProjectFiles"},
      {false, true, true, false, false, "rbOpenFiles"},
  };
  for (const Case& c : cases) {
    // The project is reset at the start of each case, because the previous case may have added a
    // file.
    FCore.Project = TProject();
    if (c.Project) FCore.Project.AddProjectFile(Work("a.asm"));
    if (c.Editor) Editor("\tnop\r\n");
    ModalScript script({[&c](QWidget* w) {
      auto* d = qobject_cast<TfrmFindText*>(w);
      ASSERT_TRUE(d);
      EXPECT_EQ(d->rbOpenFiles->isEnabled(), c.OpenOn);
      EXPECT_EQ(d->rbProjectFiles->isEnabled(), c.ProjectOn);
      EXPECT_EQ(d->rbBoth->isEnabled(), c.BothOn);
      EXPECT_TRUE(d->findChild<QRadioButton*>(c.Chosen)->isChecked());
      EXPECT_FALSE(d->btnOK->isEnabled());
      d->cbSearchPhrase->setEditText("x");
      EXPECT_TRUE(d->btnOK->isEnabled());
      d->chkWholeWords->setChecked(true);
      d->btnCancel->click();
    }});
    Trigger("acnFindInFiles");
    EXPECT_EQ(script.Dialogs, QStringList({"Find Text"}));
    EXPECT_TRUE(FCore.Settings.FindWholeWords);  // kept however the dialog closed
    FFrame->mdiArea->closeAllSubWindows();
  }
}

TEST_F(SearchWindowsTest, FindInFilesListsEveryHitOnceAndOpensItsLine) {
  // "LOOP" matches "loop" and "Loop" since case is ignored. data.bin contains "loop" but gives no
  // row.
  writeFile(Work("main.asm"), "\tcall init\r\nloop:\r\n\tdjnz loop\r\n");
  writeFile(Work("util.asm"), "init:\tld b,8\r\nwait:\tdjnz wait\r\n\tjr Loop\r\n");
  writeFile(Work("data.bin"), QByteArray("loop\0", 5));
  for (const char* name : {"main.asm", "util.asm", "data.bin"}) FCore.Project.AddProjectFile(Work(name));
  // main.asm is open with a change not saved yet: its open form is searched, once.
  TfrmEditChild* main = FFrame->OpenFile(Work("main.asm"));
  main->SynEdit->insertAt("; loop counter\r\n", 0, 0);
  // Thirty stored entries, with "loop" as the eighth. After the search "LOOP" is first, the equal
  // "loop" is gone, and the count is 30 + 1 - 1 = 30.
  for (int i = 0; i < 30; ++i)
    FCore.Settings.RecentSearches << (i == 7 ? QString("loop") : QString("p%1").arg(i));

  ModalScript script({[](QWidget* w) {
    auto* d = qobject_cast<TfrmFindText*>(w);
    ASSERT_TRUE(d);
    d->cbSearchPhrase->setEditText("LOOP");
    d->rbBoth->setChecked(true);
    d->btnOK->click();
  }});
  Trigger("acnFindInFiles");
  auto* results = FFrame->findChild<TfrmSearchResults*>();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->windowTitle(), "Search Results...");
  EXPECT_EQ(results->ChildTitle(), "Search results");
  EXPECT_EQ(FFrame->mdiArea->currentSubWindow()->widget(), results);
  QStringList rows;
  // Each row is the quoted path, the line number counted from 1 in brackets, then the line's text.
  for (int i = 0; i < results->Results().rowCount(); ++i)
    rows << results->Results().index(i).data().toString();
  EXPECT_EQ(
      rows,
      QStringList({"\"" + Work("main.asm") + "\" (1): ; loop counter",
                   "\"" + Work("main.asm") + "\" (3): loop:", "\"" + Work("main.asm") + "\" (4): \tdjnz loop",
                   "\"" + Work("util.asm") + "\" (3): \tjr Loop"}));
  // The history: the phrase on top, the equal entry gone, thirty kept, and saved.
  EXPECT_EQ(FCore.Settings.RecentSearches.size(), 30);
  EXPECT_EQ(FCore.Settings.RecentSearches.first(), "LOOP");
  EXPECT_FALSE(FCore.Settings.RecentSearches.contains("loop"));
  // The list is written as lines ending in CR LF, newest first.
  EXPECT_TRUE(readFile(ProgramPath("Recent Search List.dat")).startsWith("LOOP\r\np0\r\n"));

  // A double-click opens the file at the hit's line, also after lines were put above it.
  const QModelIndex utilRow = results->Results().index(3);
  emit results->lstbxResults->doubleClicked(utilRow);
  TfrmEditChild* util = FFrame->FindEditor(Work("util.asm"));
  ASSERT_TRUE(util);
  EXPECT_EQ(FFrame->ActiveEditChild(), util);
  EXPECT_EQ(util->SelectedText(), "\tjr Loop");
  util->SynEdit->insertAt("; new\r\n; lines\r\n", 0, 0);
  FFrame->SubWindowOf(util)->showMinimized();
  FFrame->mdiArea->setActiveSubWindow(FFrame->SubWindowOf(main));
  emit results->lstbxResults->doubleClicked(utilRow);
  EXPECT_EQ(FFrame->ActiveEditChild(), util);
  EXPECT_FALSE(FFrame->SubWindowOf(util)->isMinimized());
  EXPECT_EQ(util->CaretLine(), 4);
  EXPECT_EQ(util->SelectedText(), "\tjr Loop");

  // A search without hits tells so and leaves the list as it was.
  ModalScript none({[](QWidget* w) {
    auto* d = qobject_cast<TfrmFindText*>(w);
    d->cbSearchPhrase->setEditText("nowhere");
    d->btnOK->click();
  }});
  Trigger("acnFindInFiles");
  EXPECT_EQ(none.Titles, QStringList({"Information"}));
  EXPECT_EQ(none.Texts, QStringList({"No mathes found for 'nowhere'..."}));
  EXPECT_EQ(results->Results().rowCount(), 4);
  EXPECT_EQ(results->Phrase(), "LOOP");

  // A hit whose file is gone.
  FFrame->mdiArea->closeAllSubWindows();
  results = nullptr;
  FCore.Project = TProject();
  writeFile(Work("gone.asm"), "\tdjnz loop\r\n");
  FCore.Project.AddProjectFile(Work("gone.asm"));
  ModalScript again({[](QWidget* w) {
    auto* d = qobject_cast<TfrmFindText*>(w);
    d->cbSearchPhrase->setEditText("loop");
    d->btnOK->click();
  }});
  Trigger("acnFindInFiles");
  results = FFrame->findChild<TfrmSearchResults*>();
  ASSERT_TRUE(results);
  // The file is removed only after the hit is listed, so the double-click meets a path that no
  // longer exists.
  QFile::remove(Work("gone.asm"));
  emit results->lstbxResults->doubleClicked(results->Results().index(0));
  EXPECT_EQ(again.Titles, QStringList({"Error"}));
  EXPECT_EQ(again.Texts, QStringList({"File '" + Work("gone.asm") + "' not found!"}));
}

}  // namespace

namespace {

TEST(FindAnimWindow, CancelStopsTheSearchItShows) {
  // Eight files of 8 MiB each, one "ld" per line, make a search long enough to be cancelled
  // midway.
  QTemporaryDir dir;
  QByteArray big;
  while (big.size() < 8 * 1024 * 1024) big += "\tld a,(ix+5)\r\n";
  QStringList files;
  for (int i = 0; i < 8; ++i) {
    files << dir.filePath(QString("f%1.asm").arg(i));
    writeFile(files.last(), big);
  }
  TFindInFiles search({"ld", false, false}, FindInFilesSources({}, files, TSearchWhere::ProjectFiles));
  TfrmFindAnim window("ld");
  EXPECT_EQ(window.windowTitle(), "Searching...");
  EXPECT_EQ(window.lblPhrase->text(), "ld");
  EXPECT_EQ(window.lblScanning->text(), "Scanning file...");
  // The click is queued with a zero delay, so it runs only once Run has started processing events.
  // Run then returns false, the search is finished and marked cancelled, and it has fewer hits
  // than the 8 × line-count total.
  QTimer::singleShot(0, window.btnCancel, &QPushButton::click);
  EXPECT_FALSE(window.Run(search));
  EXPECT_TRUE(search.Done());
  EXPECT_TRUE(search.Cancelled());
  EXPECT_LT(search.Hits().size(), size_t(8 * big.count('\n')));
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
