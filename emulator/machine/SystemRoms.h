#pragma once
// The system ROMs: the user's own images from roms/ beside the program first, else the free
// C-BIOS images. The main ROM (32 KB) fills slot 0 at 0000-7FFF, the MSX2 sub ROM (16 KB) slot 2
// at 0000-3FFF, the disk ROM (16 KB) slot 2 at 4000-7FFF; C-BIOS's logo ROM (16 KB) sits in
// slot 0 at 8000-BFFF, a page that is otherwise empty.
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/base/HostFiles.h"
#include "emulator/machine/MachineConfig.h"

namespace velmox {

struct TSystemRoms {
  static constexpr size_t kMainSize = 0x8000;
  static constexpr size_t kSubSize = 0x4000;
  static constexpr size_t kDiskSize = 0x4000;
  static constexpr size_t kLogoSize = 0x4000;

  std::vector<uint8_t> Main;  // always kMainSize after a successful load
  std::vector<uint8_t> Sub;   // kSubSize on MSX2, empty on MSX1
  std::vector<uint8_t> Disk;  // kDiskSize or empty
  std::vector<uint8_t> Logo;  // kLogoSize or empty
  std::string MainPath, SubPath, DiskPath, LogoPath;
  bool FreeBios = false;  // the images are C-BIOS
  // Set when the keyboard table was found in the main ROM and patched for a country.
  bool KeyboardPatched = false;

  // Loads the images for the configuration; false with a message for the user when the machine
  // cannot run (no main ROM, or an image of the wrong size).
  bool Load(const TMachineConfig& config, std::string* error);

  // The file names looked for in roms/ (documented in the README).
  static std::vector<std::string> MainNames(TMSXFamily family, TBiosCharset charset);
  static std::vector<std::string> SubNames(TMSXFamily family, TBiosCharset charset);
};

}  // namespace velmox
