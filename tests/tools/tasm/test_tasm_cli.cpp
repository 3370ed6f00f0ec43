#include <gtest/gtest.h>

#include <QProcess>

#include "TestSupport.h"

TEST(TasmCli, VersionExitsCleanly) {
  QProcess p;
  p.start(testsupport::binPath("tasm"), {"--version"});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_TRUE(p.readAllStandardOutput().contains("tasm"));
}
