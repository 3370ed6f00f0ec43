/*
 * Maps the first two SDL devices to the two MSX sticks, opening each as a game controller when SDL
 * knows its layout and as a plain joystick otherwise. Nothing is initialised until the first
 * ReadStick. Scan closes detached devices and fills free slots, and runs again at most every two
 * seconds from reads of stick 0. Each read turns axes past the dead zone, pads and hats into four
 * directions and two buttons.
 */
#include "emulator/shell/SDLJoysticks.h"

namespace velmox {

namespace {
// Axis readings within ±12000, about a third of full deflection, count as centred.
constexpr int kDeadZone = 12000;  // of 32767
constexpr uint32_t kScanMillis = 2000;
}  // namespace

TSDLJoysticks::~TSDLJoysticks() {
  for (auto* c : FControllers)
    if (c) SDL_GameControllerClose(c);
  for (auto* s : FSticks)
    if (s) SDL_JoystickClose(s);
  if (FReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
}

void TSDLJoysticks::Scan() {
  FLastScan = SDL_GetTicks();
  for (int i = 0; i < 2; ++i) {
    // Detached devices are closed first, so their slot can take a device in the same pass.
    if (FControllers[i] && !SDL_GameControllerGetAttached(FControllers[i])) {
      SDL_GameControllerClose(FControllers[i]);
      FControllers[i] = nullptr;
    }
    if (FSticks[i] && !SDL_JoystickGetAttached(FSticks[i])) {
      SDL_JoystickClose(FSticks[i]);
      FSticks[i] = nullptr;
    }
  }
  // Device i of the host becomes stick i of the MSX.
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < 2 && i < count; ++i) {
    // A slot that still holds an open device is left as it is.
    if (FControllers[i] || FSticks[i]) continue;
    if (SDL_IsGameController(i))
      FControllers[i] = SDL_GameControllerOpen(i);
    else
      FSticks[i] = SDL_JoystickOpen(i);
  }
}

bool TSDLJoysticks::ReadStick(int index, TStickState& s) {
  // SDL is started on the first read, not at construction. FTried makes a failed start final, so
  // later reads just return false.
  if (!FTried) {
    FTried = true;
    FReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0;
    if (FReady) {
      // Read by polling: no events pile up in a queue nobody empties.
      SDL_JoystickEventState(SDL_IGNORE);
      SDL_GameControllerEventState(SDL_IGNORE);
      Scan();
    }
  }
  if (!FReady || index < 0 || index > 1) return false;
  // Only a read of stick 0 updates SDL's device state and checks the rescan time, so polling both
  // sticks does this once.
  if (index == 0) {
    SDL_GameControllerUpdate();  // also updates plain joysticks and finds new devices
    // Unsigned subtraction keeps the interval right when the tick counter wraps.
    if (SDL_GetTicks() - FLastScan > kScanMillis) Scan();
  }
  // Cleared here, so a slot with no device returns false with every direction and button off.
  s = TStickState{};
  if (SDL_GameController* c = FControllers[index]) {
    const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    s.Left = x < -kDeadZone || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    s.Right = x > kDeadZone || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    s.Up = y < -kDeadZone || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
    s.Down = y > kDeadZone || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    s.ButtonA = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A);
    s.ButtonB = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B);
    return true;
  }
  if (SDL_Joystick* j = FSticks[index]) {
    // A plain joystick uses its first two axes, first hat and buttons 0 and 1. Missing axes or a
    // missing hat read as centred.
    const int x = SDL_JoystickNumAxes(j) > 0 ? SDL_JoystickGetAxis(j, 0) : 0;
    const int y = SDL_JoystickNumAxes(j) > 1 ? SDL_JoystickGetAxis(j, 1) : 0;
    const Uint8 hat = SDL_JoystickNumHats(j) > 0 ? SDL_JoystickGetHat(j, 0) : SDL_HAT_CENTERED;
    s.Left = x < -kDeadZone || (hat & SDL_HAT_LEFT);
    s.Right = x > kDeadZone || (hat & SDL_HAT_RIGHT);
    s.Up = y < -kDeadZone || (hat & SDL_HAT_UP);
    s.Down = y > kDeadZone || (hat & SDL_HAT_DOWN);
    s.ButtonA = SDL_JoystickGetButton(j, 0);
    s.ButtonB = SDL_JoystickGetButton(j, 1);
    return true;
  }
  return false;
}

}  // namespace velmox
