#include "emulator/shell/Pacer.h"

#include <algorithm>
#include <cmath>

namespace velmox {

namespace {
// Real time of a chunk by speed choice: real time, x1.5, x2, /2, /10.
constexpr double kSpeedFactor[5] = {1.0, 1.0 / 1.5, 0.5, 2.0, 10.0};
}  // namespace

void TPacer::SetSpeedChoice(int choice) {
  FSpeed = std::clamp(choice, 0, 7);
  FAhead = 0;
  FLast = FClock.NowMicros();
}

void TPacer::SetWhoosh(bool on) {
  if (on == FWhoosh) return;
  FWhoosh = on;
  // Back under the limit: count from here rather than wait for the time raced ahead.
  if (!on) {
    FAhead = std::min(FAhead, 0.0);
    FLast = FClock.NowMicros();
  }
}

void TPacer::SkipFrames(int frames) {
  FSkipFrames = std::max(FSkipFrames, frames);
}

double TPacer::RealChunkMicros() const {
  return kChunkMicros * kSpeedFactor[std::min(FSpeed, 4)];
}

void TPacer::Start(uint64_t tstates) {
  FTStates = tstates;
  FAhead = 0;
  FLast = FClock.NowMicros();
}

// The 1 ms timer of the original, done on demand: elapsed real time takes chunks off the count.
void TPacer::Advance() {
  const int64_t now = FClock.NowMicros();
  FAhead -= double(now - FLast) / RealChunkMicros();
  FLast = now;
  FAhead = std::clamp(FAhead, -kMaxBehind, kMaxAhead);
}

void TPacer::FrameEnd(uint64_t tstates) {
  if (tstates > FTStates) {
    FAhead += double(tstates - FTStates) / double(kChunkTStates);
    FTStates = tstates;
  }
  if (FSkipFrames > 0 && --FSkipFrames == 0) {
    FAhead = std::min(FAhead, 0.0);
    FLast = FClock.NowMicros();
  }
  Advance();
}

double TPacer::ChunksAhead() {
  Advance();
  return FAhead;
}

bool TPacer::Behind() {
  return !Unpaced() && ChunksAhead() < 0;
}

int64_t TPacer::WaitMicros() {
  if (Unpaced()) {
    Advance();
    return 0;
  }
  if (SoundPaced()) {
    // The sound card's clock: keep a fixed fill ahead of its playback.
    Advance();
    const double excess = FQueued() - kSoundAhead;
    return excess > 0 ? int64_t(std::ceil(excess * kChunkMicros)) : 0;
  }
  const double excess = ChunksAhead() - kTimerAhead;
  return excess > 0 ? int64_t(std::ceil(excess * RealChunkMicros())) : 0;
}

}  // namespace velmox
