#pragma once
// The MSX keyboard matrix (16 rows of 8 bits, active low) and the translation of host key events
// into matrix positions. Host keys are the key codes of the window system's key events plus a
// flag for keys of the numeric keypad.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "emulator/machine/MachineConfig.h"

namespace velmox {

class TKeyboardMatrix {
 public:
  // A matrix position is row * 16 + column; kNoKey marks a host key without an MSX key.
  static constexpr uint8_t kNoKey = 0xA8;
  static constexpr uint8_t kShift = 0x60;

  TKeyboardMatrix();

  // The country whose key labels decide where character keys land (a resolved country).
  void SetCountry(TKeyCountry country);
  void Reset();

  // Key down clears the matrix bit, key up sets it. F6-F10 give F1-F5 with SHIFT held. Repeated
  // downs of a key already held are ignored. Returns false for keys without an MSX key.
  bool PressKey(int key, bool keypad = false);
  bool ReleaseKey(int key, bool keypad = false);
  void ReleaseAll();

  uint8_t Row(int row) const { return FRows[row & 15]; }
  const std::array<uint8_t, 16>& Rows() const { return FRows; }

  // Where a host key lands: the position, and whether SHIFT is added (F6-F10).
  struct TMapping {
    uint8_t Position = kNoKey;
    bool AddShift = false;
  };
  TMapping Map(int key, bool keypad) const;

 private:
  void Update(uint8_t position);

  std::array<uint8_t, 16> FRows{};
  std::array<uint8_t, 256> FHeld{};  // how many host keys hold each position down
  // Keys currently down, by (position, shift) so that a release reported under another key code
  // (the shift state changed in between) still finds its press.
  std::unordered_map<int, TMapping> FDown;
  std::unordered_map<int, uint8_t> FCharKeys;
};

}  // namespace velmox
