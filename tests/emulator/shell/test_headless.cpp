// velmox --headless: its options, its messages and exit codes, the summary line, the sound file
// and the typed keys.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/Headless.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

namespace {

using testsupport::TRun;

TRun RunVelmox(const QStringList& args) {
  return testsupport::RunProgram("velmox", args);
}

}  // namespace

TEST(HeadlessOptions, AcceptsEveryOption) {
  THeadlessOptions o;
  QString error;
  ASSERT_TRUE(ParseHeadlessOptions(
      {"--headless", "--frames", "7",      "--family", "0",         "--ram",  "64",
       "--rate",     "50",       "--cart", "a.rom",    "--rom-dir", "roms",   "--screenshot",
       "s.png",      "--wav",    "s.wav",  "--keys",   "10:run\\n", "--keys", "3:x"},
      o, &error))
      << error.toStdString();
  EXPECT_EQ(o.Frames, 7u);
  EXPECT_EQ(o.Family, TMSXFamily::MSX1);
  EXPECT_EQ(o.Ram, TRamSize::K64);
  EXPECT_TRUE(o.Rate50);
  EXPECT_EQ(o.Cart, "a.rom");
  EXPECT_EQ(o.RomDir, "roms");
  EXPECT_EQ(o.Screenshot, "s.png");
  EXPECT_EQ(o.Wav, "s.wav");
  ASSERT_EQ(o.Keys.size(), 2u);
  EXPECT_EQ(o.Keys[0].Frame, 10u);
  EXPECT_EQ(o.Keys[0].Text, "run\n");
}

TEST(HeadlessOptions, RejectsBadValues) {
  const QStringList bad[] = {
      {"--frames", "0"}, {"--frames", "x"}, {"--family", "3"}, {"--ram", "48"},  {"--ram", "lots"},
      {"--rate", "55"},  {"--keys", "abc"}, {"--keys", ":x"},  {"--bogus", "1"}, {"--frames"},
  };
  for (const QStringList& args : bad) {
    THeadlessOptions o;
    QString error;
    EXPECT_FALSE(ParseHeadlessOptions(args, o, &error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(Headless, RunsAndPrintsTheSummaryLine) {
  const TRun r = RunVelmox({"--headless", "--frames", "5", "--family", "0"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QRegularExpression line(R"(^frames=5 tstates=(\d+) host_seconds=\d+\.\d+ speed=\d+\.\d\n$)");
  const auto m = line.match(r.Out);
  ASSERT_TRUE(m.hasMatch()) << r.Out.toStdString();
  // About five frames of 262 lines of emulated time (the first frame starts at line 0).
  EXPECT_NEAR(m.captured(1).toDouble(), 4 * 262 * 228 + 193 * 228, 2000);
}

TEST(Headless, ClearMessagesAndExitCodes) {
  QTemporaryDir empty;
  struct TCase {
    QStringList Args;
    int Code;
    const char* Message;
  };
  const TCase cases[] = {
      {{"--headless", "--family", "9"}, 2, "--family"},
      {{"--headless", "--what", "1"}, 2, "unknown option --what"},
      {{"--headless", "--cart", "/nonexistent/game.rom"}, 1, "/nonexistent/game.rom not found"},
      {{"--headless", "--rom-dir", "/nonexistent/roms"}, 1, "is not a folder"},
      {{"--headless", "--rom-dir", empty.path()}, 1, "velmox: "},  // no main ROM there
      {{"--headless", "--frames", "1", "--screenshot", "/nonexistent/dir/shot.png"}, 1, "cannot write"},
  };
  for (const TCase& c : cases) {
    const TRun r = RunVelmox(c.Args);
    EXPECT_EQ(r.ExitCode, c.Code) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(r.Err.contains(c.Message)) << r.Err.toStdString();
  }
}

TEST(Headless, RomFolderOption) {
  // The free ROMs' own folder.
  TRun r = RunVelmox({"--headless", "--frames", "3", "--rom-dir", "/usr/share/cbios"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // A folder holding only a user's main ROM under its documented name (any case).
  QTemporaryDir dir;
  QFile::copy("/usr/share/cbios/cbios_main_msx1.rom", dir.filePath("MSX1_MAIN.ROM"));
  r = RunVelmox({"--headless", "--frames", "3", "--family", "0", "--rom-dir", dir.path()});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // The same folder has no MSX2 main ROM.
  r = RunVelmox({"--headless", "--frames", "3", "--family", "2", "--rom-dir", dir.path()});
  EXPECT_EQ(r.ExitCode, 1);
}

TEST(Headless, WritesTheSound) {
  QTemporaryDir tmp;
  const QString wav = tmp.filePath("out.wav");
  const TRun r = RunVelmox({"--headless", "--frames", "60", "--family", "0", "--wav", wav});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QByteArray bytes = testsupport::readFile(wav);
  ASSERT_GT(bytes.size(), 44);
  EXPECT_EQ(bytes.left(4), "RIFF");
  EXPECT_EQ(bytes.mid(8, 4), "WAVE");
  // Whole 52-line chunks of about one second of emulated time, at 44100 samples a second.
  const double seconds = (59.0 * 262 + 193) * 228 / 3579545.0;
  EXPECT_NEAR(double(bytes.size() - 44), seconds * 44100, 52 * 228 * 44100 / 3579545.0 + 2);
}

TEST(KeyTyper, StrokesOfCharacters) {
  struct TCase {
    char16_t C;
    int Key;
    bool Shift;
  };
  const TCase cases[] = {{u'a', 'A', false}, {u'Z', 'Z', true},          {u'5', '5', false},
                         {u'"', '"', true},  {u'\n', 0x01000004, false}, {u' ', ' ', false},
                         {u'-', '-', false}, {u'_', '_', true},          {u'\x01', 0, false}};
  for (const TCase& c : cases) {
    const TKeyTyper::TStroke s = TKeyTyper::StrokeOf(QChar(c.C));
    EXPECT_EQ(s.Key, c.Key) << int(c.C);
    EXPECT_EQ(s.Shift, c.Shift) << int(c.C);
  }
}

TEST(KeyTyper, HoldsEachKeyTwoFramesFromItsStartFrame) {
  TMSXMachine machine;
  TMachineConfig config;
  config.KeyCountry = TKeyCountry::MSX;
  machine.SetConfig(config);
  machine.ResetMachine();
  const auto pressed = [&](int key) {
    const uint8_t pos = KeyPosition(THostKeyMap().Map(key, false));
    return !(machine.Keyboard.Row(pos >> 4) & (1 << (pos & 15)));
  };
  const auto shift = [&] { return !(machine.Keyboard.Row(6) & 1); };
  TKeyTyper typer;
  typer.Add(10, "aB");
  typer.Step(machine, 9);
  EXPECT_FALSE(pressed('A'));
  typer.Step(machine, 10);
  EXPECT_TRUE(pressed('A'));
  EXPECT_FALSE(shift());
  typer.Step(machine, 11);
  EXPECT_TRUE(pressed('A'));
  typer.Step(machine, 12);
  EXPECT_FALSE(pressed('A'));
  typer.Step(machine, 13);
  typer.Step(machine, 14);
  EXPECT_TRUE(pressed('B'));
  EXPECT_TRUE(shift());
  for (uint64_t f = 15; f < 20; ++f) typer.Step(machine, f);
  EXPECT_FALSE(pressed('B'));
  EXPECT_FALSE(shift());
  EXPECT_TRUE(typer.Done());
}

TEST(Headless, SnapshotRoundTripContinuesTheSameProgram) {
  // Saved after the first run's last frame, loaded before the second's first: the two runs end
  // on the picture of one uninterrupted run as long as both together.
  struct TCase {
    const char* Rom;
    const char* Family;
  };
  for (const TCase& c : {TCase{"busy2", "0"}, TCase{"busy5", "2"}}) {
    QTemporaryDir tmp;
    const QString rom = QString(VELMOX_TEST_ROMS) + "/" + c.Rom + ".rom";
    const QString sna = tmp.filePath("RUN.SNA"), split = tmp.filePath("split.png"),
                  whole = tmp.filePath("whole.png");
    const QStringList common = {"--headless", "--family", c.Family, "--cart", rom};
    TRun r = RunVelmox(common + QStringList{"--frames", "137", "--save-snapshot", sna});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = RunVelmox(common + QStringList{"--frames", "91", "--load-snapshot", sna, "--screenshot", split});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    r = RunVelmox(common + QStringList{"--frames", "228", "--screenshot", whole});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(QImage(split), QImage(whole)) << c.Rom;

    // Another model refuses the file, names it and runs nothing.
    r = RunVelmox(
        {"--headless", "--family", c.Family[0] == '0' ? "2" : "0", "--cart", rom, "--load-snapshot", sna});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains("RUN.SNA") && r.Err.contains("taken on")) << r.Err.toStdString();
  }
}
