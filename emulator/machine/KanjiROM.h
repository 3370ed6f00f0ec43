#pragma once
// The kanji font ROM on ports D8h-DBh: two address registers (class 1 and class 2), each set in two
// 6-bit halves; a data read returns the byte at the address and moves on within the character.
#include <cstdint>
#include <string>
#include <vector>

namespace velmox {

class TKanjiROM {
 public:
  static constexpr size_t kMaxSize = 256 * 1024;

  // folder: where "kanji.rom", "rom/kanji.rom" and "roms/kanji.rom" are looked for.
  void SetFolder(const std::string& folder) { FFolder = folder; }
  // Loading is tried once, at the first access; a missing ROM stays missing until a new start.
  bool Loaded();
  // Takes an image directly (tests, other sources); at most kMaxSize bytes.
  bool LoadImage(const std::vector<uint8_t>& image);

  void WriteLow(int cls, uint8_t value);   // D8h (class 1) / DAh (class 2): address bits 5-10
  void WriteHigh(int cls, uint8_t value);  // D9h / DBh: address bits 11-16
  uint8_t Read(int cls);                   // D9h / DBh

  uint32_t Address(int cls) const { return FAddress[cls & 1]; }
  void SetAddress(int cls, uint32_t address) { FAddress[cls & 1] = address & 0x1FFFF; }

 private:
  void TryLoad();

  std::string FFolder;
  std::vector<uint8_t> FImage;
  bool FTried = false;
  uint32_t FAddress[2] = {0, 0};
};

}  // namespace velmox
