// Rendering, end to end: small cartridges (programs/*.asm, assembled at build time) set up one
// screen mode each through the video ports and then loop forever; velmox --headless runs them
// under the free BIOS and the screenshot is compared with the fixture made once and reviewed:
//
//   screen0  40-column text: white on dark blue, each character's rows equal to its code, the
//            192 display lines centred in the 212-line area with the backdrop around them.
//   screen1  32-column tiles in 32 colour groups; four 8x8 sprites on one line (a fifth hidden),
//            an early-clock sprite half off the left edge, a transparent sprite over a cross.
//   screen2  tiles with per-line colours in three thirds; two 16x16 magnified diamonds, the
//            white one in front of the green one; magenta backdrop.
//   screen3  multicolour 4x4 blocks in the standard name layout.
//   screen4  grey tiles with sprite mode 2: a rainbow diamond (a colour per line), a second
//            diamond that merges (CC) its colour into the first only where they share lines,
//            and a plain green one.
//   screen5  a 212-line bitmap with own palette; a byte fill, an exclusive-or fill, a line and a
//            transparent copy by the command engine; sprite mode 2 diamonds.
//   screen6  512-pixel four-colour bitmap on a green backdrop.
//   screen7  512-pixel 16-colour bitmap written through the address counter's carry into R#14.
//   screen8  256-colour bitmap (every line the 256 fixed colours), two sprites in the fixed
//            sprite colours of that mode, cyan backdrop.
//   text80   80-column text with blink attributes in the blink colours.
//   split    screen 2 split by line interrupts: 8 x 8 sprites on blue above line 96, 16 x 16
//            magnified sprites on red from there (border included); the diamond across the
//            split shows its 8 x 8 corner above and its magnified lower half below.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/ScanlineLoop.h"
#include "emulator/video/VDP.h"
#include "tests/emulator/video/VDPTestHelpers.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

namespace {

using testsupport::TRun;

TRun RunVelmox(const QStringList& args) {
  return testsupport::RunProgram("velmox", args);
}

// Pixels whose displayed colours differ.
int DifferentPixels(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return -1;
  int n = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) n += x.pixel(col, row) != y.pixel(col, row);
  return n;
}

}  // namespace

class VDPRender : public testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(VDPRender, ScreenshotMatchesTheFixture) {
  const QString name = GetParam().first;
  const int family = GetParam().second;
  QTemporaryDir tmp;
  const QString shot = tmp.filePath(name + ".png");
  const TRun r = RunVelmox({"--headless", "--frames", "400", "--family", QString::number(family), "--cart",
                            QString(VELMOX_TEST_ROMS) + "/" + name + ".rom", "--screenshot", shot});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QImage actual(shot), expected(QString(VELMOX_FIXTURES) + "/" + name + ".png");
  ASSERT_EQ(actual.size(), QSize(576, 276));
  ASSERT_FALSE(expected.isNull());
  EXPECT_EQ(DifferentPixels(actual, expected), 0) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, VDPRender,
                         testing::Values(std::make_pair("screen0", 0), std::make_pair("screen1", 0),
                                         std::make_pair("screen2", 0), std::make_pair("screen3", 0),
                                         std::make_pair("screen4", 2), std::make_pair("screen5", 2),
                                         std::make_pair("screen6", 2), std::make_pair("screen7", 2),
                                         std::make_pair("screen8", 2), std::make_pair("text80", 2),
                                         std::make_pair("split", 2)),
                         [](const auto& info) { return std::string(info.param.first); });

// The free BIOS boots without a cartridge to its start-up text, on MSX1 and on MSX2.
TEST(VDPBoot, FreeBiosShowsItsStartUpText) {
  for (TMSXFamily family : {TMSXFamily::MSX1, TMSXFamily::MSX2Basic21}) {
    TMSXMachine machine;
    TVDP vdp;
    TMachineConfig config;
    config.Family = family;
    config.ProgramFolder = "/nonexistent/";
    machine.SetConfig(config);
    TScanlineLoop loop(machine, vdp);
    std::string error;
    ASSERT_TRUE(machine.LoadSystemRoms(&error)) << error;
    ASSERT_EQ(loop.Run(400), TScanlineLoop::TExit::FrameLimit);
    EXPECT_EQ(vdp.Mode(), 1) << int(family);  // its start-up screen is 32-column text
    const QByteArray vram(reinterpret_cast<const char*>(vdp.Vram()), 0x4000);
    EXPECT_TRUE(vram.contains("C-BIOS")) << int(family);
    // The text reached the picture: the first text rows hold both colours.
    int ink = 0;
    const uint8_t backdrop = vdp.PixelAt(0, 0);
    for (int y = 40; y < 60; ++y)
      for (int x = 32; x < 544; ++x) ink += vdp.PixelAt(x, y) != backdrop;
    EXPECT_GT(ink, 200) << int(family);
    EXPECT_GT(loop.DisplayedFrames(), 0u);
  }
}

// A cartridge writing random values to every video port (and reading them) for thousands of
// frames: the run ends normally and the picture is still whole.
TEST(VDPNoise, RandomPortWritesNeverBreakTheRenderer) {
  QTemporaryDir tmp;
  const QString shot = tmp.filePath("noise.png");
  const TRun r = RunVelmox({"--headless", "--frames", "2000", "--cart",
                            QString(VELMOX_TEST_ROMS) + "/vdpnoise.rom", "--screenshot", shot});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.startsWith("frames=2000 ")) << r.Out.toStdString();
  EXPECT_EQ(QImage(shot).size(), QSize(576, 276));
}

// Screens 5 and 6 show one of four 32 KB pages, chosen by R#2 bits 5-6 (bits 0-4 set). Each page
// is filled with its own colour; pages 2 and 3 need both page bits.
TEST(VDPPages, R2SelectsTheDisplayedBitmapPage) {
  struct TCase {
    const char* Name;
    uint8_t R0;
    uint8_t PageByte[4];  // the fill of pages 0-3
    uint8_t PageColour[4];
  } cases[] = {
      {"screen 5", 0x06, {0x44, 0x55, 0x66, 0x77}, {4, 5, 6, 7}},
      {"screen 6", 0x08, {0x00, 0x55, 0xAA, 0xFF}, {0, 1, 2, 3}},
  };
  for (const TCase& c : cases) {
    TVDP vdp;
    for (uint32_t a = 0; a < TVDP::kVramSize; ++a) vdp.PokeVram(a, c.PageByte[a >> 15]);
    SetReg(vdp, 0, c.R0);
    SetReg(vdp, 1, 0x40);
    SetReg(vdp, 8, 0x02);  // no sprites
    for (int page : {2, 3, 0, 1}) {
      SetReg(vdp, 2, uint8_t((page << 5) | 0x1F));
      vdp.RenderFrame();
      for (int y : {42, 138, 233})  // first, middle and last of the 192 lines
        EXPECT_EQ(vdp.PixelAt(288, y), c.PageColour[page]) << c.Name << " page " << page << " line " << y;
    }
  }
}

// The attribute list ends at Y=208 in sprite mode 1 (screen 2 here) but only at Y=216 in sprite
// mode 2 (screen 5), where 208 is an ordinary, here off-screen, sprite. Sprite 0 sits at the Y
// under test, sprite 1 on line 50, sprite 2 is the mode 2 end marker, sprite 3 sits on line 100.
TEST(VDPSprites, TheEndMarkerDependsOnTheSpriteMode) {
  struct TCase {
    const char* Name;
    uint8_t R0, R5, R6;
    uint32_t Attributes, Colours, Patterns;  // Colours 0: sprite mode 1 (colour in the attribute)
    uint8_t FirstY;
    bool Shown;  // sprites 1 and 3 are drawn
  } cases[] = {
      {"mode 1, 208", 0x02, 0x36, 0x07, 0x1B00, 0, 0x3800, 208, false},
      {"mode 2, 208", 0x06, 0xEF, 0x0F, 0x7600, 0x7400, 0x7800, 208, true},
      {"mode 2, 216", 0x06, 0xEF, 0x0F, 0x7600, 0x7400, 0x7800, 216, false},
  };
  // Picture position of native pixel (x, line): 32-pixel border, 10 lines of backdrop, x doubled.
  const auto at = [](const TVDP& vdp, int x, int line) { return vdp.PixelAt(32 + 2 * x, 42 + line); };
  for (const TCase& c : cases) {
    TVDP vdp;
    SetReg(vdp, 0, c.R0);
    SetReg(vdp, 1, 0x40);  // display on, 8 x 8 sprites
    SetReg(vdp, 5, c.R5);
    SetReg(vdp, 6, c.R6);
    for (uint32_t i = 0; i < 8; ++i) vdp.PokeVram(c.Patterns + i, 0xFF);
    const uint8_t attributes[4][4] = {
        {c.FirstY, 20, 0, 15}, {49, 100, 0, 15}, {216, 0, 0, 15}, {99, 100, 0, 15}};
    for (uint32_t s = 0; s < 4; ++s) {
      for (uint32_t i = 0; i < 4; ++i) vdp.PokeVram(c.Attributes + s * 4 + i, attributes[s][i]);
      if (c.Colours)
        for (uint32_t row = 0; row < 16; ++row) vdp.PokeVram(c.Colours + s * 16 + row, 15);
    }
    vdp.RenderFrame();
    EXPECT_EQ(at(vdp, 100, 50), c.Shown ? 15 : 0) << c.Name;
    EXPECT_EQ(at(vdp, 107, 57), c.Shown ? 15 : 0) << c.Name;
    EXPECT_EQ(at(vdp, 100, 100), 0) << c.Name << ": sprite 3 lies behind the end marker";
  }
}

// Register and palette changes while the display lines are drawn start a band on the next line,
// border included; bands with other colours get their own 16 entries of the colour table. The
// frame after them is drawn whole again, and changes below the display wait for the next frame.
TEST(VDPBands, ChangesDuringTheDisplayShowFromTheNextLine) {
  TVDP vdp;
  SetReg(vdp, 1, 0x40);  // screen 1, display on; empty VRAM shows colour 0 (the backdrop)
  SetReg(vdp, 7, 0x04);
  // One frame of the scanline loop, with changes made while the given line is drawn.
  const auto frame = [&vdp](const std::vector<std::pair<int, std::function<void()>>>& changes) {
    bool drawn = false;
    for (int line = 0; line < vdp.LinesPerFrame(); ++line) {
      vdp.SetLine(line);
      if (line == vdp.FrameInterruptLine()) {
        vdp.FrameInterrupt();
        drawn = vdp.RenderFrame();
      }
      for (const auto& [at, change] : changes)
        if (at == line) change();
    }
    return drawn;
  };
  const auto row = [](int displayLine) { return TVDP::kBorder + 10 + displayLine; };
  frame({{100, [&] { SetReg(vdp, 7, 0x06); }},
         {150,
          [&] {
            SetReg(vdp, 16, 6);
            vdp.WritePalette(0x70);  // entry 6 pure red
            vdp.WritePalette(0x00);
          }},
         {220, [&] { SetReg(vdp, 7, 0x04); }}});
  const auto& colours = vdp.ColorTable();
  struct TPoint {
    int X, Y;
    uint8_t Pixel;
  } points[] = {
      {0, 0, 4},           {0, row(100), 4},  {288, row(100), 0},    {0, row(101), 6 | 16},
      {288, row(101), 16}, {0, row(150), 22}, {0, row(151), 6 | 32}, {288, row(191), 32},
      {288, 275, 6 | 32},
  };
  for (const TPoint& p : points) EXPECT_EQ(vdp.PixelAt(p.X, p.Y), p.Pixel) << p.X << "," << p.Y;
  EXPECT_EQ(colours[0], colours[4]);  // colour 0 shows each band's backdrop
  EXPECT_EQ(colours[16], colours[16 + 6]);
  EXPECT_NE(colours[0], colours[16]);
  EXPECT_EQ(colours[32], 0xFFFF0000u);  // the new entry 6 in the last band
  EXPECT_NE(colours[16], colours[32]);

  // No change during this frame: drawn whole from its state, the plain colour table again.
  EXPECT_TRUE(frame({}));
  for (int y : {0, row(101), row(191), 275}) EXPECT_EQ(vdp.PixelAt(0, y), 4) << y;
  EXPECT_EQ(vdp.PixelAt(288, row(151)), 0);
  vdp.UpdateColorTable();
  EXPECT_EQ(colours[16], colours[0]);
  EXPECT_FALSE(frame({}));
}
