#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include "TestSupport.h"
#include "ide/build/CompileDriver.h"
#include "ide/build/CompilerOutput.h"
#include "ide/projects/Project.h"
#include "ide/run/ListingMap.h"
#include "ide/run/ProgramChoice.h"
#include "ide/run/VelmoxRun.h"
#include "tests/ide/base/ServicesFixture.h"

using namespace korvane;
using testsupport::writeFile;

namespace {

void MakeProgram(const QString& path) {
  writeFile(path, "#!/bin/sh\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// A listing as tasm writes it: an include one level down, a .db spread over lines of their own, a
// line skipped by a false condition, label and comment lines with no bytes.
TEST(ListingMap, LinesAndAddressesBothWays) {
  const QString listing =
      "0001   0000             CHPUT .equ 00A2h\n"
      "0002   8FF9              .org 9000h-7\n"
      "0003   8FF9 FE           .db 0FEh\n"
      "0004   9000 AF          start: xor a\n"
      "0005   9001             #include \"sub.inc\"\n"
      "0001+  9001             ; sub\n"
      "0002+  9001             sub:\n"
      "0003+  9001 3E 41        ld a,65\n"
      "0004+  9003 C9           ret\n"
      "0006   9004 CD 01 90     call sub\n"
      "0007   9007~             nop\n"
      "0008   9007 48454C4C4F20 .db \"HELLO WORLD\",0\r\n"
      "0008   900D 574F524C4400\r\n"
      "0009   9013 18 FE       done: jr done\n"
      "\n"
      "Label                            Value\n"
      "done                             9013\n";
  TListingMap map;
  map.Read(listing, "/src/main.asm", {});
  const QString main = "/src/main.asm", sub = "/src/sub.inc";
  struct TCase {
    QString File;
    int Line;
    std::optional<uint16_t> Address;
  };
  for (const TCase& c : {TCase{main, 4, 0x9000}, TCase{main, 5, 0x9004},  // the include line: code after it
                         TCase{sub, 1, 0x9001}, TCase{sub, 2, 0x9001}, TCase{sub, 4, 0x9003},
                         TCase{sub, 5, std::nullopt},  // past the end of the include
                         TCase{main, 7, 0x9007},       // skipped: the next line with code
                         TCase{main, 8, 0x9007}, TCase{main, 9, 0x9013}, TCase{main, 10, std::nullopt},
                         TCase{"/src/other.asm", 1, std::nullopt}})
    EXPECT_EQ(map.AddressOf(c.File, c.Line), c.Address) << c.File.toStdString() << ":" << c.Line;

  struct TBack {
    uint16_t Address;
    QString File;
    int Line;
  };
  for (const TBack& b :
       {TBack{0x9000, main, 4}, TBack{0x9002, sub, 3}, TBack{0x9003, sub, 4}, TBack{0x9004, main, 6},
        TBack{0x900C, main, 8}, TBack{0x900E, main, 8}, TBack{0x9014, main, 9}}) {
    const TListingLine* line = map.LineAt(b.Address);
    ASSERT_NE(line, nullptr) << b.Address;
    EXPECT_EQ(line->File, b.File) << b.Address;
    EXPECT_EQ(line->Line, b.Line) << b.Address;
  }
  EXPECT_EQ(map.LineAt(0x9015), nullptr);
  EXPECT_EQ(map.LineAt(0x0000), nullptr);

  QString error;
  EXPECT_FALSE(map.Load("/no/such.lst", main, {}, &error));
  EXPECT_TRUE(error.startsWith("/no/such.lst: ")) << error.toStdString();
}

TEST(VelmoxRunTest, EmulatorIsTheSettingElseBesideTheIdeElseOnThePath) {
  QTemporaryDir tmp;
  const QString beside = tmp.path() + "/ide/", chosen = tmp.path() + "/emu/my velmox";
  QDir().mkpath(beside);
  QDir().mkpath(tmp.path() + "/emu");
  MakeProgram(chosen);
  writeFile(tmp.path() + "/emu/plain", "not a program");
  EXPECT_EQ(FindEmulator(chosen, beside), chosen);
  EXPECT_EQ(FindEmulator(tmp.path() + "/emu/plain", beside), "") << "a file that cannot run";
  EXPECT_EQ(FindEmulator(tmp.path() + "/emu/none", beside), "");
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(tmp.path() + "/emu"));
  EXPECT_EQ(FindEmulator("my velmox", beside), chosen) << "a bare name is looked up on the PATH";
  EXPECT_EQ(FindEmulator("", beside), "") << "no velmox beside the IDE nor on the PATH";
  MakeProgram(tmp.path() + "/emu/velmox");
  EXPECT_EQ(FindEmulator("", beside), tmp.path() + "/emu/velmox");
  MakeProgram(beside + "velmox");
  EXPECT_EQ(FindEmulator("", beside), beside + "velmox");
  qputenv("PATH", path);
}

// The program is the first build-flagged file's destination (its object file beside the source
// when it has none), with that source's listing; files not built are passed over.
TEST(VelmoxRunTest, TargetIsTheFirstBuiltFile) {
  TProject project;
  TCompilerOutput output;
  EXPECT_TRUE(RunTargetOf(project, output).Source.isEmpty());
  project.AddProjectFileWith("/p/lib.asm", "/p/lib.bin", false);
  project.AddProjectFileWith("/p/main.asm", "/out/GAME.BIN", true);
  ResetCompilerOutput(output, project.BuildList(), project);
  EXPECT_TRUE(RunTargetOf(project, output).Source.isEmpty()) << "the build did not reach it";
  output.Files[0].ShortName = "main.asm";
  output.Files[0].DestinationState = 1;
  TRunTarget t = RunTargetOf(project, output);
  EXPECT_EQ(t.Source, "/p/main.asm");
  EXPECT_EQ(t.Binary, "/out/GAME.BIN");
  EXPECT_EQ(t.Listing, "/p/main.lst");
  output.Files[0].DestinationState = 0;
  EXPECT_EQ(RunTargetOf(project, output).Binary, "/p/main.obj");

  t.Listing = "/p/none.lst";
  EXPECT_EQ(VelmoxArguments(t, {"9004", "9013"}),
            QStringList({"--run", "/out/GAME.BIN", "--break", "9004", "--break", "9013"}))
      << "no label table when the listing is missing";
}

// The chosen build-flagged file runs; a choice that is not built (any more) or no longer in the
// project falls back to the first.
TEST(VelmoxRunTest, TargetIsTheChosenBuiltFileElseTheFirst) {
  TProject project;
  project.AddProjectFileWith("/p/lib.asm", "/p/lib.bin", false);
  project.AddProjectFileWith("/p/main.asm", "/out/GAME.BIN", true);
  project.AddProjectFileWith("/p/tool.asm", "/out/TOOL.BIN", true);
  project.AddProjectFileWith("/q/tool.asm", "/q/TOOL.BIN", true);
  TCompilerOutput output;
  ResetCompilerOutput(output, project.BuildList(), project);
  for (TOutputFile& f : output.Files) {
    f.ShortName = QFileInfo(f.Source).fileName();
    f.DestinationState = 1;
  }
  struct TCase {
    QString Chosen, Runs;
  };
  for (const TCase& c :
       {TCase{"", "/p/main.asm"}, TCase{"/p/tool.asm", "/p/tool.asm"}, TCase{"/P/TOOL.ASM", "/p/tool.asm"},
        TCase{"/p/lib.asm", "/p/main.asm"}, TCase{"/p/gone.asm", "/p/main.asm"}}) {
    EXPECT_EQ(ProgramSource(project, c.Chosen), c.Runs) << c.Chosen.toStdString();
    EXPECT_EQ(RunTargetOf(project, output, c.Chosen).Source, c.Runs) << c.Chosen.toStdString();
  }
  const TRunTarget tool = RunTargetOf(project, output, "/p/tool.asm");
  EXPECT_EQ(tool.Binary, "/out/TOOL.BIN");
  EXPECT_EQ(tool.Listing, "/p/tool.lst");

  // The menu's entries: the built files by their destinations' names, two alike told apart.
  QStringList captions;
  QString checked;
  for (const TProgramItem& item : ProgramItems(project, "/q/tool.asm")) {
    captions << item.Caption;
    if (item.Checked) checked += item.Source;
  }
  EXPECT_EQ(captions, QStringList({"GAME.BIN", "TOOL.BIN (tool.asm)", "TOOL.BIN (tool.asm)"}));
  EXPECT_EQ(checked, "/q/tool.asm");
  project.ChangeProjectFile("/q/tool.asm", "/q/tool.asm", "/q/TOOL.BIN", false);
  EXPECT_EQ(ProgramSource(project, "/q/tool.asm"), "/p/main.asm") << "its build flag cleared";
  EXPECT_TRUE(ProgramSource(TProject(), "/p/main.asm").isEmpty());
}

// The choice is kept in the user's settings by the project file's path, written at once; a
// project never saved holds it for the run and takes it to the path of its first save.
TEST_F(ServicesFixture, ProgramChoiceIsKeptPerProjectFile) {
  const QString cap = FProgram.path() + "/game.cap";
  TProject project;
  project.AddProjectFileWith(FProgram.path() + "/main.asm", FProgram.path() + "/GAME.BIN", true);
  project.AddProjectFileWith(FProgram.path() + "/tool.asm", FProgram.path() + "/TOOL.BIN", true);
  TProgramChoice choice(FServices, project);
  EXPECT_EQ(choice.Source(), FProgram.path() + "/main.asm");
  choice.Choose(FProgram.path() + "/tool.asm");
  EXPECT_EQ(choice.Source(), FProgram.path() + "/tool.asm");
  TKVNSettings again;
  TEditorColors colors;
  LoadSettings(again, colors, ProgramFolder());
  EXPECT_TRUE(again.ProgramsToRun.isEmpty())
      << "\"" << project.FileName.toStdString() << "\" has no file to be kept by";

  ASSERT_TRUE(WriteProjectFile(FServices, project, cap, nullptr));
  LoadSettings(again, colors, ProgramFolder());
  EXPECT_EQ(again.ProgramsToRun, (QHash<QString, QString>{{cap, FProgram.path() + "/tool.asm"}}));

  // Another project file of its own, and the first one's choice changed: each keeps its own.
  TProject other;
  other.FileName = FProgram.path() + "/other.cap";
  other.AddProjectFileWith(FProgram.path() + "/x.asm", FProgram.path() + "/X.BIN", true);
  TProgramChoice otherChoice(FServices, other);
  otherChoice.Choose(FProgram.path() + "/x.asm");
  choice.Choose(FProgram.path() + "/main.asm");
  LoadSettings(again, colors, ProgramFolder());
  EXPECT_EQ(again.ProgramsToRun.value(cap), FProgram.path() + "/main.asm");
  EXPECT_EQ(again.ProgramsToRun.value(other.FileName), FProgram.path() + "/x.asm");
}

class RunBuildTest : public ServicesFixture {
 protected:
  // main.asm prints HELLO through a routine in an include and waits at "done".
  void SetUp() override {
    ServicesFixture::SetUp();
    FServices.Settings.TASMLocation = testsupport::binPath("tasm");
    FSrc = FProgram.path() + "/my game";
    QDir().mkpath(FSrc);
    writeFile(FSrc + "/main.asm",
              "CHPUT .equ 00A2h\nCLS .equ 00C3h\n .org 9000h-7\n .db 0FEh\n .dw start,finish,start\n"
              "start: xor a\n call CLS\n ld hl,text\n call print\ndone: jr done\n#include \"print.inc\"\n"
              "text: .db \"HELLO\",0\nfinish:\n .end\n");
    writeFile(FSrc + "/print.inc",
              "; prints the text at HL\nprint: ld a,(hl)\n or a\n ret z\n call CHPUT\n"
              " inc hl\n jr print\n");
    FProject.AddProjectFileWith(FSrc + "/main.asm", FSrc + "/out/GAME.BIN", true);
  }

  QString FSrc;
  TProject FProject;
  TCompilerOutput FOutput;
};

// What "Run in VELMOX" does, without the windows: the compile driver builds with the label table,
// the program and its listing go to velmox as its arguments; the program runs and shows its line,
// and a breakpoint on a source line of the include stops there and maps back to that line.
TEST_F(RunBuildTest, BuiltProgramRunsInVelmoxAndStopsAtASourceLine) {
  TQuietCompileView view;
  TBuildContext context{FServices, FProject, FOutput};
  context.LabelTable = true;
  FServices.Settings.IncludeLabelTable = false;
  TCompileDriver driver(context, view, nullptr);
  ASSERT_EQ(driver.Run(FProject.BuildList()), TCompileResult::Successful)
      << FOutput.Files[0].Output.toStdString();

  const TRunTarget target = RunTargetOf(FProject, FOutput);
  ASSERT_EQ(target.Binary, FSrc + "/out/GAME.BIN");
  const QStringList args = VelmoxArguments(target, {});
  ASSERT_EQ(args, QStringList({"--run", target.Binary, "--symbols", FSrc + "/main.lst"}));
  const QString shot = FProgram.path() + "/shot.png";
  testsupport::TRun r = testsupport::RunProgram(
      "velmox", QStringList({"--headless", "--frames", "30", "--screenshot", shot}) + args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QImage image(shot);
  ASSERT_FALSE(image.isNull());
  int left = image.width(), right = -1, below = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == image.pixel(0, 0)) continue;
      if (y >= 70) ++below;
      if (y < 70) left = std::min(left, x), right = std::max(right, x);
    }
  EXPECT_EQ(below, 0) << "the screen below the program's line was cleared";
  EXPECT_GE(right - left, 4 * 12) << "HELLO, five characters, at the top";
  EXPECT_LE(right - left, 5 * 16);

  // A breakpoint on "inc hl" of the include, found through the listing as the IDE finds it.
  TListingMap map;
  QString error;
  ASSERT_TRUE(map.Load(target.Listing, target.Source, {}, &error)) << error.toStdString();
  const std::optional<uint16_t> at = map.AddressOf(FSrc + "/print.inc", 6);
  ASSERT_TRUE(at);
  const QString hex = QString("%1").arg(*at, 4, 16, QChar('0')).toUpper();
  r = testsupport::RunProgram("velmox",
                              QStringList({"--headless", "--frames", "30"}) + VelmoxArguments(target, {hex}));
  EXPECT_TRUE(r.Out.startsWith("breakpoint at " + hex + " in frame ")) << r.Out.toStdString();
  const TListingLine* line = map.LineAt(*at);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->File, FSrc + "/print.inc");
  EXPECT_EQ(line->Line, 6);
}
