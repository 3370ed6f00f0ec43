#pragma once
// Host keys as the window system's key events name them (Qt key codes plus a flag for the numeric
// keypad), turned into MSX keys for a keyboard country.
#include <unordered_map>

#include "emulator/machine/Keyboard.h"
#include "emulator/machine/MachineConfig.h"

namespace velmox {

class THostKeyMap {
 public:
  // country: a resolved country (see ResolveCountry); MSX uses the US key positions.
  explicit THostKeyMap(TKeyCountry country = TKeyCountry::US) { SetCountry(country); }
  void SetCountry(TKeyCountry country);

  // The MSX key a host key lands on; None for keys without one (Page Up, F11, ...).
  TMSXKey Map(int key, bool keypad) const;

 private:
  std::unordered_map<int, TMSXKey> FCharKeys;
};

// The country of the host keyboard, from the locale; US when it has no table of its own.
TKeyCountry HostKeyCountry();

}  // namespace velmox
