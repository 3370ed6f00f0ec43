// The public Z80 instruction exercisers, run through the CP/M runner. Their expected CRCs were
// recorded on real Z80 silicon. The files are not part of the repository: the build points at
// them with the cache variable KORVANE_TESTDATA_DIR, and without them these tests are skipped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "emulator/cpu/Z80CpmRunner.h"

using namespace velmox;

namespace {

// KORVANE_TESTDATA_DIR in the environment overrides the configured folder for one run.
QString ExerciserFolder() {
  const QString dir = qEnvironmentVariableIsSet("KORVANE_TESTDATA_DIR")
                          ? qEnvironmentVariable("KORVANE_TESTDATA_DIR")
                          : testsupport::testDataDir();
  return dir + "/z80";
}

class Z80Exercisers : public testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(ExerciserFolder() + "/prelim.com").isFile())
      GTEST_SKIP() << "no Z80 exercisers in " << ExerciserFolder().toStdString()
                   << " (set the CMake cache variable KORVANE_TESTDATA_DIR to the test data folder)";
  }

  static std::string Run(const char* name, int32_t slice = 1 << 22) {
    const QByteArray bytes = testsupport::readFile(ExerciserFolder() + "/" + name);
    TZ80CpmRunner runner;
    EXPECT_TRUE(runner.Load(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_TRUE(runner.Run(UINT64_MAX, slice));
    return runner.Output();
  }
};

void ExpectAllGroupsPass(const std::string& out, int groups) {
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_NE(out.find("Tests complete"), std::string::npos) << out;
  int ok = 0;
  for (size_t p = out.find("OK"); p != std::string::npos; p = out.find("OK", p + 2)) ++ok;
  EXPECT_EQ(ok, groups) << out;
}

}  // namespace

TEST_F(Z80Exercisers, Prelim) {
  const std::string out = Run("prelim.com");
  EXPECT_NE(out.find("Preliminary tests complete"), std::string::npos) << out;
}

// The same with tiny slices: every slice boundary (overrun carried, state written back and
// reloaded) lands in the middle of the program many thousand times.
TEST_F(Z80Exercisers, PrelimInTinySlices) {
  for (int32_t slice : {0, 1, 7, 228}) {
    const std::string out = Run("prelim.com", slice);
    EXPECT_NE(out.find("Preliminary tests complete"), std::string::npos) << slice << ": " << out;
  }
}

TEST_F(Z80Exercisers, Zexdoc) {
  ExpectAllGroupsPass(Run("zexdoc.cim"), 67);
}

TEST_F(Z80Exercisers, Zexall) {
  ExpectAllGroupsPass(Run("zexall.cim"), 67);
}

// A checkout without the test data: the exerciser tests report themselves skipped, naming the
// variable that points at the data, and the run still passes.
TEST(Z80ExerciserData, MissingDataSkipsWithAHint) {
  QTemporaryDir empty;
  QProcess self;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORVANE_TESTDATA_DIR", empty.path());
  self.setProcessEnvironment(env);
  self.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Z80Exercisers.Prelim"});
  ASSERT_TRUE(self.waitForFinished(60000));
  const QString out = QString::fromLocal8Bit(self.readAllStandardOutput());
  EXPECT_EQ(self.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  SKIPPED ] Z80Exercisers.Prelim")) << out.toStdString();
  EXPECT_TRUE(out.contains("KORVANE_TESTDATA_DIR")) << out.toStdString();
}
