#pragma once
// The MSX keyboard matrix (16 rows of 8 bits, active low) and our own MSX key codes. Keys reach
// the matrix as TMSXKey values; the shell turns the host's key events into them.
#include <array>
#include <bitset>
#include <cstdint>

namespace velmox {

// An MSX key by its matrix position (row * 16 + column), named after the international MSX
// keyboard. F6-F10 are F1-F5 with kKeyAddsShift: the MSX's shifted function keys.
inline constexpr uint16_t kKeyAddsShift = 0x100;
enum class TMSXKey : uint16_t {
  // clang-format off
  Digit0 = 0x00, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7,
  Digit8 = 0x10, Digit9, Minus, Equal, Backslash, LeftBracket, RightBracket, Semicolon,
  Quote = 0x20, Grave, Comma, Period, Slash, Extra, A, B,  // Extra: the 102nd key of host keyboards
  C = 0x30, D, E, F, G, H, I, J,
  K = 0x40, L, M, N, O, P, Q, R,
  S = 0x50, T, U, V, W, X, Y, Z,
  Shift = 0x60, Ctrl, Graph, Caps, Code, F1, F2, F3,
  F4 = 0x70, F5, Esc, Tab, Stop, Backspace, Select, Return,
  Space = 0x80, Home, Insert, Delete, Left, Up, Down, Right,
  PadMultiply = 0x90, PadPlus, PadDivide, Pad0, Pad1, Pad2, Pad3, Pad4,
  Pad5 = 0xA0, Pad6, Pad7, Pad8, Pad9, PadMinus, PadComma, PadPeriod,
  None = 0xA8,  // no MSX key
  F6 = kKeyAddsShift | 0x65, F7, F8,
  F9 = kKeyAddsShift | 0x70, F10,
  // clang-format on
};

constexpr TMSXKey MSXKeyAt(int row, int column) {
  return TMSXKey((row << 4) | column);
}
// The matrix position a key holds down (besides SHIFT for F6-F10).
constexpr uint8_t KeyPosition(TMSXKey key) {
  return uint8_t(uint16_t(key) & 0xFF);
}
constexpr bool KeyAddsShift(TMSXKey key) {
  return uint16_t(key) & kKeyAddsShift;
}

class TKeyboardMatrix {
 public:
  TKeyboardMatrix() { Reset(); }

  void Reset();

  // Key down clears the matrix bit, key up sets it; F6-F10 hold SHIFT too. Repeated downs of a
  // key already held are ignored. False for None and codes outside the matrix.
  bool PressKey(TMSXKey key);
  bool ReleaseKey(TMSXKey key);
  void ReleaseAll() { Reset(); }

  uint8_t Row(int row) const { return FRows[row & 15]; }
  const std::array<uint8_t, 16>& Rows() const { return FRows; }
  // A read of a row by the program (port A9h): counted, so that typing can hold a key until the
  // program's keyboard scan has seen it, whatever pace that scan keeps.
  uint8_t ReadRow(int row) {
    ++FReads[row & 15];
    return FRows[row & 15];
  }
  // How often the program has read a row since power-up (never reset).
  uint64_t RowReads(int row) const { return FReads[row & 15]; }

 private:
  // One more (or one fewer) held key on a position, and its matrix bit to match.
  void Hold(uint8_t position, bool down);

  std::array<uint8_t, 16> FRows{};
  std::array<uint8_t, 256> FHeld{};  // how many held keys hold each position down
  std::bitset<2 * kKeyAddsShift> FDown;
  std::array<uint64_t, 16> FReads{};
};

}  // namespace velmox
