#pragma once
// The two joystick ports as PSG register 14 reads them: bit 0 up, 1 down, 2 left, 3 right,
// 4 trigger A, 5 trigger B (active low), bits 6-7 from the other inputs. Each port is off, driven
// by keys, or read from a real stick through a TJoystickSource (the shell fills one in).
#include <array>
#include <cstdint>

#include "emulator/machine/MachineConfig.h"

namespace velmox {

struct TStickState {
  bool Up = false, Down = false, Left = false, Right = false, ButtonA = false, ButtonB = false;
};

// Reads real sticks; index 0 is stick A, 1 stick B. Returns false when the stick is absent or its
// read fails (the port then shows all lines released).
class TJoystickSource {
 public:
  virtual ~TJoystickSource() = default;
  virtual bool ReadStick(int index, TStickState& state) = 0;
};

class TJoysticks {
 public:
  void Configure(TJoystickMode modeA, TJoystickMode modeB, const TJoystickKeys& keysA,
                 const TJoystickKeys& keysB);
  void SetSource(TJoystickSource* source) { FSource = source; }
  void Reset();

  // Emulated sticks: a key bound to a port in Emulated mode moves that stick and is taken from the
  // keyboard (returns true). Other keys return false.
  bool PressKey(TMSXKey key);
  bool ReleaseKey(TMSXKey key);

  // Reads the real sticks (the shell calls it every second frame).
  void Poll();
  // Register 14 for port 0 (A) or 1 (B).
  uint8_t PortValue(int port) const;
  // Bits 6-7 of register 14: the keyboard layout and the cassette input lines (high: idle).
  uint8_t OtherInputs = 0xC0;

 private:
  static uint8_t Bits(const TStickState& s);
  bool Key(TMSXKey key, bool down);

  std::array<TJoystickMode, 2> FMode{TJoystickMode::StickSlowsDown, TJoystickMode::StickSlowsDown};
  std::array<TJoystickKeys, 2> FKeys{};
  std::array<uint8_t, 2> FKeyBits{0x3F, 0x3F};    // active low, from the emulation keys
  std::array<uint8_t, 2> FStickBits{0x3F, 0x3F};  // active low, from the last poll
  std::array<bool, 2> FEnabled{false, false};     // "enabled by button": a button was pressed
  TJoystickSource* FSource = nullptr;
};

}  // namespace velmox
