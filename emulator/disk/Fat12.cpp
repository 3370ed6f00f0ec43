/*
 * Reads an image held as a byte vector as a FAT12 volume. ReadGeometry, run once by Open, derives
 * where the FAT copies, the root directory and the data area start, and every other method works
 * from those offsets. Reads follow cluster chains through the FAT with range and loop checks.
 * WriteFile makes all of its changes on a copy of the volume and swaps the image in only once the
 * directory entry is filled, so a failure leaves the image unchanged. FatDirectoryText builds a
 * listing from Directory and FreeBytes.
 */
#include "emulator/disk/Fat12.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace velmox {

namespace {

constexpr size_t kSector = 512;
constexpr size_t kEntrySize = 32;
constexpr uint8_t kDeleted = 0xE5;
constexpr uint8_t kVolumeLabel = 0x08;
constexpr uint16_t kEndOfChain = 0xFFF;

uint16_t Get16(const uint8_t* p) {
  // Directory and FAT words are little-endian: the low byte comes first.
  return uint16_t(p[0] | (p[1] << 8));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

// The host's local time as a directory entry's time and date words.
void DosTime(uint16_t* time, uint16_t* date) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // The hour sits in bits 15-11 of the time word, the minute in bits 10-5 and the seconds halved
  // in bits 4-0. The date word holds years since 1980 in bits 15-9 (clamped to 0..127), the month
  // in 8-5 and the day in 4-0. For example, 14:30:59 gives (14 << 11) | (30 << 5) | 29.
  const int year = std::clamp(t.tm_year + 1900 - 1980, 0, 127);
  *time = uint16_t((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  *date = uint16_t((year << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

}  // namespace

bool TFat12Volume::PackName(const std::string& name, uint8_t out[11]) {
  const std::string upper = Upper(name);
  const size_t dot = upper.find('.');
  const std::string base = upper.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : upper.substr(dot + 1);
  // Only the first dot splits the name, so "A.B.C" yields the extension "B.C", which the dot check
  // below rejects; ".BAS" fails for its empty base.
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  static const char kBad[] = " .\"*+,/:;<=>?[\\]|";
  for (char c : base + ext)
    if (std::strchr(kBad, c) || static_cast<unsigned char>(c) < 0x20) return false;
  // "game.bas" becomes "GAME    BAS", with both parts padded with spaces.
  std::memset(out, ' ', 11);
  std::memcpy(out, base.data(), base.size());
  std::memcpy(out + 8, ext.data(), ext.size());
  return true;
}

bool TFat12Volume::Open(std::vector<uint8_t> image, std::string* error) {
  FImage = std::move(image);
  if (!ReadGeometry()) {
    // FClusters at 0 makes WriteFile refuse a volume that failed to open.
    FImage.clear();
    FClusters = 0;
    return Fail(error, kFatNotValid);
  }
  return true;
}

bool TFat12Volume::ReadGeometry() {
  if (FImage.size() % kSector != 0 || FImage.size() < 8 * kSector) return false;
  const size_t sectors = FImage.size() / kSector;
  const uint8_t* b = FImage.data();
  // Boot sector fields: bytes per sector at 11, sectors per cluster at 13, reserved sectors at 14,
  // FAT count at 16, root entries at 17, total sectors at 19 and sectors per FAT at 22.
  int spc = b[13], reserved = Get16(b + 14), fats = b[16], root = Get16(b + 17), total = Get16(b + 19),
      spf = Get16(b + 22);
  // The root entry count must be a multiple of 16 so the root directory fills whole 512-byte
  // sectors (16 entries of 32 bytes).
  const bool bpb = Get16(b + 11) == kSector && (spc == 1 || spc == 2 || spc == 4 || spc == 8) &&
                   reserved >= 1 && (fats == 1 || fats == 2) && root > 0 && root % 16 == 0 && total > 0 &&
                   size_t(total) <= sectors && spf >= 1;
  if (!bpb) {
    // Disks formatted without a boot sector's parameters: the FAT's media byte names the layout.
    const uint8_t media = b[kSector];
    // For media F9h: the FAT starts at 512, the root at 512 + 2 * 3 * 512 = 3584 and the data at
    // 3584 + 112 * 32 = 7168, giving (737 280 - 7168) / 1024 = 713 clusters.
    if (media == 0xF8 && sectors >= 720) {
      spc = 2, reserved = 1, fats = 2, root = 112, total = 720, spf = 2;
    } else if (media == 0xF9 && sectors >= 1440) {
      spc = 2, reserved = 1, fats = 2, root = 112, total = 1440, spf = 3;
    } else {
      return false;
    }
  }
  FSectorsPerCluster = spc;
  FFats = fats;
  FSectorsPerFat = spf;
  FRootEntries = root;
  FFatStart = size_t(reserved) * kSector;
  FRootStart = FFatStart + size_t(fats) * size_t(spf) * kSector;
  FDataStart = FRootStart + size_t(root) * kEntrySize;
  const size_t end = size_t(total) * kSector;
  // The data area must start on a sector boundary and before the end of the volume.
  if (FDataStart % kSector != 0 || FDataStart >= end) return false;
  FClusters = uint32_t((end - FDataStart) / (size_t(spc) * kSector));
  // FAT12 holds at most 4084 clusters, and the FAT must have room for every one of them.
  if (FClusters < 1 || FClusters > 4084 || size_t(spf) * kSector * 2 / 3 < FClusters + 2) return false;
  // The first FAT byte is the media byte, which must be F0h or above.
  return FImage[FFatStart] >= 0xF0;
}

uint16_t TFat12Volume::Fat(uint16_t cluster) const {
  const size_t at = FFatStart + size_t(cluster) * 3 / 2;
  const uint16_t v = Get16(&FImage[at]);
  // Cluster 4 reads bytes 6 and 7 and keeps the low 12 bits; cluster 5 reads bytes 7 and 8 and
  // keeps the high 12, since the two entries share byte 7.
  return (cluster & 1) ? uint16_t(v >> 4) : uint16_t(v & 0xFFF);
}

void TFat12Volume::SetFat(uint16_t cluster, uint16_t value) {
  // Every FAT copy gets the same value.
  for (int copy = 0; copy < FFats; ++copy) {
    uint8_t* p =
        &FImage[FFatStart + size_t(copy) * size_t(FSectorsPerFat) * kSector + size_t(cluster) * 3 / 2];
    uint16_t v = Get16(p);
    // Only this entry's 12 bits change; the neighbour's nibble in the shared byte is kept.
    v = (cluster & 1) ? uint16_t((v & 0x000F) | (value << 4)) : uint16_t((v & 0xF000) | (value & 0xFFF));
    Put16(p, v);
  }
}

bool TFat12Volume::Chain(uint16_t first, std::vector<uint16_t>& out) const {
  out.clear();
  uint16_t c = first;
  while (ValidCluster(c)) {
    // A chain longer than the volume has clusters must revisit one.
    if (out.size() >= FClusters) return false;  // a loop
    out.push_back(c);
    c = Fat(c);
  }
  // A chain is whole only if it ends with an end marker (FF8h-FFFh). A free or reserved value, or
  // a start cluster of 0, makes it broken.
  return c >= 0xFF8;
}

std::vector<TFatEntry> TFat12Volume::Directory() const {
  std::vector<TFatEntry> entries;
  for (int i = 0; i < FRootEntries; ++i) {
    const uint8_t* e = &FImage[EntryOffset(i)];
    // An entry starting with 0 ends the directory; entries after it are not looked at.
    if (e[0] == 0) break;
    if (e[0] == kDeleted || (e[11] & kVolumeLabel)) continue;
    std::string base(reinterpret_cast<const char*>(e), 8), ext(reinterpret_cast<const char*>(e + 8), 3);
    if (base[0] == 0x05) base[0] = char(kDeleted);  // a name that really starts with E5h
    // Trailing padding is trimmed, so an all-space extension becomes empty and the name has no
    // dot.
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    TFatEntry entry;
    entry.Name = ext.empty() ? base : base + "." + ext;
    entry.Attributes = e[11];
    entry.Cluster = Get16(e + 26);
    entry.Size = uint32_t(Get16(e + 28)) | (uint32_t(Get16(e + 30)) << 16);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<TFatEntry> TFat12Volume::Find(const std::string& name) const {
  const std::string upper = Upper(name);
  // Names are compared with the stored upper-case form, and the first match wins.
  for (TFatEntry& e : Directory())
    if (e.Name == upper) return e;
  return std::nullopt;
}

uint32_t TFat12Volume::FreeBytes() const {
  uint32_t free = 0;
  // Data clusters are numbered from 2, so this visits each of the FClusters clusters once.
  for (uint32_t c = 2; c < FClusters + 2; ++c)
    if (Fat(uint16_t(c)) == 0) ++free;
  return free * ClusterBytes();
}

bool TFat12Volume::ReadFile(const TFatEntry& entry, std::vector<uint8_t>& out, std::string* error) const {
  out.clear();
  // An empty file needs no chain; its start cluster is 0.
  if (entry.Size == 0) return true;
  std::vector<uint16_t> chain;
  // The chain must cover the size; clusters beyond the size are not read.
  if (!Chain(entry.Cluster, chain) || uint64_t(chain.size()) * ClusterBytes() < entry.Size)
    return Fail(error, kFatNotValid);
  out.reserve(entry.Size);
  for (uint16_t c : chain) {
    // Only the last cluster is taken partly, for example 1500 bytes with 1024-byte clusters takes
    // 1024 and then 476.
    const size_t take = std::min<size_t>(ClusterBytes(), entry.Size - out.size());
    out.insert(out.end(), FImage.begin() + long(ClusterOffset(c)),
               FImage.begin() + long(ClusterOffset(c) + take));
    if (out.size() == entry.Size) break;
  }
  return true;
}

bool TFat12Volume::WriteFile(const std::string& name, const std::vector<uint8_t>& data, std::string* error) {
  uint8_t packed[11];
  if (FClusters == 0 || !PackName(name, packed)) return Fail(error, kFatNotValid);
  TFat12Volume work = *this;  // the image changes only when everything fits
  int slot = -1;
  for (int i = 0; i < FRootEntries; ++i) {
    const uint8_t* e = &work.FImage[EntryOffset(i)];
    const bool unused = e[0] == 0 || e[0] == kDeleted;
    // Matching on the packed 11 bytes makes "game.bas" replace GAME.BAS.
    if (!unused && !(e[11] & kVolumeLabel) && std::memcmp(e, packed, 11) == 0) {
      if (e[11] & 0x10) return Fail(error, kFatNotValid);  // a folder of that name
      std::vector<uint16_t> old;
      // An empty file's entry has start cluster 0 and no chain, which is accepted; any other
      // broken chain refuses the write. The old clusters are freed only in the copy.
      if (!work.Chain(Get16(e + 26), old) && Get16(e + 26) != 0) return Fail(error, kFatNotValid);
      for (uint16_t c : old) work.SetFat(c, 0);
      slot = i;
      break;
    }
    // The first deleted or never-used slot is kept unless a later match replaces it, so an
    // existing file is always overwritten in place.
    if (unused && slot < 0) slot = i;
    if (e[0] == 0) break;
  }
  if (slot < 0) return Fail(error, kFatNoEntry);

  // Rounded up: 1025 bytes with 1024-byte clusters need 2, and empty data needs none.
  const uint32_t need = uint32_t((data.size() + ClusterBytes() - 1) / ClusterBytes());
  std::vector<uint16_t> clusters;
  // The lowest free clusters are taken first, including any the old file just gave up.
  for (uint32_t c = 2; c < FClusters + 2 && clusters.size() < need; ++c)
    if (work.Fat(uint16_t(c)) == 0) clusters.push_back(uint16_t(c));
  if (clusters.size() < need) return Fail(error, kFatNoRoom);
  for (size_t k = 0; k < clusters.size(); ++k) {
    // Each cluster points to the next one, and the last carries the end marker.
    work.SetFat(clusters[k], k + 1 < clusters.size() ? clusters[k + 1] : kEndOfChain);
    uint8_t* at = &work.FImage[ClusterOffset(clusters[k])];
    const size_t from = k * ClusterBytes();
    const size_t take = std::min<size_t>(ClusterBytes(), data.size() - from);
    std::memcpy(at, data.data() + from, take);
    // The rest of the last cluster is zeroed, so no bytes from an earlier file remain in it.
    std::memset(at + take, 0, ClusterBytes() - take);
  }
  uint8_t* e = &work.FImage[EntryOffset(slot)];
  std::memset(e, 0, kEntrySize);
  std::memcpy(e, packed, 11);
  e[11] = 0x20;  // archive
  uint16_t time = 0, date = 0;
  DosTime(&time, &date);
  Put16(e + 22, time);
  Put16(e + 24, date);
  Put16(e + 26, clusters.empty() ? 0 : clusters[0]);
  Put16(e + 28, uint16_t(data.size()));
  Put16(e + 30, uint16_t(data.size() >> 16));
  // Only the bytes are swapped in; the geometry fields of the copy are the same as this volume's.
  FImage.swap(work.FImage);
  return true;
}

std::string FatDirectoryText(const TFat12Volume& volume) {
  std::string text;
  int files = 0;
  char line[64];
  for (const TFatEntry& e : volume.Directory()) {
    const size_t dot = e.Name.find('.');
    const std::string base = e.Name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : e.Name.substr(dot + 1);
    // The name is split again at its dot so base and extension line up in columns, for example
    // "GAME     BAS     12345".
    if (e.IsDirectory())
      std::snprintf(line, sizeof line, "%-8s %-3s    <DIR>\n", base.c_str(), ext.c_str());
    else
      std::snprintf(line, sizeof line, "%-8s %-3s %9u\n", base.c_str(), ext.c_str(), unsigned(e.Size));
    text += line;
    ++files;
  }
  // Folders count as files in the total; exactly one entry gives "1 file".
  std::snprintf(line, sizeof line, "%d file%s, %u bytes free", files, files == 1 ? "" : "s",
                unsigned(volume.FreeBytes()));
  return text + line;
}

}  // namespace velmox
