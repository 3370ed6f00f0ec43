/*
 * Tests error reporting and the recovery system. They cover how an exception becomes a class name
 * and message, how Deliver catches errors escaping a callable, the layout of the recovery
 * description, and when the frame escalates a repeated error to the recovery dialog. They also
 * cover the four recovery actions with their force-close timers and the recovery copies kept for
 * files that could not be written. RecoveryTest replaces the frame's clock and shutdown hooks with
 * counters, so timing and termination are checked without ending the process.
 */
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "DialogCloser.h"
#include "FileSizeLimit.h"
#include "FrameFixture.h"
#include "MessageBoxAnswerer.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "ide/core/DockPanels.h"
#include "ide/core/ExceptionReport.h"
#include "ide/core/FormMain.h"
#include "ide/core/FormRecovery.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/FormProjectManager.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

// The class name comes from the exception's type; a standard library exception reports its
// unqualified name, "runtime_error".
TEST(ErrorReport, NamesTheClassAndKeepsTheLogWording) {
  const TErrorReport kvn = ErrorReportOf(TProjectException("The project already uses this file!"));
  EXPECT_EQ(kvn.ClassName, "TProjectException");
  EXPECT_EQ(kvn.Message, "The project already uses this file!");
  EXPECT_EQ(ErrorReportOf(std::runtime_error("disk")).ClassName, "runtime_error");
  EXPECT_EQ(ExceptionLogText({"EKVNException", "boom"}),
            "Exception raised: An EKVNException exception was raised with messgae 'boom'...");
}

// Deliver returns the callable's result, or false if it throws. Each of the two throws reaches the
// handler exactly once, and a thrown int, which carries no message, is reported as "Unknown
// error".
TEST(ErrorReport, AnErrorEscapingADeliveryReachesTheHandlerOnce) {
  QList<TErrorReport> reports;
  const auto handler = [&](const TErrorReport& r) { reports << r; };
  EXPECT_TRUE(TKVNApplication::Deliver([] { return true; }, handler));
  EXPECT_FALSE(TKVNApplication::Deliver([]() -> bool { throw EKVNException("Bad picture"); }, handler));
  EXPECT_FALSE(TKVNApplication::Deliver([]() -> bool { throw 42; }, handler));
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[0].ClassName, "EKVNException");
  EXPECT_EQ(reports[0].Message, "Bad picture");
  EXPECT_EQ(reports[1].Message, "Unknown error");
}

// Each described child gets a kind line, its details and its state, followed by a blank line.
// ChildCount prints as given, 3, even though only two children are described. The editor's
// WindowState 2 prints wsMaximized, MainState 1 prints wsMinimized, and the player, whose state is
// left unset, prints wsNormal. Without a project manager, two fixed lines and two blank lines come
// before the screen lines, and the version is always last.
TEST(ErrorReport, DescriptionListsTheKnownWindowKindsAndTheScreen) {
  TRecoveryState s;
  s.Error = {"EImageException", "Bad picture"};
  s.ChildCount = 3;
  TRecoveryChild editor;
  editor.Index = 0;
  editor.TextLength = 42;
  editor.Bounds = QRect(1, 2, 300, 200);
  editor.WindowState = 2;
  TRecoveryChild player;
  player.Kind = TRecoveryChild::MediaPlayer;
  player.Index = 2;
  player.Tracks = 3;
  s.Children = {editor, player};
  s.Screen = QSize(1024, 768);
  s.Monitors = 2;
  s.MainBounds = QRect(0, 0, 800, 600);
  s.MainState = 1;
  EXPECT_EQ(RecoveryDescription(s), QStringList({"Error class: EImageException",
                                                 "Error message: Bad picture",
                                                 "",
                                                 "Number of childs: 3",
                                                 "Child 0 = TfrmEditChild",
                                                 "  - 42 bytes",
                                                 "  - 1, 2, 300, 200",
                                                 "  - wsMaximized",
                                                 "",
                                                 "Child 2 = Tunewell",
                                                 "  - Files in list: 3",
                                                 "  - TWL is *NOT* playing...",
                                                 "  - wsNormal",
                                                 "",
                                                 "Project manager not available",
                                                 "  - No files in project manager",
                                                 "",
                                                 "",
                                                 "Screen resolution: 1024x768",
                                                 "Number of monitors: 2",
                                                 "Screen: 0, 0, 800, 600",
                                                 "State: wsMinimized",
                                                 "Version: 1.5"}));
}

class RecoveryTest : public FrameFixture {
 protected:
  // TickCount reads FNow so tests advance time by hand; the termination and brute-force hooks only
  // count calls.
  void SetUp() override {
    FrameFixture::SetUp();
    FFrame->TickCount = [this] { return FNow; };
    FFrame->OnTerminate = [this] { ++FTerminations; };
    FFrame->OnBruteForceExit = [this] { ++FBruteForce; };
  }
  // Closes the recovery dialog with the action chosen; keeps its description.
  DialogCloser ChooseInRecovery(TRecoveryAction action) {
    // The combo index is taken from the enum value, so the enum order must match the order of the
    // dialog's action list.
    return DialogCloser([this, action](QDialog* dialog) {
      auto* recovery = qobject_cast<TfrmRecovery*>(dialog);
      ASSERT_TRUE(recovery);
      FDescription = recovery->memDescription->toPlainText();
      recovery->cmbbxAction->setCurrentIndex(int(action));
      recovery->btnOK->click();
    });
  }
  // The file on disk keeps "\tnop\r\n" while the editor gains a line, so the editor reports
  // modified with unsaved text.
  TfrmEditChild* ModifiedEditor(const QString& path) {
    writeFile(path, "\tnop\r\n");
    TfrmEditChild* c = FFrame->OpenFile(path);
    c->SynEdit->append("\tret\r\n");
    return c;
  }

  // Each case adds 10000 to this clock first, so the errors of one case never fall within a second
  // of the previous case's.
  qint64 FNow = 100000;
  int FTerminations = 0;
  int FBruteForce = 0;
  QString FDescription;
};

// Only the same message repeated within a second escalates. Escalation happens at 999 ms later,
// but not at 1000 or 1500 ms, so the window is under 1000 ms. A different message even 10 ms later
// only shows a second error box.
TEST_F(RecoveryTest, OnlyTheSameErrorWithinASecondOpensTheRecovery) {
  struct Case {
    const char* Second;
    qint64 Later;
    bool Recovery;
  };
  const Case cases[] = {
      {"other", 10, false}, {"first", 999, true}, {"first", 1000, false}, {"first", 1500, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Second) + " after " + std::to_string(c.Later));
    FNow += 10000;
    MessageBoxAnswerer boxes;
    DialogCloser recovery = ChooseInRecovery(TRecoveryAction::Discard);
    FFrame->HandleError({"EKVNException", "first"});
    FNow += c.Later;
    FFrame->HandleError({"EKVNException", c.Second});
    // When recovery opens, it replaces the second error box, leaving one box instead of two.
    EXPECT_EQ(boxes.Texts.size(), c.Recovery ? 1 : 2);
    EXPECT_EQ(boxes.Captions.first(), "Error");
    EXPECT_EQ(recovery.Titles, c.Recovery ? QStringList({"Brackwater recovery system..."}) : QStringList());
  }
  // Every handled error is logged; the last case's second error was also 'first', so the final log
  // entry names it.
  EXPECT_TRUE(FCore.EventLog.Lines().last().endsWith(
      "] - Exception raised: An EKVNException exception was raised with messgae 'first'..."));
}

// Opening a.asm twice gives two editor children, and the second one's 12-byte text is checked. The
// docked manager is not counted as a child but is reported in its own section.
TEST_F(RecoveryTest, TheDialogDescribesTheRealWindowsAndOffersFourActions) {
  writeFile(Work("a.asm"), "\tnop\r\n");
  FFrame->OpenFile(Work("a.asm"));
  FFrame->OpenFile(Work("a.asm"))->SynEdit->setText("; twelve b\r\n");
  FCore.Project.AddProjectFile(Work("a.asm"));
  TfrmProjectManager* pm = FFrame->ShowProjectManagerWindow();
  ASSERT_TRUE(FFrame->DockPanels->Dock(pm, FFrame->DockPanels->pnlDockLeft));
  // In activation-history order, the last subwindow is the active one; it is described as Child 0
  // with its geometry.
  const QList<QMdiSubWindow*> subs = FFrame->mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
  const QRect active = subs.last()->geometry();

  TfrmRecovery dialog(RecoveryDescription(FFrame->RecoveryState({"EKVNException", "boom"})), FFrame.get());
  const QStringList lines = dialog.memDescription->toPlainText().split('\n');
  EXPECT_EQ(lines.mid(0, 9), QStringList({"Error class: EKVNException", "Error message: boom", "",
                                          "Number of childs: 2", "Child 0 = TfrmEditChild", "  - 12 bytes",
                                          QString("  - %1, %2, %3, %4")
                                              .arg(active.left())
                                              .arg(active.top())
                                              .arg(active.width())
                                              .arg(active.height()),
                                          "  - wsNormal", ""}));
  EXPECT_TRUE(lines.contains("Child 1 = TfrmEditChild"));
  const qsizetype pmLine = lines.indexOf("Project manager available");
  ASSERT_GE(pmLine, 0);
  EXPECT_EQ(lines.mid(pmLine, 4), QStringList({"Project manager available", "  - Visible",
                                               "  - Docked into 'pnlDockLeft'.", "  - Project has 1 files"}));
  EXPECT_EQ(lines.last(), "Version: 1.5");

  EXPECT_EQ(dialog.windowTitle(), "Brackwater recovery system...");
  EXPECT_EQ(dialog.lblTitle->text(), "Application recovery");
  EXPECT_EQ(dialog.lblSubTitle->text(), "Korvane has become instable...");
  QStringList actions;
  for (int i = 0; i < dialog.cmbbxAction->count(); ++i) actions << dialog.cmbbxAction->itemText(i);
  EXPECT_EQ(actions, QStringList({"Save and try to terminate application (Highly recommended)",
                                  "Don't save and try to terminate application",
                                  "Save and discard this window (Not recommended)",
                                  "Don't save and discard this window (NOT AT ALL RECOMMENDED!)"}));
  // The dialog's default choice is the first entry, SaveAndTerminate.
  EXPECT_EQ(dialog.Action(), TRecoveryAction::SaveAndTerminate);
  const QUrl mail = TfrmRecovery::ReportMailUrl("x");
  EXPECT_EQ(mail.scheme(), "mailto");
  EXPECT_TRUE(mail.toString().contains("subject=Korvane - Auto recovery system report"));
  EXPECT_TRUE(mail.host().endsWith(".example") || mail.path().endsWith(".example"));
  EXPECT_TRUE(TfrmRecovery::SupportUrl().host().endsWith(".example"));
}

// Discard shows no message, saves nothing and starts no timer, so the editor stays modified and
// the disk keeps the old text.
TEST_F(RecoveryTest, DiscardingLeavesEverythingAsItWas) {
  TfrmEditChild* c = ModifiedEditor(Work("a.asm"));
  MessageBoxAnswerer boxes;
  FFrame->RunRecoveryAction(TRecoveryAction::Discard);
  EXPECT_TRUE(boxes.Texts.isEmpty());
  EXPECT_TRUE(c->Modified());
  EXPECT_EQ(readFile(Work("a.asm")), QByteArray("\tnop\r\n"));
  EXPECT_FALSE(FFrame->tmrForceClose1->isActive());
  EXPECT_FALSE(FFrame->tmrForceClose2->isActive());
}

// With nothing modified there are only two messages. The first timer, at 200 ms, sends the
// terminate requests, while the 5000 ms second timer is left as the fallback.
TEST_F(RecoveryTest, NothingToSaveGoesDownByTheForceCloseTimers) {
  MessageBoxAnswerer boxes;
  FFrame->RunRecoveryAction(TRecoveryAction::SaveAndTerminate);
  EXPECT_EQ(boxes.Texts,
            QStringList({"Going to save all files...", "No files to save. KVN is going down NOW."}));
  EXPECT_EQ(boxes.Captions, QStringList({"Information", "Result"}));
  EXPECT_EQ(FFrame->tmrForceClose1->interval(), 200);
  EXPECT_EQ(FFrame->tmrForceClose2->interval(), 5000);
  EXPECT_TRUE(FFrame->tmrForceClose2->isActive());
  ASSERT_TRUE(WaitFor([&] { return FTerminations > 0; }, 2000));
  EXPECT_EQ(FTerminations, 3) << "the request is made three times";
  EXPECT_EQ(FBruteForce, 0);
  // Still alive when the second timer runs out: told, then ended at once.
  FFrame->tmrForceClose2->start(10);
  ASSERT_TRUE(WaitFor([&] { return FBruteForce > 0; }, 2000));
  EXPECT_EQ(boxes.Texts.last(),
            "KVN could not close properly, will now use BRUTE force to shut it down. This should work.");
}

// Making blocked a file means nothing can be created under it, so bad.asm's save fails. Its
// recovery copy is written at Work("bad.asm.recovered") instead, while good.asm is saved normally.
// The answers are OK to three messages, then No to the final question.
TEST_F(RecoveryTest, SavingKeepsARecoveryCopyOfWhatCouldNotBeWritten) {
  TfrmEditChild* good = ModifiedEditor(Work("good.asm"));
  TfrmEditChild* bad = ModifiedEditor(Work("bad.asm"));
  // Its folder turned into a file: neither the file nor anything beside it can be written.
  writeFile(Work("blocked"), "");
  bad->SetFileName(Work("blocked/bad.asm"));
  const QByteArray typed = bad->Document().RawText();
  {
    MessageBoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No});
    FFrame->RunRecoveryAction(TRecoveryAction::SaveAndTerminate);
    EXPECT_EQ(boxes.Texts, QStringList({"Going to save all files...",
                                        "Unable to save file '" + Work("blocked/bad.asm") + "'...",
                                        "Files that could not be saved were kept in recovery copies:\n" +
                                            Work("bad.asm.recovered"),
                                        "Saving failed! Still close KVN?"}));
  }
  EXPECT_FALSE(good->Modified());
  EXPECT_EQ(readFile(Work("good.asm")), QByteArray("\tnop\r\n\tret\r\n"));
  EXPECT_EQ(readFile(Work("bad.asm.recovered")), typed);
  EXPECT_TRUE(bad->Modified()) << "its own file still lacks the text";
  EXPECT_FALSE(FFrame->tmrForceClose1->isActive()) << "No keeps the IDE running";

  // SaveAndDiscard with the same unwritable editor ends with "Save failed." and also starts no
  // force-close timer.
  MessageBoxAnswerer boxes;
  FFrame->RunRecoveryAction(TRecoveryAction::SaveAndDiscard);
  EXPECT_EQ(boxes.Texts.last(), "Save failed.");
  EXPECT_FALSE(FFrame->tmrForceClose1->isActive());
}

// With a 1024-byte file size limit, the 3000-byte text cannot be written whole in any place:
// beside the file, in the project folder or in HOME. The result is therefore empty, and no
// truncated .recovered file may remain. HOME is set inside the limited run so that fallback also
// lands in the temporary folder.
TEST(RecoveryCopy, OnlyACopyWrittenWholeIsOffered) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("home");
  QDir(dir.path()).mkpath("projects");
  const QByteArray text(3000, 'x');
  // As on a full disk: beside the file, in the project folder and at home, every copy fails.
  const std::string report = testsupport::RunWithFileSizeLimit(1024, [&] {
    qputenv("HOME", QFile::encodeName(dir.filePath("home")));
    return "copy:" +
           WriteRecoveryCopy(dir.filePath("a.asm"), false, text, dir.filePath("projects")).toStdString();
  });
  EXPECT_EQ(report, "copy:");
  QDirIterator left(dir.path(), {"*.recovered"}, QDir::Files, QDirIterator::Subdirectories);
  // On failure, the message names the leftover partial copy.
  EXPECT_FALSE(left.hasNext()) << qPrintable(left.next());
  // With room, a window never saved keeps its copy in the project folder.
  EXPECT_EQ(WriteRecoveryCopy("Untitled1.asm", true, text, dir.filePath("projects")),
            dir.filePath("projects/Untitled1.asm.recovered"));
  EXPECT_EQ(readFile(dir.filePath("projects/Untitled1.asm.recovered")), text);
}
