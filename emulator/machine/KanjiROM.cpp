/*
 * Emulates the kanji font ROM with one 17-bit address per class. The image is loaded lazily: the
 * first call to Loaded or Read searches the folder once. A class 2 read adds 20000h to its
 * address, and each read steps within the 32-byte character.
 */
#include "emulator/machine/KanjiROM.h"

#include "emulator/base/HostFiles.h"

namespace velmox {

bool TKanjiROM::LoadImage(const std::vector<uint8_t>& image) {
  FTried = true;
  if (image.empty() || image.size() > kMaxSize) return false;
  FImage = image;
  return true;
}

void TKanjiROM::TryLoad() {
  FTried = true;
  for (const char* name : {"kanji.rom", "rom/kanji.rom", "roms/kanji.rom"}) {
    const std::string path = FindFileNoCase(FFolder, name);
    if (path.empty()) continue;
    std::vector<uint8_t> data;
    if (ReadWholeFile(path, kMaxSize, data) && !data.empty()) FImage = std::move(data);
    return;  // the first one found decides, even when it is unusable
  }
}

bool TKanjiROM::Loaded() {
  if (!FTried) TryLoad();
  return !FImage.empty();
}

void TKanjiROM::WriteLow(int cls, uint8_t value) {
  uint32_t& a = FAddress[cls & 1];
  // Sets bits 5-10, keeps bits 11-16 and zeroes bits 0-4, so reading restarts at the character's
  // first byte. A value of 01h gives 20h in the low part.
  a = (a & 0x1F800) | (uint32_t(value & 0x3F) << 5);
}

void TKanjiROM::WriteHigh(int cls, uint8_t value) {
  uint32_t& a = FAddress[cls & 1];
  a = (a & 0x007E0) | (uint32_t(value & 0x3F) << 11);
}

uint8_t TKanjiROM::Read(int cls) {
  if (!Loaded()) return 0xFF;
  uint32_t& a = FAddress[cls & 1];
  // With a 128 KB image, class 2 addresses fall past the end and read FFh.
  const size_t at = size_t(a) + ((cls & 1) ? 0x20000 : 0);
  const uint8_t v = at < FImage.size() ? FImage[at] : 0xFF;
  // The byte counter wraps inside the 32-byte character, as on the chip.
  a = (a & ~0x1Fu) | ((a + 1) & 0x1F);
  return v;
}

}  // namespace velmox
