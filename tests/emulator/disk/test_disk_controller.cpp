// The floppy controller and its image files: refused files, sector offsets, commands, writes that
// reach the file, write protection, one drive, snapshots of a transfer, and test programs that
// read and write sectors through the ports and the register windows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DiskTestHelpers.h"
#include "emulator/machine/MSXMachine.h"

using namespace velmox;
using disktest::MakePatternImage;
using disktest::Pattern;

namespace {

// 80 tracks × 2 sides × 9 sectors × 512 bytes = 737280; with one side, 368640.
constexpr int64_t k720 = 737280, k360 = 368640;

// Starts a sector command (and selects side and drive) through the registers.
void Command(TDiskController& c, uint8_t command, int track, int side, int sector, int drive = 0) {
  c.WriteRegister(TDiskController::kRegTrack, uint8_t(track));
  c.WriteRegister(TDiskController::kRegSelect, uint8_t(side | (drive << 1)));
  c.WriteRegister(TDiskController::kRegSector, uint8_t(sector));
  c.WriteRegister(TDiskController::kRegStatus, command);
}

// Command 80h reads a sector. Bytes are taken while the data request is up, so a found sector
// yields 512 bytes and a refused command yields none.
QByteArray ReadSector(TDiskController& c, int track, int side, int sector, int drive = 0) {
  Command(c, 0x80, track, side, sector, drive);
  QByteArray bytes;
  while (c.Status() & TDiskController::kDataRequest)
    bytes.append(char(c.ReadRegister(TDiskController::kRegData)));
  return bytes;
}

// Command A0h writes a sector; no status is checked between the data bytes.
void WriteSector(TDiskController& c, int track, int side, int sector, const QByteArray& bytes) {
  Command(c, 0xA0, track, side, sector);
  for (char b : bytes) c.WriteRegister(TDiskController::kRegData, uint8_t(b));
}

// Returns 512 bytes of the file at offset, or fewer past its end.
QByteArray Slice(const QString& path, int64_t offset) {
  return testsupport::readFile(path).mid(int(offset), 512);
}

}  // namespace

TEST(DiskImage, RefusedFilesNameTheFileAndLeaveTheDriveAsItWas) {
  QTemporaryDir dir;
  const QString good = MakePatternImage(dir.filePath("GOOD.DSK"), k720);
  // 1000 bytes matches neither accepted size.
  testsupport::writeFile(dir.filePath("SHORT.DSK"), QByteArray(1000, 0));
  testsupport::writeFile(dir.filePath("EMPTY.DSK"), {});
  QDir(dir.path()).mkdir("FOLDER.DSK");
  ASSERT_EQ(::mkfifo(dir.filePath("PIPE.DSK").toLocal8Bit().constData(), 0600), 0);
  struct TCase {
    const char* Name;
    const char* Says;
  } const cases[] = {
      {"SHORT.DSK", "has 1000 bytes; a disk image has 368640 (360 KB) or 737280 bytes (720 KB)"},
      {"EMPTY.DSK", "has 0 bytes"},
      {"FOLDER.DSK", "is a folder, not a disk image"},
      {"PIPE.DSK", "is a pipe or a device"},
      {"MISSING.DSK", "No such file"},
  };
  TDiskController fdc;
  // A good image goes into drive 0 first, so every refused Insert below can be checked for leaving
  // it in place.
  ASSERT_TRUE(fdc.Insert(0, good.toStdString(), nullptr));
  for (const TCase& c : cases) {
    std::string error;
    const std::string path = dir.filePath(c.Name).toStdString();
    // The message must carry both the full path and the reason.
    EXPECT_FALSE(fdc.Insert(0, path, &error)) << c.Name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    EXPECT_EQ(fdc.Kind(0), TDiskKind::DoubleSided);
    EXPECT_EQ(fdc.DriveName(0), "GOOD.DSK");
  }
  // Drive 1 was never given an image.
  EXPECT_STREQ(fdc.KindText(1), "<disc missing>");
}

TEST(DiskImage, SectorOffsetsFollowTracksSidesAndSectors) {
  QTemporaryDir dir;
  TDiskImage single, both;
  ASSERT_TRUE(single.Open(MakePatternImage(dir.filePath("S.DSK"), k360).toStdString(), nullptr));
  ASSERT_TRUE(both.Open(MakePatternImage(dir.filePath("D.DSK"), k720).toStdString(), nullptr));
  EXPECT_STREQ(DiskKindText(single.Kind()), "<360K single sided image>");
  EXPECT_STREQ(DiskKindText(both.Kind()), "<720K double sided image>");
  // Offset = ((track × sides + side) × 9 + sector − 1) × 512. For example, both 1/0/2 is
  // (2×9+1)×512 = 9728, and single 1/0/1 is 9×512 = 4608. Side 1 of a single-sided image, sectors
  // 0 and 10, and track 80 give -1.
  struct TCase {
    const TDiskImage* Image;
    int Track, Side, Sector;
    int64_t Offset;
  } const cases[] = {
      {&both, 0, 1, 1, 4608},        {&both, 0, 0, 1, 0},      {&both, 1, 0, 2, 9728},
      {&both, 79, 1, 9, k720 - 512}, {&single, 1, 0, 1, 4608}, {&single, 79, 0, 9, k360 - 512},
      {&single, 0, 1, 1, -1},        {&both, 0, 0, 0, -1},     {&both, 0, 0, 10, -1},
      {&both, 80, 0, 1, -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Image->SectorOffset(c.Track, c.Side, c.Sector), c.Offset)
        << c.Track << "/" << c.Side << "/" << c.Sector;
}

TEST(DiskController, TypeOneCommandsMoveTheTrackRegister) {
  QTemporaryDir dir;
  TDiskController fdc;
  struct TStep {
    uint8_t Command;
    uint8_t Data;
    uint8_t Track;
    uint8_t Status;  // without a disk: not ready
  } const steps[] = {
      {0x10, 5, 5, 0x80},  // seek to the data register
      {0x20, 0, 6, 0x80},  // step
      {0x48, 0, 7, 0x80},  // step in
      {0x60, 0, 6, 0x80},  // step out
      {0x03, 0, 0, 0x84},  // restore: track 0
      {0x60, 0, 0, 0x84},  // no step out below 0
  };
  // From track 0, seek goes to 5 and a plain step keeps the inward direction (6). Step in gives 7
  // and step out 6, restore returns to 0, and step out stops at 0. Status stays 80h without a
  // disk, 84h once at track 0.
  for (const TStep& s : steps) {
    fdc.WriteRegister(TDiskController::kRegData, s.Data);
    fdc.WriteRegister(TDiskController::kRegStatus, s.Command);
    EXPECT_EQ(fdc.Track(), s.Track) << int(s.Command);
    EXPECT_EQ(fdc.ReadRegister(TDiskController::kRegStatus), s.Status) << int(s.Command);
  }
  ASSERT_TRUE(fdc.Insert(0, MakePatternImage(dir.filePath("A.DSK"), k720).toStdString(), nullptr));
  // With a disk the status is just track 0: the not-ready bit is gone.
  fdc.WriteRegister(TDiskController::kRegStatus, 0x00);
  EXPECT_EQ(fdc.Status(), TDiskController::kTrack0);
  // Read address, read track and write track do nothing; force interrupt clears the status.
  Command(fdc, 0x80, 0, 0, 1);
  EXPECT_EQ(fdc.Status(), TDiskController::kBusy | TDiskController::kDataRequest);
  fdc.WriteRegister(TDiskController::kRegStatus, 0xE0);  // ignored while busy
  EXPECT_EQ(fdc.Command(), 0x80);
  // D0h ends the pending read, so the data register then gives 0.
  fdc.WriteRegister(TDiskController::kRegStatus, 0xD0);
  EXPECT_EQ(fdc.Status(), 0);
  EXPECT_EQ(fdc.ReadRegister(TDiskController::kRegData), 0);  // no transfer any more
  // Sectors the image does not have.
  Command(fdc, 0x80, 80, 0, 1);
  EXPECT_EQ(fdc.Status(), TDiskController::kRecordNotFound);
  Command(fdc, 0x80, 0, 0, 0);
  EXPECT_EQ(fdc.Status(), TDiskController::kRecordNotFound);
}

TEST(DiskController, ReadsSectorsAtTheirImageOffsets) {
  QTemporaryDir dir;
  const QString path = MakePatternImage(dir.filePath("A.DSK"), k720);
  TDiskController fdc;
  ASSERT_TRUE(fdc.Insert(0, path.toStdString(), nullptr));
  // Once all 512 bytes are taken, the status is clear and the interrupt request is up.
  EXPECT_EQ(ReadSector(fdc, 0, 1, 1), Slice(path, 4608));
  EXPECT_EQ(fdc.Status(), 0);
  EXPECT_TRUE(fdc.InterruptRequest());
  EXPECT_EQ(ReadSector(fdc, 40, 0, 9), Slice(path, ((40 * 2) * 9 + 8) * 512));
}

TEST(DiskController, AWrittenSectorLandsInTheFileAndReadsBackAfterReinserting) {
  QTemporaryDir dir;
  const QString path = MakePatternImage(dir.filePath("A.DSK"), k360);
  QByteArray bytes(512, 0);
  // 255 − i truncated to a byte differs from the image's pattern, so a write that did not land
  // would show.
  for (int i = 0; i < 512; ++i) bytes[i] = char(255 - i);
  TDiskController fdc;
  ASSERT_TRUE(fdc.Insert(0, path.toStdString(), nullptr));
  // Single-sided, track 3 sector 4 is at (3×9+3)×512 = 15360.
  WriteSector(fdc, 3, 0, 4, bytes);
  EXPECT_EQ(fdc.Status(), 0);
  // In the file at once, before any sync or eject.
  EXPECT_EQ(Slice(path, (3 * 9 + 3) * 512), bytes);
  EXPECT_EQ(fdc.Image(0).Writes(), 1u);
  fdc.Eject(0);
  ASSERT_TRUE(fdc.Insert(0, path.toStdString(), nullptr));
  EXPECT_EQ(ReadSector(fdc, 3, 0, 4), bytes);
  EXPECT_EQ(ReadSector(fdc, 3, 0, 5), Slice(path, (3 * 9 + 4) * 512));  // its neighbour untouched
}

TEST(DiskController, AWriteProtectedImageIsNeverChanged) {
  QTemporaryDir dir;
  const QString path = MakePatternImage(dir.filePath("RO.DSK"), k720);
  // The file is made read-only, so Insert still opens it but marks it write protected.
  ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0);
  const QByteArray before = testsupport::readFile(path);
  TDiskController fdc;
  ASSERT_TRUE(fdc.Insert(0, path.toStdString(), nullptr));
  EXPECT_TRUE(fdc.Image(0).WriteProtected());
  WriteSector(fdc, 0, 0, 1, QByteArray(512, 'x'));
  // The write is refused; the 512 data bytes fed after it change nothing.
  EXPECT_EQ(fdc.Status(), TDiskController::kWriteProtect);
  // A restore shows write protect next to track 0.
  fdc.WriteRegister(TDiskController::kRegStatus, 0x00);
  EXPECT_EQ(fdc.Status(), TDiskController::kTrack0 | TDiskController::kWriteProtect);
  EXPECT_EQ(ReadSector(fdc, 0, 0, 1), before.left(512));  // reading still works
  fdc.Eject(0);
  EXPECT_EQ(testsupport::readFile(path), before);
}

TEST(DiskController, OneDriveLeavesTheMSXOnlyDriveA) {
  QTemporaryDir dir;
  TDiskController fdc;
  const std::string path = MakePatternImage(dir.filePath("B.DSK"), k720).toStdString();
  // An image in drive 1, read through select bit 1, works while two drives are set.
  ASSERT_TRUE(fdc.Insert(1, path, nullptr));
  EXPECT_EQ(ReadSector(fdc, 0, 0, 1, 1).size(), 512);
  // With one drive, drive 1 reports not ready and yields no bytes.
  fdc.SetDriveCount(1);
  EXPECT_TRUE(ReadSector(fdc, 0, 0, 1, 1).isEmpty());
  EXPECT_EQ(fdc.Status(), TDiskController::kNotReady);

  // The disk ROM keeps drive A only: its start-up check of CTRL finds the key held.
  QDir(dir.path()).mkdir("roms");
  // A 16 KB disk ROM filled with C9h, with the CTRL check placed at 123h.
  QByteArray rom(0x4000, char(0xC9));
  const QByteArray check("\x3E\x06\xCD\x41\x01", 5);  // LD A,6 / CALL SNSMAT
  rom.replace(0x123, 5, check);
  testsupport::writeFile(dir.filePath("roms/disk.rom"), rom);
  TMSXMachine m;
  // Going 1, 2, 1 shows that each reload builds the ROM afresh: two drives leave the CALL
  // unchanged, and one drive changes it again.
  for (const int drives : {1, 2, 1}) {
    TMachineConfig config;
    config.ProgramFolder = dir.path().toStdString() + "/";
    config.DiskDrives = drives;
    m.SetConfig(config);
    std::string error;
    ASSERT_TRUE(m.LoadSystemRoms(&error)) << error;
    m.WriteSlotRegister(0xF8);  // slot 2 at 4000h
    // The bytes at 4125h are the CALL of the check (123h + 2).
    const QByteArray call(reinterpret_cast<const char*>(&m.Map.Read[2][0x4125]), 3);
    EXPECT_EQ(call, drives == 1 ? QByteArray("\x3E\xFD\x00", 3) : check.mid(2)) << drives;
    EXPECT_EQ(m.FDC.DriveCount(), drives);
  }
}

TEST(DiskController, ASnapshotOfATransferResumesIt) {
  QTemporaryDir dir;
  const QString path = MakePatternImage(dir.filePath("A.DSK"), k720);
  // One pass reads the sector and one writes it.
  for (const uint8_t command : {uint8_t(0x80), uint8_t(0xA0)}) {
    TDiskController fdc;
    ASSERT_TRUE(fdc.Insert(0, path.toStdString(), nullptr));
    // Track 5, side 1, sector 7 is at ((5×2+1)×9+6)×512 = 53760, the offset used below.
    Command(fdc, command, 5, 1, 7);
    QByteArray written(512, 0);
    for (int i = 0; i < 100; ++i) {
      written[i] = char(i ^ 0x5A);
      if (command == 0x80)
        fdc.ReadRegister(TDiskController::kRegData);
      else
        fdc.WriteRegister(TDiskController::kRegData, uint8_t(written[i]));
    }
    const std::array<uint8_t, 8> state = fdc.SaveState();
    EXPECT_EQ(state[0], command);
    // Bytes 6 and 7 hold the buffer position 100, with 4000h added for a read and 8000h for a
    // write.
    EXPECT_EQ(state[6] | (state[7] << 8), 100 | (command == 0x80 ? 0x4000 : 0x8000));

    // A second controller on the same file resumes from the snapshot alone.
    TDiskController again;
    ASSERT_TRUE(again.Insert(0, path.toStdString(), nullptr));
    again.RestoreState(state);
    EXPECT_EQ(again.BufPtr(), 100);
    const int64_t offset = ((5 * 2 + 1) * 9 + 6) * 512;
    QByteArray rest;
    for (int i = 100; i < 512; ++i) {
      if (command == 0x80) {
        rest.append(char(again.ReadRegister(TDiskController::kRegData)));
      } else {
        // Pattern + 1 differs from every byte already in the file, so the write can be seen.
        written[i] = char(Pattern(offset + i) + 1);
        again.WriteRegister(TDiskController::kRegData, uint8_t(written[i]));
      }
    }
    EXPECT_EQ(again.Status(), 0);
    if (command == 0x80)
      EXPECT_EQ(rest, Slice(path, offset).mid(100));
    else  // the first bytes come from the disk as it was, the rest as written after the restore
      EXPECT_EQ(Slice(path, offset), Slice(path, offset).left(100) + written.mid(100));
  }
}

// The test programs of programs/: their binaries run from RAM at C000h.
TEST(DiskController, ProgramsReadAndWriteSectorsThroughPortsAndWindows) {
  for (const char* program : {"disk_ports", "disk_windows"}) {
    SCOPED_TRACE(program);
    QTemporaryDir dir;
    const QString path = MakePatternImage(dir.filePath("A.DSK"), k720);
    const QByteArray code = testsupport::readFile(QString(VELMOX_TEST_ROMS) + "/" + program + ".rom");
    ASSERT_FALSE(code.isEmpty());
    TMSXMachine m;
    TMachineConfig config;
    // Both ROM folders point at a path that does not exist.
    config.ProgramFolder = config.CbiosFolder = "/nonexistent/";
    m.SetConfig(config);
    m.ResetMachine();
    std::string error;
    ASSERT_TRUE(m.FDC.Insert(0, path.toStdString(), &error)) << error;
    // The test program is poked into RAM at C000h and started there.
    for (int i = 0; i < code.size(); ++i) m.Poke(uint16_t(0xC000 + i), uint8_t(code[i]));
    m.CPU.Regs.PC = 0xC000;
    // Up to 2000 lines of 228 cycles each, ending early once the program asks to stop.
    for (int line = 0; line < 2000 && !m.CPU.StopRequest; ++line) m.CPU.RunLine(228);
    ASSERT_TRUE(m.CPU.StopRequest);
    QByteArray read;
    // The program leaves the sector it read at D000h.
    for (int i = 0; i < 512; ++i) read.append(char(m.Peek(uint16_t(0xD000 + i))));
    EXPECT_EQ(read, Slice(path, 4608));  // sector 1 of track 0, side 1
    EXPECT_EQ(m.Peek(0xE000), 0);        // status after the read
    EXPECT_EQ(m.Peek(0xE001), 2);        // track register after the seek
    EXPECT_EQ(m.Peek(0xE002), 0);        // status after the write
    // The sector read is written back to track 2, side 0, sector 3: (2×2×9+2)×512.
    EXPECT_EQ(Slice(path, (2 * 2 * 9 + 2) * 512), read);
    if (std::string(program) == "disk_windows") {
      EXPECT_EQ(m.Peek(0xE003) & 0x40, 0);     // a data byte waiting
      EXPECT_EQ(m.Peek(0xE004) & 0xC0, 0x40);  // none after the last, the interrupt request up
    }
  }
}
