// velmox --headless: its options, its messages and exit codes, the summary line, the sound file
// and the typed keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "emulator/debugger/Symbols.h"
#include "emulator/disk/Fat12.h"
#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/Headless.h"
#include "emulator/shell/ScanlineLoop.h"
#include "emulator/video/VDP.h"
#include "tests/emulator/shell/HelloProgram.h"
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
      {"--headless", "--frames",     "7",     "--family",        "0",      "--ram",
       "64",         "--rate",       "50",    "--cart",          "a.rom",  "--rom-dir",
       "roms",       "--screenshot", "s.png", "--wav",           "s.wav",  "--keys",
       "10:run\\n",  "--keys",       "3:x",   "--load-snapshot", "in.sna", "--save-snapshot",
       "out.sna"},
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
  EXPECT_EQ(o.LoadSnapshot, "in.sna");
  EXPECT_EQ(o.SaveSnapshot, "out.sna");
  ASSERT_EQ(o.Keys.size(), 2u);
  EXPECT_EQ(o.Keys[0].Frame, 10u);
  EXPECT_EQ(o.Keys[0].Text, "run\n");
}

// Each message names the option and the value as given, and what would be right.
TEST(HeadlessOptions, RejectsBadValues) {
  const struct {
    QStringList Args;
    const char* Message;
  } bad[] = {
      {{"--frames", "0"}, "--frames 0: give a number of frames from 1 to 1000000000"},
      {{"--frames", "x"}, "--frames x: give a number"},
      {{"--frames", "99999999999999999999"},
       "--frames 99999999999999999999: give a number of frames from 1 to"},
      {{"--frames", "1000000001"}, "from 1 to 1000000000"},
      {{"--family", "3"}, "--family 3: give 0"},
      {{"--ram", "48"}, "--ram 48: give 16"},
      {{"--ram", "lots"}, "--ram lots"},
      {{"--rate", "55"}, "--rate 55: give 50 or 60"},
      {{"--keys", "abc"}, "--keys abc: give FRAME:TEXT"},
      {{"--keys", ":x"}, "--keys :x"},
      {{"--bogus", "1"}, "unknown option --bogus"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"stray"}, "unknown option stray"},
      {{"--frames"}, "--frames: a value is missing"},
      {{"--screenshot", "shot.xyz"}, "--screenshot shot.xyz: the extension names no picture format"},
      {{"--screenshot", "shot"}, "--screenshot shot: the extension names no picture format"},
  };
  for (const auto& c : bad) {
    THeadlessOptions o;
    QString error;
    EXPECT_FALSE(ParseHeadlessOptions(c.Args, o, &error)) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(error.contains(c.Message)) << error.toStdString();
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

// Files and folders are checked before the run and named as the user gave them.
TEST(Headless, ClearMessagesAndExitCodes) {
  QTemporaryDir tmp;
  QDir(tmp.path()).mkdir("empty");
  QDir(tmp.path()).mkdir("folder.rom");
  QDir(tmp.path()).mkdir("shot.png");
  QDir(tmp.path()).mkdir("bad");
  testsupport::writeFile(tmp.filePath("empty.rom"), {});
  testsupport::writeFile(tmp.filePath("bad/MSX2_MAIN.ROM"), QByteArray(100, 0));
  struct TCase {
    QStringList Args;
    int Code;
    QString Message;
  };
  const TCase cases[] = {
      {{"--family", "9"}, 2, "--family 9"},
      {{"--what", "1"}, 2, "unknown option --what"},
      {{"--cart", "/nonexistent/game.rom"}, 1, "--cart /nonexistent/game.rom: no such file"},
      {{"--cart", "empty.rom"}, 1, "--cart empty.rom: The cartridge image is empty"},
      {{"--cart", "folder.rom"}, 1, "--cart folder.rom is a folder, not a ROM image"},
      {{"--rom-dir", "/nonexistent/roms"}, 1, "--rom-dir /nonexistent/roms: no such folder"},
      {{"--rom-dir", "empty.rom"}, 1, "--rom-dir empty.rom is not a folder"},
      {{"--rom-dir", "empty"}, 1, "No main ROM found: put msx21_main.rom into empty"},
      {{"--rom-dir", "bad"}, 1, "The main ROM bad/MSX2_MAIN.ROM is not a ROM image of 32 KB"},
      {{"--screenshot", "/nonexistent/dir/shot.png"},
       1,
       "--screenshot /nonexistent/dir/shot.png: the folder /nonexistent/dir does not exist"},
      {{"--screenshot", "shot.png"}, 1, "--screenshot shot.png is a folder, not a file"},
      {{"--wav", "/nonexistent/dir/out.wav"},
       1,
       "--wav /nonexistent/dir/out.wav: the folder /nonexistent/dir"},
      {{"--load-snapshot", "NONE.SNA"}, 1, "--load-snapshot NONE.SNA: no such file"},
      {{"--load-snapshot", "empty.rom"}, 1, "--load-snapshot empty.rom: "},  // too short to be one
      {{"--save-snapshot", "/nonexistent/dir/X.SNA"},
       1,
       "--save-snapshot /nonexistent/dir/X.SNA: the folder /nonexistent/dir does not exist"},
      {{"--disk", "NONE.DSK"}, 1, "--disk NONE.DSK: no such file"},
      {{"--disk", "empty.rom"}, 1, "--disk empty.rom: empty.rom has 0 bytes"},
      {{"--disk", "empty"}, 1, "--disk empty: empty is a folder, not a disk image"},
      {{"--run", "GAME"}, 1, "--run GAME: no such file"},
      {{"--run", "empty.rom", "--cart", "empty.rom"}, 2, "--run empty.rom and --cart empty.rom: give one"},
      {{"--run", "empty"}, 1, "--run empty: a folder, not a file"},
      {{"--run", "empty.rom"}, 1, "--run empty.rom: The cartridge image is empty"},
      {{"--symbols", "NONE.SYM"}, 1, "--symbols NONE.SYM: no such file"},
      {{"--break", "nowhere"}, 1, "--break nowhere: no address and no label of the table"},
      {{"--drives", "3"}, 2, "--drives 3: give 1 or 2"},
  };
  for (const TCase& c : cases) {
    QProcess p;
    p.setWorkingDirectory(tmp.path());
    p.start(testsupport::binPath("velmox"), QStringList{"--headless", "--frames", "2"} + c.Args);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), c.Code) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(err.contains(c.Message)) << err.toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty())
        << "checked before the run: " << c.Args.join(' ').toStdString();
  }
}

// The screenshot comes in the format its extension names.
TEST(Headless, ScreenshotFormatFollowsTheExtension) {
  QTemporaryDir tmp;
  const std::pair<const char*, QByteArray> formats[] = {
      {"png", "\x89PNG"}, {"jpg", "\xFF\xD8\xFF"}, {"JPEG", "\xFF\xD8\xFF"}, {"bmp", "BM"}};
  for (const auto& [suffix, magic] : formats) {
    const QString shot = tmp.filePath(QString("shot.") + suffix);
    const TRun r = RunVelmox({"--headless", "--frames", "2", "--family", "0", "--screenshot", shot});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(testsupport::readFile(shot).startsWith(magic)) << suffix;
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
  // The same folder has no MSX2 main ROM: the message names it, and points at the installed free
  // ROMs instead of asking to install them.
  r = RunVelmox({"--headless", "--frames", "3", "--family", "2", "--rom-dir", dir.path()});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("put msx21_main.rom into " + dir.path())) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains("use the free ones in /usr/share/cbios/")) << r.Err.toStdString();
  EXPECT_FALSE(r.Err.contains("install the cbios package")) << r.Err.toStdString();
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

// A key stays down until the program has read its row (and SHIFT's) often enough and two frames
// have ended, then stays up as long; frames without reads change nothing.
TEST(KeyTyper, HoldsEachKeyUntilItsRowWasReadOftenEnough) {
  TMSXMachine machine;
  TMachineConfig config;
  config.KeyCountry = TKeyCountry::MSX;
  machine.SetConfig(config);
  machine.ResetMachine();
  const auto row = [](TMSXKey key) { return KeyPosition(key) >> 4; };
  const auto down = [&](TMSXKey key) {
    return !(machine.Keyboard.Row(row(key)) & (1 << (KeyPosition(key) & 15)));
  };
  const auto scan = [&](TMSXKey key, uint64_t times) {
    for (uint64_t i = 0; i < times; ++i) machine.Keyboard.ReadRow(row(key));
  };
  const uint64_t n = TKeyTyper::kScanReads;
  TKeyTyper typer;
  typer.Add(10, "aB");
  typer.Step(machine, 9);
  EXPECT_FALSE(down(TMSXKey::A));
  typer.Step(machine, 10);
  EXPECT_TRUE(down(TMSXKey::A));
  EXPECT_FALSE(down(TMSXKey::Shift));
  scan(TMSXKey::A, n);
  typer.Step(machine, 11);  // read often enough, but only one frame later
  EXPECT_TRUE(down(TMSXKey::A));
  for (uint64_t f = 12; f < 40; ++f) typer.Step(machine, f);  // A was read: released at 12
  EXPECT_FALSE(down(TMSXKey::A));
  EXPECT_FALSE(down(TMSXKey::B));  // A's release not yet read
  scan(TMSXKey::A, n - 1);
  typer.Step(machine, 40);
  EXPECT_FALSE(down(TMSXKey::B));
  scan(TMSXKey::A, 1);
  typer.Step(machine, 41);
  EXPECT_TRUE(down(TMSXKey::B));
  EXPECT_TRUE(down(TMSXKey::Shift));
  scan(TMSXKey::B, n);
  typer.Step(machine, 45);  // SHIFT's row not read yet
  EXPECT_TRUE(down(TMSXKey::B));
  scan(TMSXKey::Shift, n);
  typer.Step(machine, 46);
  EXPECT_FALSE(down(TMSXKey::B));
  EXPECT_FALSE(down(TMSXKey::Shift));
  EXPECT_FALSE(typer.Done());
  scan(TMSXKey::B, n);
  scan(TMSXKey::Shift, n);
  typer.Step(machine, 48);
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

// Text typed into a program that echoes keys through the BIOS arrives whole in screen memory,
// with the free BIOS on MSX1 at 50 Hz and on MSX2 at 60 Hz (which scan the keyboard at their own
// pace).
TEST(KeyTyper, TypedTextArrivesWholeThroughTheBios) {
  struct TCase {
    TMSXFamily Family;
    bool Rate50;
  } cases[] = {{TMSXFamily::MSX1, true}, {TMSXFamily::MSX2Basic21, false}};
  const QByteArray text = "abcdefghijklmnop";
  for (const TCase& c : cases) {
    TMSXMachine machine;
    TVDP vdp;
    TMachineConfig config;
    config.Family = c.Family;
    config.ProgramFolder = "/nonexistent/";
    config.KeyCountry = TKeyCountry::MSX;
    config.JoystickA = config.JoystickB = TJoystickMode::Off;
    machine.SetConfig(config);
    vdp.SetRate50(c.Rate50);
    TScanlineLoop loop(machine, vdp);
    std::string error;
    ASSERT_TRUE(machine.LoadSystemRoms(&error)) << error;
    ASSERT_TRUE(machine.LoadCartridge(VELMOX_TEST_ROMS "/echo.rom", &error)) << error;
    TKeyTyper typer;
    typer.Add(300, QString::fromLatin1(text));
    loop.OnFrameEnd = [&](uint64_t frame) { typer.Step(machine, frame); };
    while (!typer.Done() && loop.Frames() < 3000) loop.Run(1);
    loop.Run(30);
    const QByteArray names(reinterpret_cast<const char*>(vdp.Vram()) + 0x1800, 768);
    const QByteArray shown = names.mid(names.indexOf('a'), text.size());
    EXPECT_EQ(shown, text) << int(c.Family) << " after " << loop.Frames() << " frames";
  }
}

// A disk in drive A from an archive, with autostart: the AUTOEXEC written into the temporary
// image goes back into the archive at the end.
TEST(Headless, DiskFromAnArchiveWithAutostart) {
  QTemporaryDir tmp;
  QProcess tool;
  tool.setWorkingDirectory(tmp.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MTOOLS_SKIP_CHECK", "1");
  tool.setProcessEnvironment(env);
  testsupport::writeFile(tmp.filePath("game.bas"), "10 PRINT\r\n\x1A");
  for (const QStringList& args :
       {QStringList{"mformat", "-C", "-i", "GAME.DSK", "-f", "720", "::"},
        QStringList{"mcopy", "-i", "GAME.DSK", "game.bas", "::GAME.BAS"},
        QStringList{"zip", "-q", "GAME.ZIP", "GAME.DSK"}, QStringList{"rm", "GAME.DSK"}}) {
    tool.start(args[0], args.mid(1));
    ASSERT_TRUE(tool.waitForFinished() && tool.exitCode() == 0) << tool.readAll().toStdString();
  }
  const TRun r =
      RunVelmox({"--headless", "--frames", "2", "--disk", tmp.filePath("GAME.ZIP"), "--run", "game"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(
      r.Out.startsWith("LOADING PKUNZIP...\nA: GAME.ZIP <720K double sided image>; AUTOEXEC.BAS starts "
                       "10 RUN\"GAME.BAS\"\nPlease wait - removing temporary dsk-files...\nframes=2 "))
      << r.Out.toStdString();
  tool.start("unzip", {"-p", "GAME.ZIP", "GAME.DSK"});
  ASSERT_TRUE(tool.waitForFinished());
  const QByteArray image = tool.readAllStandardOutput();
  TFat12Volume volume;
  ASSERT_TRUE(volume.Open({image.begin(), image.end()}, nullptr));
  EXPECT_TRUE(volume.Find("AUTOEXEC.BAS"));
}

// A binary runs once the BIOS is up, and a breakpoint given by label stops it at the label's
// address; the snapshot then holds the program's own byte there.
TEST(Headless, RunsABinaryAndStopsAtALabel) {
  QTemporaryDir tmp;
  ASSERT_TRUE(hello::Assemble(tmp));
  TSymbolTable labels;
  std::string error;
  ASSERT_TRUE(labels.Load(tmp.filePath("hello.lst").toStdString(), &error)) << error;
  const uint16_t done = *labels.Value("done");
  const QString shot = tmp.filePath("shot.png"), snap = tmp.filePath("stop.sna");
  TRun r = RunVelmox({"--headless", "--frames", "60", "--run", tmp.filePath("HELLO.BIN"), "--symbols",
                      tmp.filePath("hello.lst"), "--break", "done", "--screenshot", shot, "--save-snapshot",
                      snap});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QString at = QString("%1").arg(done, 4, 16, QChar('0')).toUpper();
  EXPECT_TRUE(r.Out.startsWith("breakpoint at " + at + " (done) in frame ")) << r.Out.toStdString();
  const QByteArray sna = testsupport::readFile(snap);
  ASSERT_GT(sna.size(), 512);
  EXPECT_EQ(uint8_t(sna[32 + 16]) | (uint8_t(sna[32 + 17]) << 8), done);  // PC
  EXPECT_EQ(sna.indexOf("\x6D\xFE"), -1) << "the breakpoint's opcode went into the snapshot";

  // By address it stops there too; without a breakpoint the program runs its frames and shows its
  // line where the BIOS's screen was.
  r = RunVelmox({"--headless", "--frames", "20", "--run", tmp.filePath("HELLO.BIN"), "--break",
                 QString::number(done, 16)});
  EXPECT_TRUE(r.Out.startsWith("breakpoint at " + at + " in frame ")) << r.Out.toStdString();
  r = RunVelmox({"--headless", "--frames", "20", "--run", tmp.filePath("HELLO.BIN"), "--screenshot", shot});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.startsWith(QString("frames=%1 ").arg(kBootFrames + 20))) << r.Out.toStdString();
  const QImage image(shot);
  EXPECT_GT(hello::Inked(image, 0, hello::kLineBottom), 0) << "the program's line";
  EXPECT_EQ(hello::Inked(image, hello::kLineBottom, image.height()), 0)
      << "the rest of the screen was cleared";
}
