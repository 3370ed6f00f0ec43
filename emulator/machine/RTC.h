#pragma once
// The clock chip: an index register and 64 bytes of register storage in four blocks of 16, the
// block chosen by the mode register (13). The storage persists in VELMOX.RTC (exactly 64 bytes).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace velmox {

// A local date and time as the clock chip takes it from the host.
struct TClockTime {
  int Year = 1980, Month = 1, Day = 1;
  int Hour = 0, Minute = 0, Second = 0;
  // The host's local time now.
  static TClockTime Now();
};

class TRTC {
 public:
  static constexpr int kFileSize = 64;
  static constexpr const char* kFileName = "VELMOX.RTC";

  // Port B4h.
  void WriteIndex(uint8_t value) { FIndex = value & 0x0F; }
  uint8_t Index() const { return FIndex; }
  // Port B5h: the chip has 4-bit registers; the upper bits read as 1.
  uint8_t ReadData() const;
  void WriteData(uint8_t value);

  uint8_t Block() const { return FRegs[13] & 3; }
  const std::array<uint8_t, 64>& Registers() const { return FRegs; }
  void SetRegisters(const std::array<uint8_t, 64>& regs, uint8_t index);
  bool Dirty() const { return FDirty; }

  // Reads the storage from a file. A missing file keeps the current contents (true); a file that
  // is not exactly 64 bytes is refused (false, with the reason) and the contents stay as they are.
  bool Load(const std::string& path, std::string* error = nullptr);
  // Writes the storage (replacing the file only when the write succeeds) and clears the dirty flag.
  bool Save(const std::string& path, std::string* error = nullptr);
  bool SaveIfDirty(const std::string& path, std::string* error = nullptr) {
    return !FDirty || Save(path, error);
  }

  // The host's local time; replaceable for tests.
  std::function<TClockTime()> Now = &TClockTime::Now;

 private:
  void Store(int at, uint8_t value);
  void LoadHostTime();

  std::array<uint8_t, 64> FRegs{};
  uint8_t FIndex = 0;
  bool FDirty = false;
};

}  // namespace velmox
