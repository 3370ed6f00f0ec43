// "Run in VELMOX" from the main window, with a stand-in emulator (fakevelmox/) that records the
// arguments it was started with and the requests it hears on the command channel, and can be slow
// to open that channel.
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
    qunsetenv("KORVANE_FAKE_VELMOX_GATE");
    MainCommandsTest::TearDown();
  }
  // A saved project of small programs (name.asm -> NAME.BIN), all built.
  void MakeProject(const QStringList& names) {
    for (const QString& name : names) {
      testsupport::writeFile(Work(name + ".asm"), " .org 9000h\r\n ret\r\n .end\r\n");
      FCore.Project.AddProjectFileWith(Work(name + ".asm"), Work(name.toUpper() + ".BIN"), true);
    }
    ASSERT_TRUE(WriteProjectFile(FCore, FCore.Project, Work("two.cap"), nullptr));
    FFrame->UpdateActions();
  }
  // The stand-in started from now on opens its channel only once the gate says so.
  void CloseGate() {
    QFile::remove(Work("gate"));
    qputenv("KORVANE_FAKE_VELMOX_GATE", QFile::encodeName(Work("gate")));
  }
  void OpenGate(const QByteArray& word) {
    testsupport::writeFile(Work("gate.new"), word);
    ASSERT_TRUE(QFile::rename(Work("gate.new"), Work("gate")));
  }
  int Started() const { return int(Log().filter(QRegularExpression("^pid ")).size()); }
  // The status bar's messages from now on.
  QStringList& ListenToStatus() {
    QObject::connect(FFrame->statusBar(), &QStatusBar::messageChanged, &FListening, [this](const QString& m) {
      if (!m.isEmpty()) FMessages << m;
    });
    return FMessages;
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
  QStringList FMessages;
  QObject FListening;  // goes before FMessages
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
  QAction* programs = FFrame->mnProgramToRun->menuAction();
  EXPECT_TRUE(FFrame->mnProject->actions().contains(programs));
  EXPECT_EQ(programs->text(), "Program to Run");
  EXPECT_FALSE(programs->isEnabled());
  EXPECT_EQ(programs->statusTip(), "Needs a project with a file to build (its build flag set)...");
  FFrame->NewDocument();
  Trigger("acnAddCurrentToProject");
  EXPECT_TRUE(Enabled("acnRunInVelmox"));
  EXPECT_EQ(run->statusTip(), "Builds the project, then runs its program in the VELMOX emulator...");
  EXPECT_TRUE(programs->isEnabled());
  EXPECT_EQ(programs->statusTip(), "Chooses the program Run in VELMOX starts...");
}

// Project > Program to Run lists the built files by their destinations, the first checked until
// another is chosen; the choice is kept for the project file and Run starts that program with its
// own listing. A file no longer built gives way to the first again.
TEST_F(RunInVelmoxTest, ProgramToRunChoosesWhatRunsAndIsKeptForTheProject) {
  MakeProject({"game", "tool"});
  QMenu* menu = FFrame->mnProgramToRun;
  const auto checked = [&] {
    QStringList on;
    for (QAction* a : menu->actions())
      if (a->isChecked()) on << a->text();
    return on;
  };
  OpenMenu(menu);
  EXPECT_EQ(MenuTexts(menu), QStringList({"GAME.BIN", "TOOL.BIN"}));
  EXPECT_EQ(checked(), QStringList({"GAME.BIN"}));
  menu->actions()[1]->trigger();
  OpenMenu(menu);
  EXPECT_EQ(checked(), QStringList({"TOOL.BIN"}));
  TKVNSettings stored;
  TEditorColors colors;
  LoadSettings(stored, colors, FCore.ProgramFolder);
  EXPECT_EQ(stored.ProgramsToRun.value(Work("two.cap")), Work("tool.asm"));

  Trigger("acnRunInVelmox");
  ASSERT_TRUE(WaitFor([&] { return Log().contains("arg --symbols"); }, 20000))
      << Log().join('\n').toStdString();
  EXPECT_EQ(
      Log().filter(QRegularExpression("^arg ")),
      QStringList({"arg --run", "arg " + Work("TOOL.BIN"), "arg --symbols", "arg " + Work("tool.lst")}));

  FCore.Project.ChangeProjectFile(Work("tool.asm"), Work("tool.asm"), Work("TOOL.BIN"), false);
  OpenMenu(menu);
  EXPECT_EQ(MenuTexts(menu), QStringList({"GAME.BIN"}));
  EXPECT_EQ(checked(), QStringList({"GAME.BIN"}));
}

// A second Run while the velmox the first one started has not opened its channel yet is queued:
// the window goes on, no second emulator starts, and the run goes out when the channel opens.
TEST_F(RunInVelmoxTest, SecondRunWhileVelmoxStartsIsQueuedUntilItsChannelOpens) {
  MakeProject({"game"});
  CloseGate();
  QStringList& messages = ListenToStatus();
  Trigger("acnRunInVelmox");
  ASSERT_TRUE(WaitFor([&] { return Started() == 1; }, 20000)) << messages.join('\n').toStdString();
  messages.clear();
  Trigger("acnRunInVelmox");
  EXPECT_TRUE(FFrame->VelmoxRun()->Queued());
  EXPECT_TRUE(messages.contains("VELMOX is starting: GAME.BIN goes to it once its command channel opens"))
      << messages.join('\n').toStdString();
  QTest::qWait(300);
  EXPECT_EQ(Started(), 1) << "no second emulator";
  EXPECT_TRUE(Log().filter(QRegularExpression("^got ")).isEmpty());

  OpenGate("go");
  ASSERT_TRUE(WaitFor([&] { return Log().contains("got run"); }, 20000)) << Log().join('\n').toStdString();
  EXPECT_EQ(Log().filter(QRegularExpression("^got ")),
            QStringList({"got program " + Work("GAME.BIN"), "got symbols " + Work("game.lst"), "got run"}));
  ASSERT_TRUE(WaitFor([&] { return messages.contains("VELMOX runs GAME.BIN"); }));
  EXPECT_TRUE(messages.contains("VELMOX: loading GAME.BIN..."));
  EXPECT_FALSE(FFrame->VelmoxRun()->Queued());
  EXPECT_EQ(Started(), 1);
}

// The queued run is dropped, and the user told in the status bar and the event log, when the
// velmox ends without opening its channel or keeps it shut for longer than it may.
TEST_F(RunInVelmoxTest, QueuedRunIsDroppedWhenVelmoxEndsOrKeepsItsChannelShut) {
  MakeProject({"game"});
  QStringList& messages = ListenToStatus();
  struct TCase {
    bool Ends;
    QString Message;
  };
  int started = 0;
  for (const TCase& c :
       {TCase{true, "VELMOX ended before it opened its command channel: GAME.BIN was not loaded"},
        TCase{false, "VELMOX did not open its command channel in time: GAME.BIN was not loaded"}}) {
    CloseGate();
    Trigger("acnRunInVelmox");
    ASSERT_TRUE(WaitFor([&] { return Started() == started + 1; }, 20000))
        << messages.join('\n').toStdString();
    ++started;
    Trigger("acnRunInVelmox");
    ASSERT_TRUE(FFrame->VelmoxRun()->Queued()) << c.Message.toStdString();
    if (c.Ends)
      OpenGate("exit");
    else
      FFrame->VelmoxRun()->SetStartupWait(0);
    ASSERT_TRUE(WaitFor([&] { return messages.contains(c.Message); }, 10000))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(FCore.EventLog.Lines().last().endsWith(c.Message));
    EXPECT_FALSE(FFrame->VelmoxRun()->Queued());
    FFrame->VelmoxRun()->SetStartupWait(TVelmoxRun::kStartupWaitMs);
  }
  EXPECT_TRUE(Log().filter(QRegularExpression("^got ")).isEmpty());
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
