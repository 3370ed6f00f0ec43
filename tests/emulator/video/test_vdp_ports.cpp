// The video chip driven through its ports, as a program would: latch, registers, status reads,
// palette, indirect register writes, address counter, modes and the frame/line flags.
#include <gtest/gtest.h>

#include "emulator/video/VDP.h"
#include "tests/emulator/video/VDPTestHelpers.h"

using namespace velmox;

TEST(VDPPorts, RegisterWriteThroughTheLatch) {
  TVDP vdp;
  vdp.WriteControl(0x80);
  vdp.WriteControl(0x87);
  EXPECT_EQ(vdp.Register(7), 0x80);
  // The backdrop is R#7's low nibble: colour 0, which the border shows.
  vdp.RenderFrame();
  EXPECT_EQ(vdp.PixelAt(0, 0), 0);
  EXPECT_EQ(vdp.PixelAt(TVDP::kPictureWidth - 1, TVDP::kPictureHeight - 1), 0);
}

TEST(VDPPorts, AddressSetAndAutoIncrement) {
  TVDP vdp;
  SetWriteAddress(vdp, 0x1234);
  vdp.WriteData(0xAA);
  vdp.WriteControl(0x00);
  vdp.WriteControl(0x40);
  EXPECT_EQ(vdp.Address(), 0x0000u);
  vdp.WriteData(0x11);
  vdp.WriteData(0x22);
  EXPECT_EQ(vdp.PeekVram(0), 0x11);
  EXPECT_EQ(vdp.PeekVram(1), 0x22);
  EXPECT_EQ(vdp.PeekVram(0x1234), 0xAA);
  SetWriteAddress(vdp, 0x0000);  // reading starts at the address set
  EXPECT_EQ(vdp.ReadData(), 0x11);
  EXPECT_EQ(vdp.ReadData(), 0x22);
}

TEST(VDPPorts, BitmapModesCarryIntoR14AndTextModesWrapAt16K) {
  TVDP vdp;
  // Screen 5: the counter runs through all 17 bits.
  SetReg(vdp, 0, 0x06);
  SetReg(vdp, 14, 0);
  SetWriteAddress(vdp, 0x3FFF);
  vdp.WriteData(1);
  vdp.WriteData(2);
  EXPECT_EQ(vdp.PeekVram(0x4000), 2);
  EXPECT_EQ(vdp.Register(14), 1);
  // Screen 1: bits 14-16 stay as R#14 set them.
  SetReg(vdp, 0, 0x00);
  SetWriteAddress(vdp, 0xBFFF);
  vdp.WriteData(3);
  vdp.WriteData(4);
  EXPECT_EQ(vdp.PeekVram(0xBFFF), 3);
  EXPECT_EQ(vdp.PeekVram(0x8000), 4);
}

TEST(VDPPorts, MSX1DecodesEightRegistersAnd16K) {
  TVDP vdp;
  vdp.SetMSX2(false);
  vdp.Reset();
  SetReg(vdp, 15, 0x5A);  // register numbers are masked to 3 bits: R#7
  EXPECT_EQ(vdp.Register(7), 0x5A);
  EXPECT_EQ(vdp.Register(15), 0);
  SetReg(vdp, 2, 0xFF);  // the name table register keeps 4 bits
  EXPECT_EQ(vdp.Register(2), 0x0F);
  SetWriteAddress(vdp, 0x3FFF);
  vdp.WriteData(7);
  vdp.WriteData(8);
  EXPECT_EQ(vdp.PeekVram(0x0000), 8);
  // MSX1 always reads S#0.
  vdp.FrameInterrupt();
  EXPECT_EQ(vdp.ReadStatus() & 0x80, 0x80);
}

TEST(VDPPorts, FrameFlagIsReadOnce) {
  TVDP vdp;
  vdp.FrameInterrupt();
  EXPECT_TRUE(vdp.InterruptPending());  // R#1 bit 5 is set at reset
  EXPECT_EQ(vdp.ReadStatus() & 0x80, 0x80);
  EXPECT_EQ(vdp.ReadStatus() & 0x80, 0x00);
  EXPECT_FALSE(vdp.InterruptPending());
}

TEST(VDPPorts, StatusReadResetsTheLatch) {
  TVDP vdp;
  vdp.WriteControl(0x12);  // first byte only
  vdp.ReadStatus();
  vdp.WriteControl(0x34);
  vdp.WriteControl(0x87);
  EXPECT_EQ(vdp.Register(7), 0x34);
}

TEST(VDPPorts, StatusRegistersByR15) {
  TVDP vdp;
  int illegal = 0;
  vdp.HookCtx = &illegal;
  vdp.IllegalAccess = [](void* ctx) { ++*static_cast<int*>(ctx); };
  // S#1: the line flag only, cleared by the read.
  SetReg(vdp, 0, 0x10);
  SetReg(vdp, 19, 100);
  vdp.SetLine(100);
  SetReg(vdp, 15, 1);
  EXPECT_EQ(vdp.ReadStatus(), 0x01);
  EXPECT_EQ(vdp.ReadStatus(), 0x00);
  // S#2: VR while past the frame interrupt line, bit 7 set at reset.
  SetReg(vdp, 15, 2);
  vdp.SetLine(10);
  EXPECT_EQ(vdp.ReadStatus() & 0xC0, 0x80);
  vdp.SetLine(200);
  EXPECT_EQ(vdp.ReadStatus() & 0x40, 0x40);
  // S#3-S#6 read 0; S#10 and above are illegal accesses.
  SetReg(vdp, 15, 5);
  EXPECT_EQ(vdp.ReadStatus(), 0);
  EXPECT_EQ(illegal, 0);
  SetReg(vdp, 15, 10);
  vdp.ReadStatus();
  EXPECT_EQ(illegal, 1);
}

TEST(VDPPorts, HorizontalRetraceFromTheLineClock) {
  TVDP vdp;
  int32_t left = 200;
  vdp.HookCtx = &left;
  vdp.LineTStatesLeft = [](void* ctx) { return *static_cast<int32_t*>(ctx); };
  SetReg(vdp, 15, 2);
  EXPECT_EQ(vdp.ReadStatus() & 0x20, 0);
  left = 65;
  EXPECT_EQ(vdp.ReadStatus() & 0x20, 0x20);
}

TEST(VDPPorts, PaletteWritesAndHostLevels) {
  TVDP vdp;
  SetReg(vdp, 16, 5);
  vdp.WritePalette(0x77);
  vdp.WritePalette(0x07);
  EXPECT_EQ(vdp.PaletteEntry(5), (THostColor{63, 63, 63}));
  EXPECT_EQ(vdp.Register(16), 6);  // the index advances
  vdp.WritePalette(0x10);          // R 1, B 0
  vdp.WritePalette(0x00);          // G 0
  EXPECT_EQ(vdp.PaletteEntry(6), (THostColor{15, 0, 0}));
  EXPECT_EQ(TVDP::HostLevel(0), 0);
  EXPECT_EQ(TVDP::HostLevel(3), 31);
  // Writing R#16 restarts the byte pair.
  vdp.WritePalette(0x70);
  SetReg(vdp, 16, 2);
  vdp.WritePalette(0x07);
  vdp.WritePalette(0x00);
  EXPECT_EQ(vdp.PaletteEntry(2), (THostColor{0, 0, 63}));
}

TEST(VDPPorts, ColourTableFollowsBackdropTransparencyAndMonitor) {
  TVDP vdp;
  SetReg(vdp, 16, 4);
  vdp.WritePalette(0x70);
  vdp.WritePalette(0x00);  // entry 4 pure red
  SetReg(vdp, 7, 0x04);
  vdp.UpdateColorTable();
  EXPECT_EQ(vdp.ColorTable()[0], 0xFFFF0000u);   // colour 0 shows the backdrop
  EXPECT_EQ(vdp.ColorTable()[16], 0xFFFF0000u);  // the border copy
  SetReg(vdp, 8, 0x20);                          // TP: colour 0 is its own
  vdp.UpdateColorTable();
  EXPECT_EQ(vdp.ColorTable()[0], 0xFF282828u);
  vdp.SetMonitorType(TMonitorType::BlackWhite);
  vdp.UpdateColorTable();
  const uint32_t red = vdp.ColorTable()[4];
  EXPECT_EQ((red >> 16) & 0xFF, (red >> 8) & 0xFF);
  EXPECT_EQ((red >> 8) & 0xFF, red & 0xFF);
  vdp.SetMonitorType(TMonitorType::Green);
  vdp.UpdateColorTable();
  const uint32_t white = vdp.ColorTable()[15];
  EXPECT_GT((white >> 8) & 0xFF, (white >> 16) & 0xFF);
  // Mode 8: the fixed 256 colours (G3 R3 B2).
  vdp.SetMonitorType(TMonitorType::Color);
  SetReg(vdp, 0, 0x0E);
  vdp.UpdateColorTable();
  EXPECT_EQ(vdp.ColorTable()[0xE0], 0xFF00FF00u);
  EXPECT_EQ(vdp.ColorTable()[0x1C], 0xFFFF0000u);
  EXPECT_EQ(vdp.ColorTable()[0x03], 0xFF0000FFu);
}

TEST(VDPPorts, IndirectRegisterWrites) {
  TVDP vdp;
  SetReg(vdp, 17, 32);  // auto-increment from R#32
  for (uint8_t v : {1, 2, 3}) vdp.WriteIndirect(v);
  EXPECT_EQ(vdp.Register(32), 1);
  EXPECT_EQ(vdp.Register(33), 2);
  EXPECT_EQ(vdp.Register(34), 3);
  EXPECT_EQ(vdp.Register(17), 35);
  SetReg(vdp, 17, 0x80 | 7);  // bit 7: no increment
  vdp.WriteIndirect(0x11);
  vdp.WriteIndirect(0x22);
  EXPECT_EQ(vdp.Register(7), 0x22);
  EXPECT_EQ(vdp.Register(17), 0x87);
}

TEST(VDPPorts, ModeNumbersAndNames) {
  struct TCase {
    uint8_t R0, R1;
    int Mode;
    const char* Name;
  };
  const TCase cases[] = {
      {0x00, 0x10, 0, "Screen 0 40x24"},  {0x00, 0x00, 1, "Screen 1 32x24"},
      {0x02, 0x00, 2, "Screen 2 (GFX)"},  {0x00, 0x08, 3, "Screen 3 (BLK)"},
      {0x04, 0x00, 4, "Screen 4 (GFX)"},  {0x06, 0x00, 5, "No5 256x212x16"},
      {0x08, 0x00, 6, "No6 512x212x4"},   {0x0A, 0x00, 7, "No7 512x212x16"},
      {0x0E, 0x00, 8, "8: 256x212x256"},  {0x04, 0x10, 9, "Screen 0 80x24"},
      {0x02, 0x10, 10, "illegal screen"}, {0x00, 0x18, 10, "illegal screen"},
  };
  TVDP vdp;
  for (const TCase& c : cases) {
    SetReg(vdp, 0, c.R0);
    SetReg(vdp, 1, c.R1);
    EXPECT_EQ(vdp.Mode(), c.Mode) << c.Name;
    EXPECT_STREQ(TVDP::ModeName(vdp.Mode()), c.Name);
  }
  // An illegal mode draws nothing but the backdrop.
  SetReg(vdp, 1, 0x58);
  SetReg(vdp, 7, 0x05);
  vdp.RenderFrame();
  EXPECT_EQ(vdp.PixelAt(288, 138), 5);
  EXPECT_STREQ(TVDP::SpriteSizeName(3), "16x16 + zoom");
  SetReg(vdp, 0, 0x10);
  SetReg(vdp, 1, 0x20);
  EXPECT_STREQ(vdp.InterruptSourceName(), "VBL+HBL");
}

TEST(VDPPorts, FrameGeometryAndLineInterruptRule) {
  TVDP vdp;
  EXPECT_EQ(vdp.LinesPerFrame(), 262);
  EXPECT_EQ(vdp.FrameInterruptLine(), 192);
  EXPECT_EQ(vdp.LastLineInterruptLine(), 234);
  SetReg(vdp, 9, 0x80);
  EXPECT_EQ(vdp.FrameInterruptLine(), 212);
  EXPECT_EQ(vdp.LastLineInterruptLine(), 244);
  SetReg(vdp, 9, 0x02);
  EXPECT_EQ(vdp.LinesPerFrame(), 313);
  EXPECT_EQ(vdp.LastLineInterruptLine(), 255);
  TVDP pal;
  pal.SetRate50(true);
  pal.Reset();
  EXPECT_EQ(pal.Register(9), 0x02);

  // The line flag comes on the line R#19 - R#23, only with R#0 bit 4 and not past the last line.
  SetReg(vdp, 9, 0x00);
  SetReg(vdp, 19, 50);
  SetReg(vdp, 23, 10);
  vdp.SetLine(40);
  EXPECT_EQ(vdp.Status(1) & 1, 0);  // IE1 off
  SetReg(vdp, 0, 0x10);
  vdp.SetLine(39);
  EXPECT_EQ(vdp.Status(1) & 1, 0);
  vdp.SetLine(40);
  EXPECT_EQ(vdp.Status(1) & 1, 1);
  EXPECT_TRUE(vdp.InterruptPending());
  SetReg(vdp, 15, 1);
  vdp.ReadStatus();
  SetReg(vdp, 19, 250);
  SetReg(vdp, 23, 0);
  vdp.SetLine(250);  // beyond line 234 at 60 Hz
  EXPECT_EQ(vdp.Status(1) & 1, 0);
}

TEST(VDPPorts, EnablingTheFrameInterruptWhileFlagged) {
  TVDP vdp;
  int calls = 0;
  vdp.HookCtx = &calls;
  vdp.InterruptEnabled = [](void* ctx) { ++*static_cast<int*>(ctx); };
  SetReg(vdp, 1, 0x00);
  vdp.FrameInterrupt();
  SetReg(vdp, 1, 0x20);
  EXPECT_EQ(calls, 1);
  SetReg(vdp, 1, 0x20);  // no change, no second call
  EXPECT_EQ(calls, 1);
}

TEST(VDPPorts, DisplayOffShowsTheBackdropAndMode6UsesTwoBits) {
  TVDP vdp;
  for (uint32_t a = 0; a < 0x4000; ++a) vdp.PokeVram(a, 0xFF);
  SetReg(vdp, 7, 0x0B);
  SetReg(vdp, 1, 0x00);  // screen 1, display off
  vdp.RenderFrame();
  for (int y : {0, 40, 138, 275}) EXPECT_EQ(vdp.PixelAt(288, y), 11) << y;
  SetReg(vdp, 1, 0x40);  // on: the 192 lines sit between 10-line bands of backdrop
  vdp.RenderFrame();
  EXPECT_EQ(vdp.PixelAt(288, TVDP::kBorder + 9), 11);
  EXPECT_EQ(vdp.PixelAt(288, TVDP::kBorder + 10), 15);  // colour FFh: foreground 15
  EXPECT_EQ(vdp.PixelAt(288, TVDP::kBorder + 201), 15);
  EXPECT_EQ(vdp.PixelAt(288, TVDP::kBorder + 202), 11);
  SetReg(vdp, 0, 0x08);  // screen 6: the backdrop is R#7 bits 1-0
  vdp.RenderFrame();
  EXPECT_EQ(vdp.PixelAt(0, 0), 3);
}

TEST(VDPPorts, UnchangedFramesAreNotRedrawn) {
  TVDP vdp;
  EXPECT_TRUE(vdp.RenderFrame());
  EXPECT_FALSE(vdp.RenderFrame());
  SetReg(vdp, 7, vdp.Register(7));  // the same value: nothing changes
  SetReg(vdp, 15, 1);               // status index: no effect on the picture
  SetWriteAddress(vdp, 0x100);
  vdp.WriteData(0);  // VRAM already holds 0
  EXPECT_FALSE(vdp.RenderFrame());
  vdp.WriteData(0x55);
  EXPECT_TRUE(vdp.RenderFrame());
  SetReg(vdp, 7, 0x03);
  EXPECT_TRUE(vdp.RenderFrame());
  EXPECT_EQ(vdp.FramesRendered(), 3u);
}

TEST(VDPPorts, ResetRestoresRegistersPaletteAndClearsVram) {
  TVDP vdp;
  SetReg(vdp, 2, 0x1F);
  SetReg(vdp, 16, 3);
  vdp.WritePalette(0x77);
  vdp.WritePalette(0x07);
  vdp.PokeVram(0x8000, 0x12);
  vdp.PokeVram(0x10000, 0x34);
  vdp.FrameInterrupt();
  vdp.Reset();
  const uint8_t expected[] = {0x02, 0x20, 0x06, 0xFF, 0x03, 0x36, 0x07, 0x00, 0x00, 0x00};
  for (int r = 0; r < 10; ++r) EXPECT_EQ(vdp.Register(r), expected[r]) << "R#" << r;
  EXPECT_EQ(vdp.PaletteEntry(3), TVDP::DefaultPalette(3));
  EXPECT_EQ(vdp.PeekVram(0x8000), 0);
  EXPECT_EQ(vdp.PeekVram(0x10000), 0x34);  // only the first 64 KB are cleared
  EXPECT_EQ(vdp.Status(0), 0);
  EXPECT_EQ(vdp.Status(2), 0x80);
}
