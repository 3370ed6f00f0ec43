// The disk drives with the real archivers: ARJ and ZIP images, refused archives, and putting
// written images back at exit as "Archievate DSK-Files" says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "emulator/disk/DiskDrives.h"
#include "emulator/shell/ArchiveTool.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

namespace {

// Starts program in folder and fails unless it ends within 30 seconds with exit code 0. The
// failure message carries the command line and what the program printed on its read channel.
void Run(const QString& program, const QStringList& args, const QString& folder) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.start(program, args);
  ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0)
      << program.toStdString() << " " << args.join(' ').toStdString() << ": " << p.readAll().toStdString();
}

// A 720 KB image whose bytes tell their offsets apart, in folder under a name.
QByteArray MakeImage(const QString& folder, const QString& name) {
  QByteArray bytes(737280, 0);
  // i >> 9 is the sector number, so each sector gets its own offset added. For example, offset 0
  // holds 0, while offset 512 holds (1 * 7 + 512) mod 256 = 7. Equal first sectors therefore
  // really mean sector 0 was read.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i >> 9) * 7 + i);
  testsupport::writeFile(folder + "/" + name, bytes);
  return bytes;
}

// Packs members of folder into an archive (arj or zip by the archive's extension).
void Pack(const QString& archive, const QStringList& members, const QString& folder) {
  // Only a case-insensitive .ARJ ending chooses arj; any other name is packed with zip.
  if (archive.endsWith(".ARJ", Qt::CaseInsensitive))
    Run("arj", QStringList{"a", "-y", archive} + members, folder);
  else
    Run("zip", QStringList{"-q", "-y", archive} + members, folder);
}

// Writes a sector through the controller: track 0, side 0, sector 1.
void WriteFirstSector(TDiskController& fdc, char fill) {
  // Track, side and sector are set before the command byte in kRegStatus, which starts the
  // transfer.
  fdc.WriteRegister(TDiskController::kRegTrack, 0);
  fdc.WriteRegister(TDiskController::kRegSelect, 0);
  fdc.WriteRegister(TDiskController::kRegSector, 1);
  fdc.WriteRegister(TDiskController::kRegStatus, 0xA0);
  // Exactly one 512-byte sector of fill goes through the data register.
  for (int i = 0; i < 512; ++i) fdc.WriteRegister(TDiskController::kRegData, uint8_t(fill));
}

QByteArray FirstSector(TDiskController& fdc) {
  fdc.WriteRegister(TDiskController::kRegTrack, 0);
  fdc.WriteRegister(TDiskController::kRegSelect, 0);
  fdc.WriteRegister(TDiskController::kRegSector, 1);
  fdc.WriteRegister(TDiskController::kRegStatus, 0x80);
  // Bytes are taken while the controller raises data request, so the result's length is part of
  // what the tests compare, not only its content.
  QByteArray bytes;
  while (fdc.Status() & TDiskController::kDataRequest) bytes.append(char(fdc.ReadRegister(3)));
  return bytes;
}

// The member order matters: Scratch is built from Dir, and Drives holds Fdc and Tool, so all three
// must be initialized before it.
struct TBench {
  QTemporaryDir Dir;
  QString Scratch = Dir.filePath("scratch");
  TDiskController Fdc;
  TProcessArchiveTool Tool;
  TDiskDrives Drives{Fdc, Tool};
  std::vector<std::string> Progress;
  // The scratch folder must exist before Drives is told about it. Every progress text is collected
  // so tests can compare the whole sequence.
  TBench() {
    QDir(Dir.path()).mkdir("scratch");
    Drives.SetScratchFolder(Scratch.toStdString());
    Drives.OnProgress = [this](const std::string& text) { Progress.push_back(text); };
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }
  // Hidden entries count too, so a leftover dot-file makes the folder not empty.
  bool ScratchEmpty() const {
    return QDir(Scratch).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
};

}  // namespace

TEST(DiskDrives, ArjAndZipImagesAreExtractedIntoAPrivateFolderAndInserted) {
  // Each archive kind gets a fresh bench, so progress, scratch folder and drives start empty.
  for (const char* archive : {"GAME.ARJ", "GAME.ZIP"}) {
    SCOPED_TRACE(archive);
    TBench b;
    const QByteArray image = MakeImage(b.Dir.path(), "GAME.DSK");
    Pack(b.Path(archive), {"GAME.DSK"}, b.Dir.path());
    // With the loose image gone, the sector read below can only come from the extracted copy.
    QFile::remove(b.Path("GAME.DSK"));
    const TDiskInsertResult r = b.Drives.Insert(0, b.Path(archive).toStdString());
    ASSERT_TRUE(r.Inserted) << r.Error;
    // Exactly one progress message is expected, and it names the archiver used.
    EXPECT_EQ(b.Progress, std::vector<std::string>{QString(archive).endsWith("ARJ") ? "LOADING ARJ..."
                                                                                    : "LOADING PKUNZIP..."});
    EXPECT_EQ(b.Fdc.Kind(0), TDiskKind::DoubleSided);
    EXPECT_EQ(b.Drives.Source(0), b.Path(archive).toStdString());
    EXPECT_EQ(FirstSector(b.Fdc), image.left(512));
    const QString extracted = QString::fromStdString(b.Fdc.Image(0).Path());
    EXPECT_TRUE(extracted.startsWith(b.Scratch + "/")) << extracted.toStdString();
    // The folder holding the extracted image must not be readable or searchable by other users.
    EXPECT_EQ(QFile(QFileInfo(extracted).path()).permissions() & (QFile::ReadOther | QFile::ExeOther), 0);
    // Nothing written: the archive stays as it was, and the scratch folder is emptied.
    const QByteArray packed = testsupport::readFile(b.Path(archive));
    // ArjAlways is passed, yet nothing was written, so no repacking is expected and the archive's
    // bytes stay identical.
    EXPECT_TRUE(b.Drives.Finish(TRearchive::ArjAlways).empty());
    EXPECT_EQ(testsupport::readFile(b.Path(archive)), packed);
    EXPECT_TRUE(b.ScratchEmpty());
    EXPECT_EQ(b.Progress.back(), "Please wait - removing temporary dsk-files...");
  }
}

TEST(DiskDrives, RefusedArchivesLeaveTheDriveEmptyAndNothingOutsideTheScratchFolder) {
  TBench b;
  MakeImage(b.Dir.path(), "OTHER.DSK");
  // The archive is named GAME but holds OTHER.DSK, while the expected member is the archive's base
  // name plus .DSK.
  Pack(b.Path("GAME.ARJ"), {"OTHER.DSK"}, b.Dir.path());
  QDir(b.Dir.path()).mkpath("deep/sub");
  MakeImage(b.Path("deep/sub"), "PATH.DSK");
  // Packed from deep, so the member is stored under the folder sub/.
  Pack(b.Path("PATH.ARJ"), {"sub/PATH.DSK"}, b.Path("deep"));
  MakeImage(b.Dir.path(), "UP.DSK");
  // The member path climbs out of the packing folder. UP.DSK is then removed, so its reappearance
  // would show extraction escaped the scratch folder.
  Pack(b.Path("UP.ZIP"), {"../UP.DSK"}, b.Path("deep"));
  QFile::remove(b.Path("UP.DSK"));
  // zip -y stores the link itself, not the file it points to.
  ASSERT_TRUE(QFile::link("/etc/hostname", b.Path("deep/LINK.DSK")));
  Pack(b.Path("LINK.ZIP"), {"LINK.DSK"}, b.Path("deep"));
  MakeImage(b.Dir.path(), "TWICE.DSK");
  QDir(b.Dir.path()).mkdir("in");
  QFile::copy(b.Path("TWICE.DSK"), b.Path("in/TWICE.DSK"));
  // The same member name is stored twice, from two different folders.
  Pack(b.Path("TWICE.ZIP"), {"TWICE.DSK", "in/TWICE.DSK"}, b.Dir.path());
  // 300 bytes of 'P' are not an archive, so unzip itself fails.
  testsupport::writeFile(b.Path("BROKEN.ZIP"), QByteArray(300, 'P'));
  MakeImage(b.Dir.path(), "SMALL.DSK");
  QFile small(b.Path("SMALL.DSK"));
  // The image is cut to 1000 bytes, so it unpacks fine but has the wrong size.
  ASSERT_TRUE(small.resize(1000));
  Pack(b.Path("SMALL.ZIP"), {"SMALL.DSK"}, b.Dir.path());

  struct TCase {
    const char* Archive;
    const char* Says;
  } const cases[] = {
      {"GAME.ARJ", "GAME.ARJ holds no GAME.DSK"},
      {"PATH.ARJ", "PATH.DSK must be stored once, without a folder"},
      {"UP.ZIP", "UP.DSK must be stored once, without a folder"},
      {"TWICE.ZIP", "TWICE.DSK must be stored once, without a folder"},
      {"LINK.ZIP", "LINK.DSK is not a plain file"},
      {"BROKEN.ZIP", "unzip ended with code"},
      {"SMALL.ZIP", "has 1000 bytes"},
  };
  for (const TCase& c : cases) {
    const TDiskInsertResult r = b.Drives.Insert(0, b.Path(c.Archive).toStdString());
    EXPECT_FALSE(r.Inserted) << c.Archive;
    // Only the size refusal comes without the ARJ/ZIP-failed heading.
    if (std::string(c.Archive) != "SMALL.ZIP") EXPECT_EQ(r.Error.rfind("ARJ/ZIP-failed\n", 0), 0u) << r.Error;
    EXPECT_NE(r.Error.find(c.Says), std::string::npos) << r.Error;
    // Drive 0 is reused for every case, and it must stay empty after each refusal.
    EXPECT_STREQ(b.Fdc.KindText(0), "<disc missing>");
  }
  EXPECT_FALSE(QFile::exists(b.Path("UP.DSK")));
  // This is the same file as above, spelled from the scratch folder's side.
  EXPECT_FALSE(QFile::exists(b.Dir.filePath("scratch/../UP.DSK")));
  // Refused extractions must not leave files behind once Finish has run.
  b.Drives.Finish(TRearchive::Never);
  EXPECT_TRUE(b.ScratchEmpty());

  // Without the archiver on PATH.
  struct TMissing : IArchiveTool {
    // Started stays false, which is how the drives learn the program never ran.
    TResult Run(const std::string&, const std::vector<std::string>&, const std::string&) override {
      TResult r;
      r.Problem = "not found on PATH";
      return r;
    }
  } missing;
  TDiskController fdc;
  TDiskDrives drives(fdc, missing);
  // The text joins the program name, the tool's Problem and a package hint; the archive is never
  // opened.
  drives.SetScratchFolder(b.Scratch.toStdString());
  EXPECT_EQ(drives.Insert(1, b.Path("GAME.ARJ").toStdString()).Error,
            "ARJ/ZIP-failed\narj: not found on PATH (Debian package arj)");
}

TEST(DiskDrives, WrittenImagesGoBackIntoTheirArchivesAsTheSettingSays) {
  struct TCase {
    const char* Archive;
    TRearchive Choice;
    bool Stored;
  } const cases[] = {
      {"GAME.ARJ", TRearchive::ArjExceptBootDisk, true},
      {"GAME.ZIP", TRearchive::ZipAlways, true},
      {"GAME.ZIP", TRearchive::ArjAlways, true},
      {"GAME.ARJ", TRearchive::Never, false},
      {"BOOTDISK.ARJ", TRearchive::ArjExceptBootDisk, false},
      {"BOOTDISK.ZIP", TRearchive::ZipAlways, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Archive) + " " + std::to_string(int(c.Choice)));
    TBench b;
    // The member is the archive's base name, so BOOTDISK.ARJ gives BOOTDISK.DSK.
    const QString member = QString(c.Archive).left(QString(c.Archive).indexOf('.')) + ".DSK";
    const QByteArray image = MakeImage(b.Dir.path(), member);
    // A second member shows that repacking keeps the rest of the archive.
    testsupport::writeFile(b.Path("README.TXT"), "kept\n");
    Pack(b.Path(c.Archive), {member, "README.TXT"}, b.Dir.path());
    QFile::remove(b.Path(member));
    const QByteArray packed = testsupport::readFile(b.Path(c.Archive));
    ASSERT_TRUE(b.Drives.Insert(0, b.Path(c.Archive).toStdString()).Inserted);
    WriteFirstSector(b.Fdc, 'w');
    const std::string extracted = b.Fdc.Image(0).Path();
    // Ejecting keeps the written scratch image for the rest of the run, so reinserting into drive
    // 1 must reuse the same path.
    b.Drives.Eject(0);
    // Inserted again in the same run: the written image, not a fresh copy.
    ASSERT_TRUE(b.Drives.Insert(1, b.Path(c.Archive).toStdString()).Inserted);
    EXPECT_EQ(b.Fdc.Image(1).Path(), extracted);
    const std::vector<std::string> problems = b.Drives.Finish(c.Choice);
    // The streamed message runs only on failure, when problems is non-empty, so front() is then
    // valid.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(b.ScratchEmpty());
    // The archive must change exactly when the image was stored back. Here ZIP archives are stored
    // even under ArjAlways, and only BOOTDISK.ARJ is spared by ArjExceptBootDisk.
    EXPECT_EQ(testsupport::readFile(b.Path(c.Archive)) != packed, c.Stored);

    // What the archive holds now: the other member kept, the image as written or as it was.
    TBench again;
    // A fresh bench reads the archive with nothing left from the first run.
    QFile::copy(b.Path(c.Archive), again.Path(c.Archive));
    ASSERT_TRUE(again.Drives.Insert(0, again.Path(c.Archive).toStdString()).Inserted);
    EXPECT_EQ(FirstSector(again.Fdc), c.Stored ? QByteArray(512, 'w') : image.left(512));
    // Never empties this bench's scratch folder without touching the copy.
    again.Drives.Finish(TRearchive::Never);
    const QString list = QString(c.Archive).endsWith("ARJ") ? "arj" : "unzip";
    QProcess p;
    // arj takes l and unzip takes -l to list members.
    p.start(list, list == "arj" ? QStringList{"l", b.Path(c.Archive)} : QStringList{"-l", b.Path(c.Archive)});
    p.waitForFinished();
    EXPECT_TRUE(p.readAll().contains("README.TXT"));
  }
}

TEST(DiskDrives, AFailedUpdateKeepsTheArchiveAndSavesTheImageBesideIt) {
  // The real archivers, except that packing fails.
  struct TFailingPack : IArchiveTool {
    TProcessArchiveTool Real;
    TResult Run(const std::string& program, const std::vector<std::string>& args,
                const std::string& folder) override {
      // Only packing fails; extraction still goes through the real unzip, so insertion works.
      if (program == "zip") {
        TResult r;
        r.Started = true;
        r.ExitCode = 15;
        r.Output = "zip error: disk full";
        return r;
      }
      return Real.Run(program, args, folder);
    }
  } tool;
  QTemporaryDir dir;
  MakeImage(dir.path(), "GAME.DSK");
  Pack(dir.filePath("GAME.ZIP"), {"GAME.DSK"}, dir.path());
  QFile::rename(dir.filePath("GAME.DSK"), dir.filePath("GAME-OLD.DSK"));
  // GAME.DSK now exists beside the archive, so the kept disk must take the next free name,
  // GAME-1.DSK.
  MakeImage(dir.path(), "GAME.DSK");  // a file of that name is there already
  const QByteArray packed = testsupport::readFile(dir.filePath("GAME.ZIP"));
  TDiskController fdc;
  TDiskDrives drives(fdc, tool);
  // The scratch folder is the archive's own folder here.
  drives.SetScratchFolder(dir.path().toStdString());
  ASSERT_TRUE(drives.Insert(0, dir.filePath("GAME.ZIP").toStdString()).Inserted);
  WriteFirstSector(fdc, 'z');
  const std::vector<std::string> problems = drives.Finish(TRearchive::ZipAlways);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("GAME.ZIP was not updated: zip ended with code 15:\nzip error: disk full"),
            std::string::npos)
      << problems[0];
  EXPECT_NE(problems[0].find("the written disk is kept as " + dir.filePath("GAME-1.DSK").toStdString()),
            std::string::npos)
      << problems[0];
  // The archive keeps its old bytes, while the written sector survives only in the saved copy.
  EXPECT_EQ(testsupport::readFile(dir.filePath("GAME.ZIP")), packed);
  EXPECT_EQ(testsupport::readFile(dir.filePath("GAME-1.DSK")).left(512), QByteArray(512, 'z'));
}
