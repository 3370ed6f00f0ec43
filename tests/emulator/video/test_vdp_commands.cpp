// The command engine: each command started through R#32-R#46, checked on the VRAM it leaves.
#include <gtest/gtest.h>

#include "emulator/video/VDP.h"
#include "tests/emulator/video/VDPTestHelpers.h"

using namespace velmox;

namespace {

enum : uint8_t {
  kPoint = 0x40,
  kPset = 0x50,
  kSrch = 0x60,
  kLine = 0x70,
  kLmmv = 0x80,
  kLmmm = 0x90,
  kLmcm = 0xA0,
  kLmmc = 0xB0,
  kHmmv = 0xC0,
  kHmmm = 0xD0,
  kYmmm = 0xE0,
  kHmmc = 0xF0,
};
// Plain constants, so that a command code can be or-ed with one of them.
constexpr uint8_t kImp = 0, kAnd = 1, kOr = 2, kEor = 3, kNot = 4, kTimp = 8, kTor = 10;

class VDPCommands : public testing::Test {
 protected:
  void SetUp() override {
    SetReg(vdp, 0, 0x06);  // screen 5
    SetReg(vdp, 1, 0x60);
  }
  // Pixel of screen 5.
  int Pixel5(int x, int y) const {
    const uint8_t b = vdp.PeekVram(uint32_t(y) * 128 + uint32_t(x) / 2);
    return (x & 1) ? (b & 15) : (b >> 4);
  }
  uint8_t S(int n) {
    SetReg(vdp, 15, uint8_t(n));
    uint8_t v = vdp.ReadStatus();
    SetReg(vdp, 15, 0);
    return v;
  }
  TVDP vdp;
};

}  // namespace

TEST_F(VDPCommands, HmmcWithNxZeroTransfersFullLines) {
  RunCommand(vdp, 0, 0, 0, 10, 0, 2, 0x01, 0, kHmmc);
  EXPECT_EQ(S(2) & 0x81, 0x81);  // transfer ready, command executing
  for (int i = 1; i < 256; ++i) SetReg(vdp, 44, uint8_t(i + 1));
  EXPECT_EQ(S(2) & 0x81, 0x00);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(vdp.PeekVram(10 * 128 + uint32_t(i)), uint8_t(i + 1)) << i;
  EXPECT_EQ(vdp.PeekVram(12 * 128), 0);
  EXPECT_EQ(vdp.Register(38), 12);  // DY moved past the rectangle
}

TEST_F(VDPCommands, LogicalOperations) {
  struct TCase {
    uint8_t Lop, Src, Dst, Result;
  };
  const TCase cases[] = {
      {kImp, 0x5, 0xA, 0x5}, {kAnd, 0x6, 0xA, 0x2},  {kOr, 0x5, 0x2, 0x7},   {kEor, 0xF, 0xA, 0x5},
      {kNot, 0x5, 0x0, 0xA}, {kTimp, 0x0, 0x9, 0x9}, {kTimp, 0x3, 0x9, 0x3}, {kTor, 0x0, 0x9, 0x9},
      {5, 0x3, 0x9, 0x9},  // an undefined operation changes nothing
  };
  for (const TCase& c : cases) {
    RunCommand(vdp, 0, 0, 20, 20, 3, 1, c.Dst, 0, kLmmv);  // background
    RunCommand(vdp, 0, 0, 21, 20, 1, 1, c.Src, 0, uint8_t(kLmmv | c.Lop));
    EXPECT_EQ(Pixel5(21, 20), c.Result) << "lop " << int(c.Lop);
    EXPECT_EQ(Pixel5(20, 20), c.Dst);
    EXPECT_EQ(Pixel5(22, 20), c.Dst);
  }
}

TEST_F(VDPCommands, LmmvClipsAtTheRightEdgeAndGoesLeftWithDix) {
  RunCommand(vdp, 0, 0, 250, 5, 20, 2, 0x7, 0, kLmmv);
  for (int x = 250; x < 256; ++x) EXPECT_EQ(Pixel5(x, 5), 7);
  EXPECT_EQ(Pixel5(0, 6), 0);                             // nothing wrapped to the next line's start
  RunCommand(vdp, 0, 0, 3, 30, 10, 1, 0x4, 0x04, kLmmv);  // DIX: leftwards from x 3
  for (int x = 0; x <= 3; ++x) EXPECT_EQ(Pixel5(x, 30), 4);
  EXPECT_EQ(Pixel5(4, 30), 0);
}

TEST_F(VDPCommands, LmmmCopiesWithTransparencyAndDirection) {
  RunCommand(vdp, 0, 0, 0, 0, 4, 1, 0, 0, kLmmv);
  SetReg(vdp, 44, 0);
  vdp.PokeVram(0, 0x12);  // pixels 1, 2, 0, 3
  vdp.PokeVram(1, 0x03);
  RunCommand(vdp, 0, 0, 100, 50, 4, 1, 0x9, 0, kLmmv);
  RunCommand(vdp, 0, 0, 100, 50, 4, 1, 0, 0, uint8_t(kLmmm | kTimp));
  EXPECT_EQ(Pixel5(100, 50), 1);
  EXPECT_EQ(Pixel5(101, 50), 2);
  EXPECT_EQ(Pixel5(102, 50), 9);  // source 0 is transparent
  EXPECT_EQ(Pixel5(103, 50), 3);
  // DIX and DIY: the rectangle runs left and up from its start.
  RunCommand(vdp, 3, 0, 203, 61, 4, 2, 0, 0x0C, kLmmm);
  EXPECT_EQ(Pixel5(200, 61), 1);
  EXPECT_EQ(Pixel5(203, 61), 3);
}

TEST_F(VDPCommands, HighSpeedFillCopyAndVerticalCopy) {
  RunCommand(vdp, 0, 0, 10, 100, 8, 3, 0xAB, 0, kHmmv);  // 8 pixels = 4 bytes from byte 5
  for (int y = 100; y < 103; ++y) {
    EXPECT_EQ(vdp.PeekVram(uint32_t(y) * 128 + 4), 0);
    for (int b = 5; b < 9; ++b) EXPECT_EQ(vdp.PeekVram(uint32_t(y) * 128 + uint32_t(b)), 0xAB);
    EXPECT_EQ(vdp.PeekVram(uint32_t(y) * 128 + 9), 0);
  }
  RunCommand(vdp, 10, 100, 100, 150, 8, 3, 0, 0, kHmmm);
  EXPECT_EQ(vdp.PeekVram(150 * 128 + 50), 0xAB);
  EXPECT_EQ(vdp.PeekVram(152 * 128 + 53), 0xAB);
  EXPECT_EQ(vdp.PeekVram(152 * 128 + 54), 0);
  // YMMM: from DX to the right edge, line SY to line DY.
  for (int b = 0; b < 128; ++b) vdp.PokeVram(20 * 128 + uint32_t(b), uint8_t(b));
  RunCommand(vdp, 0, 20, 200, 40, 0, 1, 0, 0, kYmmm);
  EXPECT_EQ(vdp.PeekVram(40 * 128 + 99), 0);
  for (int b = 100; b < 128; ++b) EXPECT_EQ(vdp.PeekVram(40 * 128 + uint32_t(b)), b);
}

TEST_F(VDPCommands, ByteCopiesRunInTheirDirectionLikeTheChip) {
  for (int b = 0; b < 8; ++b) vdp.PokeVram(90 * 128 + uint32_t(b), uint8_t(0x10 + b));
  // Rightwards onto itself one byte ahead: the chip copies byte after byte, repeating the first.
  RunCommand(vdp, 0, 90, 2, 90, 8, 1, 0, 0, kHmmm);
  for (int b = 1; b < 5; ++b) EXPECT_EQ(vdp.PeekVram(90 * 128 + uint32_t(b)), 0x10) << b;
  // Leftwards from byte 7 (x 15) to byte 3 (x 7), four bytes: 4-7 land on 0-3.
  for (int b = 0; b < 8; ++b) vdp.PokeVram(91 * 128 + uint32_t(b), uint8_t(0x20 + b));
  RunCommand(vdp, 15, 91, 7, 91, 8, 1, 0, 0x04, kHmmm);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(vdp.PeekVram(91 * 128 + uint32_t(b)), 0x24 + b) << b;
  // Whole-byte logical copy with XOR (the byte-wise path) equals the pixel-wise result.
  for (int b = 0; b < 4; ++b) vdp.PokeVram(92 * 128 + uint32_t(b), 0xF0);
  for (int b = 0; b < 4; ++b) vdp.PokeVram(93 * 128 + uint32_t(b), 0x3C);
  RunCommand(vdp, 0, 92, 0, 93, 8, 1, 0, 0, uint8_t(kLmmm | kEor));
  for (int b = 0; b < 4; ++b) EXPECT_EQ(vdp.PeekVram(93 * 128 + uint32_t(b)), 0xCC);
}

TEST_F(VDPCommands, ByteCommandsStartingPastTheEdgeDoNothing) {
  SetReg(vdp, 0, 0x0E);  // screen 8: 256 bytes a line, DX may still say 511
  RunCommand(vdp, 0, 0, 511, 511, 1, 1, 0x77, 0x04, kHmmv);
  RunCommand(vdp, 511, 511, 511, 100, 4, 1, 0, 0x04, kHmmm);
  RunCommand(vdp, 0, 511, 300, 100, 0, 1, 0, 0x00, kYmmm);
  for (uint32_t a : {0x1FFFFu, 0x000FFu, 0x0u, 100u * 256 + 255}) EXPECT_EQ(vdp.PeekVram(a), 0) << a;

  // The CPU transfers likewise: bytes fed for positions past the edge are dropped (neither
  // wrapped into this line nor carried into the next), and the transfer still ends.
  for (uint8_t cmd : {kHmmc, kLmmc}) {
    SCOPED_TRACE(int(cmd));
    RunCommand(vdp, 0, 0, 300, 20, 2, 2, 0x55, 0x00, cmd);
    for (int i = 0; i < 3; ++i) SetReg(vdp, 44, 0x66);
    EXPECT_EQ(S(2) & 0x01, 0);
    for (uint32_t a : {20u * 256 + 44, 21u * 256 + 44, 21u * 256 + 45, 22u * 256 + 44})
      EXPECT_EQ(vdp.PeekVram(a), 0) << a;
  }
}

TEST_F(VDPCommands, LineDrawsBothEndsAlongTheMajorAxis) {
  RunCommand(vdp, 0, 0, 10, 10, 10, 5, 0xF, 0, kLine);
  int count = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) count += Pixel5(x, y) == 0xF;
  EXPECT_EQ(count, 11);
  EXPECT_EQ(Pixel5(10, 10), 0xF);
  EXPECT_EQ(Pixel5(20, 15), 0xF);
  // Major axis Y, drawn up and left.
  RunCommand(vdp, 0, 0, 50, 60, 8, 2, 0x3, 0x0D, kLine);
  EXPECT_EQ(Pixel5(50, 60), 3);
  EXPECT_EQ(Pixel5(48, 52), 3);
}

TEST_F(VDPCommands, PointPsetAndSearch) {
  RunCommand(vdp, 0, 0, 77, 33, 0, 0, 0x6, 0, kPset);
  EXPECT_EQ(Pixel5(77, 33), 6);
  RunCommand(vdp, 77, 33, 0, 0, 0, 0, 0, 0, kPoint);
  EXPECT_EQ(S(7), 6);
  // Search right from x 10 for colour 6: found at 77.
  RunCommand(vdp, 10, 33, 0, 0, 0, 0, 0x6, 0, kSrch);
  EXPECT_EQ(S(2) & 0x10, 0x10);
  EXPECT_EQ(S(8), 77);
  EXPECT_EQ(S(9) & 1, 0);
  // Search left from 77 for a colour other than 6 (EQ): 76.
  RunCommand(vdp, 77, 33, 0, 0, 0, 0, 0x6, 0x06, kSrch);
  EXPECT_EQ(S(8), 76);
  // Search left from 20 for colour 9: none, border flag clear.
  RunCommand(vdp, 20, 33, 0, 0, 0, 0, 0x9, 0x04, kSrch);
  EXPECT_EQ(S(2) & 0x10, 0);
}

TEST_F(VDPCommands, CpuTransfersPixelByPixel) {
  RunCommand(vdp, 0, 0, 4, 70, 3, 2, 0x1, 0, kLmmc);  // the first pixel comes from R#44
  for (uint8_t c : {2, 3, 4, 5, 6}) SetReg(vdp, 44, c);
  EXPECT_EQ(S(2) & 0x01, 0);
  EXPECT_EQ(Pixel5(4, 70), 1);
  EXPECT_EQ(Pixel5(6, 70), 3);
  EXPECT_EQ(Pixel5(4, 71), 4);
  EXPECT_EQ(Pixel5(6, 71), 6);
  // LMCM reads the same rectangle back through S#7.
  RunCommand(vdp, 4, 70, 0, 0, 3, 2, 0, 0, kLmcm);
  for (int expected = 1; expected <= 6; ++expected) EXPECT_EQ(S(7), expected);
  EXPECT_EQ(S(2) & 0x81, 0);
}

TEST_F(VDPCommands, StopAbandonsATransferAndUndefinedCommandsAreIllegal) {
  int illegal = 0;
  vdp.HookCtx = &illegal;
  vdp.IllegalAccess = [](void* ctx) { ++*static_cast<int*>(ctx); };
  RunCommand(vdp, 0, 0, 0, 0, 16, 16, 0x11, 0, kHmmc);
  EXPECT_TRUE(vdp.CommandRunning());
  SetReg(vdp, 46, 0x00);
  EXPECT_FALSE(vdp.CommandRunning());
  SetReg(vdp, 44, 0x99);  // no longer fed anywhere
  EXPECT_EQ(vdp.PeekVram(1), 0);
  SetReg(vdp, 46, 0x20);
  EXPECT_EQ(illegal, 1);
}

TEST_F(VDPCommands, PixelLayoutOfTheOtherBitmapModes) {
  struct TCase {
    uint8_t R0;
    int X, Y;
    uint8_t Colour;
    uint32_t Address;
    uint8_t Byte;
  };
  const TCase cases[] = {
      {0x08, 5, 3, 0x2, 3 * 128 + 1, 0x20},           // screen 6: four 2-bit pixels per byte
      {0x0A, 301, 2, 0xC, 2 * 256 + 150, 0x0C},       // screen 7: two pixels per byte, 256 bytes a line
      {0x0E, 200, 300, 0xE7, 300 * 256 + 200, 0xE7},  // screen 8: a byte per pixel, page 1
  };
  for (const TCase& c : cases) {
    SetReg(vdp, 0, c.R0);
    RunCommand(vdp, 0, 0, c.X, c.Y, 0, 0, c.Colour, 0, kPset);
    EXPECT_EQ(vdp.PeekVram(c.Address), c.Byte) << "mode " << vdp.Mode();
    RunCommand(vdp, c.X, c.Y, 0, 0, 0, 0, 0, 0, kPoint);
    EXPECT_EQ(S(7), c.Colour);
  }
}
