// The machine with its CPU: memory map, ports, cartridge program, reset.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "emulator/machine/MSXMachine.h"

using namespace velmox;

namespace {

uint8_t In(TMSXMachine& m, uint8_t port) {
  return m.In.Handler[port].Fn(m.In.Handler[port].Ctx, port);
}
void Out(TMSXMachine& m, uint8_t port, uint8_t value) {
  m.Out.Handler[port].Fn(m.Out.Handler[port].Ctx, port, value);
}

TMachineConfig Config(TRamSize ram) {
  TMachineConfig c;
  c.RamSize = ram;
  c.KeyCountry = TKeyCountry::MSX;
  c.ProgramFolder = "/nonexistent/";
  c.CbiosFolder = "/nonexistent/";
  return c;
}

// Runs scanline slices until the CPU stops or maxLines have passed; true when it stopped.
bool RunLines(TMSXMachine& m, int maxLines = 1000) {
  for (int line = 0; line < maxLines; ++line) {
    m.CPU.RunLine(228);
    if (m.CPU.StopRequest) return true;
  }
  return false;
}

// Places code in RAM at C000h (slot 3 is there after reset) and points the CPU at it.
void RunFromRam(TMSXMachine& m, const std::vector<uint8_t>& code) {
  for (size_t i = 0; i < code.size(); ++i) m.Poke(uint16_t(0xC000 + i), code[i]);
  m.CPU.Regs.PC = 0xC000;
  m.CPU.Regs.SP = 0xF000;
}

// Assembles a test source with our own assembler; its side files stay in a temporary folder.
QByteArray Assemble(const QString& source, QString* log) {
  QTemporaryDir dir;
  const QString bin = dir.filePath("out.bin");
  QProcess p;
  p.start(testsupport::binPath("tasm"), {"-80", "-b", source, bin, dir.filePath("out.lst")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    *log = p.readAllStandardOutput() + p.readAllStandardError() + p.errorString();
    return {};
  }
  return testsupport::readFile(bin);
}

}  // namespace

TEST(Machine, RamSizesAndEmptyPages) {
  TMSXMachine m;
  m.SetConfig(Config(TRamSize::K32));
  m.ResetMachine();
  Out(m, 0xA8, 0xFF);  // slot 3 everywhere
  EXPECT_EQ(m.Peek(0x4000), 0xFF);
  m.Poke(0x4000, 0x12);  // into the scratch page, never read back
  EXPECT_EQ(m.Peek(0x4000), 0xFF);
  EXPECT_EQ(m.BankName(0x4000), "NULL");
  m.Poke(0x8000, 0x34);
  EXPECT_EQ(m.Peek(0x8000), 0x34);
  EXPECT_EQ(m.BankName(0x8000), "RA01");
  EXPECT_EQ(m.BankName(0xC000), "RA00");

  m.SetConfig(Config(TRamSize::K16));
  m.ResetMachine();
  Out(m, 0xA8, 0xFF);
  EXPECT_EQ(m.Peek(0x8000), 0xFF);
  m.Poke(0xC123, 0x56);
  EXPECT_EQ(m.Peek(0xC123), 0x56);

  m.SetConfig(Config(TRamSize::K64));
  m.ResetMachine();
  Out(m, 0xA8, 0xFF);
  m.Poke(0x0000, 0x78);
  EXPECT_EQ(m.Peek(0x0000), 0x78);
  Out(m, 0xFC, 2);  // no mapper: ignored
  EXPECT_EQ(m.Peek(0x0000), 0x78);
  EXPECT_EQ(In(m, 0xFC), 0xFF);
}

TEST(Machine, MapperSelectsSegmentsAndReadsBackWithUnusedBitsSet) {
  struct Case {
    TRamSize Size;
    uint8_t Written, ReadBack;
  } cases[] = {{TRamSize::K128, 5, 0xFD}, {TRamSize::K256, 5, 0xF5}, {TRamSize::K128, 13, 0xFD}};
  for (const auto& k : cases) {
    TMSXMachine m;
    m.SetConfig(Config(k.Size));
    m.ResetMachine();
    const uint8_t top = k.Size == TRamSize::K128 ? 0xF8 : 0xF0;
    EXPECT_EQ(In(m, 0xFC), top | 3);
    EXPECT_EQ(In(m, 0xFF), top | 0);
    m.RamSegment(5)[0x10] = 0x99;
    Out(m, 0xFE, k.Written);
    EXPECT_EQ(In(m, 0xFE), k.ReadBack);
    EXPECT_EQ(m.Peek(0x8010), 0x99);  // segment 5 at 8000-BFFF
    EXPECT_EQ(m.BankName(0x8000), "RA05");
    m.Poke(0xA000, 0x42);
    EXPECT_EQ(m.RamSegment(5)[0x2000], 0x42);
  }
}

TEST(Machine, SlotRegisterAndBankNames) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("roms");
  QByteArray main(0x8000, 0), sub(0x4000, 'S'), disk(0x4000, 'D');
  main[0] = 'B';
  main[0x4000] = 'b';
  testsupport::writeFile(dir.filePath("roms/msx21_main.rom"), main);
  testsupport::writeFile(dir.filePath("roms/msx21_sub.rom"), sub);
  testsupport::writeFile(dir.filePath("roms/disk.rom"), disk);
  TMSXMachine m;
  TMachineConfig c = Config(TRamSize::K256);
  c.ProgramFolder = dir.path().toStdString() + "/";
  m.SetConfig(c);
  std::string error;
  ASSERT_TRUE(m.LoadSystemRoms(&error)) << error;
  EXPECT_EQ(m.SlotRegister(), 0xF0);
  EXPECT_EQ(m.Peek(0x0000), 'B');
  EXPECT_EQ(m.Peek(0x4000), 'b');
  EXPECT_EQ(m.BankName(0x0000), "BIOS");
  EXPECT_EQ(m.BankName(0x6000), "BAS ");
  EXPECT_EQ(m.BankName(0x8000), "RA01");
  m.Poke(0x1000, 0xEE);  // ROM: the write is lost
  EXPECT_EQ(m.Peek(0x1000), 0);
  m.PokeVisible(0x1000, 0x6D);  // the debugger plants breakpoints into ROM
  EXPECT_EQ(m.Peek(0x1000), 0x6D);
  Out(m, 0xA8, 0xAA);  // slot 2 everywhere
  EXPECT_EQ(In(m, 0xA8), 0xAA);
  EXPECT_EQ(m.Peek(0x0000), 'S');
  EXPECT_EQ(m.Peek(0x4000), 'D');
  EXPECT_EQ(m.Peek(0x8000), 0xFF);
  EXPECT_EQ(m.BankName(0x2000), "SUB ");
  EXPECT_EQ(m.BankName(0x4000), "DISK");
  EXPECT_EQ(m.BankName(0xE000), "NULL");
  EXPECT_NE(m.BankNumber(0x0000), m.BankNumber(0x4000));
  Out(m, 0xA8, 0x55);           // slot 1 without a cartridge
  m.PokeVisible(0x4000, 0x6D);  // empty pages stay empty
  EXPECT_EQ(m.Peek(0x4000), 0xFF);
  EXPECT_EQ(m.Peek(0x0000), 0xFF);
  EXPECT_EQ(m.BankNumber(0x0000), m.BankNumber(0x4000));
}

TEST(Machine, FreeBiosLogoSitsInSlot0At8000) {
  if (!QFile::exists("/usr/share/cbios/cbios_logo_msx2.rom")) GTEST_SKIP() << "no C-BIOS";
  TMSXMachine m;
  TMachineConfig c = Config(TRamSize::K256);
  c.CbiosFolder = "/usr/share/cbios/";
  m.SetConfig(c);
  std::string error;
  ASSERT_TRUE(m.LoadSystemRoms(&error)) << error;
  EXPECT_TRUE(m.Roms.FreeBios);
  Out(m, 0xA8, 0x00);
  EXPECT_EQ(m.BankName(0x8000), "LOGO");
  EXPECT_NE(m.Peek(0x0000), 0xFF);

  m.SetConfig(Config(TRamSize::K256));  // nowhere to find a main ROM
  EXPECT_FALSE(m.LoadSystemRoms(&error));
  EXPECT_NE(error.find("No main ROM found"), std::string::npos);
}

TEST(Machine, PPIPortsKeyboardAndClick) {
  TMSXMachine m;
  Out(m, 0xAB, 0x0F);  // set port C bit 7
  EXPECT_EQ(In(m, 0xAA) & 0x80, 0x80);
  EXPECT_TRUE(m.PSG.KeyClick());
  Out(m, 0xAB, 0x0E);  // clear it
  EXPECT_EQ(In(m, 0xAA) & 0x80, 0);
  EXPECT_FALSE(m.PSG.KeyClick());
  Out(m, 0xAB, 0x0C);  // bit 6 cleared: CAPS lamp on
  EXPECT_TRUE(m.CapsLamp());
  Out(m, 0xAB, 0x82);  // mode word: port C unchanged
  EXPECT_EQ(In(m, 0xAA) & 0xC0, 0);

  m.PressKey(TMSXKey::F7);
  Out(m, 0xAA, 0x06);            // row 6
  EXPECT_EQ(In(m, 0xA9), 0xBE);  // SHIFT and F2
  Out(m, 0xAA, 0x02);
  EXPECT_EQ(In(m, 0xA9), 0xFF);

  // RTC and PSG through their ports.
  Out(m, 0xB4, 13);
  Out(m, 0xB5, 0x01);
  EXPECT_EQ(In(m, 0xB5), 0xF1);
  Out(m, 0xA0, 8);
  Out(m, 0xA1, 0x0F);
  EXPECT_EQ(In(m, 0xA2), 0x0F);
  Out(m, 0xA0, 14);
  EXPECT_EQ(In(m, 0xA2), 0xFF);  // no stick pressed
  EXPECT_EQ(In(m, 0xD9), 0xFF);  // no kanji ROM
}

// Keys bound to a joystick in Emulated mode move the stick and never reach the matrix.
TEST(Machine, EmulatedJoystickKeysBypassTheMatrix) {
  TMSXMachine m;
  TMachineConfig c = Config(TRamSize::K64);
  c.JoystickA = TJoystickMode::Emulated;
  m.SetConfig(c);
  EXPECT_TRUE(m.PressKey(TMSXKey::Up));
  EXPECT_EQ(m.Joysticks.PortValue(0) & 0x3F, 0x3E);
  EXPECT_EQ(m.Keyboard.Row(8), 0xFF);
  EXPECT_TRUE(m.PressKey(TMSXKey::Home));  // not a joystick key
  EXPECT_EQ(m.Keyboard.Row(8), 0xFD);
  EXPECT_TRUE(m.ReleaseKey(TMSXKey::Up));
  EXPECT_EQ(m.Joysticks.PortValue(0) & 0x3F, 0x3F);
  EXPECT_FALSE(m.PressKey(TMSXKey::None));
}

TEST(Machine, IllegalPortsIgnoreOrHalt) {
  // OUT (12h),A; IN A,(0F7h); OUT (0F5h),A; NOP; then HALT with interrupts off.
  const std::vector<uint8_t> code = {0xF3, 0xD3, 0x12, 0xDB, 0xF7, 0xD3, 0xF5, 0x00, 0x76};
  TMSXMachine ignore;
  RunFromRam(ignore, code);
  ASSERT_TRUE(RunLines(ignore));
  EXPECT_EQ(ignore.CPU.Regs.PC, 0xC009);  // ran to the HALT
  EXPECT_EQ(ignore.CPU.Regs.A(), 0xF7);   // known port: its low byte
  EXPECT_EQ(ignore.LastIllegalPort(), 0x12);

  TMSXMachine halt;
  TMachineConfig c = Config(TRamSize::K256);
  c.IllegalIO = TIllegalIO::Halt;
  halt.SetConfig(c);
  halt.ResetMachine();
  RunFromRam(halt, code);
  ASSERT_TRUE(RunLines(halt));
  EXPECT_EQ(halt.CPU.Regs.PC, 0xC003);  // stopped right after the OUT
  EXPECT_EQ(halt.LastIllegalPort(), 0x12);

  // The known ports do not halt; the video ports answer as unused until the video chip binds them.
  TMSXMachine known;
  known.SetConfig(c);
  known.ResetMachine();
  RunFromRam(known, {0xF3, 0xDB, 0xF7, 0xD3, 0xF5, 0xD3, 0x81, 0x76});
  ASSERT_TRUE(RunLines(known));
  EXPECT_EQ(known.CPU.Regs.PC, 0xC008);
  EXPECT_EQ(known.LastIllegalPort(), -1);
  EXPECT_EQ(In(known, 0x98), 0x98);
  EXPECT_EQ(known.LastIllegalPort(), 0x98);
}

// Every port of the map, both directions: a device, a known port that is ignored (reads give the
// port's low byte) or an unused one that goes to the "Illegal IO-addresses" rule. The video chip
// and the disk controller are not bound here, so their ports count as unused.
TEST(Machine, EveryPortIsADeviceAKnownIgnoredPortOrIllegal) {
  enum TKind { Illegal, Ignored, Device };
  auto classify = [](bool out, int port) {
    auto in = [port](std::initializer_list<int> list) {
      for (int p : list)
        if (p == port) return true;
      return false;
    };
    const bool ignoredBoth = in({0x81, 0xB8, 0xB9, 0xBA, 0xBB, 0xC0, 0xC1, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB}) ||
                             (port >= 0xC8 && port <= 0xCF);
    if (port >= 0xFC) return Device;                  // memory mapper
    if (port >= 0xD0 && port <= 0xD4) return Device;  // disk controller
    if (out) {
      if (ignoredBoth || port == 0xF5) return Ignored;
      if (in({0x90, 0x91, 0xA0, 0xA1, 0xA8, 0xAA, 0xAB, 0xB4, 0xB5, 0xD8, 0xD9, 0xDA, 0xDB})) return Device;
    } else {
      if (ignoredBoth || port == 0xAB) return Ignored;
      if (in({0x90, 0xA2, 0xA8, 0xA9, 0xAA, 0xB5, 0xD9, 0xDB})) return Device;
    }
    return Illegal;
  };
  TMSXMachine m;
  TMachineConfig c = Config(TRamSize::K256);
  c.IllegalIO = TIllegalIO::Halt;
  m.SetConfig(c);
  m.ResetMachine();
  for (int out = 0; out < 2; ++out)
    for (int port = 0; port < 256; ++port) {
      SCOPED_TRACE(testing::Message() << (out ? "out " : "in ") << std::hex << port);
      m.ResetMachine();
      m.CPU.StopRequest = 0;
      const TKind kind = classify(out, port);
      uint8_t read = 0;
      if (out)
        Out(m, uint8_t(port), port == 0xA8 ? 0xF0 : 0x00);
      else
        read = In(m, uint8_t(port));
      EXPECT_EQ(m.LastIllegalPort(), kind == Illegal ? port : -1);
      EXPECT_EQ(m.CPU.StopRequest, kind == Illegal ? 1 : 0);
      if (!out && kind != Device) EXPECT_EQ(read, port);
    }
}

TEST(Machine, CartridgeProgramSwitchesBanksAndWritesItsResultToRam) {
  QString log;
  const QByteArray code = Assemble(testsupport::sourceDir() + "/tests/emulator/machine/bankswitch.asm", &log);
  ASSERT_FALSE(code.isEmpty()) << log.toStdString();
  std::vector<uint8_t> image(16 * 0x2000, 0xFF);
  std::copy(code.begin(), code.end(), image.begin());
  for (int b = 1; b < 16; ++b) image[size_t(b) * 0x2000] = uint8_t(b);

  TMSXMachine m;
  std::string error;
  ASSERT_TRUE(m.LoadCartridgeImage(image, &error)) << error;
  EXPECT_EQ(m.Cartridge.Type(), TMapperType::Undetermined);
  Out(m, 0xA8, 0xF4);  // cartridge at 4000-7FFF, as the BIOS leaves it before calling INIT
  m.CPU.Regs.PC = uint16_t(image[2] | image[3] << 8);
  ASSERT_TRUE(RunLines(m));
  EXPECT_EQ(m.Peek(0xC003), 0xAA) << "PC " << std::hex << m.CPU.Regs.PC;
  EXPECT_EQ(m.Peek(0xC000), 5);
  EXPECT_EQ(m.Peek(0xC001), 9);
  EXPECT_EQ(m.Peek(0xC002), 3);
  EXPECT_EQ(m.Cartridge.Type(), TMapperType::Konami8K);
  EXPECT_EQ(m.BankName(0xA000), "RO09");
  EXPECT_EQ(m.SlotRegister(), 0xD4);

  const auto banks = m.Cartridge.Banks();
  m.ResetMachine();
  EXPECT_EQ(m.Cartridge.Type(), TMapperType::Undetermined);
  EXPECT_EQ(m.Peek(0xC003), 0);  // RAM cleared
  Out(m, 0xA8, 0x54);
  EXPECT_EQ(m.Peek(0x8000), 2);                         // banks 0-3 again
  m.RestoreCartridge(TMapperType::Konami8K, banks, 0);  // as a snapshot puts them back
  EXPECT_EQ(m.Peek(0x8000), 5);
  EXPECT_EQ(m.Peek(0xA000), 9);
  EXPECT_EQ(m.Cartridge.Type(), TMapperType::Konami8K);
  m.ResetMachine();
  Out(m, 0xA8, 0x54);
  EXPECT_EQ(m.Peek(0x8000), 2);  // banks 0-3 again
}

namespace {

// A 128 KB image from an assembled mapper test cartridge (programs/*.asm): the program in bank 0,
// and every bank ending with its own number.
std::vector<uint8_t> MapperImage(const char* rom) {
  const QByteArray code = testsupport::readFile(QString(VELMOX_TEST_ROMS) + "/" + rom);
  std::vector<uint8_t> image(16 * 0x2000, 0xFF);
  std::copy(code.begin(), code.end(), image.begin());
  for (int b = 0; b < 16; ++b) image[size_t(b) * 0x2000 + 0x1FFF] = uint8_t(b);
  return image;
}

// Starts a mapper test cartridge the way the BIOS would (its slot at 4000h-7FFFh, a jump to the
// header's INIT address) and runs it to its HALT. list goes to C100h first (hlswitch.asm).
// Returns the bank numbers the program reported, four per report.
std::vector<int> RunMapperProgram(TMSXMachine& m, const char* rom, const std::vector<uint8_t>& list = {}) {
  const std::vector<uint8_t> image = MapperImage(rom);
  std::string error;
  EXPECT_TRUE(m.LoadCartridgeImage(image, &error)) << error;
  for (size_t i = 0; i < list.size(); ++i) m.Poke(uint16_t(0xC100 + i), list[i]);
  Out(m, 0xA8, 0xF4);
  m.CPU.Regs.PC = uint16_t(image[2] | image[3] << 8);
  EXPECT_TRUE(RunLines(m)) << rom << " did not stop, PC " << std::hex << m.CPU.Regs.PC;
  std::vector<int> banks;
  for (uint16_t a = 0xC000; a < 0xC100 && m.Peek(a) != 0xFF; ++a) banks.push_back(m.Peek(a));
  return banks;
}

}  // namespace

// Real cartridges switch banks with any instruction anywhere in the mapper's register areas.
TEST(Machine, Ascii16KProgramSwitchesWithLdToTheEndOfTheRegisterArea) {
  TMSXMachine m;
  const std::vector<int> banks = RunMapperProgram(m, "ascii16k.rom");
  EXPECT_EQ(m.Cartridge.Type(), TMapperType::Ascii16K);
  EXPECT_EQ(banks, (std::vector<int>{0, 1, 4, 5, 0, 1, 10, 11, 0, 1, 10, 11, 0, 1, 12, 13}));
}

TEST(Machine, Ascii8KProgramSwitchesThroughHL) {
  TMSXMachine m;
  const std::vector<int> banks = RunMapperProgram(m, "ascii8k.rom");
  EXPECT_EQ(m.Cartridge.Type(), TMapperType::Ascii8K);
  EXPECT_EQ(banks, (std::vector<int>{0, 1, 6, 5, 0, 7, 12, 5}));
}

// Each mapper type detected from a program that switches only with LD (HL),A, with the banks it
// then shows at 4000h, 6000h, 8000h and A000h.
TEST(Machine, MapperTypesAreDetectedFromLdHlSwitches) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<uint16_t, uint8_t>> Writes;
    TMapperType Type;
    std::vector<int> Banks;
  } cases[] = {
      {"Konami", {{0x6001, 1}, {0x8001, 2}, {0xA001, 3}, {0x7FFF, 5}}, TMapperType::Konami8K, {0, 5, 2, 3}},
      {"Konami SCC",
       {{0x5001, 4}, {0x7001, 5}, {0x9001, 0x3F}, {0x9880, 1}, {0xB001, 7}},
       TMapperType::Konami8K,
       {4, 5, 15, 7}},
      {"ASCII 8K",
       {{0x6005, 2}, {0x6805, 3}, {0x7005, 4}, {0x7805, 5}, {0x6005, 6}},
       TMapperType::Ascii8K,
       {6, 3, 4, 5}},
      {"ASCII 16K", {{0x6010, 2}, {0x7010, 3}, {0x6FFF, 1}}, TMapperType::Ascii16K, {4, 5, 6, 7}},
      {"not yet decided", {{0x8001, 9}}, TMapperType::Undetermined, {0, 1, 9, 3}},
      {"no register", {{0x4001, 9}, {0x5801, 9}}, TMapperType::Undetermined, {0, 1, 2, 3}},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> list;
    for (const auto& [address, bank] : c.Writes)
      list.insert(list.end(), {uint8_t(address), uint8_t(address >> 8), bank});
    list.insert(list.end(), {0, 0, 0});
    TMSXMachine m;
    EXPECT_EQ(RunMapperProgram(m, "hlswitch.rom", list), c.Banks) << c.Name;
    EXPECT_EQ(m.Cartridge.Type(), c.Type) << c.Name;
  }
}

TEST(Machine, Ascii16KThroughTheCpuHook) {
  std::vector<uint8_t> image(16 * 0x2000, 0xFF);
  for (int b = 0; b < 16; ++b) image[size_t(b) * 0x2000] = uint8_t(b);
  TMSXMachine m;
  ASSERT_TRUE(m.LoadCartridgeImage(image, nullptr));
  // LD A,3; LD (6000h),A; LD A,5; LD (7000h),A; LD HL,6800h; LD (HL),A (outside the ASCII 16K
  // registers: no bank switch); HALT
  RunFromRam(
      m, {0xF3, 0x3E, 0x03, 0x32, 0x00, 0x60, 0x3E, 0x05, 0x32, 0x00, 0x70, 0x21, 0x00, 0x68, 0x77, 0x76});
  Out(m, 0xA8, 0xD4);
  ASSERT_TRUE(RunLines(m));
  EXPECT_EQ(m.Cartridge.Type(), TMapperType::Ascii16K);
  EXPECT_EQ(m.Peek(0x4000), 6);
  EXPECT_EQ(m.Peek(0x6000), 7);
  EXPECT_EQ(m.Peek(0x8000), 10);
  EXPECT_EQ(m.Peek(0xA000), 11);
}

TEST(Machine, ResetRestoresThePowerUpState) {
  TMSXMachine m;
  int videoResets = 0;
  m.AddResetHandler([&] { ++videoResets; });
  Out(m, 0xA8, 0x00);
  Out(m, 0xFD, 9);
  m.RamSegment(0)[0] = 1;
  m.PressKey(TMSXKey::A);
  m.CPU.Regs.PC = 0x1234;
  m.CPU.IFF = 1;
  m.ResetMachine();
  EXPECT_EQ(videoResets, 1);
  EXPECT_EQ(m.SlotRegister(), 0xF0);
  EXPECT_EQ(In(m, 0xFD), 0xF2);
  EXPECT_EQ(m.RamSegment(0)[0], 0);
  EXPECT_EQ(m.Keyboard.Row(2), 0xFF);
  EXPECT_EQ(m.CPU.Regs.PC, 0);
  EXPECT_EQ(m.CPU.IFF, 0);
  EXPECT_EQ(m.Cartridge.Type(), TMapperType::None);
}

// The cartridge part of the reset: the type goes back to what the size says, the seen addresses
// are forgotten and banks 0-3 are at 4000-BFFF again, whatever the program had switched.
TEST(Machine, ResetReinitialisesTheCartridge) {
  struct Case {
    size_t Size;
    TMapperType AfterReset;
  } cases[] = {{0x4000, TMapperType::Raw},
               {0xE000, TMapperType::Raw},
               {0x10000, TMapperType::Undetermined},
               {0x20000, TMapperType::Undetermined}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Size);
    TMSXMachine m;
    std::vector<uint8_t> image(k.Size);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i / 0x2000);  // bank number everywhere
    ASSERT_TRUE(m.LoadCartridgeImage(image, nullptr));
    EXPECT_EQ(m.Cartridge.Type(), k.AfterReset);
    Out(m, 0xA8, 0xF4);                                     // slot 1 at 4000-7FFF
    m.CPU.Hooks.BankSwitch(m.CPU.Hooks.Ctx, 0x6800, 5, 0);  // fixes Ascii 8K on a mapped cartridge
    m.ResetMachine();
    EXPECT_EQ(m.Cartridge.Type(), k.AfterReset);
    EXPECT_EQ(m.Cartridge.SeenAddresses(), 0);
    for (int p = 2; p < 6; ++p) EXPECT_EQ(m.Cartridge.Bank(p), p - 2);
    Out(m, 0xA8, 0xD4);  // slot 1 at 4000-BFFF
    const size_t banks = k.Size / 0x2000;
    for (int p = 2; p < 6; ++p)
      EXPECT_EQ(m.Peek(uint16_t(p * 0x2000)), size_t(p - 2) < banks ? p - 2 : 0xFF) << p;
  }
}

TEST(Machine, SoundChunksFollowTheCpuClock) {
  TMSXMachine m;
  m.PSG.SetMasterVolume(15);
  // Half a chunk of NOPs, then channel A to a constant level: the second half of the chunk sounds.
  std::vector<uint8_t> code(0x400, 0x00);
  code[0] = 0xF3;
  const uint8_t tail[] = {0x3E, 0x07, 0xD3, 0xA0, 0x3E, 0x3F, 0xD3, 0xA1,  // R7 = 3Fh
                          0x3E, 0x08, 0xD3, 0xA0, 0x3E, 0x0F, 0xD3, 0xA1,  // R8 = 15
                          0x76};
  const size_t at = 26 * 228 / 5;  // NOPs cost 5 T-states
  ASSERT_LT(at + sizeof tail, 0x4000u);
  code.resize(at + sizeof tail, 0x00);
  std::copy(std::begin(tail), std::end(tail), code.begin() + at);
  RunFromRam(m, code);
  for (int line = 0; line < 52 && !m.CPU.StopRequest; ++line) m.CPU.RunLine(228);
  while (m.CPU.TStates < TPSG::kChunkTStates) m.CPU.TStates += 228;  // the HALT would idle the rest
  const auto& s = m.EndSoundChunk();
  ASSERT_GT(s.size(), 140u);
  EXPECT_EQ(s[s.size() / 4], 128);
  EXPECT_GT(s[s.size() * 3 / 4], 128);
}
