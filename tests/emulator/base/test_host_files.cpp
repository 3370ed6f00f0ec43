// The emulator's host file helpers: bounded reads, case-blind lookup, files replaced only whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

#include "TestSupport.h"
#include "emulator/base/HostFiles.h"

using namespace velmox;

TEST(HostFiles, ReadsStopAtTheLimitAndNameTheReason) {
  QTemporaryDir dir;
  const QString path = dir.filePath("data.bin");
  testsupport::writeFile(path, "0123456789");
  std::vector<uint8_t> bytes;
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
  EXPECT_EQ(FindFileNoCase(folder, "roms/sub/main.rom"), folder + "Roms/Sub/Main.ROM");
  EXPECT_EQ(FindFileNoCase(folder, "ROMS//SUB/MAIN.ROM"), folder + "Roms/Sub/Main.ROM");
  EXPECT_EQ(FindFileNoCase(folder, "roms/sub"), "");  // a folder is not a file
  EXPECT_EQ(FindFileNoCase(folder, "roms/main.rom"), "");
  EXPECT_EQ(FindFileNoCase(folder + "missing/", "main.rom"), "");
}

TEST(HostFiles, SaveFileReplacesTheDestinationOnlyWhenComplete) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.bin");
  testsupport::writeFile(path, "old");
  namespace fs = std::filesystem;
  const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(path.toStdString(), ownerOnly);
  {
    TSaveFile abandoned(path.toStdString());
    ASSERT_TRUE(abandoned.Open());
    EXPECT_TRUE(abandoned.Write("half", 4));
  }
  EXPECT_EQ(testsupport::readFile(path), "old");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.bin"});  // no temporary left

  TSaveFile file(path.toStdString());
  ASSERT_TRUE(file.Open());
  EXPECT_TRUE(file.Write("newer", 5));
  EXPECT_TRUE(file.Seek(0));
  EXPECT_TRUE(file.Write("N", 1));
  EXPECT_EQ(testsupport::readFile(path), "old");
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(testsupport::readFile(path), "Newer");
  EXPECT_EQ(fs::status(path.toStdString()).permissions(), ownerOnly);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.bin"});

  // Through a link: the linked file is replaced, the link stays.
  const QString link = dir.filePath("link.bin");
  ASSERT_TRUE(QFile::link(path, link));
  TSaveFile linked(link.toStdString());
  ASSERT_TRUE(linked.Open() && linked.Write("L", 1) && linked.Commit());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(testsupport::readFile(path), "L");

  TSaveFile nowhere(dir.filePath("missing/out.bin").toStdString());
  EXPECT_FALSE(nowhere.Open());
  EXPECT_EQ(nowhere.ErrorText(), "No such file or directory");
  EXPECT_FALSE(nowhere.Commit());
}
