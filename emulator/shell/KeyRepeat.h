#pragma once
// Keys held on the host while the MSX runs without a speed limit. The MSX's own key repeat counts
// emulated frames, so at hundreds of frames a second of real time one held key would type a whole
// line; there each press reaches the matrix as a pulse of a few frames, repeated in real time at
// the "Key Repeat Rate" (delay and interval in 1/64 s; "Disabled in MHz-Disaster" gives one pulse
// a press). At the paced speeds keys are held as the user holds them and the MSX repeats them.
#include <cstdint>
#include <vector>

#include "emulator/machine/Keyboard.h"

namespace velmox {

class TMSXMachine;

class TKeyRepeat {
 public:
  static constexpr int kPulseFrames = 3;         // frames a pulse holds the key down
  static constexpr int kReleaseFrames = 3;       // frames at least between two pulses
  static constexpr int64_t kUnitMicros = 15625;  // 1/64 s

  // "Key Repeat Rate" choice 0-5.
  void SetRate(int choice) { FRate = choice; }
  // Delay before the first repeat and between repeats, in microseconds; 0 when there is none.
  int64_t DelayMicros() const;
  int64_t IntervalMicros() const;

  // Switches between held keys (paced) and pulses (no speed limit); held keys move over.
  void SetPulsed(bool pulsed, TMSXMachine& machine, int64_t now);
  bool Pulsed() const { return FPulsed; }

  void KeyDown(TMSXKey key, TMSXMachine& machine, int64_t now);
  void KeyUp(TMSXKey key, TMSXMachine& machine);
  // At each frame end: pulses end and repeat.
  void FrameEnd(TMSXMachine& machine, int64_t now);
  // Every key up (the window lost the keyboard, emulation stopped).
  void ReleaseAll(TMSXMachine& machine);
  bool Holding() const { return !FKeys.empty(); }

 private:
  struct THeld {
    TMSXKey Key;
    bool Down;          // still held on the host
    bool InMatrix;      // pressed in the MSX matrix now
    int Frames;         // frames since the matrix state last changed
    int64_t NextPulse;  // host time of the next repeat (0: none)
  };
  THeld* Find(TMSXKey key);
  void StartPulse(THeld& k, TMSXMachine& machine);

  int FRate = 1;
  bool FPulsed = false;
  std::vector<THeld> FKeys;
};

}  // namespace velmox
