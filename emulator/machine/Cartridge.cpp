#include "emulator/machine/Cartridge.h"

#include <cstring>

#include "emulator/base/HostFiles.h"

namespace velmox {

namespace {
constexpr uint16_t kNoBank = 0xFFFF;

// Register areas as bit masks over the 0800h areas of the address space (bit n: n * 0800h).
constexpr uint32_t Areas(uint16_t from, uint16_t to) {
  uint32_t mask = 0;
  for (int a = from >> 11; a <= (to >> 11); ++a) mask |= 1u << a;
  return mask;
}
constexpr uint32_t kKonamiAreas = Areas(0x5000, 0x57FF) | Areas(0x6000, 0xBFFF);
constexpr uint32_t kAscii8KAreas = Areas(0x6000, 0x7FFF);
constexpr uint32_t kAscii16KAreas = Areas(0x6000, 0x67FF) | Areas(0x7000, 0x77FF);
// Undetermined: every area any of the types above decodes.
constexpr uint32_t kDetectionAreas = kKonamiAreas | kAscii8KAreas | kAscii16KAreas;
constexpr int kSccSelectArea = 0x9000 >> 11;
constexpr int kSccArea = 0x9800 >> 11;
}  // namespace

bool TCartridgeState::LoadImage(const std::vector<uint8_t>& bytes, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "The cartridge image is empty";
    return false;
  }
  if (bytes.size() > kMaxImageSize) {
    if (error) *error = "The cartridge image is larger than 4 MB";
    return false;
  }
  const size_t banks = (bytes.size() + kBankSize - 1) / kBankSize;
  FImage.Assign(banks * kBankSize, 0xFF);
  std::memcpy(FImage.data(), bytes.data(), bytes.size());
  FBankMask = uint16_t(banks - 1);
  Reset();
  return true;
}

bool TCartridgeState::LoadFile(const std::string& path, std::string* error) {
  // Bounded even where the size is unknown beforehand (a pipe or a device reports 0).
  std::vector<uint8_t> data;
  std::string reason;
  if (!ReadFileBytes(path, kMaxImageSize + 1, data, &reason)) {
    if (error) *error = "Cannot open " + path + ": " + reason;
    return false;
  }
  if (data.size() > kMaxImageSize) {
    if (error) *error = "The cartridge image is larger than 4 MB";
    return false;
  }
  if (!LoadImage(data, error)) return false;
  FFileName = path;
  return true;
}

void TCartridgeState::Eject() {
  FImage.Clear();
  FFileName.clear();
  FBankMask = 0;
  Reset();
}

void TCartridgeState::Reset() {
  if (FImage.empty())
    FType = TMapperType::None;
  else if (BankCount() <= 7)
    FType = TMapperType::Raw;
  else
    FType = TMapperType::Undetermined;
  FSeen = 0;
  FSeen6000 = false;
  FLast6000 = 0;
  FFirstWrite = true;
  FSccEnabled = false;
  FBanks.fill(kNoBank);
  if (!FImage.empty())
    for (int p = 2; p < 6; ++p) FBanks[p] = uint16_t(p - 2);
}

uint8_t* TCartridgeState::PageData(int page) {
  const uint16_t bank = FBanks[page & 7];
  return bank == kNoBank ? nullptr : BankData(bank);
}

uint8_t* TCartridgeState::BankData(unsigned bank) {
  return bank < BankCount() ? FImage.data() + size_t(bank) * kBankSize : nullptr;
}

bool TCartridgeState::Switchable() const {
  return FType == TMapperType::Undetermined || FType == TMapperType::Ascii8K ||
         FType == TMapperType::Ascii16K || FType == TMapperType::Konami8K;
}

uint32_t TCartridgeState::RegisterAreas() const {
  switch (FType) {
    case TMapperType::Undetermined:
      return kDetectionAreas;
    case TMapperType::Konami8K:
      return kKonamiAreas;
    case TMapperType::Ascii8K:
      return kAscii8KAreas;
    case TMapperType::Ascii16K:
      return kAscii16KAreas;
    default:
      return 0;
  }
}

bool TCartridgeState::RegisterPage(int page) const {
  return page >= 0 && page < 8 && ((RegisterAreas() >> (page * 4)) & 0xF) != 0;
}

void TCartridgeState::Restore(TMapperType type, const std::array<uint16_t, 8>& banks, uint8_t seen,
                              bool sccEnabled) {
  if (FImage.empty()) return;
  FType = uint8_t(type) <= 6 ? type : TMapperType::Undetermined;
  // Kept as saved: a bank beyond the image shows nothing (PageData), as after a reset of a
  // cartridge smaller than four banks.
  FBanks = banks;
  FSeen = seen;
  FSccEnabled = sccEnabled;
}

const char* TCartridgeState::TypeName(TMapperType type) {
  switch (type) {
    case TMapperType::None:
      return "No Cartridge Loaded";
    case TMapperType::Raw:
      return "Raw Unmapped Cart";
    case TMapperType::Undetermined:
      return "Undetermined Mapper";
    case TMapperType::Panasonic8K:
      return "Panasonic 8K";
    case TMapperType::Ascii8K:
      return "Ascii 8K";
    case TMapperType::Ascii16K:
      return "Ascii 16K";
    case TMapperType::Konami8K:
      return "Generic/Konami 8K";
  }
  return "Undetermined Mapper";
}

uint8_t TCartridgeState::SetBank(int page, unsigned bank) {
  const uint16_t old = FBanks[page];
  FBanks[page] = uint16_t(bank);
  return old != bank ? uint8_t(1u << page) : 0;
}

uint8_t TCartridgeState::WriteKonami8K(uint16_t address, uint8_t value) {
  const int page = address >> 13;
  if (page < 2 || page > 5) return 0;
  return SetBank(page, value & FBankMask);
}

uint8_t TCartridgeState::WriteAscii8K(uint16_t address, uint8_t value) {
  if (address < 0x6000 || address >= 0x8000) return 0;
  return SetBank(2 + ((address - 0x6000) >> 11), value & FBankMask);
}

uint8_t TCartridgeState::WriteAscii16K(uint16_t address, uint8_t value) {
  if (address < 0x6000 || address >= 0x8000) return 0;
  const unsigned v = value & FBankMask;
  const int page = address < 0x7000 ? 2 : 4;
  return SetBank(page, 2 * v) | SetBank(page + 1, 2 * v + 1);
}

uint8_t TCartridgeState::WriteTyped(uint16_t address, uint8_t value) {
  switch (FType) {
    case TMapperType::Konami8K:
      return WriteKonami8K(address, value);
    case TMapperType::Ascii8K:
      return WriteAscii8K(address, value);
    case TMapperType::Ascii16K:
      return WriteAscii16K(address, value);
    default:
      return 0;  // raw and Panasonic 8K: no switching
  }
}

// Our signature of the usual ASCII 16K bank-switch routine: both 16 KB halves switched in one go,
// "ld (6000h),a / inc a / ld (7000h),a", with pc on the first store.
bool TCartridgeState::Ascii16KSignature(uint16_t pc, const std::function<uint8_t(uint16_t)>& peek) {
  static const uint8_t kSignature[] = {0x32, 0x00, 0x60, 0x3C, 0x32, 0x00, 0x70};
  if (!peek) return false;
  for (size_t i = 0; i < sizeof kSignature; ++i)
    if (peek(uint16_t(pc + i)) != kSignature[i]) return false;
  return true;
}

// A Konami SCC cartridge maps its sound chip at 9800h-9FFFh while 3Fh is selected at 9000h;
// stores there are then sound registers, not bank switches.
void TCartridgeState::NoteSccSelect(uint16_t address, uint8_t value) {
  if ((address >> 11) == kSccSelectArea) FSccEnabled = (value & 0x3F) == 0x3F;
}

bool TCartridgeState::SccRegister(uint16_t address) const {
  return FSccEnabled && FType == TMapperType::Konami8K && (address >> 11) == kSccArea;
}

uint8_t TCartridgeState::Write(uint16_t address, uint8_t value, uint16_t pc,
                               const std::function<uint8_t(uint16_t)>& peek) {
  if (SccRegister(address)) return 0;
  NoteSccSelect(address, value);
  if (FType != TMapperType::Undetermined) return WriteTyped(address, value);
  return Detect(address, value, pc, peek);
}

uint8_t TCartridgeState::Store(uint16_t address, uint8_t value) {
  const int area = address >> 11;
  if (!((RegisterAreas() >> area) & 1)) return 0;
  if (SccRegister(address)) return 0;
  NoteSccSelect(address, value);
  if (FType != TMapperType::Undetermined) return WriteTyped(address, value);
  // The detection judges areas by their first address, as it judges LD (nn),A writes; only that
  // instruction can match the ASCII 16K signature, so no code is looked at here.
  return Detect(uint16_t(address & 0xF800), value, 0, nullptr);
}

// The autodetection: one write of an undetermined cartridge, judged by its area's high byte.
uint8_t TCartridgeState::Detect(uint16_t address, uint8_t value, uint16_t pc,
                                const std::function<uint8_t(uint16_t)>& peek) {
  const uint8_t h = uint8_t(address >> 8);
  const bool first = FFirstWrite;
  FFirstWrite = false;
  if (h == 0x60) FLast6000 = value;
  if (h == 0x70 && FSeen6000) {
    FType = TMapperType::Ascii16K;
    return WriteAscii16K(0x6000, FLast6000) | WriteAscii16K(address, value);
  }
  if (h == 0x60) {
    FSeen6000 = true;
    if (first && Ascii16KSignature(pc, peek)) {
      FType = TMapperType::Ascii16K;
      return WriteAscii16K(address, value);
    }
  }
  FSeen |= h;
  if (FSeen & 0x08) {
    FType = TMapperType::Ascii8K;
    return WriteAscii8K(address, value);
  }
  if (h > 0x80) {
    FType = TMapperType::Konami8K;
    return WriteKonami8K(address, value);
  }
  return WriteKonami8K(address, value);
}

}  // namespace velmox
