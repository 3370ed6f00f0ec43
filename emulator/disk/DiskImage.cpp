/*
 * Checks image files by their size alone (368 640 or 737 280 bytes) and gives the emulated drive
 * positioned sector reads and writes on an open descriptor. Open calls CheckDiskImageFile on the
 * name, then repeats the type and size test with fstat on the descriptor it got, so a file swapped
 * in between is refused. TDiskImage keeps two write counters: FWrites grows for as long as the
 * image is open, while FUnsynced is cleared by Sync, which Close calls before closing the
 * descriptor.
 */
#include "emulator/disk/DiskImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace velmox {

namespace {

std::string SizeText(uint64_t size) {
  return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

}  // namespace

const char* DiskKindText(TDiskKind kind) {
  switch (kind) {
    case TDiskKind::SingleSided:
      return "<360K single sided image>";
    case TDiskKind::DoubleSided:
      return "<720K double sided image>";
    default:
      return "<disc missing>";
  }
}

TDiskKind DiskKindOfSize(uint64_t size) {
  // Only the two exact sizes count; a file one byte longer or shorter is None.
  if (size == kDiskSingleSidedSize) return TDiskKind::SingleSided;
  if (size == kDiskDoubleSidedSize) return TDiskKind::DoubleSided;
  return TDiskKind::None;
}

uint64_t DiskImageSize(TDiskKind kind) {
  return kind == TDiskKind::SingleSided   ? kDiskSingleSidedSize
         : kind == TDiskKind::DoubleSided ? kDiskDoubleSidedSize
                                          : 0;
}

bool CheckDiskImageFile(const std::string& path, TDiskKind* kind, std::string* error) {
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  struct stat st {};
  // stat follows links, so a symbolic link to an image is accepted and checked as its target.
  if (::stat(path.c_str(), &st) != 0) return fail(path + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(path + " is a folder, not a disk image");
  if (!S_ISREG(st.st_mode)) return fail(path + " is a pipe or a device, not a disk image file");
  const TDiskKind k = DiskKindOfSize(uint64_t(st.st_size));
  // For example, a 368 641-byte file is refused with its size and the two sizes an image must
  // have.
  if (k == TDiskKind::None)
    return fail(path + " has " + SizeText(uint64_t(st.st_size)) + "; a disk image has " +
                std::to_string(kDiskSingleSidedSize) + " (360 KB) or " +
                std::to_string(kDiskDoubleSidedSize) + " bytes (720 KB)");
  if (kind) *kind = k;
  return true;
}

bool DiskFileWritable(const std::string& path) {
  struct stat st {};
  // Both tests must pass: a file without any write bit counts as write-protected even for a user
  // whom access would allow to write.
  if (::stat(path.c_str(), &st) != 0 || !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) return false;
  return ::access(path.c_str(), W_OK) == 0;
}

std::string DriveFileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "/games/Game.dsk" gives "GAME.DSK"; "LONGFILENAME.DSK" is cut to "LONGFILENAME".
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return name.substr(0, 12);
}

bool TDiskImage::Open(const std::string& path, std::string* error) {
  // Closing first means a failed Open leaves nothing open.
  Close();
  TDiskKind kind = TDiskKind::None;
  if (!CheckDiskImageFile(path, &kind, error)) return false;
  // O_NONBLOCK: should the name turn into a pipe between the check and the open, the open must
  // not hang waiting for a writer.
  const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  bool protectedFile = !DiskFileWritable(path);
  // A file judged not writable is never opened read-write.
  int fd = protectedFile ? -1 : ::open(path.c_str(), O_RDWR | flags);
  if (fd < 0) {
    // A read-write open can fail even after the check, for example on a read-only mount; the disk
    // then goes in write-protected instead of being refused.
    protectedFile = true;
    fd = ::open(path.c_str(), O_RDONLY | flags);
  }
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // The kind from the name check must match the descriptor's, so a file replaced by one of the
  // other size is refused too.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || DiskKindOfSize(uint64_t(st.st_size)) != kind) {
    ::close(fd);
    if (error) *error = path + " changed while it was opened; try again";
    return false;
  }
  FFd = fd;
  FKind = kind;
  FWriteProtected = protectedFile;
  FPath = path;
  // Both counters start at zero for each image, so Writes counts only this insertion.
  FWrites = FUnsynced = 0;
  return true;
}

void TDiskImage::Close() {
  if (FFd < 0) return;
  // Pending writes are flushed before the descriptor goes; the result of Sync is not checked.
  Sync();
  ::close(FFd);
  FFd = -1;
  FKind = TDiskKind::None;
  FWriteProtected = false;
  FPath.clear();
}

int64_t TDiskImage::SectorOffset(int track, int side, int sector) const {
  if (FKind == TDiskKind::None || sector < 1 || sector > kDiskSectorsPerTrack || track < 0 ||
      track >= kDiskTracks || side < 0 || side >= Sides())
    return -1;
  // Double sided, track 1, side 1, sector 3: ((1 * 2 + 1) * 9 + 2) * 512 = 14 848. On a
  // single-sided image side 1 gives -1 above.
  return (int64_t(track * Sides() + side) * kDiskSectorsPerTrack + sector - 1) * kDiskSectorSize;
}

bool TDiskImage::ReadSector(int64_t offset, uint8_t* out) const {
  if (FFd < 0 || offset < 0) return false;
  size_t done = 0;
  while (done < size_t(kDiskSectorSize)) {
    // pread may deliver less than asked, so the loop continues from where it stopped. EINTR
    // retries, and 0 (the file ended early) or another error fails.
    const ssize_t n = ::pread(FFd, out + done, kDiskSectorSize - done, offset + int64_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool TDiskImage::WriteSector(int64_t offset, const uint8_t* data) {
  // A write-protected image refuses every write, so neither counter grows.
  if (FFd < 0 || offset < 0 || FWriteProtected) return false;
  size_t done = 0;
  while (done < size_t(kDiskSectorSize)) {
    const ssize_t n = ::pwrite(FFd, data + done, kDiskSectorSize - done, offset + int64_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  // Only whole sectors are counted; a write that fails partway counts nothing.
  ++FWrites;
  ++FUnsynced;
  return true;
}

bool TDiskImage::Sync() {
  if (FFd < 0 || FUnsynced == 0) return true;
  // On failure FUnsynced keeps its value, so a later Sync tries again.
  if (::fdatasync(FFd) != 0) return false;
  FUnsynced = 0;
  return true;
}

}  // namespace velmox
