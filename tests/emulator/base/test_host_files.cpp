// The emulator's host file helpers: bounded reads and case-blind lookup.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "emulator/base/HostFiles.h"

using namespace velmox;

TEST(HostFiles, ReadsStopAtTheLimitAndNameTheReason) {
  QTemporaryDir dir;
  const QString path = dir.filePath("data.bin");
  testsupport::writeFile(path, "0123456789");
  std::vector<uint8_t> bytes;
  // ReadFileBytes keeps at most the limit and succeeds on shorter files. ReadWholeFile fails when
  // the file is longer than the limit, so 10 bytes pass with limit 10 and fail with 9. /dev/zero
  // has no end, so only the count can stop the read.
  ASSERT_TRUE(ReadFileBytes(path.toStdString(), 4, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
  ASSERT_TRUE(ReadFileBytes(path.toStdString(), 100, bytes));
  EXPECT_EQ(bytes.size(), 10u);
  EXPECT_TRUE(ReadWholeFile(path.toStdString(), 10, bytes));
  EXPECT_FALSE(ReadWholeFile(path.toStdString(), 9, bytes));
  if (QFile::exists("/dev/zero")) {  // no size and no end
    ASSERT_TRUE(ReadFileBytes("/dev/zero", 100000, bytes));
    EXPECT_EQ(bytes.size(), 100000u);
  }
  std::string reason;
  // On failure the buffer is emptied and reason gets the system's error text.
  EXPECT_FALSE(ReadFileBytes(dir.filePath("missing").toStdString(), 10, bytes, &reason));
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(ReadFileBytes(dir.path().toStdString(), 10, bytes, &reason));  // a folder
  EXPECT_FALSE(reason.empty());
}

TEST(HostFiles, FindsNamesWhateverTheirCase) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("Roms/Sub");
  testsupport::writeFile(dir.filePath("Roms/Sub/Main.ROM"), "x");
  const std::string folder = dir.path().toStdString() + "/";
  // Each path part is matched without regard to case, and doubled slashes are skipped. A folder, a
  // file at the wrong depth or a missing base folder all give an empty string.
  EXPECT_EQ(FindFileNoCase(folder, "roms/sub/main.rom"), folder + "Roms/Sub/Main.ROM");
  EXPECT_EQ(FindFileNoCase(folder, "ROMS//SUB/MAIN.ROM"), folder + "Roms/Sub/Main.ROM");
  EXPECT_EQ(FindFileNoCase(folder, "roms/sub"), "");  // a folder is not a file
  EXPECT_EQ(FindFileNoCase(folder, "roms/main.rom"), "");
  EXPECT_EQ(FindFileNoCase(folder + "missing/", "main.rom"), "");
}
