// The launcher program's command line, run as a user would.
#include <gtest/gtest.h>

#include "TestSupport.h"

TEST(LauncherProgram, ReportsWhatItDoesNotKnowInsteadOfOpeningTheWindow) {
  struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "launcher: unknown option --bogus (see --help)\n"},
      {{"--version", "x"}, nullptr},  // what comes first is done first
      {{"file.ini"}, "launcher: unexpected argument file.ini (see --help)\n"},
  };
  for (const auto& c : cases) {
    // A window would keep it running: the short wait is the test.
    const auto r = testsupport::RunProgram("launcher", c.args, 20000);
    if (!c.message) {
      EXPECT_EQ(r.ExitCode, 0);
      EXPECT_TRUE(r.Out.startsWith("Launcher for Kestrel"));
      continue;
    }
    EXPECT_EQ(r.ExitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_EQ(r.Err, c.message);
  }
}
