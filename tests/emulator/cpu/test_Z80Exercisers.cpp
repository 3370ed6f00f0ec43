// The public Z80 instruction exercisers, run through the CP/M runner. Their expected CRCs were
// recorded on real Z80 silicon.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "TestSupport.h"
#include "emulator/cpu/Z80CpmRunner.h"

using namespace velmox;

namespace {

std::string RunExerciser(const char* name, int32_t slice = 1 << 22) {
  // KORVANE_TESTDATA_DIR in the environment overrides the built-in folder (checkouts elsewhere).
  const QString dir = qEnvironmentVariableIsSet("KORVANE_TESTDATA_DIR")
                          ? qEnvironmentVariable("KORVANE_TESTDATA_DIR")
                          : testsupport::testDataDir();
  const QString path = dir + "/z80/" + name;
  if (!QFileInfo::exists(path)) return "missing " + path.toStdString();
  const QByteArray bytes = testsupport::readFile(path);
  TZ80CpmRunner runner;
  EXPECT_TRUE(runner.Load(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  EXPECT_TRUE(runner.Run(UINT64_MAX, slice));
  return runner.Output();
}

void ExpectAllGroupsPass(const std::string& out, int groups) {
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_NE(out.find("Tests complete"), std::string::npos) << out;
  int ok = 0;
  for (size_t p = out.find("OK"); p != std::string::npos; p = out.find("OK", p + 2)) ++ok;
  EXPECT_EQ(ok, groups) << out;
}

}  // namespace

TEST(Z80Exercisers, Prelim) {
  const std::string out = RunExerciser("prelim.com");
  EXPECT_NE(out.find("Preliminary tests complete"), std::string::npos) << out;
}

// The same with tiny slices: every slice boundary (overrun carried, state written back and
// reloaded) lands in the middle of the program many thousand times.
TEST(Z80Exercisers, PrelimInTinySlices) {
  for (int32_t slice : {0, 1, 7, 228}) {
    const std::string out = RunExerciser("prelim.com", slice);
    EXPECT_NE(out.find("Preliminary tests complete"), std::string::npos) << slice << ": " << out;
  }
}

TEST(Z80Exercisers, Zexdoc) {
  ExpectAllGroupsPass(RunExerciser("zexdoc.cim"), 67);
}

TEST(Z80Exercisers, Zexall) {
  ExpectAllGroupsPass(RunExerciser("zexall.cim"), 67);
}
