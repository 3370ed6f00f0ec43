// The FAT12 reader and writer with outside data: the input is a disk image (of any size). Every
// file of the root directory is read, the listing made, an autostart for GAME looked up and a file
// written, all within the image's bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/disk/Autostart.h"
#include "emulator/disk/Fat12.h"

using namespace velmox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 737280) size = 737280;
  TFat12Volume volume;
  std::string error;
  if (!volume.Open(std::vector<uint8_t>(data, data + size), &error)) return 0;
  std::vector<uint8_t> content;
  size_t total = 0;
  for (const TFatEntry& e : volume.Directory())
    if (!e.IsDirectory() && volume.ReadFile(e, content, &error)) total += content.size();
  const std::string listing = FatDirectoryText(volume);
  TAutostartFile autostart;
  if (AutostartFor(volume, "GAME", &autostart, &error)) total += autostart.Bytes.size();
  const size_t before = volume.Image().size();
  if (volume.WriteFile("AUTOEXEC.BAS", std::vector<uint8_t>(1500, 'x'), &error)) {
    const auto written = volume.Find("AUTOEXEC.BAS");
    if (!written || !volume.ReadFile(*written, content, &error) || content.size() != 1500) __builtin_trap();
  }
  if (volume.Image().size() != before || listing.empty()) __builtin_trap();
  return int(total & 0);
}
