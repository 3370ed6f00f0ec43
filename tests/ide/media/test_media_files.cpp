/*
 * Tests the MP3 decoder, the MP3 tag reader and the module player against files made on the spot:
 * generated tones, tags alone, noise, damaged copies and a bundled data file. DecodeAll reads a
 * decoder to its end and reduces the output to a frame count and one RMS level per channel. The
 * level is a fraction of full scale, so decoded audio can be compared with the tone's length and
 * amplitude. Each failure case also checks that nothing is left to read or render after a refused
 * file.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cmath>
#include <vector>

#include "MediaFiles.h"
#include "ide/media/MP3Decoder.h"
#include "ide/media/MP3Info.h"
#include "ide/media/ModulePlayer.h"
#include "tests/ide/editor/QStringPrint.h"

using namespace korvane;
using testsupport::TTone;

namespace {

// Output of a full decode: stereo frames read, and each channel's RMS as a fraction of full scale.
struct TDecoded {
  int64_t Frames = 0;
  double LeftRms = 0, RightRms = 0;
};

// The decoder must already be open; on one that failed to open, Read gives 0 at once and the
// result stays all zero.
TDecoded DecodeAll(TMP3Decoder& decoder) {
  TDecoded d;
  double left = 0, right = 0;
  // Room for 4096 interleaved stereo frames, two samples each; Read returns the number of frames
  // it wrote.
  std::vector<int16_t> buffer(2 * 4096);
  // The loop ends when Read gives 0 or less.
  for (int n; (n = decoder.Read(buffer.data(), 4096)) > 0;) {
    for (int i = 0; i < n; ++i) {
      // Squared in double, since the square of a 16-bit sample overflows 16 bits and sums of many
      // would overflow 32.
      left += double(buffer[2 * i]) * buffer[2 * i];
      right += double(buffer[2 * i + 1]) * buffer[2 * i + 1];
    }
    d.Frames += n;
  }
  // Guards the division when nothing was decoded, leaving both levels at 0.
  if (d.Frames) {
    // For example, a sine of amplitude 0.5 peaks near 16384 and has an RMS near 11585, and 11585 /
    // 32768 is about 0.354.
    d.LeftRms = std::sqrt(left / d.Frames) / 32768.0;
    d.RightRms = std::sqrt(right / d.Frames) / 32768.0;
  }
  return d;
}

}  // namespace

TEST(MP3DecoderTest, DecodesToTheLengthAndLevelThatWereEncoded) {
  struct TCase {
    TTone Tone;
  } cases[] = {
      {{0.5, 440, 0.5, 44100, 2}},
      {{1.25, 1000, 0.25, 48000, 2}},
      {{0.4, 300, 0.7, 22050, 1}},  // mono comes back on both channels
  };
  TMediaFiles files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tone.Rate);
    TMP3Decoder decoder;
    QString error;
    ASSERT_TRUE(decoder.Open(files.Tone("tone.mp3", c.Tone), &error)) << error.toStdString();
    // For example, 1.25 s at 48000 Hz gives 60000 frames, and 0.4 s at 22050 Hz gives 8820.
    const int64_t expected = std::llround(c.Tone.Seconds * c.Tone.Rate);
    EXPECT_EQ(decoder.Rate(), c.Tone.Rate);
    EXPECT_EQ(decoder.LengthFrames(), expected);
    // 1.25 s gives 1250 ms.
    EXPECT_EQ(decoder.LengthMs(), std::llround(c.Tone.Seconds * 1000));
    const TDecoded d = DecodeAll(decoder);
    EXPECT_EQ(d.Frames, expected);
    // A sine's RMS is its amplitude over the square root of two.
    EXPECT_NEAR(d.LeftRms, c.Tone.Amplitude / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(d.RightRms, d.LeftRms, 0.01);
  }
}

// Every case must fail to open with a non-empty reason, and Read must then give 0.
TEST(MP3DecoderTest, FilesThatAreNoMusicAreRefusedWithAReason) {
  TMediaFiles files;
  QByteArray tone = testsupport::ToneMP3({});
  QByteArray noise;
  uint32_t x = 7;
  // A linear congruential sequence from seed 7 whose top byte makes each noise byte, so the noise
  // is the same on every run.
  for (int i = 0; i < 20000; ++i) noise += char((x = x * 1664525 + 1013904223) >> 24);
  // A folder with an .mp3 name gives the "not a regular file" case.
  QDir().mkpath(files.Path("folder.mp3"));
  const struct {
    QString Path;
    const char* Reason;
  } cases[] = {
      {files.Path("missing.mp3"), "the file does not exist"},
      {files.Path("folder.mp3"), "it is not a regular file"},
      {files.Garbage("text.mp3"), "no MPEG audio found"},
      {files.Write("empty.mp3", {}), "no MPEG audio found"},
      {files.Write("noise.mp3", noise), ""},
      {files.Write("tag-only.mp3", testsupport::ID3v1Tag("T", "A", "1999")), "no MPEG audio found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    TMP3Decoder decoder;
    QString error;
    EXPECT_FALSE(decoder.Open(c.Path, &error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Reason))) << error.toStdString();
    EXPECT_FALSE(error.isEmpty());
    int16_t buffer[64];
    EXPECT_EQ(decoder.Read(buffer, 32), 0);
  }
}

// Damaged audio must still open and decode a plausible amount.
TEST(MP3DecoderTest, ADamagedFileDecodesWhatItCan) {
  TMediaFiles files;
  // One second of stereo 440 Hz at 44100 Hz.
  QByteArray tone = testsupport::ToneMP3({1.0, 440, 0.5, 44100, 2});
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"cut.mp3", tone.left(tone.size() / 2)},
      {"holes.mp3", QByteArray(tone).replace(tone.size() / 3, 3000, QByteArray(3000, '\xAA'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMP3Decoder decoder;
    QString error;
    ASSERT_TRUE(decoder.Open(files.Write(c.Name, c.Bytes), &error)) << error.toStdString();
    const TDecoded d = DecodeAll(decoder);
    // More than a quarter second must come back, and no more than one second plus 1152 frames, the
    // sample count of one MPEG Layer III frame.
    EXPECT_GT(d.Frames, 44100 / 4);
    EXPECT_LE(d.Frames, 44100 + 1152);
  }
}

// The tag reader must give artist, title and year, or empty fields when there is no tag or no
// readable file.
TEST(MP3InfoTest, ReadsArtistTitleAndYear) {
  TMediaFiles files;
  const QString tagged = files.Tone("tagged.mp3", {}, "Title", "Artist", "1999");
  const QString untagged = files.Tone("untagged.mp3");
  QDir().mkpath(files.Path("folder.mp3"));
  const struct {
    QString Path;
    TMP3Tags Tags;
  } cases[] = {
      {tagged, {"Artist", "Title", "1999"}},
      {untagged, {}},
      {files.Write("only-tag.mp3", testsupport::ID3v1Tag("T", "", "")), {"", "T", ""}},
      {files.Path("missing.mp3"), {}},
      {files.Path("folder.mp3"), {}},
      {files.Garbage("text.mp3"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    EXPECT_EQ(ReadMP3Info(c.Path), c.Tags);
    // Reading from the bytes must give the same tags; this is tried only for regular files, since
    // the missing file and the folder have no bytes.
    if (QFileInfo(c.Path).isFile()) EXPECT_EQ(ReadMP3InfoFrom(testsupport::readFile(c.Path)), c.Tags);
  }
}

// Only a version-two tag precedes the audio, and its fields must still come back.
TEST(MP3InfoTest, AFileWithoutAVersionOneTagGivesItsVersionTwoFields) {
  TMediaFiles files;
  const QString path =
      files.Write("v2.mp3", testsupport::ID3v2Tag("Deep", "Band", "2001") + testsupport::ToneMP3({}));
  EXPECT_EQ(ReadMP3Info(path), (TMP3Tags{"Band", "Deep", "2001"}));
}

// Renders the bundled data file and checks that both channels' levels rise, within a top of 128.
TEST(ModulePlayerTest, TheAboutMusicRendersWithLevelsOnBothSides) {
  TAudioOutput audio;
  TModulePlayer player(audio);
  ASSERT_TRUE(player.Load(testsupport::binDir() + "/data/korvane_00.dat"));
  player.SetAmplify(75);
  std::vector<int16_t> block(2 * 1024);
  int loudestLeft = 0, loudestRight = 0;
  // Ten seconds: intro, bass, chords and drums.
  for (int i = 0; i < 10 * 44100 / 1024; ++i) {
    ASSERT_EQ(player.Render(block.data(), 1024), 1024);
    loudestLeft = std::max(loudestLeft, player.Level().Left);
    loudestRight = std::max(loudestRight, player.Level().Right);
  }
  EXPECT_GT(loudestLeft, 20);
  EXPECT_GT(loudestRight, 20);
  EXPECT_LE(std::max(loudestLeft, loudestRight), 128);
}

TEST(ModulePlayerTest, TheMusicLoopsForEver) {
  TAudioOutput audio;
  TModulePlayer player(audio);
  ASSERT_TRUE(player.Load(testsupport::binDir() + "/data/korvane_00.dat"));
  std::vector<int16_t> block(2 * 44100);
  // Longer than the piece: it starts over instead of ending.
  for (int second = 0; second < 60; ++second) ASSERT_EQ(player.Render(block.data(), 44100), 44100) << second;
}

// Each file that is not a module must leave the player unloaded, silent and at level 0.
TEST(ModulePlayerTest, FilesThatAreNoModuleLoadNothing) {
  TMediaFiles files;
  const QByteArray music = testsupport::readFile(testsupport::binDir() + "/data/korvane_00.dat");
  QDir().mkpath(files.Path("folder.dat"));
  const QString cases[] = {
      files.Path("missing.dat"),
      files.Path("folder.dat"),
      files.Write("empty.dat", {}),
      files.Garbage("text.dat"),
      files.Write("tone.dat", testsupport::ToneMP3({})),
      files.Write("cut.dat", music.left(1084 - 20)),
  };
  for (const QString& path : cases) {
    SCOPED_TRACE(path.toStdString());
    TAudioOutput audio;
    TModulePlayer player(audio);
    EXPECT_FALSE(player.Load(path));
    EXPECT_FALSE(player.Loaded());
    // Play refuses when nothing is loaded.
    EXPECT_FALSE(player.Play());
    int16_t block[2 * 64];
    EXPECT_EQ(player.Render(block, 64), 0);
    EXPECT_EQ(player.Level().Left, 0);
  }
}
