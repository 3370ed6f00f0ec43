// FAT12 volumes and autostart on images made and checked by mtools, an independent reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QTemporaryDir>

#include "emulator/base/HostFiles.h"
#include "emulator/disk/Autostart.h"
#include "emulator/disk/Fat12.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

namespace {

// Runs an mtools command on an image; its standard output.
QByteArray Mtools(const QString& tool, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  // The child gets a copy of the whole system environment, so PATH still finds the mtools
  // programs, plus the two variables set below.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MTOOLS_SKIP_CHECK", "1");
  env.insert("MTOOLS_NO_VFAT", "1");
  p.setProcessEnvironment(env);
  p.start(tool, args);
  // Done needs all three: the process finished within 30 seconds, it exited normally rather than
  // crashing, and its exit code was 0.
  const bool done = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (ok) *ok = done;
  // When the caller passes ok, it judges the result itself and a failure stays silent here.
  // Without ok, any failed command fails the test and shows the tool, its arguments and its error
  // output.
  EXPECT_TRUE(done || ok) << tool.toStdString() << " " << args.join(' ').toStdString() << ": "
                          << p.readAllStandardError().toStdString();
  // Standard output is returned even after a failure, so a caller that checks content sees
  // whatever was printed.
  return p.readAllStandardOutput();
}

// A formatted image (-f 360 or 720) holding the named files, each filled with its own letter.
QString MakeVolume(const QTemporaryDir& dir, const QString& name, int kilobytes,
                   const std::vector<std::pair<QString, int>>& files) {
  const QString image = dir.filePath(name);
  // -C creates the image file, -f sets its size in kilobytes, and "::" is the image's root.
  Mtools("mformat", {"-C", "-i", image, "-f", QString::number(kilobytes), "::"});
  for (const auto& [file, size] : files) {
    // Every file passes through the same scratch file, which is overwritten on each round before
    // mcopy copies it into the root.
    const QString local = dir.filePath("local.tmp");
    // The filler is the name's first letter. GAME.BAS with 3000 becomes 3000 bytes of 'G', and a
    // size of 0 gives an empty file.
    testsupport::writeFile(local, QByteArray(size, file[0].toLatin1()));
    Mtools("mcopy", {"-i", image, local, "::" + file});
  }
  return image;
}

// Reads an image whole into the byte vector that TFat12Volume::Open takes.
std::vector<uint8_t> Bytes(const QString& path) {
  const QByteArray b = testsupport::readFile(path);
  return {b.begin(), b.end()};
}

}  // namespace

TEST(Fat12, ListsAndReadsWhatAnotherToolWrote) {
  QTemporaryDir dir;
  for (const int kb : {360, 720}) {
    SCOPED_TRACE(kb);
    const QString image = MakeVolume(dir, "V.DSK", kb, {{"GAME.BAS", 3000}, {"DATA.BIN", 1}, {"EMPTY", 0}});
    // mmd adds a subdirectory, which must appear as the fourth entry and as <DIR> in the listing.
    Mtools("mmd", {"-i", image, "::SUB"});
    // With the boot sector's parameters, and without them (the FAT's media byte then tells).
    std::vector<uint8_t> bytes = Bytes(image);
    // bare zeroes boot-sector bytes 11 to 29. It then writes F9h for 720 KB or F8h for 360 KB at
    // offset 512, the first FAT byte right after the 512-byte boot sector.
    std::vector<uint8_t> bare = bytes;
    std::fill(bare.begin() + 11, bare.begin() + 30, 0);
    bare[512] = kb == 720 ? 0xF9 : 0xF8;
    // Both variants must give the same names, content and listing.
    for (const auto& variant : {bytes, bare}) {
      TFat12Volume v;
      std::string error;
      ASSERT_TRUE(v.Open(variant, &error)) << error;
      std::vector<std::string> names;
      for (const TFatEntry& e : v.Directory()) names.push_back(e.Name);
      // Names come back in the order mtools wrote the entries, with the subdirectory last.
      EXPECT_EQ(names, (std::vector<std::string>{"GAME.BAS", "DATA.BIN", "EMPTY", "SUB"}));
      // Find ignores case: the lower-case game.bas finds GAME.BAS.
      const auto game = v.Find("game.bas");
      ASSERT_TRUE(game);
      std::vector<uint8_t> content;
      ASSERT_TRUE(v.ReadFile(*game, content, &error)) << error;
      EXPECT_EQ(content, std::vector<uint8_t>(3000, 'G'));
      const std::string listing = FatDirectoryText(v);
      // The listing puts name and extension in separate columns and the size after them. A
      // subdirectory shows <DIR> instead of a size and still counts among the 4 files.
      EXPECT_NE(listing.find("GAME     BAS      3000\n"), std::string::npos) << listing;
      EXPECT_NE(listing.find("SUB             <DIR>\n"), std::string::npos) << listing;
      EXPECT_NE(listing.find("4 files, "), std::string::npos) << listing;
    }
  }
}

TEST(Fat12, RefusesWhatIsNoVolume) {
  TFat12Volume v;
  std::string error;
  // There are three non-volumes: 737280 zero bytes (720 × 1024), 100 bytes of F9h, and 368640
  // bytes of E5h (360 × 1024). Each must give the same message.
  for (const std::vector<uint8_t>& image : {std::vector<uint8_t>(737280, 0), std::vector<uint8_t>(100, 0xF9),
                                            std::vector<uint8_t>(368640, 0xE5)}) {
    // The same v is reused, so each failed Open follows whatever the previous round left in it.
    EXPECT_FALSE(v.Open(image, &error));
    EXPECT_EQ(error, "not a valid DSK image");
    // After a failed Open, writing must fail too, on an image that was never accepted.
    EXPECT_FALSE(v.WriteFile("X.BAS", {1}, &error));
  }
}

TEST(Autostart, WritesTheAutoexecThatStartsTheProgram) {
  // Each row gives the disk's files, the name asked to run, the AUTOEXEC file expected and its one
  // line. disks/game.dsk still finds GAME.BAS, so only the base name counts and case is ignored.
  // With GAME.BIN and GAME.BAS both present, the BASIC file wins. A .COM needs MSXDOS.SYS on the
  // disk and gets an AUTOEXEC.BAT.
  struct TCase {
    std::vector<std::pair<QString, int>> Files;
    const char* RunName;
    const char* Autoexec;  // file written, or nullptr when it fails
    const char* Text;      // its line, or a part of the message
  } const cases[] = {
      {{{"GAME.BAS", 10}}, "GAME", "AUTOEXEC.BAS", "10 RUN\"GAME.BAS\""},
      {{{"GAME.BAS", 10}}, "disks/game.dsk", "AUTOEXEC.BAS", "10 RUN\"GAME.BAS\""},
      {{{"LOADER.BIN", 10}}, "loader", "AUTOEXEC.BAS", "10 BLOAD\"LOADER.BIN\",R"},
      {{{"MSXDOS.SYS", 10}, {"COMMAND.COM", 10}, {"TOOL.COM", 10}}, "TOOL", "AUTOEXEC.BAT", "TOOL"},
      {{{"GAME.BIN", 10}, {"GAME.BAS", 10}}, "GAME", "AUTOEXEC.BAS", "10 RUN\"GAME.BAS\""},
      {{{"TOOL.COM", 10}}, "TOOL", nullptr, "TOOL.COM needs MSX-DOS, and the disk has no MSXDOS.SYS"},
      {{{"GAME.BAS", 10}}, "NOPE", nullptr, "NOPE is not on the disk"},
      {{{"README.TXT", 10}}, "README.TXT", nullptr, "README.TXT is not a program the disk can start"},
  };
  // Each case gets a fresh directory and a 720 KB disk holding only its listed files.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.RunName);
    QTemporaryDir dir;
    const QString image = MakeVolume(dir, "GAME.DSK", 720, c.Files);
    const QByteArray before = testsupport::readFile(image);
    std::string message;
    const TAutostartOutcome outcome = WriteAutostart(image.toStdString(), c.RunName, &message);
    // A failure must name its cause and leave every byte of the image as it was.
    if (!c.Autoexec) {
      EXPECT_EQ(outcome, TAutostartOutcome::Failed);
      EXPECT_NE(message.find(c.Text), std::string::npos) << message;
      EXPECT_EQ(testsupport::readFile(image), before);
      continue;
    }
    EXPECT_EQ(outcome, TAutostartOutcome::Written) << message;
    // mtype reads the file back through mtools: the line, then CR LF, then the 1Ah end byte.
    EXPECT_EQ(Mtools("mtype", {"-i", image, QString("::") + c.Autoexec}), QByteArray(c.Text) + "\r\n\x1A");
    // Once more: already there, nothing changes.
    const QByteArray written = testsupport::readFile(image);
    EXPECT_EQ(WriteAutostart(image.toStdString(), c.RunName, &message), TAutostartOutcome::AlreadyThere);
    EXPECT_EQ(testsupport::readFile(image), written);
  }
}

TEST(Autostart, ReplacesItsOwnAutoexecAndKeepsTheDisks) {
  QTemporaryDir dir;
  const QString image = MakeVolume(dir, "GAME.DSK", 720, {{"ONE.BAS", 10}, {"TWO.BAS", 5000}});
  std::string message;
  // The first call writes AUTOEXEC.BAS for ONE. The second call, for TWO, must replace it, since
  // that file is one WriteAutostart wrote itself.
  ASSERT_EQ(WriteAutostart(image.toStdString(), "ONE", &message), TAutostartOutcome::Written) << message;
  ASSERT_EQ(WriteAutostart(image.toStdString(), "TWO", &message), TAutostartOutcome::Written) << message;
  EXPECT_EQ(Mtools("mtype", {"-i", image, "::AUTOEXEC.BAS"}), QByteArray("10 RUN\"TWO.BAS\"\r\n\x1A"));
  bool ok = false;
  // -b gives a bare listing. Exactly one AUTOEXEC.BAS there shows the replacement did not add a
  // second entry.
  const QByteArray check = Mtools("mdir", {"-i", image, "-b", "::"}, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(check.count("AUTOEXEC.BAS"), 1) << check.toStdString();

  // A disk that starts itself keeps its own AUTOEXEC.
  const QString own = dir.filePath("own.bas");
  // This content differs from any generated AUTOEXEC, with a PRINT line before the RUN. -o lets
  // mcopy overwrite the existing file.
  testsupport::writeFile(own, "10 PRINT \"MINE\"\r\n20 RUN\"ONE.BAS\"\r\n\x1A");
  Mtools("mcopy", {"-o", "-i", image, own, "::AUTOEXEC.BAS"});
  const QByteArray before = testsupport::readFile(image);
  // The file is not one WriteAutostart would write, so it reports OwnAutoexec and writes nothing.
  EXPECT_EQ(WriteAutostart(image.toStdString(), "TWO", &message), TAutostartOutcome::OwnAutoexec);
  EXPECT_EQ(testsupport::readFile(image), before);
}

TEST(Autostart, ProblemsGiveTheirMessageAndLeaveTheImageAsItWas) {
  QTemporaryDir dir;
  // Full: one file takes every free cluster. Full directory: 112 entries in the root.
  const QString full = MakeVolume(dir, "FULL.DSK", 720, {{"GAME.BAS", 10}});
  {
    TFat12Volume v;
    ASSERT_TRUE(v.Open(Bytes(full), nullptr));
    // FILL.DAT is exactly FreeBytes long, so no free space remains after it. The changed image is
    // then written back to FULL.DSK.
    ASSERT_TRUE(v.WriteFile("FILL.DAT", std::vector<uint8_t>(v.FreeBytes(), 1), nullptr));
    testsupport::writeFile(
        full, QByteArray(reinterpret_cast<const char*>(v.Image().data()), int(v.Image().size())));
  }
  const QString crowded = MakeVolume(dir, "CROWDED.DSK", 360, {{"GAME.BAS", 10}});
  {
    TFat12Volume v;
    ASSERT_TRUE(v.Open(Bytes(crowded), nullptr));
    // GAME.BAS plus F1 to F111 makes 112 root entries. The files are empty, so only directory
    // slots are used.
    for (int i = 1; i < 112; ++i) ASSERT_TRUE(v.WriteFile("F" + std::to_string(i), {}, nullptr)) << i;
    testsupport::writeFile(
        crowded, QByteArray(reinterpret_cast<const char*>(v.Image().data()), int(v.Image().size())));
  }
  const QString zeros = dir.filePath("ZEROS.DSK");
  testsupport::writeFile(zeros, QByteArray(737280, 0));
  const QString locked = MakeVolume(dir, "LOCKED.DSK", 720, {{"GAME.BAS", 10}});
  // The file becomes read-only for everyone, and the write must then fail with a write-protected
  // message.
  ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0444), 0);
  const QString odd = dir.filePath("ODD.DSK");
  // 5000 bytes fits no volume size, and the message must give that length.
  testsupport::writeFile(odd, QByteArray(5000, 0));

  struct TCase {
    QString Image;
    const char* Says;
    bool Leads;  // the three texts of a failed autostart write stand first
  } const cases[] = {
      {full, "no room in DSK file", true},    {crowded, "no free directory entries in DSK file", true},
      {zeros, "not a valid DSK image", true}, {locked, "write-protected", false},
      {odd, "has 5000 bytes", false},
  };
  for (const TCase& c : cases) {
    const QByteArray before = testsupport::readFile(c.Image);
    std::string message;
    EXPECT_EQ(WriteAutostart(c.Image.toStdString(), "GAME", &message), TAutostartOutcome::Failed);
    // When Leads is true, the text must open the message at position 0. When Leads is false, the
    // expected value is the actual position, so only the presence check that follows applies.
    EXPECT_EQ(message.find(c.Says), c.Leads ? 0u : message.find(c.Says)) << message;
    EXPECT_NE(message.find(c.Says), std::string::npos) << message;
    // Every message names the image's path.
    EXPECT_NE(message.find(c.Image.toStdString()), std::string::npos) << message;
    EXPECT_EQ(testsupport::readFile(c.Image), before) << c.Says;
  }
  // mtools agrees that the filled volumes are whole.
  bool ok = false;
  // mdir listing F111 shows the crowded root reads back in another reader. GAME.BAS still holding
  // ten 'G's shows that filling the full volume left it intact.
  EXPECT_TRUE(Mtools("mdir", {"-i", crowded, "-b", "::"}, &ok).contains("F111"));
  EXPECT_TRUE(Mtools("mtype", {"-i", full, "::GAME.BAS"}, &ok) == QByteArray(10, 'G'));
}
