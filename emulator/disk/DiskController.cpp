/*
 * Emulates the floppy controller's registers on top of two disk image drives. Writing the command
 * register runs Execute at once. Restore, seek and step commands finish immediately with their
 * status and an interrupt. Sector commands locate the sector and load it into FBuffer when
 * reading. The CPU then moves the sector byte by byte through the data register until the last
 * byte ends the transfer. Memory window addresses decode to the same registers. SaveState and
 * RestoreState pack this state into 8 bytes and rebuild a running transfer from the disk in the
 * drive.
 */
#include "emulator/disk/DiskController.h"

#include <cstring>

namespace velmox {

void TDiskController::Reset() {
  FCommand = 0;
  FStatus = 0;
  FTrack = 0;
  FSector = 1;
  FData = 0;
  FSelect = 0;
  FInterrupt = false;
  FTransfer = TTransfer::None;
  FBufPtr = 0;
}

// The image is first opened as a probe, so a file Open refuses leaves the current disk and any
// transfer on it untouched.
bool TDiskController::Insert(int drive, const std::string& path, std::string* error) {
  TDiskImage probe;
  if (!probe.Open(path, error)) return false;
  probe.Close();
  Eject(drive);
  return FImages[drive & 1].Open(path, error);
}

void TDiskController::Eject(int drive) {
  drive &= 1;
  // Ejecting the drive of a running transfer ends it with not ready, so later data bytes are never
  // written to a closed image.
  if (FTransfer != TTransfer::None && SelectedDrive() == drive) EndTransfer(kNotReady);
  FImages[drive].Close();
}

std::string TDiskController::DriveName(int drive) const {
  const TDiskImage& image = FImages[drive & 1];
  return image.IsOpen() ? DriveFileName(image.Path()) : std::string();
}

void TDiskController::Sync() {
  for (TDiskImage& image : FImages) image.Sync();
}

uint8_t TDiskController::ReadRegister(int reg) {
  switch (reg) {
    case kRegStatus:
      // Reading the status clears the interrupt request.
      FInterrupt = false;
      return FStatus;
    case kRegTrack:
      return FTrack;
    case kRegSector:
      return FSector;
    case kRegData:
      return ReadData();
    default:
      // Register 4 and any higher number read and write the select register.
      return FSelect;
  }
}

void TDiskController::WriteRegister(int reg, uint8_t value) {
  switch (reg) {
    case kRegStatus:
      Execute(value);
      break;
    case kRegTrack:
      FTrack = value;
      break;
    case kRegSector:
      FSector = value;
      break;
    case kRegData:
      WriteData(value);
      break;
    default:
      FSelect = value;
      break;
  }
}

// Example: 7FB9h has high byte 7Fh and low byte B9h, whose base B8h is a window, and offset 1 is
// the track register. 7F85h is offset 5 and gives -1, so the ROM answers, and BFFFh is offset 7,
// the request lines.
int TDiskController::WindowRegister(uint16_t address) {
  const unsigned high = address >> 8;
  const unsigned low = address & 0xFF;
  if (high != 0x7F && high != 0xBF) return -1;
  const unsigned base = low & 0xF8;
  if (base != 0x80 && base != 0xB8 && base != 0xF8) return -1;
  const int offset = int(low & 7);
  if (offset < kRegisterCount) return offset;
  return offset == kRequestLines ? kRequestLines : -1;
}

bool TDiskController::ReadWindow(uint16_t address, uint8_t* value) {
  const int reg = WindowRegister(address);
  if (reg < 0) return false;
  *value = reg == kRequestLines ? RequestLines() : ReadRegister(reg);
  return true;
}

bool TDiskController::WriteWindow(uint16_t address, uint8_t value) {
  const int reg = WindowRegister(address);
  // The request lines can only be read, so a write to offset 7 goes to the ROM.
  if (reg < 0 || reg == kRequestLines) return false;
  WriteRegister(reg, value);
  return true;
}

uint8_t TDiskController::RequestLines() const {
  // Bits 0-5 always read as 1. Bit 6 is 0 while a data byte is waiting and bit 7 is 0 while the
  // interrupt request is up.
  return uint8_t(0x3F | ((FStatus & kDataRequest) ? 0 : 0x40) | (FInterrupt ? 0 : 0x80));
}

void TDiskController::Execute(uint8_t command) {
  const int kind = command >> 4;
  // A command written during a transfer is ignored, as by the chip; force interrupt always acts.
  if (FTransfer != TTransfer::None && kind != 0xD) return;
  FCommand = command;
  FInterrupt = false;
  if (OnCommand) OnCommand();
  switch (kind) {
    case 0x0:  // restore
      FTrack = 0;
      TypeOneDone();
      break;
    case 0x1:  // seek
      FTrack = FData;
      TypeOneDone();
      break;
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:  // step, step in
      // Step and step in both move the track up, stopping at FFh, and step out stops at 0.
      if (FTrack < 0xFF) ++FTrack;
      TypeOneDone();
      break;
    case 0x6:
    case 0x7:  // step out
      if (FTrack > 0) --FTrack;
      TypeOneDone();
      break;
    case 0x8:
    case 0x9:  // read sector
      StartTransfer(TTransfer::Read);
      break;
    case 0xA:
    case 0xB:  // write sector
      StartTransfer(TTransfer::Write);
      break;
    case 0xD:  // force interrupt
      FTransfer = TTransfer::None;
      FBufPtr = 0;
      FStatus = 0;
      // Force interrupt with no condition bits (D0h) stops any command quietly; any condition bit
      // in the low nibble raises the interrupt at once.
      FInterrupt = (command & 0x0F) != 0;
      break;
    default:  // read address, read track, write track: nothing
      break;
  }
}

void TDiskController::StartTransfer(TTransfer transfer) {
  int64_t offset = 0;
  TDiskImage& image = FImages[SelectedDrive()];
  // Errors are checked in order: a drive that is not ready or a sector that is not on the image,
  // then write protection, then a failed read reported as a CRC error.
  if (const uint8_t error = Locate(&offset)) return EndTransfer(error);
  if (transfer == TTransfer::Write && image.WriteProtected()) return EndTransfer(kWriteProtect);
  if (transfer == TTransfer::Read && !image.ReadSector(offset, FBuffer.data())) return EndTransfer(kCrcError);
  FTransfer = transfer;
  FOffset = offset;
  FBufPtr = 0;
  // A write starts with the buffer as it is, and the CPU fills all of it before anything reaches
  // the image.
  FStatus = kBusy | kDataRequest;
}

void TDiskController::TypeOneDone() {
  FTransfer = TTransfer::None;
  const int drive = SelectedDrive();
  uint8_t status = FTrack == 0 ? kTrack0 : 0;
  if (!DriveReady(drive))
    status |= kNotReady;
  else if (FImages[drive].WriteProtected())
    status |= kWriteProtect;
  FStatus = status;
  FInterrupt = true;
}

uint8_t TDiskController::Locate(int64_t* offset) const {
  const int drive = SelectedDrive();
  if (!DriveReady(drive)) return kNotReady;
  *offset = FImages[drive].SectorOffset(FTrack, SelectedSide(), FSector);
  // A negative offset from the image means no such track, side and sector.
  return *offset < 0 ? kRecordNotFound : 0;
}

void TDiskController::EndTransfer(uint8_t status) {
  FTransfer = TTransfer::None;
  FStatus = status;
  FInterrupt = true;
}

uint8_t TDiskController::ReadData() {
  // Outside a read transfer the data register gives back its last value.
  if (FTransfer != TTransfer::Read) return FData;
  FData = FBuffer[size_t(FBufPtr++)];
  // Reading the last byte of the sector ends the command with status 0 and an interrupt.
  if (FBufPtr == kDiskSectorSize) EndTransfer(0);
  return FData;
}

void TDiskController::WriteData(uint8_t value) {
  FData = value;
  if (FTransfer != TTransfer::Write) return;
  FBuffer[size_t(FBufPtr++)] = value;
  if (FBufPtr < kDiskSectorSize) return;
  // The drive may have been emptied since the command (Eject ends the transfer then).
  EndTransfer(FImages[SelectedDrive()].WriteSector(FOffset, FBuffer.data()) ? 0 : kWriteFault);
}

std::array<uint8_t, 8> TDiskController::SaveState() const {
  // Bits 13 to 15 carry the interrupt and the transfer direction, so only BufPtr's low 10 bits are
  // kept.
  uint16_t word = uint16_t(FBufPtr & 0x3FF);
  if (FTransfer == TTransfer::Write) word |= 0x8000;
  if (FTransfer == TTransfer::Read) word |= 0x4000;
  if (FInterrupt) word |= 0x2000;
  return {FCommand, FStatus, FTrack, FSector, FData, FSelect, uint8_t(word), uint8_t(word >> 8)};
}

void TDiskController::RestoreState(const std::array<uint8_t, 8>& s) {
  FCommand = s[0];
  FStatus = s[1];
  FTrack = s[2];
  FSector = s[3];
  FData = s[4];
  FSelect = s[5];
  const uint16_t word = uint16_t(s[6] | (s[7] << 8));
  FInterrupt = word & 0x2000;
  FBufPtr = 0;
  FTransfer = TTransfer::None;
  // Without a read or write in progress, the registers alone make up the state.
  if (!(word & 0xC000)) return;
  int64_t offset = 0;
  const int at = word & 0x3FF;
  // The sector is reloaded from the current disk for both directions. A write therefore resumes
  // over the bytes on the disk, and the ones the CPU had already sent are lost.
  if (at >= kDiskSectorSize || Locate(&offset) != 0 ||
      !FImages[SelectedDrive()].ReadSector(offset, FBuffer.data())) {
    EndTransfer(kNotReady);  // the transfer cannot go on with the disks there are now
    return;
  }
  const bool write = word & 0x8000;
  if (write && FImages[SelectedDrive()].WriteProtected()) {
    EndTransfer(kWriteProtect);
    return;
  }
  FTransfer = write ? TTransfer::Write : TTransfer::Read;
  FOffset = offset;
  FBufPtr = at;
}

// The search always runs over pristine, so patching again or undoing finds the same places,
// whatever rom currently holds.
int PatchDriveCount(const uint8_t* pristine, uint8_t* rom, size_t size, bool oneDrive) {
  static constexpr uint8_t kCall[] = {0x3E, 0x06, 0xCD, 0x41, 0x01};  // LD A,6 / CALL SNSMAT
  static constexpr uint8_t kCtrl[] = {0x3E, 0xFD, 0x00};              // LD A,0FDh / NOP
  int found = 0;
  for (size_t i = 0; i + sizeof kCall <= size; ++i) {
    if (std::memcmp(pristine + i, kCall, sizeof kCall) != 0) continue;
    // The three bytes at i+2 are the CALL instruction; they become LD A,0FDh / NOP with oneDrive,
    // or get the original bytes back without it.
    std::memcpy(rom + i + 2, oneDrive ? kCtrl : pristine + i + 2, sizeof kCtrl);
    ++found;
  }
  return found;
}

}  // namespace velmox
