#include "emulator/machine/Keyboard.h"

#include <Qt>

#include "emulator/machine/KeyTranslation.h"

namespace velmox {

namespace {

constexpr uint8_t Pos(int row, int col) {
  return uint8_t(row * 16 + col);
}

// Keys that are not characters, wherever they are.
struct TFixedKey {
  int Key;
  uint8_t Position;
};
const TFixedKey kFixed[] = {
    {Qt::Key_Escape, Pos(7, 2)},  {Qt::Key_Return, Pos(7, 7)},   {Qt::Key_Enter, Pos(7, 7)},
    {Qt::Key_Control, Pos(6, 1)}, {Qt::Key_Shift, Pos(6, 0)},    {Qt::Key_Alt, Pos(6, 2)},
    {Qt::Key_AltGr, Pos(6, 4)},   {Qt::Key_CapsLock, Pos(6, 3)}, {Qt::Key_Space, Pos(8, 0)},
    {Qt::Key_F1, Pos(6, 5)},      {Qt::Key_F2, Pos(6, 6)},       {Qt::Key_F3, Pos(6, 7)},
    {Qt::Key_F4, Pos(7, 0)},      {Qt::Key_F5, Pos(7, 1)},       {Qt::Key_Backspace, Pos(7, 5)},
    {Qt::Key_Tab, Pos(7, 3)},     {Qt::Key_Backtab, Pos(7, 3)},  {Qt::Key_Home, Pos(8, 1)},
    {Qt::Key_Insert, Pos(8, 2)},  {Qt::Key_Delete, Pos(8, 3)},   {Qt::Key_Left, Pos(8, 4)},
    {Qt::Key_Up, Pos(8, 5)},      {Qt::Key_Down, Pos(8, 6)},     {Qt::Key_Right, Pos(8, 7)},
    {Qt::Key_End, Pos(7, 4)},     {Qt::Key_PageDown, Pos(7, 6)}, {Qt::Key_PageUp, TKeyboardMatrix::kNoKey},
};

// Function keys F6-F10: the MSX's shifted F1-F5.
const TFixedKey kShiftedF[] = {
    {Qt::Key_F6, Pos(6, 5)}, {Qt::Key_F7, Pos(6, 6)},  {Qt::Key_F8, Pos(6, 7)},
    {Qt::Key_F9, Pos(7, 0)}, {Qt::Key_F10, Pos(7, 1)},
};

// The numeric keypad, by the key each keypad key reports with Num Lock on and off.
const TFixedKey kKeypad[] = {
    {Qt::Key_Asterisk, Pos(9, 0)}, {Qt::Key_Plus, Pos(9, 1)},     {Qt::Key_Slash, Pos(9, 2)},
    {Qt::Key_0, Pos(9, 3)},        {Qt::Key_Insert, Pos(9, 3)},   {Qt::Key_1, Pos(9, 4)},
    {Qt::Key_End, Pos(9, 4)},      {Qt::Key_2, Pos(9, 5)},        {Qt::Key_Down, Pos(9, 5)},
    {Qt::Key_3, Pos(9, 6)},        {Qt::Key_PageDown, Pos(9, 6)}, {Qt::Key_4, Pos(9, 7)},
    {Qt::Key_Left, Pos(9, 7)},     {Qt::Key_5, Pos(10, 0)},       {Qt::Key_Clear, Pos(10, 0)},
    {Qt::Key_6, Pos(10, 1)},       {Qt::Key_Right, Pos(10, 1)},   {Qt::Key_7, Pos(10, 2)},
    {Qt::Key_Home, Pos(10, 2)},    {Qt::Key_8, Pos(10, 3)},       {Qt::Key_Up, Pos(10, 3)},
    {Qt::Key_9, Pos(10, 4)},       {Qt::Key_PageUp, Pos(10, 4)},  {Qt::Key_Minus, Pos(10, 5)},
    {Qt::Key_Comma, Pos(10, 6)},   {Qt::Key_Period, Pos(10, 7)},  {Qt::Key_Delete, Pos(10, 7)},
    {Qt::Key_Enter, Pos(7, 7)},    {Qt::Key_Return, Pos(7, 7)},
};

// The key code a key event carries for a character: letters in upper case, Latin-1 included.
int KeyOfChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

// Dead keys report their own codes.
int DeadKeyOfChar(char16_t c) {
  switch (c) {
    case u'^':
      return Qt::Key_Dead_Circumflex;
    case u'`':
      return Qt::Key_Dead_Grave;
    case u'\u00B4':
      return Qt::Key_Dead_Acute;
    case u'~':
      return Qt::Key_Dead_Tilde;
    case u'\u00A8':
      return Qt::Key_Dead_Diaeresis;
    default:
      return 0;
  }
}

int DownId(const TKeyboardMatrix::TMapping& m) {
  return m.Position | (m.AddShift ? 0x100 : 0);
}

}  // namespace

TKeyboardMatrix::TKeyboardMatrix() {
  SetCountry(TKeyCountry::US);
  Reset();
}

void TKeyboardMatrix::SetCountry(TKeyCountry country) {
  FCharKeys.clear();
  const TCountryTable& t = CountryTable(country);
  for (const char16_t* plane : {t.Normal, t.Shifted})
    for (int p = 0; p < 48; ++p) {
      const char16_t c = plane[p];
      if (c == 0x7F) continue;
      const uint8_t position = Pos(p / 8, p % 8);
      FCharKeys.emplace(KeyOfChar(c), position);  // the first plane wins on a clash
      if (const int dead = DeadKeyOfChar(c)) FCharKeys.emplace(dead, position);
    }
}

void TKeyboardMatrix::Reset() {
  FRows.fill(0xFF);
  FHeld.fill(0);
  FDown.clear();
}

void TKeyboardMatrix::ReleaseAll() {
  Reset();
}

TKeyboardMatrix::TMapping TKeyboardMatrix::Map(int key, bool keypad) const {
  if (keypad) {
    for (const auto& k : kKeypad)
      if (k.Key == key) return {k.Position, false};
  }
  for (const auto& k : kShiftedF)
    if (k.Key == key) return {k.Position, true};
  for (const auto& k : kFixed)
    if (k.Key == key) return {k.Position, false};
  const auto it = FCharKeys.find(key);
  if (it != FCharKeys.end()) return {it->second, false};
  return {kNoKey, false};
}

void TKeyboardMatrix::Update(uint8_t position) {
  const int row = position >> 4, col = position & 7;
  if (FHeld[position])
    FRows[row] &= uint8_t(~(1u << col));
  else
    FRows[row] |= uint8_t(1u << col);
}

bool TKeyboardMatrix::PressKey(int key, bool keypad) {
  const TMapping m = Map(key, keypad);
  if (m.Position == kNoKey) return false;
  if (!FDown.emplace(DownId(m), m).second) return true;  // auto-repeat
  ++FHeld[m.Position];
  Update(m.Position);
  if (m.AddShift) {
    ++FHeld[kShift];
    Update(kShift);
  }
  return true;
}

bool TKeyboardMatrix::ReleaseKey(int key, bool keypad) {
  const TMapping m = Map(key, keypad);
  if (m.Position == kNoKey) return false;
  const auto it = FDown.find(DownId(m));
  if (it == FDown.end()) return true;
  FDown.erase(it);
  if (FHeld[m.Position]) --FHeld[m.Position];
  Update(m.Position);
  if (m.AddShift) {
    if (FHeld[kShift]) --FHeld[kShift];
    Update(kShift);
  }
  return true;
}

}  // namespace velmox
