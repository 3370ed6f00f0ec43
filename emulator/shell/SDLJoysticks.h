#pragma once
// Real joysticks and game controllers through SDL2 for "Joystick A/B": the first two devices found,
// read when the machine polls its sticks; devices plugged in later are found on the next scan.
#include <SDL.h>

#include <array>
#include <cstdint>

#include "emulator/machine/Joystick.h"

namespace velmox {

class TSDLJoysticks : public TJoystickSource {
 public:
  TSDLJoysticks() = default;
  ~TSDLJoysticks() override;
  TSDLJoysticks(const TSDLJoysticks&) = delete;
  TSDLJoysticks& operator=(const TSDLJoysticks&) = delete;

  bool ReadStick(int index, TStickState& state) override;

 private:
  void Scan();

  bool FTried = false;
  bool FReady = false;
  uint32_t FLastScan = 0;
  std::array<SDL_GameController*, 2> FControllers{};
  std::array<SDL_Joystick*, 2> FSticks{};
};

}  // namespace velmox
