/*
 * Checks TCompileDriver, which runs the assembler over each source, counts its errors, copies the
 * object file to the project destination and reports through ICompileView and ICompileHost; also
 * the argument and script helpers, the compile window that RunCompile opens, and --build both in
 * process and as a separate korvane program. Most tests use the shell script from WriteFakeTasm,
 * whose behaviour follows markers such as BADOP, NOOBJ and SLOWOP in the source, and read back the
 * files it leaves beside each source.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include "FakeTasm.h"
#include "TestSupport.h"
#include "ide/base/KVNServices.h"
#include "ide/build/CommandLineBuild.h"
#include "ide/build/CompileDriver.h"
#include "ide/build/FormCompile.h"
#include "ide/projects/Project.h"

using namespace korvane;

// Lets googletest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Records what the driver shows, so tests can check it after Run returns; Images and Errors are
// keyed by file index.
class TFakeView : public ICompileView {
 public:
  QStringList Statuses;
  QMap<int, int> Images;
  QMap<int, QString> Errors;
  int Total = 0;
  int Progress = -1;
  int Messages = 0;
  int CancelAfterMessages = -1;  // >= 0: ask to cancel once this many message runs happened
  bool Cancel = false;
  bool Ended = false;

  void ShowStatus(const QString& text) override { Statuses << text; }
  void ShowCurrent(const QString&) override {}
  void ShowErrorTotal(int total) override { Total = total; }
  void ShowProgress(int position) override { Progress = position; }
  // Only non-empty errors text is stored, so a later update without text keeps the earlier one.
  void ShowFileState(int index, int image, const QString& errorsText) override {
    Images[index] = image;
    if (!errorsText.isEmpty()) Errors[index] = errorsText;
  }
  // The driver calls this while it waits; counting the calls gives a point at which to ask for a
  // cancel, and pumping events lets timers such as those of AnswerNextMessageBox fire during a
  // run.
  void ProcessMessages() override {
    ++Messages;
    if (CancelAfterMessages >= 0 && Messages >= CancelAfterMessages) Cancel = true;
    QCoreApplication::processEvents();
  }
  // The driver polls this to learn of a cancel.
  bool CancelRequested() const override { return Cancel; }
  void RunEnded() override { Ended = true; }
};

// Records each host call as a line of text, in call order; OnResult runs inside ShowCompileResult
// while the compile window is still open, so tests can read the window there.
class TFakeHost : public ICompileHost {
 public:
  QStringList Calls;
  std::function<void(TCompileResult)> OnResult;
  void HideErrorPanes() override { Calls << "hide"; }
  void FileCompiled(const QString& source, const QString& listing, bool errors) override {
    Calls << QString("compiled %1 [%2] %3").arg(source, listing, errors ? "errors" : "clean");
  }
  void ReloadListFileViewers(const QString& listing) override { Calls << "reload " + listing; }
  void ShowListFile(const QString& listing) override { Calls << "show " + listing; }
  void RefreshErrorList() override { Calls << "errorlist"; }
  void RefreshLastOutput() override { Calls << "lastoutput"; }
  void ShowCompileResult(TCompileResult result) override {
    Calls << "result " + CompileResultStyle(result).Text;
    if (OnResult) OnResult(result);
  }
};

// Gives the visible compile window, or null once it has closed.
TfrmCompile* OpenCompileWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TfrmCompile*>(w); f && f->isVisible()) return f;
  return nullptr;
}

// Answers the next message box with button, keeping its caption and text.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* title = nullptr,
                          QString* text = nullptr) {
  // Polling every 20 ms is needed because the box is modal and only appears later, inside the
  // run's own event loop; the timer hangs off the application, outlives this call, and deletes
  // itself after the first box, so the caller's strings must still exist then.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (title) *title = box->windowTitle();
    if (text) *text = box->text();
    poll->deleteLater();
    // The caption and text are read before the click, which closes the box.
    box->button(button)->click();
  });
  poll->start(20);
}

class CompileDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FTmp.isValid());
    FRoot = FTmp.path();
    // The space in the program folder name checks that paths reach the scratch files and the
    // script whole.
    FProgramFolder = FRoot + "/prog folder/";
    QDir().mkpath(FProgramFolder);
    FServices.ProgramFolder = FProgramFolder;
    FTasm = FRoot + "/bin/tasm";
    WriteFakeTasm(FTasm);
    FServices.Settings.TASMLocation = FTasm;
    // A quote and a $(...) command in the source folder name: if a shell ever ran the name as a
    // command, a PWNED file would appear, and tests check that it never does.
    FSrcDir = FRoot + "/my src's $(touch PWNED)";
    QDir().mkpath(FSrcDir);
    // Every notification except log lines is kept as "code:first argument", so tests can compare
    // the sequence of compile notifications.
    FHandler = FServices.Notifier.AddNotifyHandler([this](int code, const QVariantList& args) {
      if (code != kvnEventLogLine) FNotes << QString::number(code) + ":" + args.value(0).toString();
    });
  }
  // The handler captures this, so it is removed before the fixture goes away.
  void TearDown() override { FServices.Notifier.RemoveNotifyHandler(FHandler); }

  QString Source(const QString& name, const QByteArray& text) {
    writeFile(FSrcDir + "/" + name, text);
    return FSrcDir + "/" + name;
  }
  QStringList LogMessages() const {
    QStringList messages;
    // Each log line is "[date][time] - message"; the text after the first " - " is the message.
    for (const auto& l : FServices.EventLog.Lines()) messages << l.mid(l.indexOf(" - ") + 3);
    return messages;
  }
  // FOutput is refilled by each run, so Record(0) is always the first source of the latest run.
  TOutputFile& Record(int i) { return FOutput.Files[i]; }

  // A driver built from this context writes its records into FOutput and reads FServices and
  // FProject.
  TBuildContext Context() { return {FServices, FProject, FOutput}; }

  QTemporaryDir FTmp;
  QString FRoot, FProgramFolder, FTasm, FSrcDir;
  QStringList FNotes;
  int FHandler = 0;
  TKVNServices FServices;
  TProject FProject;
  TCompilerOutput FOutput;
};

TEST(CompileArguments, FollowTheSettings) {
  TKVNSettings s;
  // With default settings, -i and -e come from IgnoreCaseInLabels and ExpandSourceMacros, -a adds
  // up one number per syntax flag, and the object name is the source's with its extension replaced
  // by .obj.
  EXPECT_EQ(TasmArgumentText(s, "NAME.ASM"), "-i -e -a13 -80 -b NAME.ASM NAME.obj");
  s.IgnoreCaseInLabels = s.ExpandSourceMacros = s.Inderection = s.DuplicateLabels = s.NonUnaryOperators =
      false;
  // Turning off the three syntax flags that are on by default takes -a from 13 to 0;
  // UnusedArgumentData alone then gives 2, and IncludeLabelTable adds -lal.
  EXPECT_EQ(TasmArgumentText(s, "NAME.ASM"), "-a0 -80 -b NAME.ASM NAME.obj");
  s.IncludeLabelTable = s.UnusedArgumentData = true;
  EXPECT_EQ(TasmArgumentText(s, "x"), "-lal -a2 -80 -b x x.obj");
  // TasmArguments gives the same options as separate words, so a name with a space stays one word;
  // mid(5) skips the five options.
  EXPECT_EQ(TasmArguments(TKVNSettings{}, "a b.asm").mid(5), QStringList({"a b.asm", "a b.obj"}));
  // A run in the emulator asks for the label table whatever the settings say.
  s.IncludeLabelTable = false;
  EXPECT_EQ(TasmArguments(s, "x", true).join(' '), "-lal -a2 -80 -b x x.obj");
}

TEST(CompileArguments, LaunchWayFollowsTheAssemblerName) {
  // Only the file name decides: tasm32, with or without .EXE and in any letter case, uses the
  // marker launch, while a folder named tasm32 does not.
  EXPECT_TRUE(UsesMarkerLaunch("/opt/tasm/TASM32.EXE"));
  EXPECT_TRUE(UsesMarkerLaunch("/opt/tasm/tasm32"));
  EXPECT_FALSE(UsesMarkerLaunch("/opt/tasm32/tasm"));
  EXPECT_FALSE(UsesMarkerLaunch("/opt/tasm/TASM.EXE"));
  // A quote inside is closed, escaped and reopened, so it's becomes 'it'\''s'.
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  // The script removes the old marker, runs from the source folder with TASMTABS set to the
  // assembler's folder, sends the output to OUTPUT.LOG and writes the marker last, so the marker's
  // presence means the assembler has ended.
  EXPECT_EQ(CompileScriptText("/p/", "/s", "/b/tasm32", {"-80", "a.asm"}),
            "rm -f '/p/COMPILEDONE.TMP'\ncd '/s'\nTASMTABS='/b'; export TASMTABS\n"
            "'/b/tasm32' '-80' 'a.asm' > '/p/OUTPUT.LOG'\necho 'YOU CAN DELETE THIS FILE...' > "
            "'/p/COMPILEDONE.TMP'\n");
}

TEST_F(CompileDriverTest, CleanFileIsCopiedToItsDestination) {
  const QString src = Source("a b.asm", "\tnop\n\tret\n");
  const QString dest = FRoot + "/out/deep/a b.bin";
  // The destination lies in folders that do not exist yet; the driver makes them.
  FProject.AddProjectFileWith(src, dest, true);
  TFakeView view;
  TFakeHost host;
  TCompileDriver driver(Context(), view, &host);
  EXPECT_EQ(driver.Run({src}), TCompileResult::Successful);

  const TOutputFile& r = Record(0);
  EXPECT_EQ(r.ShortName, "a b.asm");
  EXPECT_EQ(r.ErrorCount, 0);
  EXPECT_EQ(r.DestinationState, 1);
  // The destination holds the object the assembler made, and the .obj beside the source is gone
  // after the copy.
  EXPECT_EQ(readFile(dest), ("OBJ:a b.asm"));
  EXPECT_FALSE(QFile::exists(FSrcDir + "/a b.obj"));
  EXPECT_TRUE(r.Output.endsWith("tasm: Number of errors = 0\r\n"));
  // Arguments as separate words, from inside the source's folder, with TASMTABS set.
  EXPECT_EQ(readFile(FSrcDir + "/a b.asm.args"), "-i\n-e\n-a13\n-80\n-b\na b.asm\na b.obj\n");
  EXPECT_EQ(readFile(FSrcDir + "/a b.asm.tabs"), (FRoot + "/bin\n").toUtf8());
  EXPECT_FALSE(QFile::exists(FSrcDir + "/PWNED"));
  EXPECT_EQ(view.Images[0], ciNoErrors);
  EXPECT_EQ(view.Errors[0], "[None]");
  EXPECT_EQ(view.Progress, 1);
  EXPECT_TRUE(view.Ended);
  EXPECT_TRUE(view.Statuses.contains("Making destination file..."));
  // 1002 carries the source before the run, 1003 the result as "TRUE" or "FALSE", then "\n\r" and
  // the whole output.
  EXPECT_EQ(FNotes, QStringList({"1002:" + src, "1003:TRUE\n\r" + r.Output}));
  const QString listing = FSrcDir + "/a b.lst";
  // For a clean file the host is told of the source, its listing and the clean state, then list
  // viewers of that listing reload, then the error list refreshes.
  EXPECT_EQ(host.Calls,
            QStringList({"compiled " + src + " [" + listing + "] clean", "reload " + listing, "errorlist"}));
  // "16 bit" names the direct launch, used for an assembler not named tasm32.
  const QStringList expectedLog = {
      "About to compile file '" + src + "'...", "Launching TASM (16 bit) ('" + FTasm + "')...",
      "Compilation done, no errors...", "Going to make destination file...", "Compilation done..."};
  EXPECT_EQ(LogMessages(), expectedLog);

  // With "Open After Compile" the listing is shown; a file outside the project keeps its .obj.
  FServices.Settings.OpenAfterCompile = true;
  const QString lone = Source("lone.asm", "\tnop\n");
  TFakeHost host2;
  TCompileDriver driver2(Context(), view, &host2);
  EXPECT_EQ(driver2.Run({lone}), TCompileResult::Successful);
  // A file outside the project keeps its .obj beside the source, and its record's destination
  // state is -1.
  EXPECT_TRUE(QFile::exists(FSrcDir + "/lone.obj"));
  EXPECT_EQ(Record(0).DestinationState, -1);
  EXPECT_TRUE(host2.Calls.contains("show " + FSrcDir + "/lone.lst"));

  // Includes are also looked for in the default project folder and the macro library's.
  FServices.Settings.DefaultProjectLocation = FRoot + "/projects";
  // TASMINCLUDE lists the default project location, then the program folder's Projects folder,
  // joined by ':'.
  EXPECT_EQ(driver.Run({src}), TCompileResult::Successful);
  EXPECT_EQ(readFile(FSrcDir + "/a b.asm.inc"),
            (FRoot + "/projects:" + FProgramFolder + "Projects\n").toUtf8());
}

TEST_F(CompileDriverTest, ErrorsAreCountedAndNoDestinationIsMade) {
  // One error line per BADOP gives a two errors and b one, for the total of 3.
  const QString a = Source("a.asm", "BADOP\nnop\nBADOP\n");
  const QString b = Source("B.ASM", "BADOP\n");
  // Only a is in the project; a file with errors gets no destination, state -1.
  FProject.AddProjectFile(a);
  TFakeView view;
  TCompileDriver driver(Context(), view, nullptr);
  EXPECT_EQ(driver.Run({a, b}), TCompileResult::Errors);
  EXPECT_EQ(driver.TotalErrors(), 3);
  EXPECT_EQ(view.Total, 3);
  EXPECT_EQ(view.Images[0], ciErrors);
  EXPECT_EQ(view.Errors[0], "2");
  EXPECT_EQ(view.Errors[1], "1");
  EXPECT_EQ(Record(0).DestinationState, -1);
  EXPECT_FALSE(QFile::exists(Record(0).Destination));
  EXPECT_TRUE(FNotes.contains("1003:FALSE\n\r" + Record(1).Output));
  // Each assembler line is rewritten with the full quoted source path and a four-digit line
  // number; a blank line and the total follow.
  EXPECT_EQ(ErrorListLines(FOutput),
            QStringList({"\"" + a + "\" - Line 0001: unrecognized instruction. (BADOP)",
                         "\"" + a + "\" - Line 0003: unrecognized instruction. (BADOP)",
                         "\"" + b + "\" - Line 0001: unrecognized instruction. (BADOP)", "",
                         "Total number of errors: 3"}));
  EXPECT_TRUE(LogMessages().contains("Compilation done, errors detected..."));
}

TEST_F(CompileDriverTest, DestinationFailuresAreReported) {
  // A destination under a plain file cannot get its folder, and a destination that is a folder
  // cannot be written; these two paths make each step fail.
  writeFile(FRoot + "/plainfile", "x");
  QDir().mkpath(FRoot + "/adir.bin");
  struct Case {
    QByteArray Source;
    QString Destination;
    QString Message;
  };
  // The own-source case differs from a.asm only in letter case, so the check against project
  // sources ignores case.
  const Case cases[] = {
      {"NOOBJ\n", FRoot + "/o/a.bin", "Can't read object file... (a.obj)"},
      {"nop\n", FRoot + "/plainfile/sub/a.bin",
       "Could not create output directory: " + FRoot + "/plainfile/sub..."},
      {"nop\n", FRoot + "/adir.bin",
       "Could not write destination file! (" + FRoot + "/adir.bin) - Is a directory"},
      // The copy would destroy a source: the entry's own, or another of the project.
      {"nop\n", FSrcDir + "/A.ASM",
       "Destination file is a source file of the project, it is not overwritten! (" + FSrcDir + "/A.ASM)"},
      {"nop\n", FSrcDir + "/other.asm",
       "Destination file is a source file of the project, it is not overwritten! (" + FSrcDir +
           "/other.asm)"},
  };
  // The vector lets the optional /dev/full case join the fixed ones.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A full disk, where the system has the device that plays one.
  if (QFileInfo("/dev/full").isWritable() && !QFileInfo("/dev/full").isFile())
    all.push_back(
        {"nop\n", "/dev/full", "Could not write destination file! (/dev/full) - No space left on device"});
  for (const auto& c : all) {
    // Both sources are written afresh on every pass and the project rebuilt, with the other source
    // set not to build, so no case sees the previous one's files.
    const QString src = Source("a.asm", c.Source);
    const QString other = Source("other.asm", "other source");
    FProject = TProject{};
    FProject.AddProjectFileWith(src, c.Destination, true);
    FProject.AddProjectFileWith(other, FRoot + "/other.bin", false);
    FServices.EventLog.Clear();
    TFakeView view;
    TCompileDriver driver(Context(), view, nullptr);
    EXPECT_EQ(driver.Run({src}), TCompileResult::Errors) << c.Message.toStdString();
    const TOutputFile& r = Record(0);
    // A destination failure counts one error and state 0 but leaves the assembler's row clean with
    // [None]; its message goes to the log and heads the error list.
    EXPECT_EQ(r.DestinationState, 0);
    EXPECT_EQ(r.DestinationMessage, c.Message);
    EXPECT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(view.Images[0], ciNoErrors);  // the row keeps its success image
    EXPECT_EQ(view.Errors[0], "[None]");
    EXPECT_TRUE(LogMessages().contains(c.Message));
    EXPECT_EQ(ErrorListLines(FOutput).value(0), "Error creating destination file: " + c.Message);
    // No refused or failed copy may change either source.
    EXPECT_EQ(readFile(src), c.Source);
    EXPECT_EQ(readFile(other), "other source");
    // This case's object file is removed so that a later NOOBJ case cannot find it.
    QFile::remove(FSrcDir + "/a.obj");
  }
}

TEST_F(CompileDriverTest, RelativeAssemblerLocationIsResolvedBeforeTheFolderChanges) {
  const QString oldDir = QDir::currentPath();
  // The driver changes to the source folder before launching, so a relative location must be made
  // absolute against the folder current when Run starts; here bin/tasm is relative to FRoot.
  QDir::setCurrent(FRoot);
  FServices.Settings.TASMLocation = "bin/tasm";
  const QString src = Source("r.asm", "nop\n");
  TFakeView view;
  TCompileDriver driver(Context(), view, nullptr);
  EXPECT_EQ(driver.Run({src}), TCompileResult::Successful);
  QDir::setCurrent(oldDir);
  EXPECT_EQ(Record(0).ErrorCount, 0);
}

TEST_F(CompileDriverTest, AnAssemblerThatCannotStartFailsTheFileAndSaysWhy) {
  const QString src = Source("a.asm", "nop\n");
  // An earlier run's object file beside the source is no result of this one.
  writeFile(FSrcDir + "/a.obj", "STALE");
  FProject.AddProjectFileWith(src, FRoot + "/a.bin", true);
  writeFile(FRoot + "/a.bin", "the old binary");
  // Without the execute bit the assembler cannot start.
  QFile::setPermissions(FTasm, QFile::ReadOwner | QFile::WriteOwner);  // not executable
  TFakeView view;
  TCompileDriver driver(Context(), view, nullptr);
  EXPECT_EQ(driver.Run({src}), TCompileResult::Errors);
  const QString notStarted = "Assembler not started for file '" + src + "': " + FTasm + ": ";
  // The output is the bracketed message naming the source and the assembler, followed by the
  // system's reason.
  EXPECT_TRUE(Record(0).Output.startsWith("[" + notStarted)) << Record(0).Output.toStdString();
  // The record counts one error, yet TotalErrors stays 0 because no assembler reported any, and no
  // 1003 result is sent.
  EXPECT_EQ(Record(0).ErrorCount, 1);
  EXPECT_EQ(Record(0).DestinationState, -1);
  // The old destination is kept, and the stale .obj was removed before the launch.
  EXPECT_EQ(readFile(FRoot + "/a.bin"), "the old binary");
  EXPECT_FALSE(QFile::exists(FSrcDir + "/a.obj"));
  EXPECT_EQ(view.Images[0], ciErrors);
  EXPECT_EQ(driver.TotalErrors(), 0);
  EXPECT_FALSE(FNotes.join("|").contains("1003:"));
  // The error list line is the quoted source followed by the bracketed message.
  EXPECT_TRUE(ErrorListLines(FOutput).value(0).startsWith("\"" + src + "\" - [" + notStarted));

  // Nor is a stale object file taken when the assembler runs but writes none.
  QFile::setPermissions(FTasm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  writeFile(src, "NOOBJ\n");
  writeFile(FSrcDir + "/a.obj", "STALE");
  // With NOOBJ the assembler succeeds but writes no object; since the stale one is gone, the copy
  // reports the missing object file.
  EXPECT_EQ(driver.Run({src}), TCompileResult::Errors);
  EXPECT_EQ(Record(0).DestinationMessage, "Can't read object file... (a.obj)");
  EXPECT_EQ(readFile(FRoot + "/a.bin"), "the old binary");
}

TEST_F(CompileDriverTest, EachRunHasAScratchFolderOfItsOwn) {
  const QString a = Source("a.asm", "nop\n");
  TFakeView view;
  TCompileDriver driver(Context(), view, nullptr);
  QStringList logs;
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(driver.Run({a}), TCompileResult::Successful);
    // The script records where its standard output goes, which shows the path of that run's
    // OUTPUT.LOG.
    logs << QString::fromUtf8(readFile(a + ".out")).trimmed();
  }
  // Two runs get two different compile- folders under the program folder, and both are removed,
  // leaving the folder empty.
  EXPECT_NE(logs[0], logs[1]);
  for (const QString& log : logs) {
    EXPECT_TRUE(log.startsWith(FProgramFolder + "compile-")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("/OUTPUT.LOG")) << log.toStdString();
  }
  // Gone with their runs.
  EXPECT_TRUE(
      QDir(FProgramFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

  // A program folder the user cannot write: the user's cache folder takes the runs.
  const QString cache = FRoot + "/cache";
  const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", cache.toUtf8());
  // A program folder that does not exist moves the runs to XDG_CACHE_HOME/korvane.
  FServices.ProgramFolder = FRoot + "/read-only/";
  EXPECT_EQ(driver.Run({a}), TCompileResult::Successful);
  EXPECT_TRUE(readFile(a + ".out").startsWith((cache + "/korvane/compile-").toUtf8()))
      << readFile(a + ".out").toStdString();

  // Nowhere to put a run's files: no file is assembled, and the run says why.
  writeFile(FRoot + "/file", "");
  // A cache path that is a plain file leaves nowhere to make a folder, so the assembler never
  // starts, leaving no .out, and the record says why.
  qputenv("XDG_CACHE_HOME", (FRoot + "/file").toUtf8());
  QFile::remove(a + ".out");
  EXPECT_EQ(driver.Run({a}), TCompileResult::Errors);
  qputenv("XDG_CACHE_HOME", oldCache);
  EXPECT_FALSE(QFile::exists(a + ".out"));
  EXPECT_TRUE(Record(0).Output.startsWith("[Assembler not started for file '" + a +
                                          "': Can't make a compile folder in "))
      << Record(0).Output.toStdString();
}

TEST_F(CompileDriverTest, CancelEndsTheWaitAndLeavesTheRestUncompiled) {
  const QString slow = Source("slow.asm", "SLOWOP\n");
  const QString next = Source("next.asm", "nop\n");
  TFakeView view;
  view.CancelAfterMessages = 5;  // during the wait for the slow assembler
  TCompileDriver driver(Context(), view, nullptr);
  QElapsedTimer t;
  t.start();
  // Cancel ends the wait for the running assembler and skips the files after it; every remaining
  // record gets the "Not compiled" text, one error and state -1.
  EXPECT_EQ(driver.Run({slow, next}), TCompileResult::Cancelled);
  EXPECT_TRUE(driver.Cancelled());
  EXPECT_TRUE(view.Ended);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Record(i).Output, "Not compiled (compilation cancelled?)");
    EXPECT_EQ(Record(i).ErrorCount, 1);
    EXPECT_EQ(Record(i).DestinationState, -1);
  }
  // The next source never reached the assembler, since it left no arguments file.
  EXPECT_FALSE(QFile::exists(FSrcDir + "/next.asm.args"));
}

TEST_F(CompileDriverTest, MarkerLaunchRunsTheScriptAndWaitsForItsMarker) {
  // A quote in the assembler's folder must survive ShellQuote in the script.
  const QString tasm32 = FRoot + "/bin dir's/tasm32";
  WriteFakeTasm(tasm32);
  FServices.Settings.TASMLocation = tasm32;
  const QString src = Source("m.asm", "nop\n");
  FProject.AddProjectFileWith(src, FRoot + "/m.bin", true);
  TFakeView view;
  TCompileDriver driver(Context(), view, nullptr);
  EXPECT_EQ(driver.Run({src}), TCompileResult::Successful);
  EXPECT_EQ(Record(0).DestinationState, 1);
  EXPECT_EQ(readFile(FSrcDir + "/m.asm.tabs"), (FRoot + "/bin dir's\n").toUtf8());
  // The marker file is removed after the run.
  EXPECT_FALSE(QFile::exists(FProgramFolder + "COMPILEDONE.TMP"));
  EXPECT_FALSE(QFile::exists(FSrcDir + "/PWNED"));
  EXPECT_TRUE(LogMessages().contains("Launching TASM (32 bit) ('" + tasm32 + "')..."));

  // Without the marker in time the driver reads whatever the log holds.
  const QString slow = Source("slow.asm", "SLOWOP\n");
  TCompileDriver late(Context(), view, nullptr);
  // 300 ms is far less than the 3 s SLOWOP sleep, so the driver stops waiting and parses what
  // OUTPUT.LOG holds so far: the banner with no error count line, which counts as one error.
  late.SetMarkerTimeout(300);
  EXPECT_EQ(late.Run({slow}), TCompileResult::Errors);
  EXPECT_TRUE(Record(0).Output.startsWith("TASM Z80 Assembler."));
  EXPECT_EQ(Record(0).ErrorCount, 1);
}

TEST_F(CompileDriverTest, BuildSendsStartAndResultNotifications) {
  TProject& project = FProject;
  const QString a = Source("a.asm", "nop\n");
  const QString skip = Source("skip.asm", "BADOP\n");
  project.AddProjectFile(a);
  // With false this entry stays out of the project build, so its BADOP never fails it.
  project.AddProjectFileWith(skip, FRoot + "/skip.bin", false);
  TFakeView view;
  TCompileDriver driver(Context(), view, nullptr);
  // BuildProject passes the files to build to the given function and returns its answer.
  bool ok = BuildProject(
      Context(), [&](const QStringList& files) { return driver.Run(files) == TCompileResult::Successful; });
  EXPECT_TRUE(ok);
  ASSERT_GE(FNotes.size(), 2);
  // 1004 carries the project name; 1005 carries "TRUE", the built file and 0, separated by CR LF.
  EXPECT_EQ(FNotes.first(), "1004:Project 1");
  EXPECT_EQ(FNotes.last(), "1005:TRUE\r\n" + a + "\r\n0");
  EXPECT_EQ(LogMessages().first(), "Going to build project 'Project 1'...");
  EXPECT_EQ(LogMessages().last(), "Done building project...");
}

TEST_F(CompileDriverTest, BundledAssemblerEndToEnd) {
  const QString bundled = testsupport::binPath("tasm");
  const QString src = Source("real.asm", "\t.org $9000\n\tld a,1\n\tret\n\t.end\n");
  {
    // A probe run in the source folder; if the bundled assembler cannot assemble, the test is
    // skipped instead of failed.
    QProcess probe;
    probe.setWorkingDirectory(FSrcDir);
    probe.start(bundled, {"-80", "-b", "real.asm", "probe.obj"});
    if (!probe.waitForFinished(20000) || !probe.readAllStandardOutput().contains("tasm: Number of errors = "))
      GTEST_SKIP() << "the bundled tasm does not assemble yet";
  }
  FServices.Settings.TASMLocation = bundled;
  FProject.AddProjectFileWith(src, FRoot + "/out/real.bin", true);
  TFakeView view;
  TCompileDriver driver(Context(), view, nullptr);
  EXPECT_EQ(driver.Run({src}), TCompileResult::Successful) << Record(0).Output.toStdString();
  // The destination holds exactly three bytes.
  EXPECT_EQ(readFile(FRoot + "/out/real.bin"), QByteArray("\x3E\x01\xC9", 3));

  // A new document (the default header, with its #include "macro's.asm") saved anywhere builds:
  // the macro library ships as Projects/Macro's.asm beside the program.
  QDir().mkpath(FProgramFolder + "Projects");
  // The program folder's Projects folder is on TASMINCLUDE, so the copied library is found from
  // any source folder.
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/data/korvane/Projects/Macro's.asm",
                          FProgramFolder + "Projects/Macro's.asm"));
  // The header's '|' caret mark is removed, as for a new window, and its lines are joined with CR
  // LF.
  const QString first = Source("first.asm", BuiltinDefaultHeaderLines().join("\r\n").remove('|').toUtf8());
  EXPECT_EQ(driver.Run({first}), TCompileResult::Successful) << Record(0).Output.toStdString();

  const QString bad = Source("bad.asm", "\t.org $9000\n\tnosuchop a\n\t.end\n");
  EXPECT_EQ(driver.Run({bad}), TCompileResult::Errors);
  EXPECT_GE(Record(0).ErrorCount, 1);
  EXPECT_TRUE(ErrorListLines(FOutput).value(0).startsWith("\"" + bad + "\" - Line 0002:"))
      << Record(0).Output.toStdString();
}

// --- through the compile window ---

TEST_F(CompileDriverTest, WindowClosesItselfAfterASingleFile) {
  const QString src = Source("one.asm", "BADOP\n");
  TFakeHost host;
  QString status, errorsColumn, buttonText;
  int image = -1;
  // This runs while the window is still open, the only moment its label, row and button can be
  // read.
  host.OnResult = [&](TCompileResult) {
    TfrmCompile* f = OpenCompileWindow();
    ASSERT_TRUE(f);
    status = f->lblStatus->text();
    image = f->RowImage(0);
    errorsColumn = f->lstvwFiles->topLevelItem(0)->text(1);
    buttonText = f->btnCancel->text();
  };
  // RunCompile returns false here because the file has errors.
  EXPECT_FALSE(RunCompile(Context(), {src}, &host));
  EXPECT_EQ(image, ciErrors);
  EXPECT_EQ(errorsColumn, "1");
  // With one file the window closes itself without turning its button into OK, and the status
  // never reaches "Done".
  EXPECT_EQ(buttonText, "Cancel!");
  EXPECT_FALSE(status.startsWith("Done"));
  // The host first hides the error panes and last refreshes the last output view.
  EXPECT_EQ(host.Calls.first(), "hide");
  EXPECT_TRUE(host.Calls.contains("result There were errors during compile process..."));
  EXPECT_EQ(host.Calls.last(), "lastoutput");
  EXPECT_FALSE(OpenCompileWindow());
}

TEST_F(CompileDriverTest, WindowWaitsForOkWhenSeveralFilesHaveErrors) {
  const QString a = Source("a.asm", "BADOP\nBADOP\n");
  const QString b = Source("b.asm", "BADOP\n");
  // The project holds an unrelated file only so that the window shows its name; the compiled
  // sources are not in it.
  FProject.AddProjectFile(FRoot + "/elsewhere.asm");
  TFakeHost host;
  QString status, total, project, title, progress;
  QStringList rows;
  host.OnResult = [&](TCompileResult) {
    TfrmCompile* f = OpenCompileWindow();
    ASSERT_TRUE(f);
    title = f->windowTitle();
    status = f->lblStatus->text();
    total = f->lblErrors->text();
    project = f->lblProject->text();
    progress = f->prgrsbrProgress->text();
    for (int i = 0; i < 2; ++i)
      rows << QString("%1 %2 %3")
                  .arg(f->lstvwFiles->topLevelItem(i)->text(0))
                  .arg(f->RowImage(i))
                  .arg(f->lstvwFiles->topLevelItem(i)->text(1));
    // Stays open, with "&OK" focused: Return closes it a little later.
    QTimer::singleShot(700, f, [f] {
      EXPECT_EQ(f->btnCancel->text(), "&OK");
      EXPECT_TRUE(f->isVisible());
      EXPECT_EQ(f->focusWidget(), f->btnCancel);
      QTest::keyClick(f, Qt::Key_Return);
      // If Return failed to close the window, the button closes it so that RunCompile can still
      // return.
      if (f->isVisible()) {
        ADD_FAILURE() << "Return did not close the window";
        f->btnCancel->click();
      }
    });
  };
  EXPECT_FALSE(RunCompile(Context(), {a, b}, &host));
  EXPECT_EQ(title, "Compiling... Please wait...");
  EXPECT_EQ(status, "Done: There are errors... (3)");
  EXPECT_EQ(total, "3");
  EXPECT_EQ(project, "Project 1");
  EXPECT_EQ(progress, "Progress: 100%");
  // Each row gives the source, its image and its errors column: 2 for a, 1 for b.
  EXPECT_EQ(rows, QStringList({a + " 3 2", b + " 3 1"}));
}

TEST_F(CompileDriverTest, WindowCancelAsksAndStopsTheRun) {
  const QString slow = Source("slow.asm", "SLOWOP\n");
  const QString next = Source("next.asm", "nop\n");
  TFakeHost host;
  QString question;
  // Fires 300 ms in, while the slow source is still assembling: its row shows [N/A] errors and the
  // assembling image.
  QTimer::singleShot(300, [&] {
    TfrmCompile* f = OpenCompileWindow();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lstvwFiles->topLevelItem(0)->text(1), "[N/A]");
    EXPECT_EQ(f->RowImage(0), ciAssembling);
    // The answer is set up before the click because the question box is modal and blocks the
    // click's handler.
    AnswerNextMessageBox(QMessageBox::Yes, nullptr, &question);
    f->btnCancel->click();
  });
  EXPECT_FALSE(RunCompile(Context(), {slow, next}, &host));
  EXPECT_EQ(question, "Are you sure you want to cancel the whole operation?");
  EXPECT_TRUE(host.Calls.contains("result Compilation cancelled!"));
  EXPECT_EQ(Record(1).Output, "Not compiled (compilation cancelled?)");
  EXPECT_FALSE(QFile::exists(FSrcDir + "/next.asm.args"));
}

TEST_F(CompileDriverTest, MissingAssemblerIsReportedAndNothingRuns) {
  // The default placeholder location makes RunCompile stop before any window, host call or record.
  FServices.Settings.TASMLocation = "[Not specified!]";
  TFakeHost host;
  QString title, text;
  // The error box blocks the call, so the timer must be answering it in advance.
  AnswerNextMessageBox(QMessageBox::Ok, &title, &text);
  EXPECT_FALSE(RunCompile(Context(), {Source("a.asm", "nop\n")}, &host));
  EXPECT_EQ(title, "Error");
  EXPECT_EQ(text,
            "Can't find TASM.EXE, are you sure you've specified the TASM.EXE file in the settings screen?\n"
            "Compilation aborted...");
  EXPECT_TRUE(host.Calls.isEmpty());
  EXPECT_EQ(FOutput.Count(), 0);
}

// --- korvane --build ---

class CommandLineBuildTest : public CompileDriverTest {
 protected:
  // RunCommandLineBuild reads its settings from the store, so the assembler and project location
  // are written there first.
  void SetUp() override {
    CompileDriverTest::SetUp();
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Brackwater", "Korvane");
    store.setValue("TASM Location", FTasm);  // the "General" section holds top-level keys
    store.setValue("Default Project Location", FRoot);
  }
  // Captures standard output and error around the build and returns its exit code: 0 when every
  // source builds, 1 when some has errors, 2 when the build is refused.
  int Build(const QStringList& args, QString* out, QString* err = nullptr) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = RunCommandLineBuild(Context(), args);
    *out = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QString errors = QString::fromStdString(testing::internal::GetCapturedStderr());
    if (err) *err = errors;
    return code;
  }
};

TEST_F(CommandLineBuildTest, BuildsAProjectAndPrintsTheErrorList) {
  const QString good = Source("good.asm", "nop\n");
  const QString bad = Source("bad.asm", "BADOP\n");
  TProject project;
  project.AddProjectFileWith(good, FRoot + "/bin/good.bin", true);
  project.AddProjectFileWith(bad, FRoot + "/bin/bad.bin", true);
  ASSERT_TRUE(WriteProjectFile(FServices, project, FRoot + "/game.cap", nullptr));

  QString out;
  // A leading program name is optional, as the later calls without one show.
  EXPECT_EQ(Build({"korvane", "--build", FRoot + "/game.cap"}, &out), 1);
  EXPECT_TRUE(out.contains(good + ": no errors\n  -> " + FRoot + "/bin/good.bin\n")) << out.toStdString();
  EXPECT_TRUE(out.contains(bad + ": 1 error\n")) << out.toStdString();
  EXPECT_TRUE(out.contains(
      "\"" + bad + "\" - Line 0001: unrecognized instruction. (BADOP)\n\nTotal number of errors: 1\n"))
      << out.toStdString();
  EXPECT_TRUE(QFile::exists(FRoot + "/bin/good.bin"));

  // Fixing the source makes the build pass.
  writeFile(bad, "nop\n");
  // The context's project is emptied so the second build loads the project file into an empty
  // project again.
  FProject = TProject{};
  EXPECT_EQ(Build({"--build", FRoot + "/game.cap"}, &out), 0);
  EXPECT_TRUE(out.contains("All sources successfully compiled!")) << out.toStdString();
}

TEST_F(CommandLineBuildTest, BuildsSourcesAndRefusesWhatCannotStart) {
  QString out;
  const QString oldDir = QDir::currentPath();
  // A relative source is read against the current folder and printed as a full path.
  QDir::setCurrent(FSrcDir);
  Source("x.asm", "nop\n");
  EXPECT_EQ(Build({"--build", "x.asm"}, &out), 0);
  QDir::setCurrent(oldDir);
  EXPECT_TRUE(out.contains(FSrcDir + "/x.asm: no errors")) << out.toStdString();

  // No source and a missing project file both refuse with code 2.
  EXPECT_EQ(Build({"--build"}, &out), 2);
  EXPECT_EQ(Build({"--build", FRoot + "/missing.cap"}, &out), 2);

  // Sources that cannot be assembled are named, and nothing is built.
  QString err;
  const QString missing = FSrcDir + "/missing.asm";
  struct Case {
    QString Argument;
    QString Message;
  };
  const Case cases[] = {
      {missing, "File not found!\n(" + missing + ")\n"},
      {FSrcDir, "Not a source file!\n(" + FSrcDir + ")\n"},
      {"", "The source file name is empty\n"},
      {FSrcDir + "/x" + QChar(0) + ".asm", "The source file name holds a NUL character\n"},
  };
  for (const Case& c : cases) {
    // A valid source comes first, so one bad argument refuses the whole build and nothing is
    // compiled.
    EXPECT_EQ(Build({"--build", FSrcDir + "/x.asm", c.Argument}, &out, &err), 2);
    EXPECT_EQ(err, c.Message);
    EXPECT_FALSE(out.contains("successfully")) << out.toStdString();
  }
  // In a project, with the line that names them.
  TProject project;
  project.AddProjectFileWith(FSrcDir + "/x.asm", FRoot + "/x.bin", true);
  project.AddProjectFileWith(missing, FRoot + "/m.bin", true);
  ASSERT_TRUE(WriteProjectFile(FServices, project, FRoot + "/p.cap", nullptr));
  FProject = TProject{};
  EXPECT_EQ(Build({"--build", FRoot + "/p.cap"}, &out, &err), 2);
  EXPECT_EQ(err, FRoot + "/p.cap, line 5: File not found!\n(" + missing + ")\n");
  FProject = TProject{};
  writeFile(FRoot + "/empty.cap", "");
  EXPECT_EQ(Build({"--build", FRoot + "/empty.cap"}, &out, &err), 2);
  EXPECT_EQ(err, "Can't open project file! Aborting...\nList index out of bounds (1)\n(" + FRoot +
                     "/empty.cap: the file ends before line 2)\n");
  // An assembler location with no file there refuses the build too.
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "Brackwater", "Korvane")
      .setValue("TASM Location", FRoot + "/nothing-here");
  EXPECT_EQ(Build({"--build", FSrcDir + "/x.asm"}, &out), 2);
}

}  // namespace

namespace {

// korvane --build as a program of its own, with a settings store and program folder of the
// test's.
class BuildProgramTest : public CompileDriverTest {
 protected:
  void SetUp() override {
    CompileDriverTest::SetUp();
    // The program finds this file because Start points XDG_CONFIG_HOME at FRoot/config.
    QSettings store(FRoot + "/config/Brackwater/Korvane.conf", QSettings::IniFormat);
    store.setValue("TASM Location", FTasm);
    store.setValue("Default Project Location", FRoot);
  }
  void Start(QProcess& process, const QStringList& args, const QByteArrayList& env = {}) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_CONFIG_HOME", FRoot + "/config");
    // KORVANE_PROGRAM_FOLDER sets the child's program folder; KORVANE_VERBOSE is removed so the
    // event log reaches standard error only through --verbose.
    e.insert("KORVANE_PROGRAM_FOLDER", FProgramFolder);
    e.remove("KORVANE_VERBOSE");
    // Each extra pair is split at its first '=', so a value may itself hold '='.
    for (const QByteArray& pair : env)
      e.insert(pair.left(pair.indexOf('=')), pair.mid(pair.indexOf('=') + 1));
    process.setProcessEnvironment(e);
    process.start(testsupport::binPath("korvane"), QStringList{"--build"} + args);
    ASSERT_TRUE(process.waitForStarted());
  }
  // Waits up to 60 s for the build to end.
  static void Finish(QProcess& process) { ASSERT_TRUE(process.waitForFinished(60000)); }
};

TEST_F(BuildProgramTest, TwoBuildsAtOnceKeepTheirOwnResults) {
  const QString slow = Source("slow.asm", "NAPOP\n");  // clean, but takes a second
  const QString bad = Source("bad.asm", "BADOP\n");
  QProcess a, b;
  // a's assembler writes slow.out before its one-second sleep; the loop below waits up to 500 × 10
  // ms for that file.
  Start(a, {slow});
  // The second build starts, and ends, while the first one's assembler is still at work.
  for (int i = 0; i < 500 && !QFile::exists(slow + ".out"); ++i) QThread::msleep(10);
  Start(b, {"--verbose", bad});
  Finish(b);
  Finish(a);
  const QString outA = QString::fromLocal8Bit(a.readAllStandardOutput());
  const QString outB = QString::fromLocal8Bit(b.readAllStandardOutput());
  // Each build has its own scratch folder and OUTPUT.LOG, so neither reads the other's results.
  EXPECT_EQ(a.exitCode(), 0) << outA.toStdString();
  EXPECT_TRUE(outA.startsWith(slow + ": no errors\n")) << outA.toStdString();
  EXPECT_EQ(b.exitCode(), 1) << outB.toStdString();
  EXPECT_TRUE(outB.startsWith(bad + ": 1 error\n")) << outB.toStdString();
  // The event log goes to standard error only when asked for.
  EXPECT_EQ(a.readAllStandardError(), "");
  EXPECT_TRUE(b.readAllStandardError().startsWith("Korvane - v1.5 firing up!\n"));
}

TEST_F(BuildProgramTest, ADestinationThatCannotBeWrittenWholeFailsAndKeepsTheOldFile) {
  const QString src = Source("big.asm", "BIGOBJ\n");
  TProject project;
  project.AddProjectFileWith(src, FRoot + "/big.bin", true);
  ASSERT_TRUE(WriteProjectFile(FServices, project, FRoot + "/big.cap", nullptr));
  writeFile(FRoot + "/big.bin", "the old binary");
  QProcess build;
  // A soft limit, so that the stand-in assembler can lift it for itself: only the IDE's own
  // writes meet a full disk.
  build.setChildProcessModifier([] {
    ::signal(SIGXFSZ, SIG_IGN);
    // A soft limit of 2048 bytes with no hard limit lets the child lift it again, and ignoring
    // SIGXFSZ turns an oversized write into an error instead of ending the process; BIGOBJ's
    // 4096-byte object meets the limit only when the IDE copies it.
    struct rlimit rl = {2048, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &rl);
  });
  Start(build, {FRoot + "/big.cap"});
  Finish(build);
  const QString out = QString::fromLocal8Bit(build.readAllStandardOutput());
  EXPECT_EQ(build.exitCode(), 1) << out.toStdString();
  // The message ends with the system's reason for the failed write.
  EXPECT_TRUE(out.contains("Error creating destination file: Could not write destination file! (" + FRoot +
                           "/big.bin) - File too large\n"))
      << out.toStdString();
  EXPECT_FALSE(out.contains("successful")) << out.toStdString();
  // The old destination is left whole, so the failed copy did not replace it.
  EXPECT_EQ(readFile(FRoot + "/big.bin"), "the old binary");
}

}  // namespace
