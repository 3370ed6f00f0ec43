// The shared safe-write helper: a destination is replaced only by a complete file, failures keep
// the old file and name the path and the reason, devices and pipes are written in place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "common/SaveFile.h"

using common::SameFile;
using common::SaveWholeFile;
using common::TSaveFile;
using testsupport::readFile;
using testsupport::RunWithFileSizeLimit;
using testsupport::writeFile;

namespace {

QStringList Entries(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
}

}  // namespace

// Owner-only permissions are set first, so the mode check after Commit shows that the replacement
// keeps the destination's mode instead of getting a new default one.
TEST(SaveFile, ReplacesTheDestinationOnlyWhenComplete) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.bin");
  writeFile(path, "old");
  namespace fs = std::filesystem;
  const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(path.toStdString(), ownerOnly);
  {
    // This TSaveFile is destroyed inside the inner scope without Commit, so the checks after the
    // scope show that an abandoned save leaves the old contents and no extra file.
    TSaveFile abandoned(path.toStdString());
    ASSERT_TRUE(abandoned.Open());
    EXPECT_TRUE(abandoned.Write("half", 4));
  }
  EXPECT_EQ(readFile(path), "old");
  EXPECT_EQ(Entries(dir), QStringList{"out.bin"});  // no temporary left

  // For a regular file WritesThrough is false, unlike the devices and pipes below.
  TSaveFile file(path.toStdString());
  ASSERT_TRUE(file.Open());
  EXPECT_FALSE(file.WritesThrough());
  EXPECT_TRUE(file.Write("newer", 5));
  // Seeking back and overwriting one byte turns "newer" into "Newer". The destination still reads
  // "old" until Commit, so the seek works on the pending data, not on the destination.
  EXPECT_TRUE(file.Seek(0));
  EXPECT_TRUE(file.Write("N"));
  EXPECT_EQ(readFile(path), "old");
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(readFile(path), "Newer");
  EXPECT_EQ(fs::status(path.toStdString()).permissions(), ownerOnly);
  EXPECT_EQ(Entries(dir), QStringList{"out.bin"});

  // Larger than the buffer, in pieces of both sizes.
  const std::string big(200000, 'b');
  TSaveFile large(path.toStdString());
  ASSERT_TRUE(large.Open() && large.Write("x") && large.Write(big) && large.Write("y") && large.Commit());
  // The expected text shows that the one-byte pieces on either side of the large write keep their
  // order around it.
  EXPECT_EQ(readFile(path).toStdString(), "x" + big + "y");

  // Through links (a chain, and one naming a file not made yet): the linked file is replaced,
  // the links stay.
  ASSERT_TRUE(QFile::link("out.bin", dir.filePath("link1")));
  // This builds a chain link2 -> link1 -> out.bin. Saving through link2 must rewrite out.bin and
  // leave both names as symbolic links.
  ASSERT_TRUE(QFile::link(dir.filePath("link1"), dir.filePath("link2")));
  ASSERT_TRUE(SaveWholeFile(dir.filePath("link2").toStdString(), "L"));
  EXPECT_TRUE(QFileInfo(dir.filePath("link1")).isSymLink() && QFileInfo(dir.filePath("link2")).isSymLink());
  EXPECT_EQ(readFile(path), "L");
  // The link's relative target new.bin does not exist yet. Saving through the link must create it
  // in the link's folder, and the link itself must stay a link.
  ASSERT_EQ(::symlink("new.bin", dir.filePath("dangling").toLocal8Bit().constData()), 0);
  ASSERT_TRUE(SaveWholeFile(dir.filePath("dangling").toStdString(), "N"));
  EXPECT_TRUE(QFileInfo(dir.filePath("dangling")).isSymLink());
  EXPECT_EQ(readFile(dir.filePath("new.bin")), "N");
}

TEST(SaveFile, RefusalsNameThePathAndTheReason) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("folder");
  writeFile(dir.filePath("locked.bin"), "keep");
  QFile::setPermissions(dir.filePath("locked.bin"), QFile::ReadOwner);
  // The link names itself, so opening it can only fail with the too-many-links error.
  ASSERT_EQ(::symlink("loop", dir.filePath("loop").toLocal8Bit().constData()), 0);
  // Each reason is the system's error text. ErrorText is "path: reason", and Reason is the text
  // alone. For root, permission bits do not stop writes, so the locked case has no reason and the
  // loop skips it.
  struct {
    QString name;
    const char* reason;
  } cases[] = {
      {"missing/out.bin", "No such file or directory"},
      {"folder", "Is a directory"},
      {"loop", "Too many levels of symbolic links"},
      {"locked.bin", ::geteuid() == 0 ? nullptr : "Permission denied"},
  };
  for (const auto& c : cases) {
    if (!c.reason) continue;  // root may write anything
    const std::string path = dir.filePath(c.name).toStdString();
    TSaveFile file(path);
    EXPECT_FALSE(file.Open()) << path;
    EXPECT_EQ(file.ErrorText(), path + ": " + c.reason);
    EXPECT_EQ(file.Reason(), c.reason);
    // After a failed Open, later Write and Commit calls must also fail.
    EXPECT_FALSE(file.Write("x") || file.Commit());
    std::string error;
    EXPECT_FALSE(SaveWholeFile(path, "x", &error));
    EXPECT_EQ(error, path + ": " + c.reason);
  }
  EXPECT_EQ(readFile(dir.filePath("locked.bin")), "keep");
}

// A write that fails at any point (the buffered rest at Commit, a large write at once, the whole
// buffer form) keeps the old file, leaves no temporary and says why.
TEST(SaveFile, FailedWritesKeepTheOldFile) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("data.bin").toStdString();
  // Each size is past the 100-byte limit given to RunWithFileSizeLimit: 300 bytes that stay
  // buffered until Commit, 300000 bytes in one write, and 5000 bytes through SaveWholeFile. All
  // three must end with the file-size error text.
  struct {
    const char* what;
    size_t size;
    bool whole;
  } cases[] = {{"buffered", 300, false}, {"large", 300000, false}, {"whole", 5000, true}};
  for (const auto& c : cases) {
    writeFile(QString::fromStdString(path), "old contents");
    const std::string result = RunWithFileSizeLimit(100, [&] {
      const std::string bytes(c.size, 'x');
      if (c.whole) {
        std::string error;
        return SaveWholeFile(path, bytes, &error) ? std::string("saved") : error;
      }
      TSaveFile file(path);
      if (!file.Open()) return "open: " + file.ErrorText();
      // The result of Write is ignored because the failure may show here or only at Commit. Either
      // way Commit must fail and report it.
      file.Write(bytes);
      return file.Commit() ? std::string("saved") : file.ErrorText();
    });
    EXPECT_EQ(result, path + ": File too large") << c.what;
    EXPECT_EQ(readFile(QString::fromStdString(path)), "old contents") << c.what;
    EXPECT_EQ(Entries(dir), QStringList{"data.bin"}) << c.what;
  }
}

TEST(SaveFile, DevicesAndPipesAreWrittenInPlace) {
  QTemporaryDir dir;
  // Character devices are used when the helper can make them; otherwise the test is skipped.
  // Writes to null always succeed. Writes to full fail with the no-space error, which must reach
  // the caller, and the device node must still be a device afterwards.
  const QString nullDevice = testsupport::charDevice(dir.path(), "null");
  const QString fullDevice = testsupport::charDevice(dir.path(), "full");
  if (nullDevice.isEmpty() || fullDevice.isEmpty()) GTEST_SKIP() << "no character devices to write to";
  TSaveFile null(nullDevice.toStdString());
  ASSERT_TRUE(null.Open());
  EXPECT_TRUE(null.WritesThrough());
  EXPECT_TRUE(null.Write(std::string(100000, 'n')) && null.Commit());
  EXPECT_TRUE(testsupport::isCharDevice(nullDevice));
  std::string error;
  EXPECT_FALSE(SaveWholeFile(fullDevice.toStdString(), "x", &error));
  EXPECT_EQ(error, fullDevice.toStdString() + ": No space left on device");
  EXPECT_TRUE(testsupport::isCharDevice(fullDevice));

  // A pipe gets the bytes and stays a pipe; seeking on it is an error.
  const std::string fifo = dir.filePath("pipe").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a fifo for writing with no reader blocks or fails, so the reader is opened before the
  // save.
  testsupport::TFifoReader reader(QString::fromStdString(fifo));
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_TRUE(SaveWholeFile(fifo, "through the pipe", &error)) << error;
  EXPECT_EQ(reader.ReadAll(), "through the pipe");
  EXPECT_TRUE(testsupport::isFifo(QString::fromStdString(fifo)));
  // Beyond the bytes arriving, no file with ".tmp" in its name may be left beside the pipe.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).filter(".tmp"), QStringList());

  TSaveFile piped(fifo);
  ASSERT_TRUE(piped.Open());
  // A pipe cannot seek, so Seek fails with the illegal-seek text. The error stays: the Commit that
  // follows fails too.
  EXPECT_FALSE(piped.Seek(0));
  EXPECT_EQ(piped.ErrorText(), fifo + ": Illegal seek");
  EXPECT_FALSE(piped.Commit());
}

// Pairs that count as the same file: a path through "..", one through a symbolic link, and one
// through a hard link. Pairs that do not: a different file with equal contents, a missing file,
// and a folder.
TEST(SaveFile, SameFileFollowsLinksAndNames) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("sub");
  writeFile(dir.filePath("a.asm"), "a");
  writeFile(dir.filePath("b.asm"), "a");
  ASSERT_TRUE(QFile::link(dir.filePath("a.asm"), dir.filePath("link.asm")));
  ASSERT_EQ(::link(dir.filePath("a.asm").toLocal8Bit().constData(),
                   dir.filePath("hard.asm").toLocal8Bit().constData()),
            0);
  const std::string d = dir.path().toStdString();
  struct {
    std::string other;
    bool same;
  } cases[] = {{d + "/a.asm", true},    {d + "/sub/../a.asm", true}, {d + "/./link.asm", true},
               {d + "/hard.asm", true}, {d + "/b.asm", false},       {d + "/missing.asm", false},
               {d + "/sub", false}};
  for (const auto& c : cases) EXPECT_EQ(SameFile(d + "/a.asm", c.other), c.same) << c.other;
  // A missing path does not match even itself, so both files must exist for SameFile to say yes.
  EXPECT_FALSE(SameFile(d + "/missing.asm", d + "/missing.asm"));
}
