#include "emulator/machine/RTC.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace velmox {

uint8_t TRTC::ReadData() const {
  const int at = FIndex == 13 ? 13 : Block() * 16 + FIndex;
  return uint8_t(0xF0 | (FRegs[at] & 0x0F));
}

void TRTC::Store(int at, uint8_t value) {
  value &= 0x0F;
  if (FRegs[at] == value) return;
  FRegs[at] = value;
  if (at != 2 * 16 + 0) FDirty = true;
}

void TRTC::WriteData(uint8_t value) {
  if (FIndex == 13) {
    // The mode register lies outside the blocks (its slot in block 0 holds it).
    Store(13, value);
    if (Block() == 0) LoadHostTime();
    return;
  }
  Store(Block() * 16 + FIndex, value);
}

void TRTC::LoadHostTime() {
  const QDateTime now = Now();
  const QDate d = now.date();
  const QTime t = now.time();
  auto put = [&](int reg, int value) { Store(reg, uint8_t(value)); };
  put(0, t.second() % 10);
  put(1, t.second() / 10);
  put(2, t.minute() % 10);
  put(3, t.minute() / 10);
  int hour = t.hour();
  const bool h24 = FRegs[16 + 10] & 1;  // block 1 register 10: 12/24-hour select
  int pm = 0;
  if (!h24) {
    pm = hour >= 12 ? 2 : 0;  // PM flag in bit 1 of the hour tens
    hour %= 12;
  }
  put(4, hour % 10);
  put(5, hour / 10 + pm);
  put(6, d.dayOfWeek() % 7);  // Sunday is 0
  put(7, d.day() % 10);
  put(8, d.day() / 10);
  put(9, d.month() % 10);
  put(10, d.month() / 10);
  const int year = std::max(0, d.year() - 1980) % 100;
  put(11, year % 10);
  put(12, year / 10);
  put(16 + 11, d.year() % 4);  // leap-year counter in block 1
}

void TRTC::SetRegisters(const std::array<uint8_t, 64>& regs, uint8_t index) {
  for (int i = 0; i < 64; ++i) FRegs[i] = regs[i] & 0x0F;
  FIndex = index & 0x0F;
}

bool TRTC::Load(const std::string& path, std::string* error) {
  QFile f(QString::fromStdString(path));
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = "Cannot read " + path + ": " + f.errorString().toStdString();
    return false;
  }
  const QByteArray data = f.read(kFileSize + 1);
  if (data.size() != kFileSize) {
    if (error) *error = path + " is not a clock file of 64 bytes; the clock starts empty";
    return false;
  }
  for (int i = 0; i < kFileSize; ++i) FRegs[i] = uint8_t(data[i]) & 0x0F;
  FDirty = false;
  return true;
}

bool TRTC::Save(const std::string& path, std::string* error) {
  QSaveFile f(QString::fromStdString(path));
  bool ok = f.open(QIODevice::WriteOnly) &&
            f.write(reinterpret_cast<const char*>(FRegs.data()), kFileSize) == kFileSize && f.commit();
  if (!ok) {
    if (error) *error = "Cannot write " + path + ": " + f.errorString().toStdString();
    return false;
  }
  FDirty = false;
  return true;
}

}  // namespace velmox
