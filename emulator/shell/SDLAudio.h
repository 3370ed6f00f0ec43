#pragma once
// The sound output through SDL2's queued audio: 8-bit mono at the chosen rate, halved at most twice
// when the device refuses it. SDL's dummy driver (and a machine without a device) count as no
// device: emulation then paces by the clock, and the reason is told once.
#include <SDL.h>

#include <string>

#include "emulator/shell/Emulator.h"

namespace velmox {

class TSDLAudioOut : public IAudioOut {
 public:
  TSDLAudioOut() = default;
  ~TSDLAudioOut() override;
  TSDLAudioOut(const TSDLAudioOut&) = delete;
  TSDLAudioOut& operator=(const TSDLAudioOut&) = delete;

  uint32_t Open(uint32_t rate) override;
  void Close() override;
  bool IsOpen() const override { return FDevice != 0; }
  void Queue(const uint8_t* samples, size_t count) override;
  size_t QueuedSamples() const override;

  // Why there is no sound, the first time it was found (empty while there is).
  const std::string& Problem() const { return FProblem; }
  // True once after a new problem, so it is told only once.
  bool TakeNewProblem();

 private:
  bool FInitialised = false;
  bool FNoDevice = false;
  SDL_AudioDeviceID FDevice = 0;
  std::string FProblem;
  bool FProblemNew = false;
};

}  // namespace velmox
