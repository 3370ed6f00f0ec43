// Real-time pacing with a fake clock and a fake sound card, key repeat without a speed limit, the
// emulation hotkeys and the performance caption.
#include <gtest/gtest.h>

#include <Qt>
#include <algorithm>

#include "emulator/shell/Emulator.h"
#include "emulator/shell/Hotkeys.h"

using namespace velmox;

namespace {

struct TFakeClock : IPaceClock {
  int64_t Now = 0;
  int64_t NowMicros() const override { return Now; }
};

// A sound card that plays its queue at rate * Drift samples a second of the fake clock.
struct TFakeAudio : IAudioOut {
  explicit TFakeAudio(const TFakeClock& clock, uint32_t accepts = 44100) : Clock(clock), Accepts(accepts) {}
  uint32_t Open(uint32_t rate) override {
    if (!Accepts) return 0;
    Rate = std::min(rate, Accepts);
    Played = double(Clock.Now);
    Open_ = true;
    return Rate;
  }
  void Close() override {
    Open_ = false;
    Queued = 0;
  }
  bool IsOpen() const override { return Open_; }
  void Queue(const uint8_t*, size_t count) override {
    Play();
    Queued += double(count);
    Max = std::max(Max, Queued);
  }
  size_t QueuedSamples() const override {
    const_cast<TFakeAudio*>(this)->Play();
    return size_t(Queued);
  }
  void Play() {
    const double played = (double(Clock.Now) - Played) * Rate * Drift / 1e6;
    Played = double(Clock.Now);
    if (played > Queued && Clock.Now > 1000000) ++Underruns;
    Queued = std::max(0.0, Queued - played);
  }
  const TFakeClock& Clock;
  uint32_t Accepts;
  uint32_t Rate = 0;
  double Drift = 1.0;
  bool Open_ = false;
  double Queued = 0, Played = 0, Max = 0;
  int Underruns = 0;
};

constexpr double kCpuClock = 3579545.0;
constexpr uint64_t kFrameTStates = 59736;  // 262 lines of 228 T-states

// Emulated seconds over real seconds when a frame costs frameCost microseconds of host time.
double PacedRatio(int choice, int64_t frameCost = 200) {
  TFakeClock clock;
  TPacer pacer(clock);
  pacer.SetSpeedChoice(choice);
  pacer.Start(0);
  uint64_t tstates = 0;
  while (clock.Now < 20000000) {
    if (const int64_t wait = pacer.WaitMicros()) {
      clock.Now += wait;
      continue;
    }
    tstates += kFrameTStates;
    clock.Now += frameCost;
    pacer.FrameEnd(tstates);
  }
  return (double(tstates) / kCpuClock) / (double(clock.Now) / 1e6);
}

// Runs the emulator for a second to settle, then for seconds of fake time, and returns the ratio
// of emulated to real time over those. Each frame costs 150 us of host time.
double RunEmulator(TEmulator& emu, TFakeClock& clock, double seconds) {
  emu.Start();
  int64_t start = clock.Now;
  uint64_t tstates = emu.EmulatedTStates();
  for (const int64_t settle = clock.Now + 1000000; clock.Now < settle + int64_t(seconds * 1e6);) {
    if (clock.Now < settle) {
      start = clock.Now;
      tstates = emu.EmulatedTStates();
    }
    const int64_t wait = emu.Step(0);
    EXPECT_GE(wait, 0);
    clock.Now += wait > 0 ? wait : 150;
  }
  return (double(emu.EmulatedTStates() - tstates) / kCpuClock) / (double(clock.Now - start) / 1e6);
}

}  // namespace

TEST(Pacer, SpeedChoicesGiveTheirRatioOfEmulatedToRealTime) {
  const double expected[] = {1.0, 1.5, 2.0, 0.5, 0.1};
  for (int choice = 0; choice < 5; ++choice)
    EXPECT_NEAR(PacedRatio(choice), expected[choice], 0.01) << choice;
  // The unlimited choices never wait: only the host's cost of a frame limits them.
  for (int choice = 5; choice < 8; ++choice)
    EXPECT_NEAR(PacedRatio(choice), (kFrameTStates / kCpuClock) / 200e-6, 1) << choice;
  // A host too slow for real time runs as fast as it can and is behind.
  EXPECT_NEAR(PacedRatio(0, 40000), (kFrameTStates / kCpuClock) / 40e-3, 0.01);
}

TEST(Pacer, WhooshAndSkippedFramesDoNotWait) {
  TFakeClock clock;
  TPacer pacer(clock);
  pacer.Start(0);
  pacer.FrameEnd(200 * TPacer::kChunkTStates);  // far ahead
  EXPECT_GT(pacer.WaitMicros(), 0);
  pacer.SetWhoosh(true);
  EXPECT_EQ(pacer.WaitMicros(), 0);
  pacer.SetWhoosh(false);  // released: counts on from here, no wait for the time raced ahead
  EXPECT_EQ(pacer.WaitMicros(), 0);
  pacer.FrameEnd(400 * TPacer::kChunkTStates);
  EXPECT_GT(pacer.WaitMicros(), 0);
  pacer.SkipFrames(2);
  EXPECT_EQ(pacer.WaitMicros(), 0);
  pacer.FrameEnd(500 * TPacer::kChunkTStates);
  EXPECT_EQ(pacer.WaitMicros(), 0);
  pacer.FrameEnd(600 * TPacer::kChunkTStates);  // the second skipped frame ends
  EXPECT_EQ(pacer.FramesToSkip(), 0);
}

TEST(Emulator, TheSoundQueuePacesRealTimeEmulation) {
  // The card plays 1% fast: emulation follows the card, not the clock, and keeps its queue filled
  // without ever running dry or past 100 chunks.
  TFakeClock clock;
  TFakeAudio audio(clock);
  audio.Drift = 1.01;
  TEmulator emu(clock, &audio);
  TVelmoxOptions options;
  options.SetChoice(TOptionId::BootDelays, 0);
  ASSERT_TRUE(emu.ApplyOptions(options, TMachineConfig{}, nullptr));
  EXPECT_NEAR(RunEmulator(emu, clock, 20), 1.01, 0.003);
  EXPECT_TRUE(emu.SoundOpen());
  EXPECT_EQ(audio.Underruns, 0);
  const double chunk = 44100 * TPacer::kChunkMicros / 1e6;
  EXPECT_LE(audio.Max / chunk, TPacer::kSoundAhead + 8);
  emu.Stop();
  EXPECT_FALSE(audio.IsOpen());

  // Sound "None" and a card that refuses: the clock paces.
  for (bool none : {true, false}) {
    TFakeAudio refusing(clock, none ? 44100 : 0);
    refusing.Drift = 1.01;
    TEmulator other(clock, &refusing);
    options.SetChoice(TOptionId::SoundOutputMode, none ? 0 : 2);
    ASSERT_TRUE(other.ApplyOptions(options, TMachineConfig{}, nullptr));
    EXPECT_NEAR(RunEmulator(other, clock, 10), 1.0, 0.003);
    EXPECT_FALSE(other.SoundOpen());
  }
}

TEST(Emulator, UnlimitedSpeedDropsSoundBeyondAHundredChunks) {
  TFakeClock clock;
  TFakeAudio audio(clock);
  TEmulator emu(clock, &audio);
  TVelmoxOptions options;
  options.SetChoice(TOptionId::EmulationSpeed, 5);
  ASSERT_TRUE(emu.ApplyOptions(options, TMachineConfig{}, nullptr));
  EXPECT_GT(RunEmulator(emu, clock, 2), 50);
  const double chunk = 44100 * TPacer::kChunkMicros / 1e6;
  EXPECT_LE(audio.Max / chunk, TEmulator::kMaxQueuedChunks + 0.1);
}

TEST(Emulator, BootDelaysLetTheFirstFramesPassUnpaced) {
  TFakeClock clock;
  TEmulator emu(clock, nullptr);
  TVelmoxOptions options;
  ASSERT_TRUE(emu.ApplyOptions(options, TMachineConfig{}, nullptr));  // "Fast/None"
  emu.Reset();
  EXPECT_EQ(emu.Pacer.FramesToSkip(), 120);
  options.SetChoice(TOptionId::BootDelays, 0);
  ASSERT_TRUE(emu.ApplyOptions(options, TMachineConfig{}, nullptr));
  emu.Pacer.SetSpeedChoice(0);
  emu.Reset();
  EXPECT_EQ(emu.Pacer.FramesToSkip(), 120);  // the earlier reset's frames still pending
  RunEmulator(emu, clock, 3);
  emu.Reset();
  EXPECT_EQ(emu.Pacer.FramesToSkip(), 0);
}

TEST(KeyRepeat, PulsesWithoutASpeedLimitHeldKeysOtherwise) {
  TMSXMachine machine;
  const auto down = [&] { return !(machine.Keyboard.Row(2) & 0x40); };  // A
  // Held at the paced speeds, as long as the host holds it.
  TKeyRepeat keys;
  keys.KeyDown(TMSXKey::A, machine, 0);
  for (int f = 0; f < 100; ++f) keys.FrameEnd(machine, f * 1000);
  EXPECT_TRUE(down());
  keys.KeyUp(TMSXKey::A, machine);
  EXPECT_FALSE(down());

  // Without a limit: a pulse of three frames, then repeats at "Normal 32/2": after 0.5 s, then
  // every 1/32 s.
  struct TCase {
    int Rate;
    int Presses;  // in one second of holding, a frame every millisecond
  };
  for (const TCase c : {TCase{1, 1 + 17}, TCase{5, 1}, TCase{4, 1}}) {
    TKeyRepeat pulsed;
    pulsed.SetRate(c.Rate);
    pulsed.SetPulsed(true, machine, 0);
    pulsed.KeyDown(TMSXKey::A, machine, 0);
    int presses = 1;
    bool was = down();
    for (int64_t t = 1000; t <= 1000000; t += 1000) {
      pulsed.FrameEnd(machine, t);
      if (down() && !was) ++presses;
      was = down();
    }
    EXPECT_EQ(presses, c.Presses) << c.Rate;
    pulsed.KeyUp(TMSXKey::A, machine);
    pulsed.FrameEnd(machine, 1001000);
    pulsed.FrameEnd(machine, 1002000);
    pulsed.FrameEnd(machine, 1003000);
    EXPECT_FALSE(down());
  }

  // A tap shorter than a frame still reaches the MSX for the pulse's frames.
  TKeyRepeat tap;
  tap.SetPulsed(true, machine, 0);
  tap.KeyDown(TMSXKey::A, machine, 0);
  tap.KeyUp(TMSXKey::A, machine);
  EXPECT_TRUE(down());
  for (int f = 1; f <= TKeyRepeat::kPulseFrames; ++f) tap.FrameEnd(machine, f);
  EXPECT_FALSE(down());
  EXPECT_FALSE(tap.Holding());
}

TEST(Hotkeys, TakenBeforeTheKeyboardByTheSetupChoices) {
  struct TCase {
    int Key;
    bool Keypad, Alt, Ctrl;
    int Hotkeys, KeypadHotkeys;  // "Emulation Hotkeys", "Numeric Keypad Hotkeys"
    THotkey Expected;
  };
  const TCase cases[] = {
      {Qt::Key_F11, false, false, false, 0, 0, THotkey::Setup},
      {Qt::Key_F12, false, false, false, 0, 0, THotkey::FilesList},
      {Qt::Key_Minus, true, false, false, 2, 1, THotkey::Pause},
      {Qt::Key_Plus, true, false, false, 2, 1, THotkey::Whoosh},
      {Qt::Key_Asterisk, true, false, false, 2, 1, THotkey::ResetRun},
      {Qt::Key_Plus, true, false, false, 2, 0, THotkey::None},    // to the MSX keypad
      {Qt::Key_Minus, false, false, false, 2, 1, THotkey::None},  // the main keyboard's minus
      {Qt::Key_Escape, false, false, false, 1, 1, THotkey::Debug},
      {Qt::Key_Escape, false, false, false, 3, 1, THotkey::Debug},
      {Qt::Key_Escape, false, false, false, 2, 1, THotkey::None},
      {Qt::Key_X, false, true, false, 2, 1, THotkey::Exit},
      {Qt::Key_X, false, true, false, 3, 1, THotkey::Exit},
      {Qt::Key_X, false, true, false, 1, 1, THotkey::None},
      {Qt::Key_X, false, false, false, 3, 1, THotkey::None},
      {Qt::Key_Pause, false, false, true, 0, 0, THotkey::Debug},
      {Qt::Key_Cancel, false, false, true, 0, 0, THotkey::Debug},
      {Qt::Key_A, false, false, false, 3, 1, THotkey::None},
  };
  for (const TCase& c : cases) {
    TVelmoxOptions options;
    options.SetChoice(TOptionId::EmulationHotkeys, c.Hotkeys);
    options.SetChoice(TOptionId::KeypadHotkeys, c.KeypadHotkeys);
    EXPECT_EQ(EmulationHotkey(c.Key, c.Keypad, c.Alt, c.Ctrl, options), c.Expected) << c.Key;
  }
}

TEST(Hotkeys, PerformanceCaption) {
  TPerformanceMeter meter;
  meter.Start(0, 0, 0, 0);
  EXPECT_FALSE(meter.Sample(500000, 1000, 10, 10));
  // 2 seconds of emulated time and 120 frames (60 drawn) in one second of real time.
  ASSERT_TRUE(meter.Sample(1000000, 2 * 3579545, 120, 60));
  EXPECT_EQ(EmulationCaption(false, 3, &meter), "Velmox [paused]");
  EXPECT_EQ(EmulationCaption(true, 0, &meter), "Velmox [active]");
  EXPECT_EQ(EmulationCaption(true, 1, &meter), "Velmox 200%");
  EXPECT_EQ(EmulationCaption(true, 2, &meter), "Velmox 200%");
  EXPECT_EQ(EmulationCaption(true, 3, &meter), "Velmox 200% 120/60");
  ASSERT_TRUE(meter.Sample(2000000, 3 * 3579545, 180, 120));
  EXPECT_EQ(EmulationCaption(true, 1, &meter), "Velmox [active]");  // only when not 100%
  EXPECT_EQ(EmulationCaption(true, 3, &meter), "Velmox 100% 60/60");
}

TEST(Emulator, DiskCommandsLetTheNextFramesPassUnpacedWithFastDiskDelays) {
  struct TCase {
    int DiskDelays;
    int Family;
    int Frames;
  };
  for (const TCase c : {TCase{1, 2, 20}, TCase{1, 0, 10}, TCase{0, 2, 0}}) {
    TFakeClock clock;
    TEmulator emu(clock, nullptr);
    TVelmoxOptions options;
    options.SetChoice(TOptionId::BootDelays, 0);
    options.SetChoice(TOptionId::DiskDelays, c.DiskDelays);
    options.SetChoice(TOptionId::MSXFamily, c.Family);
    ASSERT_TRUE(emu.ApplyOptions(options, TMachineConfig{}, nullptr));
    emu.Reset();
    ASSERT_EQ(emu.Pacer.FramesToSkip(), 0);
    const TOutPortHandler& port = emu.Machine.Out.Handler[0xD0];
    port.Fn(port.Ctx, 0xD0, 0x00);  // restore
    EXPECT_EQ(emu.Pacer.FramesToSkip(), c.Frames) << c.DiskDelays << " " << c.Family;
  }
}
