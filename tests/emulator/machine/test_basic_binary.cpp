// BASIC binaries run straight from a file: the header's checks and the state the program starts
// in (the machine's boot before it is the shell's, tested with the headless runner).
#include <gtest/gtest.h>

#include "emulator/machine/BasicBinary.h"
#include "emulator/machine/MSXMachine.h"

using namespace velmox;

namespace {

// Builds a file as the parser reads it: FEh, then the start, end and execute addresses, each low
// byte first, then the program bytes.
std::vector<uint8_t> Binary(uint16_t start, uint16_t end, uint16_t exec, std::vector<uint8_t> bytes) {
  std::vector<uint8_t> file{
      0xFE,          uint8_t(start),    uint8_t(start >> 8), uint8_t(end), uint8_t(end >> 8),
      uint8_t(exec), uint8_t(exec >> 8)};
  file.insert(file.end(), bytes.begin(), bytes.end());
  return file;
}

}  // namespace

TEST(BasicBinary, HeaderAndLength) {
  TBasicBinary b;
  std::string error;
  // The default header's end label stands behind the code: the file decides.
  ASSERT_TRUE(ParseBasicBinary(Binary(0x9000, 0x9003, 0x9001, {1, 2, 3}), "A.BIN", b, &error)) << error;
  EXPECT_EQ(b.Start, 0x9000);
  EXPECT_EQ(b.Execute, 0x9001);
  EXPECT_EQ(b.Bytes, (std::vector<uint8_t>{1, 2, 3}));
  // Bytes past the end address are not loaded, as BLOAD leaves them.
  ASSERT_TRUE(ParseBasicBinary(Binary(0x9000, 0x9001, 0x9000, {1, 2, 3, 4}), "A.BIN", b, &error));
  EXPECT_EQ(b.Bytes, (std::vector<uint8_t>{1, 2}));
}

TEST(BasicBinary, RefusesWhatCannotRun) {
  // An end equal to the start with nothing after the header loads no byte. A program may reach
  // F37Bh but not F37Ch, where starting places the return address.
  const struct {
    std::vector<uint8_t> File;
    const char* Error;
  } bad[] = {
      {{}, "A.BIN: not a BASIC binary (it does not start with FEh)"},
      {{0x41, 0x42, 0, 0x40}, "not a BASIC binary"},
      {{0xFE, 0, 0x90}, "the 7-byte header is cut short"},
      {Binary(0x9000, 0x8FFF, 0x9000, {0}), "the end address 8FFFh lies before the start 9000h"},
      {Binary(0x4000, 0x4001, 0x4000, {0}), "it loads at 4000h, below 8000h"},
      {Binary(0x9000, 0x9000, 0x9000, {}), "it holds no program bytes"},
      {Binary(0xF37B, 0xF37C, 0xF37B, {0, 0}), "its bytes reach F37Ch, past F37Bh"},
  };
  for (const auto& c : bad) {
    TBasicBinary b;
    std::string error;
    EXPECT_FALSE(ParseBasicBinary(c.File, "A.BIN", b, &error)) << c.Error;
    EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
  std::string error;
  TBasicBinary b;
  EXPECT_FALSE(ReadBasicBinary("/nonexistent/A.BIN", b, &error));
  // The message must begin with the path followed by a colon and a space.
  EXPECT_EQ(error.rfind("/nonexistent/A.BIN: ", 0), 0u) << error;
}

TEST(BasicBinary, KindByName) {
  // Only a .rom extension, in any case, makes a ROM. A bare name "rom" has no extension, so it
  // counts as a BASIC binary.
  EXPECT_EQ(ProgramKindOf("/x/GAME.ROM"), TProgramKind::Rom);
  EXPECT_EQ(ProgramKindOf("game.rom"), TProgramKind::Rom);
  EXPECT_EQ(ProgramKindOf("game.bin"), TProgramKind::BasicBinary);
  EXPECT_EQ(ProgramKindOf("rom"), TProgramKind::BasicBinary);
}

TEST(BasicBinary, StartsAsBloadRLeavesIt) {
  TMSXMachine m;
  TMachineConfig c;
  c.ProgramFolder = c.CbiosFolder = "/nonexistent/";
  m.SetConfig(c);
  m.ResetMachine();
  // The slot register is cleared first, so the F0h seen afterwards must come from
  // StartBasicBinary.
  m.WriteSlotRegister(0x00);
  TBasicBinary b;
  std::string error;
  ASSERT_TRUE(ParseBasicBinary(Binary(0xC000, 0xC001, 0xC001, {0xC9, 0x3C}), "A.BIN", b, &error));
  StartBasicBinary(m, b);
  EXPECT_EQ(m.SlotRegister(), 0xF0);
  EXPECT_EQ(m.Peek(0xC000), 0xC9);
  EXPECT_EQ(m.Peek(0xC001), 0x3C);
  EXPECT_EQ(m.CPU.Regs.PC, 0xC001);
  // SP is F37Ch and the stack holds kReturnStub, so a RET from the program lands on the DI and
  // HALT below.
  EXPECT_EQ(m.CPU.Regs.SP, 0xF37C);
  EXPECT_EQ(m.Peek(0xF37C) | (m.Peek(0xF37D) << 8), kReturnStub);
  EXPECT_EQ(m.Peek(kReturnStub), 0xF3);      // DI
  EXPECT_EQ(m.Peek(kReturnStub + 1), 0x76);  // HALT
  EXPECT_EQ(m.CPU.IFF, 1);
  EXPECT_EQ(m.CPU.IM, 1);
}
