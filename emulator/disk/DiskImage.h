#pragma once
// A disk image file in a drive: 80 tracks of 9 sectors of 512 bytes, one side (368 640 bytes) or
// two (737 280 bytes). The file stays open while the disk is in the drive; every sector the MSX
// writes goes straight to the file (so a crash of the emulator loses nothing the MSX wrote), and
// the file is synced to the disk when the image leaves the drive.
#include <cstdint>
#include <string>

namespace velmox {

enum class TDiskKind : uint8_t { None = 0, SingleSided = 1, DoubleSided = 2 };

inline constexpr int kDiskSectorSize = 512;
inline constexpr int kDiskSectorsPerTrack = 9;
inline constexpr int kDiskTracks = 80;
inline constexpr uint64_t kDiskSingleSidedSize = 368640;
inline constexpr uint64_t kDiskDoubleSidedSize = 737280;

// "<disc missing>", "<360K single sided image>", "<720K double sided image>".
const char* DiskKindText(TDiskKind kind);
TDiskKind DiskKindOfSize(uint64_t size);
uint64_t DiskImageSize(TDiskKind kind);

// Whether path names a regular file (links followed) of a disk image's size; false with a message
// naming the file (and its size when that is what is wrong).
bool CheckDiskImageFile(const std::string& path, TDiskKind* kind, std::string* error);
// Whether a file may be written: it has a write permission bit and can be opened for writing.
// Root may write any file; a file without write bits is still taken as a write-protected disk.
bool DiskFileWritable(const std::string& path);

// The 8.3 name the drive shows (the snapshot keeps it in 13 bytes with the terminator): the
// file's name, upper case, at most 12 characters.
std::string DriveFileName(const std::string& path);

class TDiskImage {
 public:
  TDiskImage() = default;
  ~TDiskImage() { Close(); }
  TDiskImage(const TDiskImage&) = delete;
  TDiskImage& operator=(const TDiskImage&) = delete;

  // Opens an image file; refuses (nothing open, false with a message) a missing file, a folder,
  // a pipe or device, or a file of another size. A file that may not be written is opened
  // write-protected.
  bool Open(const std::string& path, std::string* error);
  // Syncs and closes; the drive is empty afterwards.
  void Close();
  bool IsOpen() const { return FFd >= 0; }

  TDiskKind Kind() const { return FKind; }
  int Sides() const { return FKind == TDiskKind::DoubleSided ? 2 : 1; }
  bool WriteProtected() const { return FWriteProtected; }
  const std::string& Path() const { return FPath; }
  // Sectors written since the image was opened.
  uint64_t Writes() const { return FWrites; }

  // The byte offset of a sector ((track * sides + side) * 9 + sector - 1) * 512, or -1 when the
  // image has no such sector (sector 0 or above 9, track 80 or more, side 1 of a single side).
  int64_t SectorOffset(int track, int side, int sector) const;
  // One sector of 512 bytes at an offset from SectorOffset; false when the file cannot deliver
  // it (changed behind the emulator's back, or an I/O error).
  bool ReadSector(int64_t offset, uint8_t* out) const;
  bool WriteSector(int64_t offset, const uint8_t* data);
  // Flushes the written sectors to the disk.
  bool Sync();

 private:
  int FFd = -1;
  TDiskKind FKind = TDiskKind::None;
  bool FWriteProtected = false;
  std::string FPath;
  uint64_t FWrites = 0;
  uint64_t FUnsynced = 0;
};

}  // namespace velmox
