#pragma once
// The cartridge in slot 1: its image in 8 KB banks, the bank-switching mapper and the
// autodetection that decides the mapper from the program's first bank-switch writes.
//
// Writes reach the mapper two ways: LD (nn),A with nn a multiple of 0800h (Write), and any other
// store into the slot (Store), which switches only inside the mapper's real register areas:
// Generic/Konami 8K 5000h-57FFh and 6000h-BFFFh (the Konami and Konami SCC registers together;
// 9800h-9FFFh belongs to the sound chip while an SCC is enabled, by either path), ASCII 8K 6000h-7FFFh, ASCII
// 16K 6000h-67FFh and 7000h-77FFh. While the type is undetermined every store into any of these areas feeds
// the detection.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emulator/machine/AlignedBytes.h"

namespace velmox {

enum class TMapperType : uint8_t {
  None = 0,          // "No Cartridge Loaded"
  Raw = 1,           // "Raw Unmapped Cart"
  Undetermined = 2,  // "Undetermined Mapper"
  Panasonic8K = 3,   // "Panasonic 8K"
  Ascii8K = 4,       // "Ascii 8K"
  Ascii16K = 5,      // "Ascii 16K"
  Konami8K = 6,      // "Generic/Konami 8K"
};

class TCartridgeState {
 public:
  static constexpr size_t kBankSize = 0x2000;
  // Largest image taken: 512 banks, all that an ASCII 16K register (2v, 2v+1) can reach.
  static constexpr size_t kMaxImageSize = 4u << 20;

  // Takes a file's bytes; false with a message for an empty or oversized image. The image is
  // padded with FFh to whole banks. Reset() follows.
  bool LoadImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
  // Reads a ROM file whole (bounded by kMaxImageSize) and loads it.
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  void Eject();
  // Type re-initialised from the size, seen addresses cleared, banks 0-3 at 4000-BFFF.
  void Reset();

  bool Loaded() const { return !FImage.empty(); }
  const std::string& FileName() const { return FFileName; }
  size_t BankCount() const { return FImage.size() / kBankSize; }
  TMapperType Type() const { return FType; }
  uint16_t BankMask() const { return FBankMask; }
  uint8_t SeenAddresses() const { return FSeen; }
  // Bank register of an 8 KB page of the slot (pages 2-5 are 4000-BFFF).
  uint16_t Bank(int page) const { return FBanks[page & 7]; }
  // Host address of the first byte of page p of the slot, or nullptr when the page shows no bank.
  uint8_t* PageData(int page);
  // Host address of an 8 KB bank of the image, or nullptr beyond it.
  uint8_t* BankData(unsigned bank);
  // Whether bank-switch writes can reach a mapper (types 2, 4, 5, 6).
  bool Switchable() const;
  // Whether 8 KB page p of the slot holds register areas of the current type (stores there must
  // go to Store).
  bool RegisterPage(int page) const;

  // A bank-switch write (LD (nn),A with nn a multiple of 0800h in a page switched to the slot).
  // peek reads the CPU's current memory, for the ASCII 16K signature at pc, the address of the
  // LD instruction. Returns a mask of the 8 KB pages (bit p = page p) whose bank changed.
  uint8_t Write(uint16_t address, uint8_t value, uint16_t pc, const std::function<uint8_t(uint16_t)>& peek);
  // Any other store into the slot (LD (HL),A, LD (IX+d),r, LDIR, ...); the same result mask.
  uint8_t Store(uint16_t address, uint8_t value);

  // Snapshot state.
  void Restore(TMapperType type, const std::array<uint16_t, 8>& banks, uint8_t seen, bool sccEnabled = false);
  const std::array<uint16_t, 8>& Banks() const { return FBanks; }
  bool SccEnabled() const { return FSccEnabled; }

  static const char* TypeName(TMapperType type);

 private:
  uint8_t SetBank(int page, unsigned bank);
  uint8_t WriteKonami8K(uint16_t address, uint8_t value);
  uint8_t WriteAscii8K(uint16_t address, uint8_t value);
  uint8_t WriteAscii16K(uint16_t address, uint8_t value);
  uint8_t WriteTyped(uint16_t address, uint8_t value);
  uint8_t Detect(uint16_t address, uint8_t value, uint16_t pc, const std::function<uint8_t(uint16_t)>& peek);
  uint32_t RegisterAreas() const;
  void NoteSccSelect(uint16_t address, uint8_t value);
  bool SccRegister(uint16_t address) const;
  static bool Ascii16KSignature(uint16_t pc, const std::function<uint8_t(uint16_t)>& peek);

  TAlignedBytes FImage;
  std::string FFileName;
  TMapperType FType = TMapperType::None;
  uint16_t FBankMask = 0;
  std::array<uint16_t, 8> FBanks{};
  uint8_t FSeen = 0;
  bool FSeen6000 = false;  // a write with high byte 60h happened while undetermined
  uint8_t FLast6000 = 0;   // the value last written to 6000h, re-applied when ASCII 16K is fixed
  bool FFirstWrite = true;
  bool FSccEnabled = false;  // the value last written to 9000h-97FFh selects the SCC (3Fh)
};

}  // namespace velmox
