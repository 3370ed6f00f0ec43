// The program's command line, the OS shell's terminal and the exit sequence.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "emulator/shell/CommandLine.h"
#include "emulator/shell/OsShell.h"
#include "emulator/shell/RecentFiles.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

TEST(VelmoxCommandLine, SwitchesAndNames) {
  struct TCase {
    QStringList Args;
    bool Help, HelpBox, Headless;
    const char* Image;
    const char* Run;
    const char* Program;
    bool Error;
  };
  // "/?" sets both Help and HelpBox, while -h and --help set Help only. A third bare name is an
  // error. A .BIN name alone becomes Launch.Program, but after a disk image it becomes the run
  // name. A bare .BIN name with --run is an error.
  const TCase cases[] = {
      {{}, false, false, false, "", "", "", false},
      {{"/?"}, true, true, false, "", "", "", false},
      {{"-h"}, true, false, false, "", "", "", false},
      {{"--help"}, true, false, false, "", "", "", false},
      {{"GAME.ROM"}, false, false, false, "GAME.ROM", "", "", false},
      {{"GAME.DSK", "AUTORUN"}, false, false, false, "GAME.DSK", "AUTORUN", "", false},
      {{"A.DSK", "B", "C"}, false, false, false, "A.DSK", "B", "", true},
      {{"--bogus"}, false, false, false, "", "", "", true},
      {{"--headless", "--frames", "3"}, false, false, true, "", "", "", false},
      {{"--headless", "--help"}, true, false, true, "", "", "", false},
      {{"GAME.BIN"}, false, false, false, "", "", "GAME.BIN", false},
      {{"GAME.DSK", "GAME.BIN"}, false, false, false, "GAME.DSK", "GAME.BIN", "", false},
      {{"--run", "X.BIN", "--symbols", "X.LST", "--break", "loop", "--break", "9000", "A.DSK"},
       false,
       false,
       false,
       "A.DSK",
       "",
       "X.BIN",
       false},
      {{"GAME.BIN", "--run", "X.BIN"}, false, false, false, "", "", "GAME.BIN", true},
      {{"--break"}, false, false, false, "", "", "", true},
  };
  for (const TCase& c : cases) {
    const TVelmoxCommandLine l = ParseVelmoxCommandLine(c.Args);
    const std::string what = c.Args.join(' ').toStdString();
    EXPECT_EQ(l.Help, c.Help) << what;
    EXPECT_EQ(l.HelpBox, c.HelpBox) << what;
    EXPECT_EQ(l.Headless, c.Headless) << what;
    EXPECT_EQ(l.Image, c.Image) << what;
    EXPECT_EQ(l.RunName, c.Run) << what;
    EXPECT_EQ(l.Launch.Program, c.Program) << what;
    // Error holds a message text, and an empty text means the arguments parsed.
    EXPECT_EQ(!l.Error.isEmpty(), c.Error) << what;
  }
  // This depends on the --run case staying at index 12. Repeated --break values are kept in the
  // order given.
  const TVelmoxCommandLine full = ParseVelmoxCommandLine(cases[12].Args);
  EXPECT_EQ(full.Launch.Symbols, "X.LST");
  EXPECT_EQ(full.Launch.Breaks, (QStringList{"loop", "9000"}));
  // The program says the syntax and refuses what it does not know.
  testsupport::TRun r = testsupport::RunProgram("velmox", {"--help"});
  // RunProgram starts the built program. Help exits with 0 and prints the syntax on standard
  // output. An unknown switch exits with 2 and its message goes to standard error.
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_TRUE(r.Out.contains("Syntax:\n  VELMOX [switches] [dskname [runname]]")) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains("--save-snapshot")) << r.Out.toStdString();
  r = testsupport::RunProgram("velmox", {"--bogus"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_TRUE(r.Err.contains("unknown switch --bogus")) << r.Err.toStdString();
}

TEST(OsShell, TheFirstTerminalFoundRunsTheUsersShell) {
  // The lookup answers with a /usr/bin path only for the listed names and with an empty string for
  // any other, so each case controls which terminals exist.
  const auto only = [](QStringList present) {
    return [present](const QString& name) { return present.contains(name) ? "/usr/bin/" + name : QString(); };
  };
  // x-terminal-emulator is chosen although xterm is also present, so the preference comes from
  // FindShellCommand's own order. The shell follows -e.
  TShellCommand c = FindShellCommand("/bin/zsh", only({"xterm", "x-terminal-emulator"}));
  EXPECT_EQ(c.Program, "/usr/bin/x-terminal-emulator");
  EXPECT_EQ(c.Arguments, (QStringList{"-e", "/bin/zsh"}));
  // An empty shell path falls back to /bin/sh, and gnome-terminal gets --wait -- before it.
  c = FindShellCommand("", only({"gnome-terminal"}));
  EXPECT_EQ(c.Arguments, (QStringList{"--wait", "--", "/bin/sh"}));
  // With no terminal found, Program is empty.
  EXPECT_TRUE(FindShellCommand("/bin/sh", only({})).Program.isEmpty());
  EXPECT_TRUE(ShellTerminalNames().startsWith("x-terminal-emulator, xterm"));
}

TEST(RecentFiles, MostRecentFirstEachOnceAndKept) {
  QTemporaryDir dir;
  TRecentFiles recent;
  // Ten adds and then a repeat of 5.rom leave kMaxFiles entries. The repeat moves to the front
  // without a second copy, and 9.rom is next.
  for (int i = 0; i < 10; ++i) recent.Add("/games/" + std::to_string(i) + ".rom");
  recent.Add("/games/5.rom");
  ASSERT_EQ(recent.Files().size(), TRecentFiles::kMaxFiles);
  EXPECT_EQ(recent.Files()[0], "/games/5.rom");
  EXPECT_EQ(recent.Files()[1], "/games/9.rom");
  const std::string path = dir.filePath("RECENT.LST").toStdString();
  ASSERT_TRUE(recent.Save(path));
  TRecentFiles loaded;
  loaded.Load(path);
  EXPECT_EQ(loaded.Files(), recent.Files());
  // Loading a file that does not exist empties a list that was loaded earlier.
  loaded.Load(dir.filePath("none").toStdString());
  EXPECT_TRUE(loaded.Files().empty());
}
