/*
 * Keeps the MSX key matrix in step with keys held on the host. In held mode, KeyDown presses the
 * key and KeyUp releases it. In pulsed mode, KeyDown starts a pulse and FrameEnd counts frames,
 * releasing after kPulseFrames and pressing again once NextPulse has passed and kReleaseFrames
 * have gone by. KeyUp lets a running pulse finish, and FrameEnd later drops it. FrameEnd must run
 * every frame while pulsed, or pulses never end.
 */
#include "emulator/shell/KeyRepeat.h"

#include <algorithm>

#include "emulator/machine/MSXMachine.h"

namespace velmox {

namespace {
// "Fast 16/1" ... "Slowest 256/16": delay and interval in 1/64 s.
constexpr int kRates[5][2] = {{16, 1}, {32, 2}, {64, 4}, {128, 8}, {256, 16}};
}  // namespace

int64_t TKeyRepeat::DelayMicros() const {
  // Choice 1 gives 32 × 15,625 = 500,000 µs. Choices outside 0 to 4, such as 5, give 0: no repeat,
  // one pulse a press.
  return FRate >= 0 && FRate < 5 ? kRates[FRate][0] * kUnitMicros : 0;
}

int64_t TKeyRepeat::IntervalMicros() const {
  return FRate >= 0 && FRate < 5 ? kRates[FRate][1] * kUnitMicros : 0;
}

TKeyRepeat::THeld* TKeyRepeat::Find(TMSXKey key) {
  for (THeld& k : FKeys)
    if (k.Key == key) return &k;
  return nullptr;
}

void TKeyRepeat::StartPulse(THeld& k, TMSXMachine& machine) {
  machine.PressKey(k.Key);
  k.InMatrix = true;
  k.Frames = 0;
}

void TKeyRepeat::SetPulsed(bool pulsed, TMSXMachine& machine, int64_t now) {
  // Switching to the mode already in force does nothing.
  if (pulsed == FPulsed) return;
  FPulsed = pulsed;
  for (THeld& k : FKeys) {
    if (!k.Down) continue;
    if (pulsed) {
      // Already seen as a press: the next one comes with the repeat.
      machine.ReleaseKey(k.Key);
      k.InMatrix = false;
      k.Frames = 0;
      // With interval 0 a key that is held gets no further pulse.
      k.NextPulse = IntervalMicros() ? now + IntervalMicros() : 0;
    } else if (!k.InMatrix) {
      machine.PressKey(k.Key);
      k.InMatrix = true;
    }
  }
  // Keys already let go whose pulse was still running.
  std::erase_if(FKeys, [&](THeld& k) {
    if (k.Down) return false;
    if (k.InMatrix) machine.ReleaseKey(k.Key);
    return true;
  });
}

void TKeyRepeat::KeyDown(TMSXKey key, TMSXMachine& machine, int64_t now) {
  THeld* k = Find(key);
  if (k && k->Down) return;  // the host's own repeat
  // A key may still be listed with Down false while its last pulse runs; that entry is reused.
  if (!k) {
    FKeys.push_back({key, true, false, 0, 0});
    k = &FKeys.back();
  }
  k->Down = true;
  // The first repeat is scheduled only in pulsed mode; in held mode the MSX repeats the key
  // itself.
  k->NextPulse = FPulsed && DelayMicros() ? now + DelayMicros() : 0;
  // Pressing again during a running pulse does not press the matrix a second time.
  if (!k->InMatrix) StartPulse(*k, machine);
}

void TKeyRepeat::KeyUp(TMSXKey key, TMSXMachine& machine) {
  THeld* k = Find(key);
  if (!k) {
    // A key that is not listed is released anyway.
    machine.ReleaseKey(key);
    return;
  }
  k->Down = false;
  // A pulse runs its frames out, so even a short tap reaches the MSX.
  if (FPulsed && k->InMatrix && k->Frames < kPulseFrames) return;
  if (k->InMatrix) machine.ReleaseKey(key);
  std::erase_if(FKeys, [key](const THeld& h) { return h.Key == key; });
}

void TKeyRepeat::FrameEnd(TMSXMachine& machine, int64_t now) {
  if (!FPulsed) return;
  for (THeld& k : FKeys) {
    ++k.Frames;
    if (k.InMatrix && k.Frames >= kPulseFrames) {
      machine.ReleaseKey(k.Key);
      k.InMatrix = false;
      k.Frames = 0;
    } else if (!k.InMatrix && k.Down && k.NextPulse && now >= k.NextPulse && k.Frames >= kReleaseFrames) {
      StartPulse(k, machine);
      // Taking now as the floor keeps a late repeat from leaving the schedule behind real time.
      k.NextPulse = std::max(k.NextPulse + IntervalMicros(), now);
    }
  }
  std::erase_if(FKeys, [](const THeld& k) { return !k.Down && !k.InMatrix; });
}

// Keys are released even in the middle of a pulse.
void TKeyRepeat::ReleaseAll(TMSXMachine& machine) {
  for (const THeld& k : FKeys)
    if (k.InMatrix) machine.ReleaseKey(k.Key);
  FKeys.clear();
}

}  // namespace velmox
