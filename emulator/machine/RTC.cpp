/*
 * Emulates the clock chip's data port over 64 four-bit registers. Reads and writes go through the
 * index register into the block picked by the low two bits of the mode register, and index 13
 * always reaches the single mode register. Writing the mode register while block 0 is selected
 * refreshes the time registers from the host clock. Every changed register except block 2 register
 * 0 marks the storage dirty, so SaveIfDirty writes the file only when something was changed.
 */
#include "emulator/machine/RTC.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "common/SaveFile.h"
#include "emulator/base/HostFiles.h"

namespace velmox {

TClockTime TClockTime::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

uint8_t TRTC::ReadData() const {
  // Index 13 maps to slot 13 whatever the block. Any other index is offset by 16 per block, e.g.
  // block 2 index 5 reads slot 37.
  const int at = FIndex == 13 ? 13 : Block() * 16 + FIndex;
  return uint8_t(0xF0 | (FRegs[at] & 0x0F));
}

void TRTC::Store(int at, uint8_t value) {
  value &= 0x0F;
  if (FRegs[at] == value) return;
  FRegs[at] = value;
  // Slot 32 (block 2, register 0) changes without marking the storage dirty. An unchanged value
  // returns early above, so rewriting the same nibble never marks it either.
  if (at != 2 * 16 + 0) FDirty = true;
}

void TRTC::WriteData(uint8_t value) {
  if (FIndex == 13) {
    // The mode register lies outside the blocks (its slot in block 0 holds it).
    Store(13, value);
    // Selecting block 0 through the mode register reloads the time, so the time registers hold the
    // host's clock from that write on.
    if (Block() == 0) LoadHostTime();
    return;
  }
  Store(Block() * 16 + FIndex, value);
}

void TRTC::LoadHostTime() {
  const TClockTime t = Now();
  namespace chrono = std::chrono;
  const chrono::year_month_day date{chrono::year(t.Year), chrono::month(unsigned(t.Month)),
                                    chrono::day(unsigned(t.Day))};
  auto put = [&](int reg, int value) { Store(reg, uint8_t(value)); };
  put(0, t.Second % 10);
  put(1, t.Second / 10);
  put(2, t.Minute % 10);
  put(3, t.Minute / 10);
  int hour = t.Hour;
  const bool h24 = FRegs[16 + 10] & 1;  // block 1 register 10: 12/24-hour select
  int pm = 0;
  if (!h24) {
    // In 12-hour mode 15:00 becomes hour 3 with a tens nibble of 0+2=2. Noon and midnight both
    // become hour 0, noon with the PM flag.
    pm = hour >= 12 ? 2 : 0;  // PM flag in bit 1 of the hour tens
    hour %= 12;
  }
  put(4, hour % 10);
  put(5, hour / 10 + pm);
  put(6, int(chrono::weekday(chrono::sys_days(date)).c_encoding()));  // Sunday is 0
  put(7, t.Day % 10);
  put(8, t.Day / 10);
  put(9, t.Month % 10);
  put(10, t.Month / 10);
  // Years count from 1980 and wrap every 100, and a host year before 1980 is clamped to 0. For
  // example 2024 gives 44, stored as units 4 and tens 4.
  const int year = std::max(0, t.Year - 1980) % 100;
  put(11, year % 10);
  put(12, year / 10);
  put(16 + 11, t.Year % 4);  // leap-year counter in block 1
}

void TRTC::SetRegisters(const std::array<uint8_t, 64>& regs, uint8_t index) {
  // Only the low nibble of each byte is kept, as in the 4-bit registers. The dirty flag is left as
  // it was.
  for (int i = 0; i < 64; ++i) FRegs[i] = regs[i] & 0x0F;
  FIndex = index & 0x0F;
}

bool TRTC::Load(const std::string& path, std::string* error) {
  std::error_code ec;
  // A missing file, or one whose existence cannot be checked, counts as success and leaves the
  // registers untouched.
  if (!std::filesystem::exists(path, ec)) return true;
  std::vector<uint8_t> data;
  std::string reason;
  if (!ReadFileBytes(path, kFileSize + 1, data, &reason)) {
    if (error) *error = "Cannot read " + path + ": " + reason;
    return false;
  }
  if (data.size() != kFileSize) {
    if (error) *error = path + " is not a clock file of 64 bytes; the clock starts empty";
    return false;
  }
  for (int i = 0; i < kFileSize; ++i) FRegs[i] = data[i] & 0x0F;
  // The registers now match the file, so nothing needs saving.
  FDirty = false;
  return true;
}

bool TRTC::Save(const std::string& path, std::string* error) {
  common::TSaveFile f(path);
  if (!(f.Open() && f.Write(FRegs.data(), kFileSize) && f.Commit())) {
    if (error) *error = "Cannot write " + f.ErrorText();
    return false;
  }
  FDirty = false;
  return true;
}

}  // namespace velmox
