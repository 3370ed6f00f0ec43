/*
 * Ties the machine, video chip, scanline loop, pacer, key repeat and sound output into one object
 * that the window drives. The constructor hooks the loop's frame and sound callbacks, the disk
 * controller and machine resets into the pacer and the keys. Start opens the sound and starts
 * pacing; Step then runs frames until the pacer asks for a wait; Stop closes the sound and saves
 * the RTC. ApplyOptions may run at any time and reopens the sound only while running. FSoundRate
 * is 0 exactly when no output is open, and the pacer's sound-queue callback is set only when it is
 * not 0.
 */
#include "emulator/shell/Emulator.h"

namespace velmox {

TEmulator::TEmulator(const IPaceClock& clock, IAudioOut* audio)
    : Loop(Machine, VDP), Pacer(clock), FClock(clock), FAudio(audio) {
  // After each frame the pacer gets the loop's T-state count; its Behind answer goes back to the
  // loop as the frame's pacing result.
  Loop.Pace = [this] {
    Pacer.FrameEnd(Loop.LineTStates());
    return Pacer.Behind();
  };
  // Key pulsing follows whether pacing is off, and key repeat is advanced once per frame with the
  // pacing clock's time; the frame number is not used.
  Loop.OnFrameEnd = [this](uint64_t) {
    Keys.SetPulsed(Pacer.Unpaced(), Machine, NowMicros());
    Keys.FrameEnd(Machine, NowMicros());
    // Above real speed the queue fills up: chunks it cannot take are not synthesised at all.
    if (SoundOpen())
      Machine.PSG.SetOutputMode(QueuedChunks() <= kMaxQueuedChunks - 6 ? Machine.Config().SoundMode
                                                                       : TSoundOutputMode::None);
  };
  Loop.OnSoundChunk = [this](const std::vector<uint8_t>& samples) {
    if (SoundOpen() && QueuedChunks() <= kMaxQueuedChunks - 1) FAudio->Queue(samples.data(), samples.size());
  };
  // Every disk controller command may let the next frames skip pacing (see DiskCommandIssued).
  Machine.FDC.OnCommand = [this] { DiskCommandIssued(); };
  // Booting passes at full speed when the boot delays are switched off.
  Machine.AddResetHandler([this] {
    // FBootFast is read at each reset, so a changed Boot Delays choice counts from the next reset;
    // MSX1 skips 60 frames, other families 120.
    if (FBootFast) Pacer.SkipFrames(Machine.Config().Family == TMSXFamily::MSX1 ? 60 : 120);
  });
}

// ROMs are reloaded only when a field they depend on changed, or when no main ROM is loaded yet
// (the first call). Options other than the machine config stay applied even when the reload fails;
// the caller reapplies its previous options then.
bool TEmulator::ApplyOptions(const TVelmoxOptions& options, const TMachineConfig& base, std::string* error) {
  const TMachineConfig old = Machine.Config();
  const TMachineConfig config = options.MachineConfig(base);
  const bool reload = config.Family != old.Family || config.Charset != old.Charset ||
                      config.KeyCountry != old.KeyCountry || config.RamSize != old.RamSize ||
                      config.ProgramFolder != old.ProgramFolder || Machine.Roms.Main.empty();
  FBootFast = options.Choice(TOptionId::BootDelays) == 1;
  FDiskFast = options.Choice(TOptionId::DiskDelays) == 1;
  Machine.SetConfig(config);
  VDP.SetMonitorType(TMonitorType(options.Choice(TOptionId::MonitorType)));
  VDP.SetRate50(options.Choice(TOptionId::InterruptRate) == 0);
  const int speed = options.Choice(TOptionId::EmulationSpeed);
  // Only a changed speed choice is passed on, to both the pacer and the loop's frame skip, so the
  // two always agree.
  if (speed != Pacer.SpeedChoice()) {
    Pacer.SetSpeedChoice(speed);
    Loop.FrameSkip.SetSpeedChoice(speed);
  }
  Keys.SetRate(options.Choice(TOptionId::KeyRepeatRate));
  // A new rate or mode takes effect at once: the output is opened again.
  if (FRunning && (SoundOpen() != (config.SoundMode != TSoundOutputMode::None) ||
                   config.SampleRateChoice != old.SampleRateChoice)) {
    CloseSound();
    OpenSound();
  } else if (SoundOpen()) {
    Machine.PSG.SetSampleRate(FSoundRate);
  } else if (FRunning) {
    Machine.PSG.SetOutputMode(TSoundOutputMode::None);
  }
  // SetConfig has already run, so a failed load must put the old config back.
  if (reload && !Machine.LoadSystemRoms(error)) {
    Machine.SetConfig(old);  // the ROMs that run stay, and so does the machine they run in
    return false;
  }
  return true;
}

void TEmulator::Reset() {
  Machine.ResetMachine();
}

void TEmulator::Start() {
  if (FRunning) return;
  FRunning = true;
  // Cleared on both start and stop, so a stop request left from an earlier run does not end the
  // first Step.
  Machine.CPU.StopRequest = 0;
  Pacer.Start(Loop.LineTStates());
  OpenSound();
}

void TEmulator::Stop() {
  if (!FRunning) return;
  FRunning = false;
  Machine.CPU.StopRequest = 0;
  // Keys held when emulation stops are released, so none stays pressed into the next run.
  ReleaseKeys();
  SetWhoosh(false);
  CloseSound();
  std::string error;
  // FRTCError is emptied on success, so it only ever reports the latest stop.
  FRTCError = Machine.SaveRTCIfDirty(&error) ? std::string() : error;
}

// One frame runs per pass. The budget is checked only after a frame, so at least one frame runs
// when no wait is due: with a 5000 µs budget and 3000 µs frames, two frames run and 0 is returned.
int64_t TEmulator::Step(int64_t budgetMicros) {
  if (!FRunning) return -1;
  const int64_t start = NowMicros();
  for (;;) {
    const int64_t wait = Pacer.WaitMicros();
    if (wait > 0) return wait;
    // Stop runs before -1 is returned, so the sound is already closed and the RTC saved when the
    // caller sees the stop.
    if (Loop.Run(1) == TScanlineLoop::TExit::StopRequest) {
      Stop();
      return -1;
    }
    if (NowMicros() - start >= budgetMicros) return 0;
  }
}

void TEmulator::KeyDown(TMSXKey key) {
  Keys.KeyDown(key, Machine, NowMicros());
}

void TEmulator::KeyUp(TMSXKey key) {
  Keys.KeyUp(key, Machine);
}

void TEmulator::ReleaseKeys() {
  Keys.ReleaseAll(Machine);
  Machine.Keyboard.ReleaseAll();
}

void TEmulator::SetWhoosh(bool on) {
  Pacer.SetWhoosh(on);
}

void TEmulator::DiskCommandIssued() {
  // Unpaced frames after a disk command: 10 on MSX1, 20 on other families.
  if (FDiskFast) Pacer.SkipFrames(Machine.Config().Family == TMSXFamily::MSX1 ? 10 : 20);
}

// True once for each change of the VDP's rendered count, however many frames were drawn since the
// last call.
bool TEmulator::TakeNewFrame() {
  const uint64_t drawn = VDP.FramesRendered();
  if (drawn == FTakenFrames) return false;
  FTakenFrames = drawn;
  return true;
}

// Queued samples divided by the samples in one chunk (rate × kChunkMicros / 10^6), so the result
// can be fractional. The output-mode and queue checks in the constructor compare it with
// kMaxQueuedChunks: synthesis pauses above 94 chunks and queueing stops above 99.
double TEmulator::QueuedChunks() const {
  if (!SoundOpen() || !FSoundRate) return 0;
  return double(FAudio->QueuedSamples()) / (double(FSoundRate) * TPacer::kChunkMicros / 1e6);
}

void TEmulator::OpenSound() {
  // Cleared first so a refused open leaves the machine paced by the clock with no sound queue.
  FSoundRate = 0;
  Pacer.SetSoundQueue({});
  if (FAudio && Machine.Config().SoundMode != TSoundOutputMode::None)
    FSoundRate = FAudio->Open(TPSG::RateOfChoice(Machine.Config().SampleRateChoice));
  // Without an output nothing is synthesised (the registers stay current) and the clock paces.
  Machine.PSG.SetOutputMode(FSoundRate ? Machine.Config().SoundMode : TSoundOutputMode::None);
  if (!FSoundRate) return;
  Machine.PSG.SetSampleRate(FSoundRate);
  // Only an open output gives the pacer a queue to pace by.
  Pacer.SetSoundQueue([this] { return QueuedChunks(); });
}

// The rate is cleared and the queue callback removed even when no output was open, so SoundRate
// reads 0 afterwards.
void TEmulator::CloseSound() {
  if (FAudio && FAudio->IsOpen()) FAudio->Close();
  FSoundRate = 0;
  Pacer.SetSoundQueue({});
}

}  // namespace velmox
