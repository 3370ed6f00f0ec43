/*
 * Tests the single-instance hand-over. A TTellTail that opens first becomes the receiver, and any
 * later one forwards a command-line text plus a folder to it. The in-process tests forward three
 * messages and wait until MessageArrived has fired three times. They then read the messages back
 * in order with TakeMessage, checking the cut to 511 characters and the placeholders for empty
 * fields. The process tests start the built korvane binary offscreen with the fixture's program
 * folder and read its verbose standard error to check that it ends without a main window.
 * ParseMessage is checked directly on raw byte buffers for its 1, 0 and -1 results.
 */
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "CoreFixture.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "ide/base/KVNException.h"
#include "ide/base/TellTail.h"
#include "ide/core/FormMain.h"
#include "ide/editor/FormEditChild.h"

using namespace korvane;

using testsupport::writeFile;

// Adds nothing to CoreFixture; the tests use its FCore and FProgram.
class SingleInstanceTest : public CoreFixture {};

TEST_F(SingleInstanceTest, LaterInstanceHandsOverItsTextAndFolderWithinTheBounds) {
  TTellTail first;
  ASSERT_TRUE(first.Open());
  EXPECT_TRUE(first.IsFirstInstance());
  // Order matters: first must already hold the instance, so that later's Open fails and later
  // becomes a forwarder.
  TTellTail later;
  ASSERT_FALSE(later.Open());
  EXPECT_FALSE(later.IsFirstInstance());

  // The spy is attached before any Forward, so all three deliveries are counted.
  QSignalSpy arrived(&first, &TTellTail::MessageArrived);
  later.Forward("a.asm \"b c.asm\"", "/home/user/src");
  // Both fields are over the bound (600 and 700 characters) and arrive cut to 511 characters each.
  later.Forward(QString(600, 'x'), QString(700, 'y'));
  // Empty fields come out of TakeMessage as "(empty)" and "(unknown)", not as empty strings.
  later.Forward("", "");
  QString text, folder;
  ASSERT_TRUE(WaitFor([&] { return arrived.count() == 3; }));
  ASSERT_TRUE(first.TakeMessage(text, folder));
  EXPECT_EQ(text, "a.asm \"b c.asm\"");
  EXPECT_EQ(folder, "/home/user/src");
  ASSERT_TRUE(first.TakeMessage(text, folder));
  EXPECT_EQ(text, QString(511, 'x'));
  EXPECT_EQ(folder, QString(511, 'y'));
  ASSERT_TRUE(first.TakeMessage(text, folder));
  EXPECT_EQ(text, "(empty)");
  EXPECT_EQ(folder, "(unknown)");
  // After the three messages the queue is drained, so TakeMessage returns false.
  EXPECT_FALSE(first.TakeMessage(text, folder));
}

TEST_F(SingleInstanceTest, WithoutAFirstInstanceTheHandOverFailsWithinTheWait) {
  TTellTail later;
  // No receiver exists, so Forward throws EKVNException rather than waiting for one.
  EXPECT_THROW(later.Forward("a.asm", "/"), EKVNException);
}

TEST_F(SingleInstanceTest, ASecondKorvaneProcessForwardsItsArgumentsAndEndsWithoutAWindow) {
  QTemporaryDir work;
  writeFile(work.path() + "/first.asm", "\tnop\r\n");
  writeFile(work.path() + "/with blank.asm", "\tret\r\n");
  writeFile(work.path() + "/demo.cap", "[PROJECT FILES]\r\n");

  FCore.Settings.FirstRun = false;
  FCore.Settings.ShowTipsOnStartup = false;
  TTellTail first;
  ASSERT_TRUE(first.Open());
  // The main window is given the receiver, so forwarded messages reach it; ProcessArguments holds
  // only the program name, so the window's own command line opens no file.
  TfrmMain frm(FCore, &first);
  frm.ProcessArguments = {"korvane"};
  QStringList order;
  // Records each project open with the editor count at that moment; this proves the two sources
  // were opened before the project.
  frm.OnOpenProject = [&](const QString& path) {
    order << QString("project %1 after %2 editors")
                 .arg(QFileInfo(path).fileName())
                 .arg(frm.EditChildren().size());
  };

  // The second process: its own program folder, the test's settings store, no display.
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KORVANE_PROGRAM_FOLDER", FProgram.path());
  env.insert("KORVANE_VERBOSE", "1");  // its event log on standard error
  second.setProcessEnvironment(env);
  // The arguments are relative names, and the editors later hold work.path() plus each name, so
  // they are resolved against this working directory.
  second.setWorkingDirectory(work.path());
  // "with blank.asm" is passed as a single argument and must still arrive as one file.
  second.start(testsupport::binPath("korvane"), {"first.asm", "with blank.asm", "demo.cap"});
  ASSERT_TRUE(second.waitForStarted(5000));
  // Polls for up to 20 seconds until the second process has ended on its own.
  ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
  const QString err = QString::fromLocal8Bit(second.readAllStandardError());
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << err.toStdString();
  // Both checks read the verbose event log: the hand-over line must appear and the
  // main-window-ready line must not.
  EXPECT_TRUE(err.contains("Command line handed to the running Korvane...")) << err.toStdString();
  EXPECT_FALSE(err.contains("Main window ready for input...")) << err.toStdString();

  // The first instance opens the two sources, in order, and then the project.
  ASSERT_TRUE(WaitFor([&] { return order.size() == 1; }));
  EXPECT_EQ(order[0], "project demo.cap after 2 editors");
  const QList<TfrmEditChild*> editors = frm.EditChildren();
  ASSERT_EQ(editors.size(), 2);
  EXPECT_EQ(editors[0]->Document().FileName(), work.path() + "/first.asm");
  EXPECT_EQ(editors[1]->Document().FileName(), work.path() + "/with blank.asm");
  EXPECT_EQ(editors[1]->windowTitle(), "with blank.asm");
  // Clears the modified flag so the editors end the test unmodified.
  for (TfrmEditChild* e : editors) e->SetModified(false);
}

TEST_F(SingleInstanceTest, SpawnModeOpensNoIdeAndEnds) {
  // The flag is matched without regard to case: both -spawn and -SPAWN end with code 0, with no
  // hand-over and no main window.
  for (const QStringList& args : {QStringList{"-spawn", "mail"}, QStringList{"-SPAWN", "nothing"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");  // its link service opens nothing
    env.insert("KORVANE_PROGRAM_FOLDER", FProgram.path());
    p.setProcessEnvironment(env);
    p.start(testsupport::binPath("korvane"), args);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_FALSE(err.contains("Command line handed")) << err.toStdString();
    EXPECT_FALSE(err.contains("Main window ready")) << err.toStdString();
  }
}

TEST(HandOverMessage, ReadsOnlyWellFormedBoundedMessages) {
  QString text, folder;
  // A well-formed message is text NUL folder NUL; the explicit length 11 keeps the embedded NULs
  // in the QByteArray.
  EXPECT_EQ(TTellTail::ParseMessage(QByteArray("a.asm\0/src\0", 11), text, folder), 1);
  EXPECT_EQ(text, "a.asm");
  EXPECT_EQ(folder, "/src");
  // 0 means incomplete: empty input, or a second field without its closing NUL.
  EXPECT_EQ(TTellTail::ParseMessage("", text, folder), 0);
  EXPECT_EQ(TTellTail::ParseMessage(QByteArray("a.asm\0/sr", 9), text, folder), 0);
  // -1 rejects oversize input: 5000 bytes with no terminator, and also 4202 bytes (4000+1+200+1)
  // even though that buffer is well formed.
  EXPECT_EQ(TTellTail::ParseMessage(QByteArray(5000, 'x'), text, folder), -1);
  EXPECT_EQ(TTellTail::ParseMessage(QByteArray(4000, 'x') + '\0' + QByteArray(200, 'y') + '\0', text, folder),
            -1);
  // Bytes that are no UTF-8 do not break the reader; fields are cut to 511 characters.
  ASSERT_EQ(TTellTail::ParseMessage(QByteArray(1500, '\xff') + '\0' + '\0', text, folder), 1);
  EXPECT_EQ(text.size(), 511);
  EXPECT_TRUE(folder.isEmpty());
}
