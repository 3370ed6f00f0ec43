/*
 * Builds each joystick port's register 14 value from two active-low sources. The first is key
 * bits, changed by bound keys in Emulated mode. The second is stick bits, refreshed by Poll from a
 * TJoystickSource in the two stick modes. PortValue ANDs the two sources, so either can pull a
 * line low, and adds bits 6-7 from OtherInputs. Configure replaces modes and bindings and then
 * resets all lines to released.
 */
#include "emulator/machine/Joystick.h"

namespace velmox {

void TJoysticks::Configure(TJoystickMode modeA, TJoystickMode modeB, const TJoystickKeys& keysA,
                           const TJoystickKeys& keysB) {
  FMode = {modeA, modeB};
  FKeys = {keysA, keysB};
  Reset();
}

void TJoysticks::Reset() {
  FKeyBits = {0x3F, 0x3F};
  FStickBits = {0x3F, 0x3F};
  // After a reset, a button-enabled stick needs a fresh button press.
  FEnabled = {false, false};
}

uint8_t TJoysticks::Bits(const TStickState& s) {
  uint8_t v = 0x3F;
  if (s.Up) v &= ~0x01;
  if (s.Down) v &= ~0x02;
  if (s.Left) v &= ~0x04;
  if (s.Right) v &= ~0x08;
  if (s.ButtonA) v &= ~0x10;
  if (s.ButtonB) v &= ~0x20;
  return v;
}

bool TJoysticks::Key(TMSXKey key, bool down) {
  bool taken = false;
  // A key bound in both ports, or to several lines of one port, changes every match.
  for (int port = 0; port < 2; ++port) {
    if (FMode[port] != TJoystickMode::Emulated) continue;
    for (int i = 0; i < 6; ++i)
      if (FKeys[port][i] == key && key != TMSXKey::None) {
        if (down)
          FKeyBits[port] &= uint8_t(~(1u << i));
        else
          FKeyBits[port] |= uint8_t(1u << i);
        taken = true;
      }
  }
  return taken;
}

bool TJoysticks::PressKey(TMSXKey key) {
  return Key(key, true);
}
bool TJoysticks::ReleaseKey(TMSXKey key) {
  return Key(key, false);
}

void TJoysticks::Poll() {
  for (int port = 0; port < 2; ++port) {
    // Cleared on each poll, so a port in another mode or with an absent stick reads released.
    FStickBits[port] = 0x3F;
    const TJoystickMode mode = FMode[port];
    if (mode != TJoystickMode::StickSlowsDown && mode != TJoystickMode::StickEnabledByButton) continue;
    TStickState s;
    if (!FSource || !FSource->ReadStick(port, s)) continue;  // absent: all lines released
    if (mode == TJoystickMode::StickEnabledByButton && !FEnabled[port]) {
      // The stick stays out of the game until one of its buttons is pressed.
      if (!s.ButtonA && !s.ButtonB) continue;
      FEnabled[port] = true;
    }
    FStickBits[port] = Bits(s);
  }
}

uint8_t TJoysticks::PortValue(int port) const {
  port &= 1;
  // Up held by a key (3Eh) and Left on the stick (3Bh) give 3Ah; with OtherInputs C0h the value is
  // FAh.
  return uint8_t((OtherInputs & 0xC0) | (FStickBits[port] & FKeyBits[port] & 0x3F));
}

}  // namespace velmox
