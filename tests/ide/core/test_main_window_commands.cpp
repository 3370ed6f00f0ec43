/*
 * Drives the main frame's commands through the MainCommandsTest fixture's frame FFrame, its Work
 * folder and its Trigger, Enabled, OpenMenu and MenuTexts helpers. The tests cover the reopen
 * menus, opening and Save As through file dialogs, and the close questions. They also cover the
 * enable rules and captions kept current by the update pass, menus, shortcuts and status hints,
 * templates, help, project save and reopen, compiling with the bundled assembler, and the tab
 * strip. MessageBoxAnswerer and FileDialogAnswerer objects must exist before the command that
 * shows a box or dialog. Other modal forms are handled by timers started before the trigger, since
 * the trigger blocks until they close.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "CoreFixture.h"
#include "FileDialogAnswerer.h"
#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "ide/build/BuildCommands.h"
#include "ide/build/FormCompile.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/FormMain.h"
#include "ide/core/FormTips.h"
#include "ide/core/HelpViewer.h"
#include "ide/core/MainActions.h"
#include "ide/core/SideBarMenu.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/EditorCommands.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/Project.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

TEST_F(MainCommandsTest, ReopenMenusNumberAcrossBothLists) {
  struct Case {
    int Projects, Files, Maximum;
    QStringList Expected;  // leading characters of each entry
  };
  // Projects are numbered first, each list is cut to the maximum, and file numbers continue after
  // the shown projects: 0 to 9, then A to Z. Example: 10 projects with a maximum of 8 show 0. to
  // 7., so the three files take 8., 9. and A.
  const Case cases[] = {
      {10, 3, 8, {"0.", "1.", "2.", "3.", "4.", "5.", "6.", "7.", "-", "8.", "9.", "A.", "-", "More..."}},
      {0, 2, 8, {"(No projects available)", "-", "1.", "2.", "-", "More..."}},
      {2, 0, 8, {"0.", "1.", "-", "(No files available)", "-", "More..."}},
      {0, 0, 8, {"(No projects available)", "-", "(No files available)"}},
      // 36 numbers at most: entries past "Z" are left out.
      {30, 30, 30, {}},
  };
  for (const Case& c : cases) {
    FCore.RecentProjects.clear();
    FCore.RecentFiles.clear();
    for (int i = 0; i < c.Projects; ++i) FCore.RecentProjects << QString("/p/project%1.cap").arg(i);
    for (int i = 0; i < c.Files; ++i) FCore.RecentFiles << QString("/f/file%1.asm").arg(i);
    FCore.Settings.MaxReopenFiles = c.Maximum;
    // Opening the File menu is what builds the Reopen submenu from the current lists.
    OpenMenu(FFrame->mnFile);
    const QStringList texts = MenuTexts(FFrame->mnReopen);
    // The 30/30/30 case: 30 projects take 0 to 9 and A to T, leaving U to Z for six files, so
    // file5 is the last one shown and gets Z.
    if (c.Expected.isEmpty()) {
      // Counts only numbered entries; separators, placeholders and More... fall outside the
      // pattern.
      EXPECT_EQ(texts.filter(QRegularExpression("^[0-9A-Z]\\. ")).size(), 36);
      EXPECT_TRUE(texts.contains("Z. /f/file5.asm"));
      continue;
    }
    ASSERT_EQ(texts.size(), c.Expected.size()) << texts.join(" | ").toStdString();
    for (int i = 0; i < texts.size(); ++i)
      EXPECT_TRUE(texts[i].startsWith(c.Expected[i])) << texts[i].toStdString();
  }
  // After the loop the menu still holds the last case's items.
  EXPECT_EQ(MenuTexts(FFrame->mnReopen)[0], "0. /p/project0.cap");
  EXPECT_FALSE(FFrame->mnReopen->actions()[0]->text().isEmpty());

  // One item array serves both menus: building the Open drop-down frees the File menu's.
  OpenMenu(FFrame->pmnOpen);
  EXPECT_TRUE(FFrame->mnReopen->actions().isEmpty());
  const QStringList open = MenuTexts(FFrame->pmnOpen);
  EXPECT_EQ(open.mid(0, 3), QStringList({"Open...", "Open Project...", "-"}));
  // Three fixed entries followed by exactly the shared reopen items.
  EXPECT_EQ(open.size(), 3 + FFrame->ReopenActions().size());
}

// A "&" in a path or a text shows as itself, not as the underline of the next letter.
TEST_F(MainCommandsTest, CaptionsShowAnAmpersandInANameAsItIs) {
  // What a menu shows: a single "&" marks the access key, "&&" is the character.
  auto shown = [](const QAction* a) {
    // Hides each && behind QChar(1) while lone & are removed, then turns the marker back into a
    // single &.
    return QString(a->text()).replace("&&", QString(QChar(1))).remove('&').replace(QChar(1), '&');
  };
  writeFile(Work("R&D.asm"), "\tnop\r\n");
  FCore.RecentProjects.clear();
  FCore.RecentFiles = QStringList({Work("R&D.asm")});
  OpenMenu(FFrame->mnFile);
  const QList<QAction*> items = FFrame->mnReopen->actions();
  // Five items: the empty-projects placeholder, a separator, the one file, a separator and
  // More....
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(shown(items[2]), "1. " + Work("R&D.asm"));
  // Triggering the item must open the file under its real name, with a single &.
  items[2]->trigger();
  TfrmEditChild* c = FFrame->ActiveEditChild();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Document().FileName(), Work("R&D.asm"));

  FFrame->UpdateActions();
  EXPECT_EQ(shown(FFrame->acnCompileFile), "Compile 'R&D.asm'...");
  c->SynEdit->setText("\tand a & b\r\n");
  c->SynEdit->setSelection(0, 5, 0, 10);
  FFrame->PrepareHelpOn();
  EXPECT_EQ(shown(FFrame->actnHelpOn), "Help on a & b");
}

TEST_F(MainCommandsTest, ReopenFileItemActivatesAnOpenWindowOrOpensTheFile) {
  writeFile(Work("a.asm"), "\tnop\r\n");
  writeFile(Work("b.asm"), "\tret\r\n");
  TfrmEditChild* a = FFrame->OpenFile(Work("a.asm"));
  FFrame->OpenFile(Work("b.asm"));
  // A minimized window checks that reopening also restores it, not only activates it.
  FFrame->mdiArea->subWindowList().first()->showMinimized();
  // The recent entry differs from the open file only in case.
  FCore.RecentFiles = {Work("A.ASM"), Work("b.asm")};
  FCore.RecentProjects.clear();
  OpenMenu(FFrame->mnFile);
  // Index 2 skips the empty-projects placeholder and its separator.
  QAction* item = FFrame->mnReopen->actions()[2];
  ASSERT_EQ(item->text(), "1. " + Work("A.ASM"));
  item->trigger();
  EXPECT_EQ(FFrame->EditChildren().size(), 2) << "compared case-insensitively, no second window";
  EXPECT_EQ(FFrame->ActiveEditChild(), a);
  EXPECT_FALSE(FFrame->SubWindowOf(a)->isMinimized());
}

TEST_F(MainCommandsTest, OpenWithOneProjectOpensItAndWithASourceOpensBothAsText) {
  writeFile(Work("game.cap"),
            "[KVN PROJECT]\r\n[PROJECT MANAGER]\r\n[TWL LIST]\r\n0\r\n0\r\n[TWL FORM]\r\n[CHILD FORMS]\r\n");
  writeFile(Work("main.asm"), "\tnop\r\n");
  QStringList projects;
  FFrame->OnOpenProject = [&](const QString& p) { projects << p; };
  {
    // A quoted list, as a multi-select dialog returns it. A lone project is handed to
    // OnOpenProject and opens no editor.
    FileDialogAnswerer answers({"\"game.cap\""});
    Trigger("acnOpen");
    ASSERT_EQ(answers.Titles.size(), 1);
    EXPECT_EQ(answers.Titles[0], "Open assembler file(s)...");
    // The dialog starts in the work folder.
    EXPECT_EQ(answers.Folders[0], FWork.path());
  }
  EXPECT_EQ(projects, QStringList({Work("game.cap")}));
  EXPECT_TRUE(FFrame->EditChildren().isEmpty());
  {
    // With a source beside it, the project file is opened as plain text too, and OnOpenProject is
    // not called again.
    FileDialogAnswerer answers({"\"game.cap\" \"main.asm\""});
    Trigger("acnOpen");
  }
  EXPECT_EQ(projects.size(), 1);
  ASSERT_EQ(FFrame->EditChildren().size(), 2);
  EXPECT_EQ(FFrame->EditChildren()[0]->Document().FileName(), Work("game.cap"));
  EXPECT_EQ(FFrame->EditChildren()[1]->Document().FileName(), Work("main.asm"));
}

TEST_F(MainCommandsTest, SaveAsProposesTheDefaultLocationForANameWithoutFolder) {
  TfrmEditChild* c = FFrame->NewDocument();
  ASSERT_EQ(c->Document().FileName(), "Untitled 1");
  c->SynEdit->append("\tnop\r\n");
  FileDialogAnswerer answers({"first.asm"});
  Trigger("acnSaveAs");
  ASSERT_EQ(answers.Titles.size(), 1);
  // The title names the current file, the proposal is its untitled name, and the dialog starts in
  // the default folder.
  EXPECT_EQ(answers.Titles[0], "Save Untitled 1 as...");
  EXPECT_EQ(answers.Folders[0], FWork.path());
  EXPECT_EQ(answers.Proposals[0], "Untitled 1");
  // A bare file name is placed in that default folder.
  EXPECT_EQ(c->Document().FileName(), Work("first.asm"));
  EXPECT_FALSE(c->Modified());
  EXPECT_EQ(readFile(Work("first.asm")), c->Document().RawText());
  EXPECT_EQ(FCore.RecentFiles, QStringList({Work("first.asm")}));
  // A name that already has a folder is proposed unchanged, whatever default folder is given.
  EXPECT_EQ(ProposedSaveName("/x/y.asm", "y.asm", "/d"), "/x/y.asm");
}

TEST_F(MainCommandsTest, CloseQuestionsNoThenYesCloseEditorsWithoutSavingAndKeepOtherWindows) {
  writeFile(Work("keep.asm"), "\tnop\r\n");
  TfrmEditChild* modified = FFrame->OpenFile(Work("keep.asm"));
  // Opening the same path again gives a second editor window; only the first one is modified.
  FFrame->OpenFile(Work("keep.asm"));
  modified->SynEdit->append("; changed");
  // A non-editor child, which the close commands must leave open.
  QMdiSubWindow* other = FFrame->mdiArea->addSubWindow(new QLabel("viewer"));
  other->show();
  {
    // Cancel, and No then No, leave everything open.
    MessageBoxAnswerer answers({QMessageBox::Cancel, QMessageBox::No, QMessageBox::No});
    // The first close-all takes Cancel. The second takes No and then No at the warning, so both
    // leave every window open.
    Trigger("acnCloseAll");
    Trigger("acnCloseAll");
    // Three boxes across the two attempts.
    EXPECT_EQ(answers.Texts.size(), 3);
    EXPECT_EQ(FFrame->EditChildren().size(), 2);
  }
  MessageBoxAnswerer answers({QMessageBox::No, QMessageBox::Yes});
  Trigger("acnCloseAll");
  ASSERT_EQ(answers.Texts.size(), 2);
  EXPECT_EQ(answers.Captions[0], "Confirmation");
  EXPECT_EQ(answers.Texts[0], "Save changes?");
  EXPECT_EQ(answers.Texts[1], "You are about to close all files WITHOUT saving *ANY* changes! Are you sure?");
  // The short wait lets the closes finish before the windows are counted.
  QTest::qWait(20);
  EXPECT_TRUE(FFrame->EditChildren().isEmpty());
  EXPECT_EQ(FFrame->mdiArea->subWindowList(), QList<QMdiSubWindow*>({other}));
  // No was answered, so the file keeps its original bytes.
  EXPECT_EQ(readFile(Work("keep.asm")), "\tnop\r\n");
}

TEST_F(MainCommandsTest, CloseQuestionYesSavesThenCloses) {
  writeFile(Work("s.asm"), "\tnop\r\n");
  TfrmEditChild* c = FFrame->OpenFile(Work("s.asm"));
  // Moves to the end first so the new line goes after the existing text.
  c->SynEdit->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  c->SynEdit->insert("\tret\r\n");
  MessageBoxAnswerer answers({QMessageBox::Yes});
  Trigger("actnCloseAllIP");
  QTest::qWait(20);
  EXPECT_TRUE(FFrame->EditChildren().isEmpty());
  // Yes saved before closing, so the file now holds both lines.
  EXPECT_EQ(readFile(Work("s.asm")), "\tnop\r\n\tret\r\n");
}

TEST_F(MainCommandsTest, EnableRulesAndCaptionsFollowTheWindows) {
  // With no child window, only New among these is enabled, and the captions show their
  // placeholders.
  EXPECT_TRUE(Enabled("acnNew"));
  EXPECT_FALSE(Enabled("acnSave"));
  EXPECT_FALSE(Enabled("acnSaveAs"));
  EXPECT_FALSE(Enabled("acnCloseAll"));
  EXPECT_FALSE(Enabled("actnCloseAllIP"));
  EXPECT_FALSE(Enabled("acnCompileFile"));
  EXPECT_FALSE(Enabled("actnMaximize"));
  EXPECT_FALSE(Enabled("acnLastCmpOut"));
  EXPECT_EQ(FFrame->acnCompileFile->text(), "(Can't compile this window)");
  EXPECT_EQ(FFrame->acnBuildProject->text(), "(No project available)");
  EXPECT_EQ(FFrame->actnControlChars->text(), "Control characters");
  EXPECT_EQ(FFrame->StatusPanels[4]->text(), "");

  writeFile(Work("e.asm"), "\tnop\r\n");
  TfrmEditChild* c = FFrame->OpenFile(Work("e.asm"));
  EXPECT_TRUE(Enabled("acnSaveAs"));
  EXPECT_FALSE(Enabled("acnSave"));
  EXPECT_FALSE(Enabled("acnSaveAll"));
  EXPECT_TRUE(Enabled("acnCloseAll"));
  EXPECT_TRUE(Enabled("actnMaximize"));
  EXPECT_FALSE(Enabled("actnNormalize"));
  EXPECT_FALSE(Enabled("actnUndo"));
  // Paste waits for text on the clipboard.
  QGuiApplication::clipboard()->clear();
  // Lets the clipboard change reach the frame before the enabled state is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Enabled("acnPaste"));
  QGuiApplication::clipboard()->setText("\tld a,1");
  QCoreApplication::processEvents();
  EXPECT_TRUE(Enabled("acnPaste"));
  EXPECT_EQ(FFrame->acnCompileFile->text(), "Compile 'e.asm'...");
  // The typing-mode panel shows Insert once an editor is active.
  EXPECT_EQ(FFrame->StatusPanels[4]->text(), "Insert");

  // Typing runs the update pass through the input events, without a direct call.
  c->SynEdit->setFocus();
  QTest::keyClick(c->SynEdit, Qt::Key_X);
  ASSERT_TRUE(WaitFor([&] { return FFrame->acnSave->isEnabled(); }));
  EXPECT_TRUE(FFrame->Action("actnUndo")->isEnabled());
  EXPECT_TRUE(FFrame->acnSaveAll->isEnabled());
  // The panel adds (Modified) once the document changes.
  EXPECT_EQ(FFrame->StatusPanels[4]->text(), "Insert (Modified)");
  c->SynEdit->selectAll(true);
  FFrame->UpdateActions();
  // With a selection the panel shows its size instead of the mode.
  EXPECT_TRUE(FFrame->StatusPanels[4]->text().startsWith("Selection size: "));
  EXPECT_TRUE(Enabled("actnDelete"));

  // The control-characters command flips all three and its caption.
  EXPECT_EQ(FFrame->actnControlChars->text(), "Show all control characters");
  Trigger("actnControlChars");
  EXPECT_TRUE(c->ShowSpaces() && c->ShowTabs() && c->ShowEOL());
  EXPECT_EQ(FFrame->actnControlChars->text(), "Hide all control characters");
  EXPECT_EQ(FFrame->actnControlChars->toolTip(), "Hide all control characters");
  // The single toggles follow, as the checked Show tabs command shows.
  EXPECT_TRUE(FFrame->Action("actnShowTabs")->isChecked());

  // A maximized child swaps which of the two window-state commands is enabled.
  FFrame->SubWindowOf(c)->showMaximized();
  EXPECT_FALSE(Enabled("actnMaximize"));
  EXPECT_TRUE(Enabled("actnNormalize"));

  // Projects: the build caption follows the file list and its build flags.
  FCore.Project.AddProjectFile(Work("e.asm"));
  // After the file is added, the update pass names the default Project 1 in the build caption.
  FFrame->UpdateActions();
  EXPECT_EQ(FFrame->acnBuildProject->text(), "Build 'Project 1'...");
  EXPECT_TRUE(Enabled("acnSaveProjectAs"));
  // Keeps the source, sets e.bin as destination and passes false; the only entry then leaves
  // nothing to compile and the command is disabled.
  FCore.Project.ChangeProjectFile(Work("e.asm"), Work("e.asm"), Work("e.bin"), false);
  FFrame->UpdateActions();
  EXPECT_EQ(FFrame->acnBuildProject->text(), "Can't Build 'Project 1' (No files to compile!)");
  EXPECT_FALSE(FFrame->acnBuildProject->isEnabled());

  // Cleared first so closing asks no question.
  c->SetModified(false);
  FFrame->mdiArea->closeAllSubWindows();
  QTest::qWait(20);
  EXPECT_FALSE(Enabled("acnSaveAs"));
  EXPECT_FALSE(Enabled("acnCloseAll"));
  EXPECT_TRUE(Enabled("actnCloseAllIP")) << "the project still has files";
  // The caption returns to its neutral text once no editor is active.
  EXPECT_EQ(FFrame->actnControlChars->text(), "Control characters");
}

TEST_F(MainCommandsTest, MenusToolbarsAndHintsAreInPlace) {
  QStringList titles;
  for (QAction* a : FFrame->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "Search", "&Project", "&Templates", "&Extra",
                                 "&Plug-Ins", "&Window", "&Help"}));
  // The File menu starts with a separator, and & marks the access keys exactly as they stand in
  // the captions.
  EXPECT_EQ(MenuTexts(FFrame->mnFile), QStringList({"-",
                                                    "New document",
                                                    "New document (and add to project)",
                                                    "-",
                                                    "Open...",
                                                    "Open Project...",
                                                    "&Reopen",
                                                    "-",
                                                    "Save",
                                                    "Save &As...",
                                                    "Save Project As...",
                                                    "Save all",
                                                    "-",
                                                    "&Print...",
                                                    "-",
                                                    "Close",
                                                    "Close all open files",
                                                    "Close all (including project)...",
                                                    "-",
                                                    "E&xit"}));
  EXPECT_EQ(FFrame->Action("acnOpen")->toolTip(), "Open");
  EXPECT_EQ(FFrame->Action("acnOpen")->statusTip(), "Open a file");
  EXPECT_EQ(FFrame->Action("acnBuildProject")->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(FFrame->Action("acnCompileFile")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
  EXPECT_EQ(FFrame->Action("actnNormalize")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Equal));
  EXPECT_EQ(FFrame->Action("acnReturn")->toolTip(),
            "Returns to the last cursor position after you've clicked a label...");

  // Tool button for an action on a toolbar, or null when the action has no button there.
  auto button = [&](QToolBar* bar, const char* action) {
    return qobject_cast<QToolButton*>(bar->widgetForAction(FFrame->Action(action)));
  };
  ASSERT_TRUE(button(FFrame->tlbrStandard, "acnNew"));
  // Drop-down menus attached to the toolbar buttons.
  EXPECT_EQ(button(FFrame->tlbrStandard, "acnNew")->menu(), FFrame->pmnNew);
  EXPECT_EQ(button(FFrame->tlbrStandard, "acnOpen")->menu(), FFrame->pmnOpen);
  EXPECT_EQ(button(FFrame->tlbrEdit, "actnControlChars")->menu(), FFrame->pmnControlChars);
  EXPECT_EQ(FFrame->tlbrWindow->actions().size(), 6);

  // The toolbar commands are checked while their toolbar shows.
  QAction* edit = FFrame->Action("acntlbrEdit");
  EXPECT_TRUE(edit->isChecked());
  edit->trigger();
  // Toggling hides the toolbar and unchecks the command; a second trigger brings it back.
  EXPECT_FALSE(FFrame->tlbrEdit->isVisible());
  EXPECT_FALSE(edit->isChecked());
  edit->trigger();
  EXPECT_TRUE(FFrame->tlbrEdit->isVisible());

  // Hint mode: the long hint replaces the panels until it goes away.
  QStatusTipEvent tip(FFrame->Action("acnSaveAll")->statusTip());
  QApplication::sendEvent(FFrame.get(), &tip);
  // The action's status tip is sent as an event, as a hovered item would send it.
  EXPECT_EQ(FFrame->statusBar()->currentMessage(), "Save all files in the project and the project...");
  EXPECT_FALSE(FFrame->StatusPanels[4]->isVisible());
  // An empty tip is what ends hint mode and brings the panels back.
  QStatusTipEvent gone{QString()};
  QApplication::sendEvent(FFrame.get(), &gone);
  EXPECT_TRUE(FFrame->StatusPanels[4]->isVisible());
}

TEST_F(MainCommandsTest, TemplatesMenuInsertsTheChosenTemplate) {
  // Clears the shared template list so the first open shows the placeholder.
  FCore.Templates.Clear();
  OpenMenu(FFrame->mnTemplates);
  // The first two menu items are fixed; templates follow from the third.
  EXPECT_EQ(MenuTexts(FFrame->mnTemplates).mid(2), QStringList({"(No templates available)"}));
  // The | in the body marks the caret position and is dropped on insert.
  FCore.Templates.AddTemplate("loop", "a counted loop", "\tld b,|10\r\nlp:\tdjnz lp");
  TfrmEditChild* c = FFrame->NewDocument();
  c->SynEdit->clear();
  OpenMenu(FFrame->mnTemplates);
  const QList<QAction*> items = FFrame->mnTemplates->actions().mid(2);
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), "(loop)\ta counted loop");
  items[0]->trigger();
  EXPECT_EQ(c->Document().Text(), "\tld b,10\r\nlp:\tdjnz lp");
  int line = -1, col = -1;
  c->SynEdit->getCursorPosition(&line, &col);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(col, 6);
  // Cleared again so later tests start without it.
  FCore.Templates.Clear();
}

TEST_F(MainCommandsTest, HelpOnTakesTheSelectionOrTheWordAtTheCaret) {
  // HelpOnKeyword takes the word from inside the quotes of a Help on caption; the placeholder
  // caption gives an empty keyword.
  EXPECT_EQ(HelpOnKeyword("Help on 'ld'"), "ld");
  EXPECT_EQ(HelpOnKeyword("Help on (no text found at cursor)"), "");
  FFrame->PrepareHelpOn();
  EXPECT_EQ(FFrame->actnHelpOn->text(), "Help on (no source file active)");
  EXPECT_FALSE(FFrame->actnHelpOn->isEnabled());
  TfrmEditChild* c = FFrame->NewDocument();
  c->SynEdit->setText("\tcall\tCHPUT,x\r\n\r\n");
  // Index 8 lies inside CHPUT, and the comma ends the word, so the caption names only CHPUT.
  c->SynEdit->setCursorPosition(0, 8);
  FFrame->PrepareHelpOn();
  EXPECT_EQ(FFrame->actnHelpOn->text(), "Help on 'CHPUT'");
  // An empty line has no word under the caret.
  c->SynEdit->setCursorPosition(1, 0);
  FFrame->PrepareHelpOn();
  EXPECT_EQ(FFrame->actnHelpOn->text(), "Help on (no text found at cursor)");
  // A selection wins over the word at the caret and is shown without quotes.
  c->SynEdit->setSelection(0, 1, 0, 5);
  FFrame->PrepareHelpOn();
  EXPECT_EQ(FFrame->actnHelpOn->text(), "Help on call");
}

TEST_F(MainCommandsTest, HelpWindowShowsContentsIndexAndKeywords) {
  // The collection the build made beside the programs.
  const QString built = testsupport::binDir() + "/help";
  // ASSERT, because everything after this needs the help collection the build made.
  ASSERT_TRUE(QFileInfo(built + "/korvane.qhc").isFile());
  // Copied into the program folder's help directory so the help command finds it there.
  QDir().mkpath(ProgramPath("help"));
  for (const QString& f : {QString("korvane.qhc"), QString("korvane.qch")})
    ASSERT_TRUE(QFile::copy(built + "/" + f, ProgramPath("help/" + f)));

  Trigger("H1");
  TfrmHelp* help = FFrame->HelpWindow();
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->isVisible());
  // Contents opens on the index page.
  EXPECT_TRUE(help->CurrentPage().toString().endsWith("/index.html"));
  EXPECT_TRUE(help->brwsrPage->toPlainText().contains("Getting started with Korvane"));

  TfrmEditChild* c = FFrame->NewDocument();
  c->SynEdit->setText("\tcall\tCHPUT\r\n\t.org $8000\r\n");
  c->SynEdit->setCursorPosition(1, 3);
  Trigger("actnHelpOn");
  // Help on switches to the Index tab, filters it by the word with its dot, and shows the matching
  // page.
  EXPECT_EQ(help->tabsNavigation->currentIndex(), 1);
  EXPECT_EQ(help->edtIndexFilter->text(), ".org");
  EXPECT_TRUE(help->CurrentPage().toString().endsWith("/building.html"));
}

TEST_F(MainCommandsTest, AboutShowsTheVersionModally) {
  QString version;
  // The modal dialog blocks Trigger, so the check and close are queued before it and run from the
  // dialog's own loop.
  QTimer::singleShot(50, [&] {
    auto* about = QApplication::activeModalWidget();
    ASSERT_TRUE(about);
    version = about->findChild<QLabel*>("lblVersion")->text();
    about->close();
  });
  Trigger("acnHelpAbout");
  // Read after Trigger returns, once the dialog has closed.
  EXPECT_EQ(version, "Version 1.5");
}

TEST_F(MainCommandsTest, MacrosEntryOpensTheLibraryOnce) {
  QDir().mkpath(ProgramPath("Projects"));
  // The library file lives in the Projects folder under the program folder, and its name has an
  // apostrophe.
  writeFile(ProgramPath("Projects/Macro's.asm"), "; macros\r\n");
  Trigger("MACROSASM1");
  // A new document in between makes the library inactive, so the second trigger must activate it,
  // not open it again.
  FFrame->NewDocument();
  Trigger("MACROSASM1");
  ASSERT_EQ(FFrame->EditChildren().size(), 2);
  EXPECT_EQ(FFrame->ActiveEditChild()->Document().FileName(), ProgramPath("Projects/Macro's.asm"));
}

// A new project with two sources, built with F9 by the bundled assembler.
TEST_F(MainCommandsTest, BuildWithF9AssemblesTheProjectAndCopiesTheBinaries) {
  // Uses the bundled assembler built beside the tests.
  FCore.Settings.TASMLocation = testsupport::binPath("tasm");
  // No header, so the sources hold only the lines set below.
  FCore.Settings.AutoInsertDefaultHeader = false;
  ASSERT_TRUE(QFileInfo(FCore.Settings.TASMLocation).isFile());
  TfrmEditChild* one = FFrame->NewDocument();
  // The first untitled window becomes project entry 0.
  Trigger("acnAddCurrentToProject");
  one->SynEdit->setText("\t.org $4000\r\n\tld a,1\r\n\tret\r\n\t.end\r\n");
  // New-and-add creates the second entry and activates its window.
  Trigger("acnNewAndAdd");
  TfrmEditChild* two = FFrame->ActiveEditChild();
  two->SynEdit->setText("\t.org $8000\r\n\tld hl,$1234\r\n\t.end\r\n");
  ASSERT_EQ(FCore.Project.Count(), 2);
  FFrame->UpdateActions();
  EXPECT_EQ(FFrame->acnBuildProject->text(), "Build 'Project 1'...");

  // F9 saves both windows and the project (each asks for its name), then builds.
  FileDialogAnswerer answers({"one.asm", "two.asm", "game.cap"});
  two->SynEdit->setFocus();
  // F9 pressed inside the editor must reach the frame's build command.
  QTest::keyClick(two->SynEdit, Qt::Key_F9);
  // The build finishes after the key click returns, so the test polls the status message with a
  // longer limit.
  ASSERT_TRUE(
      WaitFor([&] { return FFrame->statusBar()->currentMessage() == "Compilation successful!"; }, 20000));
  // The answers were used in the same order as these titles.
  EXPECT_EQ(answers.Titles,
            QStringList({"Save Untitled 1 as...", "Save Untitled 2 as...", "Save project as..."}));
  // CaptionColor holds 0x008000 after success and 0x0000FF after errors, the two values the later
  // waits check.
  EXPECT_EQ(FFrame->CaptionColor, 0x008000u);
  EXPECT_TRUE(FFrame->lblCaptionColor->isVisible());

  const TProject& project = FCore.Project;
  EXPECT_EQ(project.FileName, Work("game.cap"));
  EXPECT_EQ(project.Files[0].Source, Work("one.asm"));
  // Each source's binary lands beside it under its name with .bin.
  EXPECT_EQ(readFile(Work("one.bin")), QByteArray("\x3e\x01\xc9", 3));
  EXPECT_EQ(readFile(Work("two.bin")), QByteArray("\x21\x34\x12", 3));
  // No object file is expected to remain after the build.
  EXPECT_FALSE(QFileInfo::exists(Work("one.obj")));
  EXPECT_TRUE(QFileInfo(Work("game.cap")).isFile());
  // One output entry per compiled file.
  EXPECT_EQ(FCore.CompilerOutput.Count(), 2);
  // acnViewErrors may still be unbuilt; then only its absence is checked.
  EXPECT_TRUE(Enabled("acnViewErrors") || !FFrame->Actions().Available("acnViewErrors"));

  // A destination in a folder that does not exist yet; an error turns the caption red.
  FCore.Project.ChangeProjectFile(Work("one.asm"), Work("one.asm"), Work("out/deep/one.rom"), true);
  // A missing operand gives the second file an error.
  two->SynEdit->setText("\tld hl,\r\n");
  FFrame->activateWindow();
  // Key clicks go to the active window, so the frame must be active before F9.
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == FFrame.get(); }));
  // Two files with errors keep the compile window open until OK is pressed.
  bool waitedForOk = false;
  // Polls for the modal compile window. Once it is idle with its button reading &OK, it presses
  // it, since that modal loop ends only on OK.
  QTimer okPresser;
  QObject::connect(&okPresser, &QTimer::timeout, [&] {
    auto* compile = qobject_cast<TfrmCompile*>(QApplication::activeModalWidget());
    if (compile && !compile->Busy() && compile->btnCancel->text() == "&OK") {
      waitedForOk = true;
      compile->btnCancel->click();
    }
  });
  okPresser.start(50);
  QTest::keyClick(two->SynEdit, Qt::Key_F9);
  // Waits for the error value of CaptionColor.
  ASSERT_TRUE(WaitFor([&] { return FFrame->CaptionColor == 0x0000FFu; }, 20000));
  EXPECT_TRUE(waitedForOk);
  EXPECT_EQ(FFrame->statusBar()->currentMessage(), "There were errors during compile process...");
  // The first file still built, and its ROM was copied into the newly made folders despite the
  // second file's errors.
  EXPECT_EQ(readFile(Work("out/deep/one.rom")), QByteArray("\x3e\x01\xc9", 3));
}

TEST_F(MainCommandsTest, KeysReachTheirCommandsFromInsideAnEditor) {
  writeFile(Work("k.asm"), "\tnop\r\n");
  TfrmEditChild* c = FFrame->OpenFile(Work("k.asm"));
  // A second window on the same file; the keys go to whichever one is active.
  FFrame->OpenFile(Work("k.asm"));
  c = FFrame->ActiveEditChild();
  c->SynEdit->setFocus();
  QCoreApplication::processEvents();
  // Alt+F is "Arrange to fit" while a child is open, not the File menu's mnemonic.
  QSignalSpy arrange(FFrame->Action("acnWindowArrangeToFit"), &QAction::triggered);
  // Without the command, Alt+F would open the File menu by its mnemonic; the text check shows no
  // letter was typed either.
  QTest::keyClick(c->SynEdit, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(arrange.count(), 1);
  EXPECT_EQ(c->Document().Text(), "\tnop\r\n");
  QSignalSpy maximize(FFrame->Action("actnMaximize"), &QAction::triggered);
  // Ctrl+Up maximizes the active child.
  QTest::keyClick(c->SynEdit, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(maximize.count(), 1);
  EXPECT_TRUE(FFrame->SubWindowOf(c)->isMaximized());
  // Ctrl+F4 closes the active window, so one of the two remains after the short wait.
  QTest::keyClick(c->SynEdit, Qt::Key_F4, Qt::ControlModifier);
  QTest::qWait(20);
  EXPECT_EQ(FFrame->EditChildren().size(), 1);
}

// The keys as the menus name them, every command and menu item that has one.
TEST_F(MainCommandsTest, MenusNameEveryKeyTheUsualWay) {
  // Shortcuts in portable form, the way the menus print them.
  const std::pair<const char*, const char*> keys[] = {
      {"acnNew", "Ctrl+N"},
      {"acnNewAndAdd", "Ctrl+Shift+N"},
      {"acnOpen", "Ctrl+O"},
      {"acnSave", "Ctrl+S"},
      {"acnPrint", "Ctrl+P"},
      {"acnClose", "Ctrl+F4"},
      {"acnCloseAll", "Ctrl+F12"},
      {"actnCloseAllIP", "Ctrl+Shift+F12"},
      {"actnUndo", "Ctrl+Z"},
      {"actnRedo", "Ctrl+Shift+Z"},
      {"acnCut", "Ctrl+X"},
      {"acnCopy", "Ctrl+C"},
      {"acnPaste", "Ctrl+V"},
      {"acnReturn", "Alt+Backspace"},
      {"acntlbrStandard", "Ctrl+Alt+S"},
      {"acntlbrEdit", "Ctrl+Alt+E"},
      {"acntlbrWindow", "Ctrl+Alt+W"},
      {"acnShowProjectManager", "F11"},
      {"acnLastCmpOut", "Ctrl+F3"},
      {"acnViewErrors", "F10"},
      {"acnViewListFile", "Ctrl+Shift+L"},
      {"actnControlChars", "Ctrl+Alt+C"},
      {"actnShowSpaces", "Ctrl+1"},
      {"actnShowTabs", "Ctrl+2"},
      {"actnShowEOL", "Ctrl+3"},
      {"acnFind", "Ctrl+F"},
      {"acnFindNext", "F3"},
      {"acnFindPrev", "Shift+F3"},
      {"acnReplace", "Ctrl+R"},
      {"acnIncrementalSearch", "Ctrl+E"},
      {"acnFindInFiles", "Ctrl+Shift+F"},
      {"acnFindLine", "Alt+G"},
      {"acnAddToProject", "Ctrl+Shift+Enter"},
      {"acnAddCurrentToProject", "Ctrl+F1"},
      {"acnRemoveFromProject", "Ctrl+F2"},
      {"acnCompileFile", "Ctrl+F9"},
      {"acnBuildProject", "F9"},
      {"acnWindowArrangeToFit", "Alt+F"},
      {"actnMaximize", "Ctrl+Up"},
      {"actnMinimize", "Ctrl+Down"},
      {"actnNormalize", "Ctrl+="},
      {"actnHelpOn", "F1"},
      {"mntmEditTemplates", "Ctrl+Shift+E"},
      {"mntmHexEdit", "Ctrl+F7"},
      {"mntmSpriteEdit", "Ctrl+F8"},
      {"mntmIMGView", "Ctrl+F10"},
      {"mnShowTWL", "Shift+F11"},
      {"mnSettings", "Alt+S"},
      {"mntmNextWindow", "Ctrl+Tab"},
      {"mntmPreviousWindow", "Ctrl+Shift+Tab"},
      {"H1", "Shift+F1"},
      {"mntmIndex", "Ctrl+F1"},
  };
  for (const auto& [name, key] : keys)
    EXPECT_EQ(FFrame->Action(name)->shortcut().toString(QKeySequence::PortableText), key) << name;

  // "Enter" is the main Enter key, which arrives as Return; the keypad's works as well.
  QAction* add = FFrame->Action("acnAddToProject");
  // Disconnects the frame's own slots, so the presses can be counted without adding anything to
  // the project.
  QObject::disconnect(add, &QAction::triggered, FFrame.get(), nullptr);
  QSignalSpy added(add, &QAction::triggered);
  writeFile(Work("r.asm"), "\tnop\r\n");
  TfrmEditChild* c = FFrame->OpenFile(Work("r.asm"));
  c->SynEdit->setFocus();
  QCoreApplication::processEvents();
  // The main Return key and the keypad Enter (with the keypad modifier) must both trigger
  // Ctrl+Shift+Enter.
  QTest::keyClick(c->SynEdit, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(c->SynEdit, Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
  EXPECT_EQ(added.count(), 2);
  // Neither press inserted a line break.
  EXPECT_EQ(c->Document().Text(), "\tnop\r\n");
}

TEST_F(MainCommandsTest, TipsDialogKeepsItsStartupChoice) {
  FCore.Settings.ShowTipsOnStartup = true;
  QString title, header;
  int first = -1, wrapped = -1;
  // The tips dialog is modal, so its inspection is queued before the trigger and runs inside its
  // loop.
  QTimer::singleShot(50, [&] {
    auto* tips = qobject_cast<TfrmTips*>(QApplication::activeModalWidget());
    ASSERT_TRUE(tips);
    title = tips->windowTitle();
    header = tips->lblHeader->text();
    EXPECT_EQ(TfrmTips::Tips().size(), 18);
    // Shows the last of the 18 tips; Next then wraps to tip 0.
    tips->ShowTip(17);
    first = tips->CurrentTip();
    tips->btnNext->click();
    wrapped = tips->CurrentTip();
    // Unchecking the box must reach ShowTipsOnStartup once the dialog closes.
    tips->chkbxShowOnStartup->setChecked(false);
    tips->btnClose->click();
  });
  Trigger("mntmDidUKnow");
  EXPECT_EQ(title, "Tips & Tricks");
  EXPECT_EQ(header, "Did you know...");
  EXPECT_EQ(first, 17);
  EXPECT_EQ(wrapped, 0);
  EXPECT_FALSE(FCore.Settings.ShowTipsOnStartup);
}

TEST_F(MainCommandsTest, ProjectRoundTripRestoresTheEditorWindows) {
  writeFile(Work("a.asm"), "\tld a,1\r\n\tret\r\n");
  writeFile(Work("b.asm"), "\tnop\n\tret\n");  // LF line ends
  TfrmEditChild* a = FFrame->OpenFile(Work("a.asm"));
  TfrmEditChild* b = FFrame->OpenFile(Work("b.asm"));
  FCore.Project.AddProjectFile(Work("a.asm"));
  FCore.Project.AddProjectFile(Work("b.asm"));
  a->SynEdit->setSelection(1, 1, 1, 4);  // "ret" on the second line
  b->SynEdit->setSelection(1, 1, 1, 4);
  // This geometry of a's window is checked again after the reopen.
  FFrame->SubWindowOf(a)->setGeometry(10, 20, 300, 200);
  FFrame->mdiArea->setActiveSubWindow(FFrame->SubWindowOf(b));
  {
    FileDialogAnswerer answers({"game.cap"});
    Trigger("acnSaveProjectAs");
    EXPECT_EQ(answers.Titles, QStringList({"Save project as..."}));
  }
  EXPECT_EQ(FCore.RecentProjects.value(0), Work("game.cap"));
  EXPECT_FALSE(FCore.Project.Modified);
  // The file keeps a selection as a character index with every line break counted as two,
  // whatever line ends the source has: "ret" of b.asm starts at character 8.
  const QStringList cap = QString::fromUtf8(readFile(Work("game.cap"))).split("\r\n");
  // Searches only after the child-forms header, so an earlier project-file entry for b.asm is not
  // matched.
  const qsizetype bLine = cap.indexOf(QRegularExpression(".*b\\.asm$"), cap.indexOf("[CHILD FORMS]"));
  ASSERT_GE(bLine, 0);
  // The selection start and length sit six and seven lines below the name line.
  EXPECT_EQ(cap.mid(bLine + 6, 2), QStringList({"8", "3"}));

  // Close-all including the project leaves no windows and an empty project.
  Trigger("actnCloseAllIP");
  QTest::qWait(20);
  EXPECT_TRUE(FFrame->EditChildren().isEmpty());
  EXPECT_EQ(FCore.Project.Count(), 0);

  const QStringList recentBefore = FCore.RecentFiles;
  {
    FileDialogAnswerer answers({"game.cap"});
    Trigger("acnOpenProject");
    EXPECT_EQ(answers.Titles, QStringList({"Open project..."}));
  }
  ASSERT_EQ(FCore.Project.Count(), 2);
  EXPECT_EQ(FCore.Project.FileName, Work("game.cap"));
  ASSERT_EQ(FFrame->EditChildren().size(), 2);
  TfrmEditChild* restored = nullptr;
  for (TfrmEditChild* c : FFrame->EditChildren())
    if (c->Document().FileName() == Work("a.asm")) restored = c;
  ASSERT_TRUE(restored);
  // a.asm, with CRLF line ends, gets its selection back on ret.
  EXPECT_EQ(restored->SynEdit->selectedText(), "ret");
  for (TfrmEditChild* c : FFrame->EditChildren())
    if (c->Document().FileName() == Work("b.asm")) EXPECT_EQ(c->SynEdit->selectedText(), "ret");
  EXPECT_EQ(FFrame->SubWindowOf(restored)->geometry(), QRect(10, 20, 300, 200));
  EXPECT_EQ(FCore.RecentFiles, recentBefore) << "opening a project's windows notes no files";
}

namespace {
// Viewport point in the middle of the character at line/index of an editor.
QPoint CharPoint(QsciScintilla* e, int line, int index) {
  // Takes the midpoint between this character's x and the next one's, plus one pixel, and goes
  // four pixels below the line's top so the point falls on the glyph.
  const long pos = e->positionFromLineIndex(line, index);
  const int x = int(e->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
  const int x2 = int(e->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos + 1));
  const int y = int(e->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
  return {(x + x2) / 2 + 1, y + 4};
}
}  // namespace

TEST_F(MainCommandsTest, StatusBarShowsTheActiveEditorsPositionAndTypingMode) {
  writeFile(Work("a.asm"), "\tld a,1\r\n");
  writeFile(Work("b.asm"), "lp:\tdjnz lp\r\n");
  TfrmEditChild* a = FFrame->OpenFile(Work("a.asm"));
  TfrmEditChild* b = FFrame->OpenFile(Work("b.asm"));
  QCoreApplication::processEvents();
  // Panel 0 shows column, then line, for the active editor, which is b.asm, the last one opened.
  EXPECT_EQ(FFrame->StatusPanels[0]->text(), "Position: 1, 1\t\t(108)");
  EXPECT_EQ(FFrame->StatusPanels[4]->text(), "Insert");
  b->SynEdit->setFocus();
  QTest::keyClick(b->SynEdit, Qt::Key_End);
  EXPECT_EQ(FFrame->StatusPanels[0]->text(), "Position: 12, 1\t\t(13)");
  // Insert toggles the typing mode shown in the last panel.
  QTest::keyClick(b->SynEdit, Qt::Key_Insert);
  // Polled, since the mode panel changes on a later update.
  EXPECT_TRUE(WaitFor([&] { return FFrame->StatusPanels[4]->text() == "Overwrite"; }));
  // A compile result gives way to the panels when the caret moves.
  FFrame->ShowSimpleStatus("Compilation successful!", true, 0x008000, 10);
  QTest::keyClick(b->SynEdit, Qt::Key_Home);
  EXPECT_TRUE(FFrame->statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(FFrame->StatusPanels[0]->text(), "Position: 1, 1\t\t(108)");
  // The other editor, activated, shows its own caret and mode at once.
  FFrame->mdiArea->setActiveSubWindow(FFrame->SubWindowOf(a));
  // Activating the other child updates both panels for a.asm without a key press.
  EXPECT_TRUE(WaitFor([&] { return FFrame->StatusPanels[0]->text() == "Position: 1, 1\t\t(9)"; }));
  EXPECT_TRUE(WaitFor([&] { return FFrame->StatusPanels[4]->text() == "Insert"; }));
}

TEST_F(MainCommandsTest, ControlCharacterCommandsActOnTheActiveEditor) {
  TfrmEditChild* one = FFrame->NewDocument();
  TfrmEditChild* two = FFrame->NewDocument();
  // Only the tab display is turned on, for the active second document.
  Trigger("actnShowTabs");
  EXPECT_TRUE(two->ShowTabs());
  EXPECT_FALSE(two->ShowSpaces() || two->ShowEOL());
  FFrame->UpdateActions();
  EXPECT_TRUE(FFrame->Action("actnShowTabs")->isChecked());
  // The checked states follow the active editor.
  FFrame->mdiArea->setActiveSubWindow(FFrame->SubWindowOf(one));
  FFrame->UpdateActions();
  EXPECT_FALSE(FFrame->Action("actnShowTabs")->isChecked());
  Trigger("actnControlChars");
  EXPECT_TRUE(one->ShowSpaces() && one->ShowTabs() && one->ShowEOL());
  EXPECT_TRUE(one->SynEdit->eolVisibility());
  EXPECT_TRUE(FFrame->Action("actnShowEOL")->isChecked());
  EXPECT_EQ(FFrame->actnControlChars->text(), ControlCharsCaption(1));
  // Turning EOL off leaves a mixed state. The next control-chars command turns all three on again,
  // and the one after that turns all off.
  Trigger("actnShowEOL");
  EXPECT_FALSE(one->ShowEOL());
  EXPECT_FALSE(one->SynEdit->eolVisibility());
  Trigger("actnControlChars");
  EXPECT_TRUE(one->ShowEOL());
  Trigger("actnControlChars");
  EXPECT_FALSE(one->AnyControlCharsShown());
  // The other document keeps its own tabs setting throughout.
  EXPECT_TRUE(two->ShowTabs());
}

TEST_F(MainCommandsTest, ReturnToLastPositionFollowsTheEditorsLabelJump) {
  writeFile(Work("j.asm"), "start:\tnop\r\n\tnop\r\n\tnop\r\n\tjr start\r\n");
  TfrmEditChild* c = FFrame->OpenFile(Work("j.asm"));
  QsciScintilla* e = c->SynEdit;
  QTest::qWait(20);
  // Nothing to return to before any jump.
  EXPECT_FALSE(Enabled("acnReturn"));
  // The frame's commands are in the editor's pop-up menu.
  EXPECT_EQ(c->FrameActions().ArrangeToFit, FFrame->Action("acnWindowArrangeToFit"));
  EXPECT_EQ(c->FrameActions().Save, FFrame->acnSave);
  EXPECT_EQ(c->FrameActions().Compile, FFrame->acnCompileFile);
  EXPECT_EQ(c->FrameActions().ReturnToLastPosition, FFrame->Action("acnReturn"));
  // A mouse context-menu event on the viewport makes the editor pop up its menu, whose items are
  // read before it is hidden.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 20), e->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(e->viewport(), &menuEvent);
  const QList<QAction*> items = c->pmnuEditor->actions();
  c->pmnuEditor->hide();
  for (const char* name : {"acnWindowArrangeToFit", "acnSave", "acnCompileFile", "acnReturn"})
    EXPECT_TRUE(items.contains(FFrame->Action(name))) << name;

  // Ctrl+click on the label jumps; the command comes alive by itself (no update forced).
  FFrame->tmrUpdate->stop();
  const QPoint p = CharPoint(e, 3, 6);
  // Two moves so the editor sees the pointer arrive on the label, followed by a tooltip event at
  // the same point.
  QTest::mouseMove(e->viewport(), p + QPoint(1, 0));
  QTest::mouseMove(e->viewport(), p);
  QHelpEvent help(QEvent::ToolTip, p, e->viewport()->mapToGlobal(p));
  QApplication::sendEvent(e->viewport(), &help);
  QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
  ASSERT_EQ(c->CaretLine(), 0);
  EXPECT_TRUE(WaitFor([&] { return FFrame->Action("acnReturn")->isEnabled(); }));
  FFrame->Action("acnReturn")->trigger();
  EXPECT_EQ(c->CaretLine(), 3);
  // From the menu as often as wanted: the position stays set.
  e->setCursorPosition(1, 0);
  FFrame->Action("acnReturn")->trigger();
  EXPECT_EQ(c->CaretLine(), 3);
}

TEST_F(MainCommandsTest, ProgrammaticTextChangesKeepTheEnableRulesCurrent) {
  TfrmEditChild* c = FFrame->NewDocument();
  c->SetModified(false);
  FFrame->UpdateActions();
  ASSERT_FALSE(FFrame->acnSave->isEnabled());
  // With the timer stopped, only the text-change path can enable Save and Undo.
  FFrame->tmrUpdate->stop();
  // A program call, not a key, so no input event drives the update.
  c->SynEdit->insert("\tnop\r\n");
  EXPECT_TRUE(
      WaitFor([&] { return FFrame->acnSave->isEnabled() && FFrame->Action("actnUndo")->isEnabled(); }));
}

TEST_F(MainCommandsTest, CompileFillsTheErrorPaneOfTheFilesWindowsAndANewCompileHidesIt) {
  FCore.Settings.TASMLocation = testsupport::binPath("tasm");
  writeFile(Work("bad.asm"), "\t.org $4000\r\n\tld hl,\r\n\t.end\r\n");
  writeFile(Work("other.asm"), "\tnop\r\n");
  TfrmEditChild* other = FFrame->OpenFile(Work("other.asm"));
  // The other window's pane is opened first so the test can see the compile hide it.
  other->ToggleErrorPane();
  ASSERT_TRUE(other->ErrorPaneVisible());
  TfrmEditChild* bad = FFrame->OpenFile(Work("bad.asm"));
  ASSERT_FALSE(bad->ErrorPaneVisible());
  QTimer okPresser;
  // Presses OK once the compile window is idle and waiting on it.
  QObject::connect(&okPresser, &QTimer::timeout, [&] {
    auto* compile = qobject_cast<TfrmCompile*>(QApplication::activeModalWidget());
    if (compile && !compile->Busy() && compile->btnCancel->text() == "&OK") compile->btnCancel->click();
  });
  okPresser.start(50);
  Trigger("acnCompileFile");
  ASSERT_TRUE(WaitFor([&] { return FFrame->CaptionColor == 0x0000FFu; }, 20000));
  // The compiled file's window shows its errors and knows its listing; the other window's
  // pane was hidden when the compile started.
  EXPECT_TRUE(bad->ErrorPaneVisible());
  // More than one line: the errors plus a closing total.
  EXPECT_GT(bad->lstbxErrors->count(), 1);
  EXPECT_TRUE(
      bad->lstbxErrors->item(bad->lstbxErrors->count() - 1)->text().startsWith("Total number of errors: "));
  EXPECT_FALSE(bad->Document().ListingPath().isEmpty());
  EXPECT_FALSE(other->ErrorPaneVisible());

  // Mended and compiled again: the pane is hidden and tells of the success.
  bad->SynEdit->setText("\t.org $4000\r\n\tld hl,1\r\n\t.end\r\n");
  // Turned on so the mended text reaches the assembler through the compile.
  FCore.Settings.AutoSaveFilesOnCompile = true;
  Trigger("acnCompileFile");
  ASSERT_TRUE(WaitFor([&] { return FFrame->CaptionColor == 0x008000u; }, 20000));
  EXPECT_FALSE(bad->ErrorPaneVisible());
  ASSERT_EQ(bad->lstbxErrors->count(), 1);
  EXPECT_EQ(bad->lstbxErrors->item(0)->text(), "Source file successfully compiled!");
}

TEST_F(MainCommandsTest, ArrangeToFitFromTheMenuAndTabsAfterOpeningAProject) {
  // With style 2 set, the strip stays hidden while no child exists.
  FCore.Settings.ChildTabStyle = 2;
  EXPECT_TRUE(WaitFor([&] { return FFrame->ChildWindows->pnlTabs->isHidden(); }));
  TfrmEditChild* one = FFrame->NewDocument();
  TfrmEditChild* two = FFrame->NewDocument();
  // The idle pass keeps the tab strip: shown with an active child, one tab per window.
  FFrame->UpdateActions();
  EXPECT_FALSE(FFrame->ChildWindows->pnlTabs->isHidden());
  EXPECT_EQ(FFrame->ChildWindows->tbcntrlFiles->count(), 2);
  // Arrange to fit minimizes the other child and fills the area with the active one: at the origin
  // and within 40 pixels of the full width.
  Trigger("acnWindowArrangeToFit");
  QTest::qWait(30);
  EXPECT_TRUE(FFrame->SubWindowOf(one)->isMinimized());
  EXPECT_FALSE(FFrame->SubWindowOf(two)->isMinimized());
  EXPECT_EQ(FFrame->SubWindowOf(two)->pos(), QPoint(0, 0));
  EXPECT_GT(FFrame->SubWindowOf(two)->width(), FFrame->mdiArea->width() - 40);

  // A project that opens its windows shows them in the tab strip.
  writeFile(Work("p.asm"), "\tnop\r\n");
  // Starts the project part with no windows open.
  FFrame->CloseAllOpenFiles();
  FFrame->OpenFile(Work("p.asm"));
  TProject& project = FCore.Project;
  project.AddProjectFile(Work("p.asm"));
  // Writes the project while p.asm's window is open, then empties the project and closes the
  // windows before reading it back.
  ASSERT_TRUE(WriteProjectFile(FCore, project, Work("p.cap"), FFrame.get()));
  FCore.Project = TProject();
  FFrame->CloseAllOpenFiles();
  EXPECT_TRUE(WaitFor([&] { return FFrame->ChildWindows->pnlTabs->isHidden(); }));
  // Opening the project reopens p.asm, which must appear as the only tab.
  ASSERT_TRUE(FFrame->OpenProjectFile(Work("p.cap")));
  EXPECT_FALSE(FFrame->ChildWindows->pnlTabs->isHidden());
  EXPECT_TRUE(WaitFor([&] { return FFrame->ChildWindows->tbcntrlFiles->count() == 1; }));
  EXPECT_EQ(FFrame->ChildWindows->tbcntrlFiles->tabText(0), "p.asm");
}

TEST_F(MainCommandsTest, SaveAsRenamesTheProjectEntryOnceAndRefusesANameTheProjectUses) {
  TfrmEditChild* c = FFrame->NewDocument();
  c->SynEdit->setText("\tnop\r\n");
  // The untitled document becomes entry 0 under its untitled name.
  Trigger("acnAddCurrentToProject");
  TProject& project = FCore.Project;
  project.AddProjectFile(Work("b.asm"));
  // Entry 1 gets its own destination, which the later rename must not touch.
  project.ChangeProjectFile(Work("b.asm"), Work("b.asm"), Work("out/b.rom"), false);
  ASSERT_EQ(project.Files[0].Source, "Untitled 1");
  {
    // Onto the other entry's name: refused, nothing renamed or written.
    FileDialogAnswerer answers({"b.asm"});
    MessageBoxAnswerer boxes;
    // Saving onto entry 1's name is refused with a message, leaving the file, the names and the
    // entries unchanged.
    Trigger("acnSaveAs");
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0], "The project already uses this file!\n(" + Work("b.asm") + ")");
    EXPECT_EQ(c->Document().FileName(), "Untitled 1");
    EXPECT_FALSE(QFileInfo::exists(Work("b.asm")));
    EXPECT_EQ(project.Files[0].Source, "Untitled 1");
    EXPECT_EQ(project.Files[1].Source, Work("b.asm"));
  }
  // A free name: the entry and its default destination follow.
  FileDialogAnswerer answers({"c.asm"});
  Trigger("acnSaveAs");
  EXPECT_EQ(c->Document().FileName(), Work("c.asm"));
  ASSERT_EQ(project.Count(), 2);
  EXPECT_EQ(project.Files[0].Source, Work("c.asm"));
  // The renamed entry's destination is reset to the default for the new name.
  EXPECT_EQ(project.Files[0].Destination, DefaultDestination(Work("c.asm")));
  EXPECT_EQ(project.Files[1].Destination, Work("out/b.rom"));
  EXPECT_EQ(readFile(Work("c.asm")), c->Document().RawText());
}

TEST_F(MainCommandsTest, CommandsWhoseWindowsAreNotBuiltAreDisabledWithAHint) {
  // Whatever their enable rules say (an editor is active, a compile has run).
  TfrmEditChild* c = FFrame->NewDocument();
  c->SynEdit->setText("\tnop\r\n");
  // One compiler output file, so the output commands' own rules would allow them.
  FCore.CompilerOutput.Files.resize(1);
  const char* notBuilt[] = {"acnFind",        "acnFindInFiles",   "acnShowProjectManager",
                            "acnViewErrors",  "acnLastCmpOut",    "acnViewListFile",
                            "mnSettings",     "mntmHexEdit",      "mntmIMGView",
                            "mntmSpriteEdit", "mnShowTWL",        "mntmPluginInformation",
                            "acnPrint",       "mntmEditTemplates"};
  int checked = 0;
  for (const char* name : notBuilt) {
    if (FFrame->Actions().Available(name)) continue;  // its window has landed since
    ++checked;
    EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(FFrame->Action(name)->statusTip().endsWith(" is not available yet")) << name;
    EXPECT_TRUE(FFrame->Action(name)->isVisible()) << name;
  }
  // Skipped when every window in the list exists, since nothing is left to check.
  if (checked == 0) GTEST_SKIP() << "every window of the list is built";
  // The hint reaches the status bar from the menu.
  QAction* find = FFrame->Action("acnFind");
  // The menu part needs Find itself to be unbuilt.
  if (FFrame->Actions().Available("acnFind")) return;
  EXPECT_EQ(find->statusTip(), "Find is not available yet");
  QMenu* menu = FFrame->mnSearch;
  // Popped up as a real menu, so the hover produces a status tip.
  menu->popup(FFrame->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::processEvents();
  const QPoint at = menu->actionGeometry(find).center();
  // A mouse move over the item's centre sends its status tip to the frame.
  QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(menu, &move);
  EXPECT_EQ(FFrame->statusBar()->currentMessage(), "Find is not available yet");
  // While the menu is open its title's hint shows; once it is closed (Escape hands the keyboard
  // back to the menu bar, which shows the title's hint again) no hint stays.
  QStatusTipEvent title(menu->menuAction()->statusTip());
  QApplication::sendEvent(FFrame->menuBar(), &title);
  EXPECT_EQ(FFrame->statusBar()->currentMessage(), "Search related commands...");
  menu->hide();
  QCursor::setPos(FFrame->mdiArea->mapToGlobal(FFrame->mdiArea->rect().center()));  // elsewhere
  QCoreApplication::processEvents();
  QApplication::sendEvent(FFrame->menuBar(), &title);
  // After the menu closes, the title's hint no longer sticks, and the panels come back.
  EXPECT_EQ(FFrame->statusBar()->currentMessage(), "");
  EXPECT_TRUE(FFrame->StatusPanels[4]->isVisible());
}

TEST_F(MainCommandsTest, CtrlF1AddsTheActiveWindowToTheProject) {
  TfrmEditChild* c = FFrame->NewDocument();
  FFrame->activateWindow();
  c->SynEdit->setFocus();
  QCoreApplication::processEvents();
  // Ctrl+F1 is also the help index key, so this checks that from the editor it adds the window to
  // the project.
  QTest::keyClick(c->SynEdit, Qt::Key_F1, Qt::ControlModifier);
  ASSERT_EQ(FCore.Project.Count(), 1);
  EXPECT_EQ(FCore.Project.Files[0].Source, c->Document().FileName());
}

TEST_F(MainCommandsTest, TheCompileMarkLeavesTheMenusWhereTheyAre) {
  QMenuBar* bar = FFrame->menuBar();
  // Menu-bar position of Project before the compile mark shows.
  const QRect project = bar->actionGeometry(FFrame->mnProject->menuAction());
  // Shows the error mark; the menu bar's layout must not shift.
  FFrame->ShowCompileResult(TCompileResult::Errors);
  QCoreApplication::processEvents();
  EXPECT_TRUE(FFrame->lblCaptionColor->isVisible());
  EXPECT_EQ(bar->actionGeometry(FFrame->mnProject->menuAction()), project);
  // A click where "Project" is opens "Project".
  QTest::mouseClick(bar, Qt::LeftButton, {}, project.center());
  // A click at the old position must open Project, not a neighbour such as Search.
  EXPECT_TRUE(WaitFor([&] { return FFrame->mnProject->isVisible(); }));
  EXPECT_FALSE(FFrame->mnSearch->isVisible());
  FFrame->mnProject->hide();
}

TEST_F(MainCommandsTest, MenusAreTallEnoughForTheirSideBarCaption) {
  const QList<TSideBarMenu*> menus = FFrame->findChildren<TSideBarMenu*>();
  // At least ten side-bar menus in the frame.
  ASSERT_GE(menus.size(), 10);
  for (TSideBarMenu* menu : menus) {
    menu->popup(FFrame->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::processEvents();
    // Each popup must be at least as tall as the side-bar caption.
    EXPECT_GE(menu->height(), TSideBarMenu::CaptionExtent()) << menu->title().toStdString();
    menu->hide();
  }
}

TEST_F(MainCommandsTest, ANewDocumentStartsAtColumnOne) {
  TfrmEditChild* c = FFrame->NewDocument();
  QCoreApplication::processEvents();
  EXPECT_EQ(c->CaretLine(), 2);  // at the header's "|", after "; Prog: "
  // No horizontal scroll: the view stays at column one although the caret is not at the start of
  // its line.
  EXPECT_EQ(c->SynEdit->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET), 0);
}

TEST_F(MainCommandsTest, ClosingTheMainWindowTakesItsChildrenDownWhileItIsWhole) {
  FFrame->NewDocument();
  FFrame->NewDocument();
  QMdiArea* area = FFrame->mdiArea;
  TfrmMain* frame = FFrame.get();
  // Counts the destructions and, inside each one, whether the frame and the area still have their
  // full types.
  int gone = 0, whole = 0;
  for (QMdiSubWindow* sub : area->subWindowList())
    QObject::connect(sub, &QObject::destroyed, [&, area, frame] {
      ++gone;
      // Still a main window with its MDI area, not their half-destroyed bases.
      if (qobject_cast<QMdiArea*>(area) && qobject_cast<TfrmMain*>(frame)) ++whole;
    });
  // Unmodified, so destruction asks no save question.
  for (TfrmEditChild* c : FFrame->EditChildren()) c->SetModified(false);
  FFrame.reset();
  EXPECT_EQ(gone, 2);
  EXPECT_EQ(whole, 2);
  // A fresh frame, so the fixture's tear-down finds one to destroy.
  FFrame = std::make_unique<TfrmMain>(FCore);  // for the fixture's tear-down
}
