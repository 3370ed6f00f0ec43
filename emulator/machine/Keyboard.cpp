/*
 * Keeps the active-low MSX key matrix: each press or release changes a per-position hold count,
 * and a row bit stays clear while its count is nonzero, so F6-F10 and a real SHIFT can hold SHIFT
 * together. A set of down keys makes repeated presses and unmatched releases no-ops.
 */
#include "emulator/machine/Keyboard.h"

namespace velmox {

namespace {

// Rejects codes from 200h up, positions from None (A8h) up, and columns 8-Fh.
bool InMatrix(TMSXKey key) {
  return uint16_t(key) < 2 * kKeyAddsShift && KeyPosition(key) < uint8_t(TMSXKey::None) &&
         (KeyPosition(key) & 0x08) == 0;
}

}  // namespace

void TKeyboardMatrix::Reset() {
  FRows.fill(0xFF);
  FHeld.fill(0);
  FDown.reset();
}

void TKeyboardMatrix::Hold(uint8_t position, bool down) {
  if (down)
    ++FHeld[position];
  else if (FHeld[position])
    --FHeld[position];
  const int row = position >> 4, col = position & 7;
  if (FHeld[position])
    FRows[row] &= uint8_t(~(1u << col));
  else
    FRows[row] |= uint8_t(1u << col);
}

bool TKeyboardMatrix::PressKey(TMSXKey key) {
  if (!InMatrix(key)) return false;
  if (FDown[uint16_t(key)]) return true;  // auto-repeat
  FDown.set(uint16_t(key));
  Hold(KeyPosition(key), true);
  if (KeyAddsShift(key)) Hold(KeyPosition(TMSXKey::Shift), true);
  return true;
}

bool TKeyboardMatrix::ReleaseKey(TMSXKey key) {
  if (!InMatrix(key)) return false;
  if (!FDown[uint16_t(key)]) return true;
  FDown.reset(uint16_t(key));
  Hold(KeyPosition(key), false);
  if (KeyAddsShift(key)) Hold(KeyPosition(TMSXKey::Shift), false);
  return true;
}

}  // namespace velmox
