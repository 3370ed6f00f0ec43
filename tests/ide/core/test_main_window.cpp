/*
 * Tests the main frame from construction to close. This covers the two-tick start-up timer that
 * holds input back, the first-run greeting and dialogs, stored window bounds, opening files named
 * on the command line, and byte-exact loading and saving in each file's own encoding. It also
 * covers the new-document header, the save questions on close, Ctrl+Tab switching and splash
 * painting. MessageBoxAnswerer and DialogCloser are created before the frame, so the boxes it
 * shows while activating are recorded and dismissed. Settings are set before each frame is built,
 * since the tests expect them to shape what the frame does while it activates.
 */
#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "CoreFixture.h"
#include "DialogCloser.h"
#include "MessageBoxAnswerer.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "ide/core/FormMain.h"
#include "ide/core/FormSplash.h"
#include "ide/core/MainActions.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

// Turns off first-run and tips so plain tests meet no modal box, and gives every test the built-in
// default header.
class MainWindowTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    FCore.Settings.FirstRun = false;
    FCore.Settings.ShowTipsOnStartup = false;
    FCore.Settings.DefaultHeader = BuiltinDefaultHeaderLines().join("\r\n") + "\r\n";
  }
  // A main window that has been activated, with no command line of its own.
  std::unique_ptr<TfrmMain> Activated() {
    auto frm = std::make_unique<TfrmMain>(FCore);
    frm->ProcessArguments = {"korvane"};
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(WaitFor([&] { return frm->FirstActivationDone(); }));
    return frm;
  }
  QString Work(const QString& name) const { return FWork.path() + "/" + name; }
  // Scratch folder for the files a test writes; it is removed with the fixture.
  QTemporaryDir FWork;
};

TEST_F(MainWindowTest, InputIsAcceptedOnlyAfterTheSecondStartupTick) {
  // Created with new because the test expects the frame's start-up to destroy it, which the later
  // Splash.isNull check relies on.
  auto* splash = new TfrmSplash;
  splash->ShowCentred();
  EXPECT_EQ(splash->lblVersion->text(), "Version 1.5");
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);

  TfrmMain frm(FCore);
  frm.Splash = splash;
  frm.ProcessArguments = {"korvane"};
  // The frame is visible as soon as it is built, yet refuses input until start-up finishes.
  EXPECT_TRUE(frm.isVisible());
  EXPECT_FALSE(frm.isEnabled());
  // Spies on the start-up timer so each tick can be awaited in turn.
  QSignalSpy ticks(frm.tmrStartup, &QTimer::timeout);
  ASSERT_TRUE(ticks.wait(5000));
  EXPECT_FALSE(frm.isEnabled()) << "the first tick is only counted";
  EXPECT_FALSE(frm.Splash.isNull());
  // The second tick enables the frame, drops the splash and stops the timer, whose interval stays
  // at 500 ms.
  ASSERT_TRUE(ticks.wait(5000));
  EXPECT_TRUE(frm.isEnabled());
  EXPECT_TRUE(frm.Splash.isNull());
  EXPECT_FALSE(frm.tmrStartup->isActive());
  EXPECT_EQ(frm.tmrStartup->interval(), 500);
}

TEST_F(MainWindowTest, FirstRunGreetsTheUserOnceAndOpensTheSettingsBeforeTheTips) {
  FCore.Settings.FirstRun = true;
  FCore.Settings.ShowTipsOnStartup = true;
  // Both catchers exist before the frame, so every box and dialog shown during activation is
  // recorded and dismissed.
  MessageBoxAnswerer answerer;
  DialogCloser dialogs;
  auto frm = Activated();
  // Order matters: the settings dialog must come before the tips.
  EXPECT_EQ(dialogs.Titles, QStringList({"Preferences / Settings", "Tips & Tricks"}));
  ASSERT_EQ(answerer.Texts.size(), 1);
  EXPECT_EQ(answerer.Captions[0], "Information");
  // It promises the settings screen, which opens right after it.
  ASSERT_TRUE(frm->Actions().Available("mnSettings"));
  EXPECT_EQ(
      answerer.Texts[0],
      "Hi! And welcome to Brackwater' Korvane - v1.5\n\nFor starters, we'll warp you to the settings screen, "
      "where you can set your preferences...\n\nHave fun using Korvane!\n\nThe Brackwater crew");
  // FirstRunGreeting joins its parts with bare carriage returns, while the box shows newlines. The
  // true argument adds the sentence about the settings screen.
  EXPECT_EQ(FirstRunGreeting(false),
            "Hi! And welcome to Brackwater' Korvane - v1.5\r\rHave fun using Korvane!\r\rThe Brackwater crew");
  EXPECT_EQ(
      FirstRunGreeting(true),
      "Hi! And welcome to Brackwater' Korvane - v1.5\r\rFor starters, we'll warp you to the settings screen, "
      "where you can set your preferences...\r\rHave fun using Korvane!\r\rThe Brackwater crew");
  // Later activations do not run the first-activation steps again.
  frm->hide();
  // Hiding and showing again gives the frame a new activation; the greeting count must stay at
  // one.
  frm->show();
  QTest::qWait(100);
  EXPECT_EQ(answerer.Texts.size(), 1);
}

TEST_F(MainWindowTest, NormalStateRestoresTheStoredBounds) {
  // State 0 with these bounds expects a normal, not maximized, window at exactly this geometry.
  FCore.Settings.MainState = 0;
  FCore.Settings.MainLeft = 40;
  FCore.Settings.MainTop = 30;
  FCore.Settings.MainWidth = 500;
  FCore.Settings.MainHeight = 400;
  auto frm = Activated();
  EXPECT_FALSE(frm->isMaximized());
  EXPECT_EQ(frm->geometry(), QRect(40, 30, 500, 400));
}

TEST_F(MainWindowTest, ProcessCommandLineOpensItsSourcesOnce) {
  writeFile(Work("a.asm"), "\tnop\r\n");
  writeFile(Work("b c.ASM"), "\tret\r\n");
  TfrmMain frm(FCore);
  // The first argument is the program path and is skipped. The missing file opens no window, and
  // the upper-case .ASM still opens as a source.
  frm.ProcessArguments = {"/usr/bin/korvane", Work("a.asm"), Work("b c.ASM"), Work("missing.asm")};
  // No Activated() here: the arguments are handled by the frame's own timer, so the test waits for
  // the windows to appear.
  ASSERT_TRUE(WaitFor([&] { return frm.EditChildren().size() == 2; }));
  EXPECT_EQ(frm.EditChildren()[0]->Document().FileName(), Work("a.asm"));
  EXPECT_EQ(frm.EditChildren()[1]->Document().FileName(), Work("b c.ASM"));
  EXPECT_FALSE(frm.tmrProcess->isActive());
  // The recent list is newest first, so the later-opened b c.ASM leads.
  EXPECT_EQ(FCore.RecentFiles, QStringList({Work("b c.ASM"), Work("a.asm")}));
  // Once the frame takes input, the last opened window is the active one.
  ASSERT_TRUE(WaitFor([&] { return frm.isEnabled(); }));
  EXPECT_EQ(frm.mdiArea->currentSubWindow()->widget(), frm.EditChildren()[1]);
}

TEST_F(MainWindowTest, PathsOpenByTheirExtension) {
  writeFile(Work("x.asm"), "");
  writeFile(Work("p.CAP"), "");
  writeFile(Work("i.inc"), "");
  auto frm = Activated();
  QStringList projects;
  frm->OnOpenProject = [&](const QString& p) { projects << p; };
  // Relative names are resolved against the folder given as second argument. The .CAP goes to
  // OnOpenProject, and the missing file is skipped. x.asm is named twice, relative and absolute,
  // and opens one window, which with i.inc makes two.
  frm->OpenCommandLine("x.asm p.CAP i.inc nothere.asm " + Work("x.asm"), FWork.path());
  EXPECT_EQ(projects, QStringList({Work("p.CAP")}));
  ASSERT_EQ(frm->EditChildren().size(), 2);
  // A project file that does not exist is not passed on.
  frm->OpenCommandLinePath(Work("nothere.cap"));
  EXPECT_EQ(projects.size(), 1);
}

TEST_F(MainWindowTest, FilesRoundTripByteForByteInTheirOwnEncoding) {
  // The explicit length keeps the embedded NUL and the bytes after it, where the C-string
  // constructor would stop.
  const QByteArray latin1("; caf\xe9\r\n\tld a,'\xff'\r\n\0tail", 25);
  const QByteArray utf8("; caf\xc3\xa9 \xe2\x82\xac\n\tret\n");
  writeFile(Work("latin.asm"), latin1);
  writeFile(Work("utf8.asm"), utf8);
  auto frm = Activated();
  TfrmEditChild* l = frm->OpenFile(Work("latin.asm"));
  TfrmEditChild* u = frm->OpenFile(Work("utf8.asm"));
  ASSERT_TRUE(l && u);
  // The file with a lone high byte is expected to load as Latin-1, and the valid UTF-8 one as
  // UTF-8.
  EXPECT_EQ(l->Document().Encoding(), TTextEncoding::Latin1);
  EXPECT_EQ(u->Document().Encoding(), TTextEncoding::Utf8);
  EXPECT_TRUE(l->Document().Text().startsWith(QString::fromUtf8("; caf\u00e9\r\n")));
  EXPECT_FALSE(l->Document().Untitled());
  EXPECT_FALSE(l->Modified());
  // Saving without changes must reproduce the original bytes, line ends and NUL included.
  ASSERT_TRUE(frm->SaveEditChild(l, false));
  ASSERT_TRUE(frm->SaveEditChild(u, false));
  EXPECT_EQ(readFile(Work("latin.asm")), latin1);
  EXPECT_EQ(readFile(Work("utf8.asm")), utf8);

  // Typed text is saved in the file's own encoding.
  l->SynEdit->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  l->SynEdit->insert(QString::fromUtf8("\u00fc"));
  EXPECT_TRUE(l->Modified());
  ASSERT_TRUE(frm->SaveEditChild(l, false));
  // The typed character is written back as the single byte 0xFC, not as a UTF-8 pair.
  EXPECT_EQ(readFile(Work("latin.asm")), latin1 + "\xfc");
}

TEST_F(MainWindowTest, MissingFileIsReported) {
  MessageBoxAnswerer answerer;
  auto frm = Activated();
  EXPECT_EQ(frm->OpenFile(Work("gone.asm")), nullptr);
  ASSERT_EQ(answerer.Texts.size(), 1);
  EXPECT_EQ(answerer.Captions[0], "Error");
  // The message puts the path in parentheses on its own line.
  EXPECT_EQ(answerer.Texts[0], "File not found!\n(" + Work("gone.asm") + ")");
}

TEST_F(MainWindowTest, NewDocumentStartsWithTheHeaderAndTheCaretAtTheBar) {
  auto frm = Activated();
  frm->acnNew->trigger();
  TfrmEditChild* c = frm->ActiveEditChild();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Document().FileName(), "Untitled 1");
  EXPECT_TRUE(c->Document().Untitled());
  EXPECT_FALSE(c->Modified());
  // Even an untitled document is noted in the recent list.
  EXPECT_EQ(FCore.RecentFiles.first(), "Untitled 1");
  EXPECT_EQ(c->Document().Text(),
            QString(FCore.Settings.DefaultHeader).remove(FCore.Settings.DefaultHeader.indexOf('|'), 1));
  int line = -1, index = -1;
  c->SynEdit->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(index, 8);

  // With auto-insert off, a new document starts empty.
  FCore.Settings.AutoInsertDefaultHeader = false;
  frm->acnNew->trigger();
  // Untitled names keep counting within the frame, so the second one is Untitled 2.
  EXPECT_EQ(frm->ActiveEditChild()->Document().FileName(), "Untitled 2");
  EXPECT_TRUE(frm->ActiveEditChild()->Document().Text().isEmpty());
}

TEST_F(MainWindowTest, ClosingAsksAboutModifiedFilesAndCancelKeepsTheIdeOpen) {
  writeFile(Work("m.asm"), "\tnop\r\n");
  auto frm = Activated();
  TfrmEditChild* c = frm->OpenFile(Work("m.asm"));
  c->SynEdit->insert("x");
  {
    // Cancel at the Save changes? question aborts the whole close.
    MessageBoxAnswerer answerer({QMessageBox::Cancel});
    // close() returns false because the close was refused.
    EXPECT_FALSE(frm->close());
    EXPECT_EQ(answerer.Texts, QStringList({"Save changes?"}));
  }
  EXPECT_TRUE(frm->isVisible());
  EXPECT_EQ(frm->EditChildren().size(), 1);
  EXPECT_FALSE(QFile::exists(ConfigFile())) << "nothing is saved while the IDE stays open";

  // No, then Yes: the modified window closes without saving, and the settings are written.
  {
    // No skips saving, and Yes confirms the warning about closing without saving.
    MessageBoxAnswerer answerer({QMessageBox::No, QMessageBox::Yes});
    EXPECT_TRUE(frm->close());
    EXPECT_EQ(answerer.Texts.size(), 2);
    EXPECT_EQ(answerer.Texts[1],
              "You are about to close all files WITHOUT saving *ANY* changes! Are you sure?");
  }
  EXPECT_TRUE(WaitFor([&] { return frm->EditChildren().isEmpty(); }));
  EXPECT_EQ(readFile(Work("m.asm")), QByteArray("\tnop\r\n"));
  QSettings st(ConfigFile(), QSettings::IniFormat);
  // Settings are written on the real close, with the main window state stored as 2 here.
  EXPECT_EQ(st.value("Startup/Main State").toString(), "2");
  EXPECT_EQ(st.value("Maximum files to reopen").toString(), "8");
  const QByteArray file = readFile(ConfigFile());
  // QSettings' INI format percent-encodes blanks in section names, hence %20.
  for (const char* section : {"[General]", "[Startup]", "[Syntax%20Checking]", "[Listing%20File]", "[Editor]",
                              "[Find%20In%20Files]", "Main%20State=2"})
    EXPECT_TRUE(file.contains(section)) << section;
  EXPECT_EQ(st.value("Editor/Colors/Color 1/Data/Style").toInt(), 2);
}

TEST_F(MainWindowTest, CtrlTabInAnEditorSwitchesToTheNextWindow) {
  writeFile(Work("one.asm"), "");
  writeFile(Work("two.asm"), "");
  auto frm = Activated();
  TfrmEditChild* one = frm->OpenFile(Work("one.asm"));
  TfrmEditChild* two = frm->OpenFile(Work("two.asm"));
  ASSERT_TRUE(WaitFor([&] { return frm->isEnabled(); }));
  frm->activateWindow();
  // The last opened window is the active one.
  ASSERT_EQ(frm->ActiveEditChild(), two);
  QSignalSpy next(frm->mntmNextWindow, &QAction::triggered);
  two->SynEdit->setFocus();
  // Sent to the editor widget, so Ctrl+Tab must reach the frame's action rather than be taken as a
  // tab.
  QTest::keyClick(two->SynEdit, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(next.count(), 1);
  EXPECT_EQ(frm->ActiveEditChild(), one);
  QSignalSpy previous(frm->mntmPreviousWindow, &QAction::triggered);
  // Ctrl+Shift+Tab arrives as Backtab and must reach the previous-window action.
  QTest::keyClick(one->SynEdit, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(previous.count(), 1);
  EXPECT_EQ(frm->ActiveEditChild(), two);
}

TEST_F(MainWindowTest, TheSplashIsPaintedWhileItWaits) {
  TfrmSplash splash;
  splash.ShowCentred();
  // Counts what the window system asks for (a map, an uncovering) and what comes of it.
  struct TPaints : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++Count;
      return false;
    }
  } paints;
  splash.installEventFilter(&paints);
  splash.update();
  // Paint events only arrive if Wait keeps events flowing, which the count then checks.
  splash.Wait(200);
  EXPECT_GE(paints.Count, 1);
  // Drawn, not one flat colour.
  const QImage shot = splash.grab().toImage();
  QSet<QRgb> colours;
  // Sampling every eighth pixel is enough to tell a drawn picture from a flat fill.
  for (int y = 0; y < shot.height(); y += 8)
    for (int x = 0; x < shot.width(); x += 8) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 10);
}
