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
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/ScanlineLoop.h"
#include "emulator/video/VDP.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

namespace {

using testsupport::TRun;

TRun RunVelmox(const QStringList& args) { return testsupport::RunProgram("velmox", args); }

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
                                         std::make_pair("screen8", 2), std::make_pair("text80", 2)),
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
