// "Run in VELMOX" from the main window, with a stand-in emulator (fakevelmox/) that records the
// arguments it was started with and the requests it hears on the command channel.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QStatusBar>
#include <QToolBar>

#include "FileDialogAnswerer.h"
#include "MainWindowFixture.h"
#include "ide/core/FormMain.h"
#include "ide/editor/EditControl.h"
#include "ide/run/VelmoxRun.h"

namespace {

// Prints HELLO and waits at "done" (9011h); line 14, "finish:", and the rest make no code.
const char* const kProgram =
    "CHPUT .equ 00A2h\r\nCLS .equ 00C3h\r\n .org 9000h-7\r\n .db 0FEh\r\n .dw start,finish,start\r\n"
    "start: xor a\r\n call CLS\r\n ld hl,text\r\nprint: ld a,(hl)\r\n or a\r\n jr z,done\r\n"
    " call CHPUT\r\n inc hl\r\n jr print\r\ndone: jr done\r\ntext: .db \"HELLO\",0\r\nfinish:\r\n"
    " .end\r\n";
constexpr int kPrintLine = 8, kDoneLine = 14, kFinishLine = 16;  // 0-based

class RunInVelmoxTest : public MainCommandsTest {
 protected:
  void SetUp() override {
    MainCommandsTest::SetUp();
    FLog = Work("fake velmox.log");
    qputenv("KORVANE_FAKE_VELMOX_LOG", QFile::encodeName(FLog));
    FCore.Settings.TASMLocation = testsupport::binPath("tasm");
    FCore.Settings.AutoInsertDefaultHeader = false;
    FCore.Settings.EmulatorLocation = FAKE_VELMOX;
  }
  void TearDown() override {
    // The stand-in ends with its last peer; one left over from a failed test is ended here.
    for (const QString& line : Log())
      if (line.startsWith("pid ")) ::kill(pid_t(line.mid(4).toLongLong()), SIGTERM);
    MainCommandsTest::TearDown();
  }
  QStringList Log() const {
    QFile file(FLog);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // Clicks the marks' column of the editor beside a line, as the user sets a breakpoint.
  void ClickGutter(TfrmEditChild* editor, int line) {
    QsciScintilla* e = editor->SynEdit;
    const long pos = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
    const int x = e->marginWidth(0) + e->marginWidth(1) / 2;
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(x, y + e->textHeight(line) / 2));
  }

  QString FLog;
};

}  // namespace

TEST_F(RunInVelmoxTest, CommandSitsInTheProjectMenuAndToolbarAndNeedsABuild) {
  QAction* run = FFrame->Action("acnRunInVelmox");
  EXPECT_EQ(run->text(), "Run in VELMOX");
  EXPECT_EQ(run->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F9));
  EXPECT_TRUE(FFrame->mnProject->actions().contains(run));
  EXPECT_TRUE(FFrame->tlbrEdit->actions().contains(run));
  EXPECT_FALSE(Enabled("acnRunInVelmox")) << "nothing to build";
  EXPECT_EQ(run->statusTip(), "Needs a project with a file to build (its build flag set)...");
  FFrame->NewDocument();
  Trigger("acnAddCurrentToProject");
  EXPECT_TRUE(Enabled("acnRunInVelmox"));
  EXPECT_EQ(run->statusTip(), "Builds the project, then runs its program in the VELMOX emulator...");
}

// Shift+F9 builds, then starts the emulator with the program, its listing as the label table and
// the gutter's breakpoints; the stop it reports brings its source line into view. The second run
// goes to the same emulator over its channel.
TEST_F(RunInVelmoxTest, BuildsStartsTheEmulatorAndSendsTheSecondRun) {
  QStringList messages;
  QObject listening;  // goes before messages
  QObject::connect(FFrame->statusBar(), &QStatusBar::messageChanged, &listening, [&](const QString& m) {
    if (!m.isEmpty()) messages << m;
  });
  TfrmEditChild* editor = FFrame->NewDocument();
  Trigger("acnAddCurrentToProject");
  editor->SynEdit->setText(kProgram);
  ClickGutter(editor, kDoneLine);
  ClickGutter(editor, kFinishLine);  // no code from there on: left out
  ClickGutter(editor, kPrintLine);
  ClickGutter(editor, kPrintLine);  // on and off again
  EXPECT_EQ(editor->BreakpointLines(), QList<int>({kDoneLine, kFinishLine}));

  {
    FileDialogAnswerer answers({"game.asm", "game.cap"});
    FFrame->UpdateActions();
    editor->SynEdit->setFocus();
    QTest::keyClick(editor->SynEdit, Qt::Key_F9, Qt::ShiftModifier);
  }
  ASSERT_TRUE(WaitFor([&] { return Log().contains("arg 9011"); }, 20000))
      << messages.join('\n').toStdString();
  const QStringList started = Log().filter(QRegularExpression("^arg "));
  EXPECT_EQ(started, QStringList({"arg --run", "arg " + Work("game.bin"), "arg --symbols",
                                  "arg " + Work("game.lst"), "arg --break", "arg 9011"}));
  // The emulator stops at "done": the IDE, joined to its channel, marks that line.
  ASSERT_TRUE(WaitFor([&] { return editor->StopLine() == kDoneLine; }, 10000));
  EXPECT_EQ(messages,
            QStringList({"Compilation successful!", "VELMOX started with game.bin",
                         "1 breakpoint(s) left out: no code at or after their lines in the program's listing",
                         "VELMOX stopped at 9011: game.asm line 15"}));
  messages.clear();

  ClickGutter(editor, kPrintLine);
  Trigger("acnRunInVelmox");
  EXPECT_EQ(editor->StopLine(), -1) << "the old stop went with the new run";
  ASSERT_TRUE(WaitFor([&] { return Log().contains("got run"); }, 20000)) << Log().join('\n').toStdString();
  EXPECT_EQ(Log().filter(QRegularExpression("^got ")),
            QStringList({"got program " + Work("game.bin"), "got symbols " + Work("game.lst"),
                         "got break 9007", "got break 9011", "got run"}));
  EXPECT_EQ(Log().filter(QRegularExpression("^pid ")).size(), 1) << "no second emulator";
  ASSERT_TRUE(WaitFor([&] { return editor->StopLine() == kPrintLine; }, 10000));
  EXPECT_EQ(messages.mid(1),
            QStringList({"VELMOX: loading game.bin...",
                         "1 breakpoint(s) left out: no code at or after their lines in the program's listing",
                         "VELMOX runs game.bin", "VELMOX stopped at 9007: game.asm line 9"}));
}
