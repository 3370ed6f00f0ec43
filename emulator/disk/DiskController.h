#pragma once
// The floppy disk controller (a WD2793 as the MSX disk ROM drives it) with its two drives. The CPU
// reaches the same five registers through ports D0h-D4h and through the register windows of the
// disk ROM's slot; the machine routes both here. No timing is emulated: a command is done when it
// is written, except that a sector moves through the data register byte by byte.
//
// Register 4 (port D4h) selects the side and the drive: bit 0 side 1, bit 1 drive B; the other
// bits are kept as written. In the memory windows (7F80h-7F87h, 7FB8h-7FBFh, 7FF8h-7FFFh and the
// same at BFxxh) offsets 0-4 are these registers and a read of offset 7 gives the request lines
// (bit 6 clear while a data byte is waiting, bit 7 clear while the interrupt request is up);
// offsets 5 and 6 are plain ROM.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "emulator/disk/DiskImage.h"

namespace velmox {

class TDiskController {
 public:
  static constexpr int kDrives = 2;

  // Status bits. After a restore, seek or step, bit 2 tells track 0; after a sector command it
  // would tell lost data, which cannot happen without timing.
  enum : uint8_t {
    kBusy = 0x01,
    kDataRequest = 0x02,
    kTrack0 = 0x04,
    kCrcError = 0x08,
    kRecordNotFound = 0x10,
    kWriteFault = 0x20,
    kWriteProtect = 0x40,
    kNotReady = 0x80,
  };
  // Register 4.
  enum : uint8_t { kSelectSide1 = 0x01, kSelectDriveB = 0x02 };
  // Register numbers as ports D0h-D4h.
  enum : int { kRegStatus = 0, kRegTrack, kRegSector, kRegData, kRegSelect, kRegisterCount };

  TDiskController() = default;
  TDiskController(const TDiskController&) = delete;
  TDiskController& operator=(const TDiskController&) = delete;

  // The registers after power-up; the disks stay in their drives.
  void Reset();

  // Drives. Insert refuses (false, the drive as it was) what TDiskImage::Open refuses.
  bool Insert(int drive, const std::string& path, std::string* error);
  void Eject(int drive);
  const TDiskImage& Image(int drive) const { return FImages[drive & 1]; }
  TDiskKind Kind(int drive) const { return FImages[drive & 1].Kind(); }
  // "<disc missing>" or the image's kind.
  const char* KindText(int drive) const { return DiskKindText(Kind(drive)); }
  // The image's 8.3 name, empty without a disk.
  std::string DriveName(int drive) const;
  // With one drive (the setup's "One (More Free Memory)") drive B is not connected: every command
  // on it finds the drive not ready, whatever image it holds.
  void SetDriveCount(int drives) { FDriveCount = drives == 1 ? 1 : 2; }
  int DriveCount() const { return FDriveCount; }
  // Flushes both images' written sectors to the disk.
  void Sync();

  // The CPU's side.
  uint8_t ReadRegister(int reg);
  void WriteRegister(int reg, uint8_t value);
  // A register window address: its register (0-4), kRequestLines for offset 7, or -1.
  static constexpr int kRequestLines = 7;
  static int WindowRegister(uint16_t address);
  // Accesses through the windows; false when the address is not a register (the ROM answers).
  bool ReadWindow(uint16_t address, uint8_t* value);
  bool WriteWindow(uint16_t address, uint8_t value);

  // Called after every command written (the shell lets the next frames run without pacing).
  std::function<void()> OnCommand;

  // The state as the debugger shows it, read without side effects.
  uint8_t Command() const { return FCommand; }
  uint8_t Status() const { return FStatus; }
  uint8_t Track() const { return FTrack; }
  uint8_t Sector() const { return FSector; }
  uint8_t Data() const { return FData; }
  uint8_t Select() const { return FSelect; }
  int SelectedDrive() const { return (FSelect & kSelectDriveB) ? 1 : 0; }
  int SelectedSide() const { return FSelect & kSelectSide1; }
  int BufPtr() const { return FBufPtr; }
  bool InterruptRequest() const { return FInterrupt; }
  bool Reading() const { return FTransfer == TTransfer::Read; }
  bool Writing() const { return FTransfer == TTransfer::Write; }
  uint8_t RequestLines() const;

  // The 8 bytes a snapshot keeps: command, status, track, sector, data, select, then BufPtr in
  // the low 10 bits of a little-endian word whose bit 15 marks a write, bit 14 a read and bit 13
  // the interrupt request. Restoring a transfer reloads the sector from the image in the drive
  // (a write resumes over the sector's bytes as they are on the disk).
  std::array<uint8_t, 8> SaveState() const;
  void RestoreState(const std::array<uint8_t, 8>& state);

 private:
  enum class TTransfer : uint8_t { None, Read, Write };

  void Execute(uint8_t command);
  void TypeOneDone();
  // A read or write sector command: the transfer starts, or the command ends with its error.
  void StartTransfer(TTransfer transfer);
  // The selected drive's image and the sector's offset, or the error status for the command.
  uint8_t Locate(int64_t* offset) const;
  bool DriveReady(int drive) const { return drive < FDriveCount && FImages[drive].IsOpen(); }
  void EndTransfer(uint8_t status);
  uint8_t ReadData();
  void WriteData(uint8_t value);

  TDiskImage FImages[kDrives];
  int FDriveCount = 2;

  uint8_t FCommand = 0;
  uint8_t FStatus = 0;
  uint8_t FTrack = 0;
  uint8_t FSector = 1;
  uint8_t FData = 0;
  uint8_t FSelect = 0;
  bool FInterrupt = false;
  TTransfer FTransfer = TTransfer::None;
  int64_t FOffset = 0;  // image offset of the sector being transferred
  int FBufPtr = 0;
  std::array<uint8_t, kDiskSectorSize> FBuffer{};
};

// Makes a disk ROM keep only drive A, as holding CTRL at power-up does on a real MSX: the ROM's
// start-up reads keyboard row 6 with LD A,6 / CALL 0141h (SNSMAT); each such call in the image is
// replaced by LD A,0FDh / NOP (CTRL down, SHIFT up). oneDrive false puts the original bytes back.
// pristine is the ROM as loaded, rom the copy the CPU sees (same size). Returns the places found.
int PatchDriveCount(const uint8_t* pristine, uint8_t* rom, size_t size, bool oneDrive);

}  // namespace velmox
