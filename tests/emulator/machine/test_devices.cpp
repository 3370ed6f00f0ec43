// The machine's devices on their own: clock chip, printer port, kanji ROM, joysticks.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "emulator/machine/Joystick.h"
#include "emulator/machine/KanjiROM.h"
#include "emulator/machine/Printer.h"
#include "emulator/machine/RTC.h"

using namespace velmox;

namespace {

// Every access takes two steps: the index write picks the register, then the data port reads it;
// WriteReg keeps the same order for writes.
uint8_t ReadReg(TRTC& rtc, int index) {
  rtc.WriteIndex(uint8_t(index));
  return rtc.ReadData();
}
void WriteReg(TRTC& rtc, int index, uint8_t value) {
  rtc.WriteIndex(uint8_t(index));
  rtc.WriteData(value);
}

}  // namespace

TEST(RTC, Register13WithBlock0LoadsTheHostTime) {
  TRTC rtc;
  // The Now hook supplies the host time, so the expected register values do not depend on the real
  // clock.
  rtc.Now = [] { return TClockTime{2024, 3, 15, 14, 37, 52}; };  // a Friday
  WriteReg(rtc, 13, 0x08);                                       // block 0, timer on
  // Each register gives one decimal digit in its low nibble, with the high nibble reading as Fh:
  // 52 seconds gives F2h here and F5h in register 1, and 37 minutes gives F7h and F3h.
  EXPECT_EQ(ReadReg(rtc, 0), 0xF2);
  EXPECT_EQ(ReadReg(rtc, 1), 0xF5);
  EXPECT_EQ(ReadReg(rtc, 2), 0xF7);
  EXPECT_EQ(ReadReg(rtc, 3), 0xF3);
  EXPECT_EQ(ReadReg(rtc, 5), 0xF2);  // 12-hour mode: tens of hours 0, PM flag in bit 1
  // 14 h is 2 PM in 12-hour mode, so the units digit here is 2.
  EXPECT_EQ(ReadReg(rtc, 4), 0xF2);
  // Register 6 is the weekday, 5 for this Friday; registers 7 and 8 hold day 15 as units then
  // tens; register 9 holds month 3.
  EXPECT_EQ(ReadReg(rtc, 6), 0xF5);
  EXPECT_EQ(ReadReg(rtc, 8), 0xF1);
  EXPECT_EQ(ReadReg(rtc, 7), 0xF5);
  EXPECT_EQ(ReadReg(rtc, 9), 0xF3);
  EXPECT_EQ(ReadReg(rtc, 12), 0xF4);  // 44 years since 1980
  EXPECT_EQ(ReadReg(rtc, 11), 0xF4);
  // Loading the host time changed the registers, so the clock now needs saving.
  EXPECT_TRUE(rtc.Dirty());

  WriteReg(rtc, 13, 0x09);  // block 1: 24-hour mode, leap-year counter
  EXPECT_EQ(ReadReg(rtc, 11), 0xF0);
  // Writing 1 to register 10 of block 1 selects 24-hour mode, so block 0 now shows 14 as F1h in
  // register 5 and F4h in register 4.
  WriteReg(rtc, 10, 1);
  WriteReg(rtc, 13, 0x08);
  EXPECT_EQ(ReadReg(rtc, 5), 0xF1);
  EXPECT_EQ(ReadReg(rtc, 4), 0xF4);  // 14 h
}

TEST(RTC, BlocksDirtyFlagAndFile) {
  QTemporaryDir dir;
  // Registers() holds four blocks of 16, so block b register r sits at b * 16 + r; the saved file
  // is exactly these 64 bytes.
  const std::string path = dir.filePath("VELMOX.RTC").toStdString();
  TRTC rtc;
  WriteReg(rtc, 13, 0x0A);  // block 2
  ASSERT_TRUE(rtc.Save(path));
  WriteReg(rtc, 0, 7);  // block 2 register 0 does not make the clock dirty
  EXPECT_FALSE(rtc.Dirty());
  WriteReg(rtc, 3, 9);
  EXPECT_TRUE(rtc.Dirty());
  EXPECT_EQ(rtc.Registers()[2 * 16 + 3], 9);
  EXPECT_EQ(rtc.Registers()[2 * 16 + 0], 7);
  // With the flag set, SaveIfDirty writes the file and then clears the flag.
  ASSERT_TRUE(rtc.SaveIfDirty(path));
  EXPECT_FALSE(rtc.Dirty());
  EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 64);

  TRTC copy;
  EXPECT_TRUE(copy.Load(path));
  EXPECT_EQ(copy.Registers(), rtc.Registers());

  // A missing file keeps the defaults; a short or long one is refused with a reason.
  TRTC fresh;
  EXPECT_TRUE(fresh.Load(dir.filePath("none.rtc").toStdString()));
  // An empty file and sizes just either side of 64 are all refused; the error names the required
  // size and register 0 keeps its default of 0.
  for (int size : {0, 10, 63, 65}) {
    testsupport::writeFile(dir.filePath("bad.rtc"), QByteArray(size, 5));
    std::string error;
    EXPECT_FALSE(fresh.Load(dir.filePath("bad.rtc").toStdString(), &error)) << size;
    EXPECT_NE(error.find("64 bytes"), std::string::npos);
    EXPECT_EQ(fresh.Registers()[0], 0);
  }
}

TEST(Printer, StrobesAppendOrOverwriteScriptAsc) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  const QString script = dir.filePath("SCRIPT.ASC");
  testsupport::writeFile(script, "old");
  // Each character is one data write followed by a falling and a rising strobe edge. The repeated
  // 1 checks that a level held without a new falling edge prints nothing more. Flush runs before
  // every file check.
  auto print = [](TPrinterPort& p, const char* text) {
    for (const char* c = text; *c; ++c) {
      p.WriteData(uint8_t(*c));
      p.WriteStrobe(0);
      p.WriteStrobe(1);
      p.WriteStrobe(1);  // no second strobe without a falling edge
    }
    p.Flush();
  };
  {
    TPrinterPort p;
    p.Configure(TPrinterRedirection::AppendScript, folder);
    print(p, "AB");
    EXPECT_EQ(testsupport::readFile(script), "oldAB");
  }
  {
    TPrinterPort p;
    p.Configure(TPrinterRedirection::OverwriteScript, folder);
    EXPECT_EQ(testsupport::readFile(script), "oldAB");  // emptied only at the first strobe
    print(p, "C");
    // The second print appends to the file the first strobe emptied, so there is one truncation
    // per configuration.
    print(p, "D");
    EXPECT_EQ(testsupport::readFile(script), "CD");
    EXPECT_EQ(p.ReadStatus(), 0);
  }
  // In this test these LPT choices and None all end up as None, so strobes count no bytes.
  for (auto lpt : {TPrinterRedirection::LPT1, TPrinterRedirection::LPT3, TPrinterRedirection::None}) {
    TPrinterPort p;
    p.Configure(lpt, folder);
    EXPECT_EQ(p.Mode(), TPrinterRedirection::None);
    print(p, "X");
    EXPECT_EQ(p.BytesPrinted(), 0u);
  }
  EXPECT_FALSE(PrinterRedirectionAvailable(TPrinterRedirection::LPT2));
  TPrinterPort nowhere;
  // The folder does not exist, so the write fails and ErrorText is then not empty.
  nowhere.Configure(TPrinterRedirection::AppendScript, dir.path().toStdString() + "/missing/");
  print(nowhere, "X");
  EXPECT_FALSE(nowhere.ErrorText().empty());
}

TEST(Kanji, AddressRegistersAndReads) {
  TKanjiROM k;
  std::vector<uint8_t> image(0x40000);
  // The i >> 17 term makes the second 128 KB half differ from the first, so a read from the wrong
  // class would not match.
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + (i >> 17));
  ASSERT_TRUE(k.LoadImage(image));
  k.WriteLow(0, 0x41);   // bits 5-10 from 01h (bit 6 dropped)
  k.WriteHigh(0, 0x02);  // bits 11-16
  // For class 0: 01h << 5 = 20h and 02h << 11 = 1000h, so a = 1020h.
  const uint32_t a = (0x01 << 5) | (0x02 << 11);
  EXPECT_EQ(k.Address(0), a);
  // Each read steps through the 32-byte character; the 33rd read returns image[a] again.
  for (uint32_t i = 0; i < 33; ++i) EXPECT_EQ(k.Read(0), image[a + (i & 31)]) << i;  // wraps in the character
  k.WriteLow(1, 0x3F);
  k.WriteHigh(1, 0x3F);
  // Class 1 adds 20000h, and 3Fh in both registers gives 7E0h | 1F800h = 1FFE0h, the last
  // character.
  EXPECT_EQ(k.Read(1), image[0x20000 + 0x1FFE0]);

  QTemporaryDir dir;
  TKanjiROM missing;
  missing.SetFolder(dir.path().toStdString() + "/");
  // With no ROMS/Kanji.ROM under the folder, a read gives FFh.
  EXPECT_EQ(missing.Read(0), 0xFF);
  EXPECT_FALSE(missing.Loaded());

  QDir(dir.path()).mkdir("ROMS");
  testsupport::writeFile(dir.filePath("ROMS/Kanji.ROM"), QByteArray(0x20000, 0x5A));
  TKanjiROM found;
  found.SetFolder(dir.path().toStdString() + "/");
  EXPECT_EQ(found.Read(0), 0x5A);
  EXPECT_EQ(found.Read(1), 0xFF);  // class 2 lies beyond a 128 KB image
}

namespace {
struct FakeSticks : TJoystickSource {
  bool Present[2] = {true, false};
  TStickState State[2];
  // Stick 0 is present and stick 1 absent; ReadStick copies the state either way and returns the
  // presence.
  bool ReadStick(int index, TStickState& s) override {
    s = State[index];
    return Present[index];
  }
};
}  // namespace

TEST(Joysticks, KeysSticksAndButtonEnable) {
  TJoysticks j;
  FakeSticks sticks;
  j.SetSource(&sticks);
  const TJoystickKeys keys{TMSXKey::Up,    TMSXKey::Down,  TMSXKey::Left,
                           TMSXKey::Right, TMSXKey::Space, TMSXKey::M};
  j.Configure(TJoystickMode::Emulated, TJoystickMode::Off, keys, keys);
  EXPECT_EQ(j.PortValue(0), 0xFF);
  EXPECT_TRUE(j.PressKey(TMSXKey::Right));
  EXPECT_TRUE(j.PressKey(TMSXKey::Space));  // trigger A
  // Bits are low while active: Right clears 08h and trigger A clears 10h, while bits 6 and 7 stay
  // set, giving E7h.
  EXPECT_EQ(j.PortValue(0), 0xC0 | (0x3F & ~0x08 & ~0x10));
  EXPECT_EQ(j.PortValue(1), 0xFF);
  EXPECT_TRUE(j.ReleaseKey(TMSXKey::Right));
  EXPECT_EQ(j.PortValue(0), 0xC0 | (0x3F & ~0x10));
  // PressKey returns true only for keys bound to an Emulated stick; A and None are not bound.
  EXPECT_FALSE(j.PressKey(TMSXKey::A));
  EXPECT_FALSE(j.PressKey(TMSXKey::None));

  j.Configure(TJoystickMode::StickSlowsDown, TJoystickMode::StickSlowsDown, keys, keys);
  EXPECT_FALSE(j.PressKey(TMSXKey::Right));  // keys belong to the keyboard now
  sticks.State[0].Up = true;
  sticks.State[1].Down = true;  // stick B is absent: released
  j.Poll();
  // Up clears bit 0.
  EXPECT_EQ(j.PortValue(0), 0xFE);
  EXPECT_EQ(j.PortValue(1), 0xFF);

  j.Configure(TJoystickMode::StickEnabledByButton, TJoystickMode::Off, keys, keys);
  j.Poll();
  EXPECT_EQ(j.PortValue(0), 0xFF);  // not enabled yet
  sticks.State[0].ButtonB = true;
  j.Poll();
  // Button B enables the stick and also clears bit 5, so Up plus B gives DEh.
  EXPECT_EQ(j.PortValue(0), 0xFF & ~0x01 & ~0x20);
  sticks.State[0].ButtonB = false;
  j.Poll();
  // The stick stays enabled after the button is released and still shows Up.
  EXPECT_EQ(j.PortValue(0), 0xFE);
}
