#pragma once
// Real-time pacing. Emulated time is counted in chunks of 52 scanlines (the sound chunk); real
// time takes chunks off again at the chosen speed. With the paced speed choices (0-4) emulation
// waits while more than 60 chunks are ahead; at real-time speed with sound the fill level of the
// sound queue paces instead, so the picture follows the sound card's clock. The unlimited choices
// (5-7), the keypad "whoosh" and the frames a disk or a reset lets pass never wait.
#include <chrono>
#include <cstdint>
#include <functional>

namespace velmox {

// Steady host time in microseconds (replaceable by tests).
class IPaceClock {
 public:
  virtual ~IPaceClock() = default;
  virtual int64_t NowMicros() const = 0;
};

// The host's steady clock.
class TSteadyClock : public IPaceClock {
 public:
  int64_t NowMicros() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

class TPacer {
 public:
  static constexpr uint64_t kChunkTStates = 52 * 228;
  static constexpr double kChunkMicros = kChunkTStates * 1e6 / 3579545.0;  // 3.312 ms
  static constexpr double kTimerAhead = 60;  // chunks ahead before the timer pacing waits
  static constexpr double kMaxAhead = 100;   // never counted further ahead
  static constexpr double kMaxBehind = 30;   // after a stall, catch up at most this much
  static constexpr double kSoundAhead = 30;  // chunks queued for the sound card (about 0.1 s)

  explicit TPacer(const IPaceClock& clock) : FClock(clock) {}

  // "Emulation Speed, Frameskip" 0-7. Restarts the count.
  void SetSpeedChoice(int choice);
  int SpeedChoice() const { return FSpeed; }
  // Chunks waiting in the sound queue; empty (or no sound) for timer pacing.
  void SetSoundQueue(std::function<double()> queuedChunks) { FQueued = std::move(queuedChunks); }
  bool SoundPaced() const { return FQueued && FSpeed == 0 && !Unpaced(); }
  // Keypad "+": no speed limit while held.
  void SetWhoosh(bool on);
  bool Whoosh() const { return FWhoosh; }
  // The next frames run without pacing (disk and boot delays switched to "Fast/None").
  void SkipFrames(int frames);
  int FramesToSkip() const { return FSkipFrames; }

  // Emulation (re)starts at this emulated T-state count.
  void Start(uint64_t tstates);
  // At each frame end, with the emulated T-states so far.
  void FrameEnd(uint64_t tstates);
  // Microseconds to wait before emulating on; 0: go on now.
  int64_t WaitMicros();
  // Emulation is later than real time (the paced frame skipping draws fewer frames then).
  bool Behind();
  // Chunks emulated ahead of real time (negative: behind).
  double ChunksAhead();
  // Real time of one chunk at the chosen speed.
  double RealChunkMicros() const;
  // Whether the emulation currently runs without a speed limit.
  bool Unpaced() const { return FSpeed >= 5 || FWhoosh || FSkipFrames > 0; }

 private:
  void Advance();

  const IPaceClock& FClock;
  std::function<double()> FQueued;
  int FSpeed = 0;
  bool FWhoosh = false;
  int FSkipFrames = 0;
  uint64_t FTStates = 0;  // emulated T-states not yet turned into chunks
  double FAhead = 0;      // chunks ahead at FLast
  int64_t FLast = 0;      // host time of the last update
};

}  // namespace velmox
