#pragma once
// The FAT12 file system of an MSX disk image held in memory: its geometry from the boot sector
// (or, for disks formatted without one, from the media byte of the FAT), the root directory, and
// writing a file into it. Every read is bounded by the image; a damaged volume is refused as a
// whole ("not a valid DSK image") or, for a chain that leaves the data area, file by file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmox {

inline constexpr const char* kFatNotValid = "not a valid DSK image";
inline constexpr const char* kFatNoRoom = "no room in DSK file";
inline constexpr const char* kFatNoEntry = "no free directory entries in DSK file";

struct TFatEntry {
  std::string Name;  // "NAME.EXT" ("NAME" without an extension), as stored (upper case)
  uint8_t Attributes = 0;
  uint32_t Size = 0;
  uint16_t Cluster = 0;
  bool IsDirectory() const { return Attributes & 0x10; }
};

class TFat12Volume {
 public:
  // Takes the image (a copy); false with kFatNotValid when it holds no FAT12 volume.
  bool Open(std::vector<uint8_t> image, std::string* error);
  const std::vector<uint8_t>& Image() const { return FImage; }

  // Files and folders of the root directory (no volume label, no deleted entries).
  std::vector<TFatEntry> Directory() const;
  // The entry of a name ("GAME.BAS", any case).
  std::optional<TFatEntry> Find(const std::string& name) const;
  uint32_t FreeBytes() const;
  uint32_t ClusterBytes() const { return uint32_t(FSectorsPerCluster) * 512; }

  // A file's bytes; false with kFatNotValid when its chain is broken.
  bool ReadFile(const TFatEntry& entry, std::vector<uint8_t>& out, std::string* error) const;
  // Writes a file into the root directory, replacing one of the same name. On failure (kFatNoRoom,
  // kFatNoEntry, kFatNotValid) the image is unchanged.
  bool WriteFile(const std::string& name, const std::vector<uint8_t>& data, std::string* error);

  // "NAME.EXT" as the 11 bytes of a directory entry; false for a name that is not 8.3.
  static bool PackName(const std::string& name, uint8_t out[11]);

 private:
  bool ReadGeometry();
  uint16_t Fat(uint16_t cluster) const;
  void SetFat(uint16_t cluster, uint16_t value);
  bool ValidCluster(uint32_t cluster) const { return cluster >= 2 && cluster < FClusters + 2; }
  // The clusters of a chain; false when it loops or leaves the data area.
  bool Chain(uint16_t first, std::vector<uint16_t>& out) const;
  size_t EntryOffset(int index) const { return FRootStart + size_t(index) * 32; }
  size_t ClusterOffset(uint16_t cluster) const {
    return FDataStart + size_t(cluster - 2) * FSectorsPerCluster * 512;
  }

  std::vector<uint8_t> FImage;
  int FSectorsPerCluster = 0;
  int FFats = 0;
  int FSectorsPerFat = 0;
  int FRootEntries = 0;
  size_t FFatStart = 0;
  size_t FRootStart = 0;
  size_t FDataStart = 0;
  uint32_t FClusters = 0;
};

// A directory listing as DIR shows it: one line a file ("GAME     BAS     12345"), then the count
// of files and the free bytes.
std::string FatDirectoryText(const TFat12Volume& volume);

}  // namespace velmox
