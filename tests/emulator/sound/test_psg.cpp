#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <set>

#include "TestSupport.h"
#include "emulator/sound/PSG.h"
#include "emulator/sound/WavWriter.h"

using velmox::TPSG;

namespace {

void Write(TPSG& psg, int reg, uint8_t value) {
  psg.WriteIndex(uint8_t(reg));
  psg.WriteData(value);
}

std::vector<uint8_t> Render(TPSG& psg, int chunks) {
  std::vector<uint8_t> all;
  for (int i = 0; i < chunks; ++i) {
    const auto& s = psg.EndChunk();
    all.insert(all.end(), s.begin(), s.end());
  }
  return all;
}

// Frequency of a square wave from its rising edges through the midpoint of its range.
double Frequency(const std::vector<uint8_t>& s, uint32_t rate) {
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  const int mid = (*lo + *hi) / 2;
  int first = -1, last = -1, edges = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] <= mid && s[i] > mid) {
      if (first < 0) first = int(i);
      last = int(i);
      ++edges;
    }
  if (edges < 2) return 0;
  return (edges - 1) * double(rate) / (last - first);
}

}  // namespace

TEST(PSG, MixerThreeEhPlaysOnlyToneA) {
  for (uint32_t rate : {11025u, 44100u}) {
    TPSG psg;
    psg.SetSampleRate(rate);
    psg.SetMasterVolume(15);
    Write(psg, 0, 254);  // 111860.78 / 254 = 440.4 Hz
    Write(psg, 1, 0);
    Write(psg, 2, 100);  // B and C would be clearly different tones if they were enabled
    Write(psg, 4, 37);
    Write(psg, 6, 5);
    Write(psg, 8, 15);
    Write(psg, 9, 15);
    Write(psg, 10, 15);
    Write(psg, 7, 0x3E);
    const auto s = Render(psg, 300);  // about one second
    EXPECT_NEAR(Frequency(s, rate), 111860.78 / 254, 2.0) << rate;
    // Two levels (tone A's square wave on top of B's and C's constant level); only the samples
    // that straddle an edge lie in between.
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    const uint8_t low = *lo, high = *hi;
    const auto atEdge = std::count_if(s.begin(), s.end(), [&](uint8_t v) { return v != low && v != high; });
    EXPECT_LT(double(atEdge), 2 * 440.4 * 300 * TPSG::kChunkTStates / TPSG::kCpuClock + 2) << rate;
    EXPECT_GT(*lo, 128);  // B and C: constant level, not silence
  }
}

TEST(PSG, SilentRegistersGiveConstantSample) {
  TPSG psg;
  Write(psg, 0, 10);
  Write(psg, 7, 0x00);  // everything enabled, but every volume 0
  const auto s = Render(psg, 20);
  ASSERT_FALSE(s.empty());
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [&](uint8_t v) { return v == s[0]; }));
  EXPECT_EQ(s[0], 128);
}

TEST(PSG, RateChangesSamplesPerChunkOnly) {
  const double chunkSeconds = double(TPSG::kChunkTStates) / TPSG::kCpuClock;
  for (uint32_t rate : {11025u, 22050u, 44100u}) {
    TPSG psg;
    psg.SetSampleRate(rate);
    size_t total = 0;
    for (int i = 0; i < 1000; ++i) {
      const size_t n = psg.EndChunk().size();
      EXPECT_NEAR(double(n), rate * chunkSeconds, 1.0);
      total += n;
    }
    EXPECT_NEAR(double(total), rate * chunkSeconds * 1000, 1.0) << rate;
  }
}

TEST(PSG, EnvelopeRisesHoldsAndRestartsOnRegister13Write) {
  TPSG psg;
  psg.SetMasterVolume(15);
  Write(psg, 7, 0x3F);  // generators off: the channel outputs its level directly
  Write(psg, 8, 0x10);  // channel A follows the envelope
  Write(psg, 11, 40);   // 16 steps of 16 * 40 PSG clocks: about 5.7 ms per cycle
  Write(psg, 12, 0);
  Write(psg, 13, 0x0D);  // attack, then hold at the top
  auto s = Render(psg, 6);
  EXPECT_LT(s.front(), s[200]);  // rising at first
  const uint8_t top = s.back();
  EXPECT_GT(top, 150);
  EXPECT_EQ(s[s.size() - 50], top);  // held

  Write(psg, 13, 0x0D);  // same shape again: restarts from level 0
  s = Render(psg, 1);
  EXPECT_LT(s.front(), top);

  Write(psg, 13, 0x00);  // decay, then silence
  s = Render(psg, 6);
  EXPECT_GT(s.front(), 128);
  EXPECT_EQ(s.back(), 128);
}

TEST(PSG, NoiseAndKeyClickAreHeard) {
  TPSG psg;
  psg.SetMasterVolume(15);
  Write(psg, 6, 1);
  Write(psg, 7, 0x37);  // noise on A only
  Write(psg, 8, 15);
  auto s = Render(psg, 10);
  std::set<uint8_t> levels(s.begin(), s.end());
  EXPECT_GT(levels.size(), 2u);

  TPSG click;
  click.SetMasterVolume(15);
  EXPECT_EQ(click.EndChunk().back(), 128);
  click.SetKeyClick(true);
  EXPECT_GT(click.EndChunk().back(), 128);
  click.SetMasterVolume(0);
  EXPECT_EQ(click.EndChunk().back(), 128);
}

TEST(PSG, WritesTakeEffectAtTheirTimeInTheChunk) {
  TPSG psg;
  psg.SetMasterVolume(15);
  uint32_t now = 0;
  psg.ChunkClock = [&] { return now; };
  Write(psg, 7, 0x3F);
  now = TPSG::kChunkTStates / 2;
  Write(psg, 8, 15);
  const auto& s = psg.EndChunk();
  ASSERT_GT(s.size(), 100u);
  EXPECT_EQ(s[10], 128);
  EXPECT_GT(s[s.size() - 10], 128);
}

TEST(PSG, RegistersIndexJoystickAndModes) {
  TPSG psg;
  psg.WriteIndex(0x31);
  EXPECT_EQ(psg.Index(), 1);
  psg.WriteData(0xFF);
  EXPECT_EQ(psg.ReadData(), 0x0F);  // coarse tone keeps 4 bits
  int asked = -1;
  psg.ReadJoystick = [&](int port) {
    asked = port;
    return uint8_t(port ? 0x3E : 0x3F);
  };
  Write(psg, 15, 0x40);
  psg.WriteIndex(14);
  EXPECT_EQ(psg.ReadData(), 0x3E);
  EXPECT_EQ(asked, 1);
  Write(psg, 15, 0x00);
  psg.WriteIndex(14);
  EXPECT_EQ(psg.ReadData(), 0x3F);
  EXPECT_STREQ(TPSG::RegisterName(13), "D Huell");

  psg.SetOutputMode(velmox::TSoundOutputMode::None);
  EXPECT_TRUE(psg.EndChunk().empty());
  psg.SetOutputMode(velmox::TSoundOutputMode::Adlib);  // rendered through the digital path
  EXPECT_FALSE(psg.EndChunk().empty());
}

TEST(WavWriter, WritesHeaderAndSamples) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.wav");
  std::vector<uint8_t> samples = {0x80, 0x90, 0xA0};
  ASSERT_TRUE(velmox::TWavWriter::Save(path.toStdString(), 22050, samples));
  const QByteArray f = testsupport::readFile(path);
  ASSERT_EQ(f.size(), 44 + 4);  // padded to even length
  EXPECT_EQ(f.left(4), "RIFF");
  EXPECT_EQ(f.mid(8, 8), "WAVEfmt ");
  auto u32 = [&](int at) {
    return uint32_t(uint8_t(f[at])) | uint32_t(uint8_t(f[at + 1])) << 8 | uint32_t(uint8_t(f[at + 2])) << 16 |
           uint32_t(uint8_t(f[at + 3])) << 24;
  };
  EXPECT_EQ(u32(4), 36u + 4);
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(40), 3u);
  EXPECT_EQ(uint8_t(f[34]), 8);  // bits per sample
  EXPECT_EQ(uint8_t(f[45]), 0x90);

  velmox::TWavWriter bad;
  EXPECT_FALSE(bad.Open(dir.filePath("missing/dir/out.wav").toStdString(), 44100));
  EXPECT_FALSE(bad.ErrorText().empty());
}

// Each register keeps only the bits the chip has (tone periods 12 bits, noise 5, volumes 5,
// envelope shape 4); register 14 reads the joystick instead.
TEST(PSG, RegistersKeepOnlyTheirBits) {
  static constexpr uint8_t kKept[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                        0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
  TPSG psg;
  psg.ReadJoystick = [](int) { return uint8_t(0x3F); };
  for (int reg = 0; reg < 16; ++reg) {
    SCOPED_TRACE(reg);
    Write(psg, reg, 0xFF);
    EXPECT_EQ(psg.Register(reg), kKept[reg]);
    psg.WriteIndex(uint8_t(reg | 0xF0));  // the index keeps its low 4 bits
    EXPECT_EQ(psg.ReadData(), reg == 14 ? 0x3F : kKept[reg]);
  }
}
