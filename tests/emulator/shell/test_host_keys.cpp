// Host keys (Qt key codes) turned into MSX keys, checked where they land on the matrix.
#include <gtest/gtest.h>

#include <Qt>

#include "emulator/machine/Keyboard.h"
#include "emulator/shell/HostKeys.h"

using namespace velmox;

namespace {
uint8_t Bit(int col) {
  return uint8_t(~(1u << col));
}
}  // namespace

TEST(HostKeys, HostKeysLandOnTheirMatrixPositions) {
  struct TCase {
    int Key;
    bool Keypad;
    int Row, Col;
  } cases[] = {
      {Qt::Key_Escape, false, 7, 2},     {Qt::Key_1, false, 0, 1},         {Qt::Key_Exclam, false, 0, 1},
      {Qt::Key_0, false, 0, 0},          {Qt::Key_Minus, false, 1, 2},     {Qt::Key_Semicolon, false, 1, 7},
      {Qt::Key_Apostrophe, false, 2, 0}, {Qt::Key_Slash, false, 2, 4},     {Qt::Key_A, false, 2, 6},
      {Qt::Key_Z, false, 5, 7},          {Qt::Key_Return, false, 7, 7},    {Qt::Key_Control, false, 6, 1},
      {Qt::Key_Shift, false, 6, 0},      {Qt::Key_Alt, false, 6, 2},       {Qt::Key_AltGr, false, 6, 4},
      {Qt::Key_CapsLock, false, 6, 3},   {Qt::Key_Space, false, 8, 0},     {Qt::Key_F1, false, 6, 5},
      {Qt::Key_F5, false, 7, 1},         {Qt::Key_Backspace, false, 7, 5}, {Qt::Key_Tab, false, 7, 3},
      {Qt::Key_Home, false, 8, 1},       {Qt::Key_Insert, false, 8, 2},    {Qt::Key_Delete, false, 8, 3},
      {Qt::Key_Left, false, 8, 4},       {Qt::Key_Right, false, 8, 7},     {Qt::Key_End, false, 7, 4},
      {Qt::Key_PageDown, false, 7, 6},   {Qt::Key_Asterisk, true, 9, 0},   {Qt::Key_0, true, 9, 3},
      {Qt::Key_4, true, 9, 7},           {Qt::Key_5, true, 10, 0},         {Qt::Key_Home, true, 10, 2},
      {Qt::Key_Minus, true, 10, 5},      {Qt::Key_Period, true, 10, 7},    {Qt::Key_Enter, true, 7, 7},
  };
  const THostKeyMap keys;
  for (const auto& k : cases) {
    TKeyboardMatrix m;
    ASSERT_TRUE(m.PressKey(keys.Map(k.Key, k.Keypad))) << std::hex << k.Key;
    for (int r = 0; r < 16; ++r)
      EXPECT_EQ(m.Row(r), r == k.Row ? Bit(k.Col) : 0xFF) << std::hex << k.Key << " row " << r;
  }
  EXPECT_EQ(keys.Map(Qt::Key_PageUp, false), TMSXKey::None);  // outside the matrix
  EXPECT_EQ(keys.Map(Qt::Key_F11, false), TMSXKey::None);
  EXPECT_EQ(keys.Map(Qt::Key_F7, false), TMSXKey::F7);  // SHIFT + F2 on the matrix
  // The same key under another code (SHIFT went down in between) is the same MSX key, so its
  // release finds the press.
  EXPECT_EQ(keys.Map(Qt::Key_Exclam, false), keys.Map(Qt::Key_1, false));
}

TEST(HostKeys, CountryDecidesWhereCharacterKeysLand) {
  struct TCase {
    TKeyCountry Country;
    int Key;
    TMSXKey MSX;
  } cases[] = {
      {TKeyCountry::German, Qt::Key_Z, TMSXKey::Y},  // the German Z sits where the US Y is
      {TKeyCountry::German, Qt::Key_ssharp, TMSXKey::Minus},
      {TKeyCountry::German, Qt::Key_Dead_Circumflex, TMSXKey::Grave},
      {TKeyCountry::French, Qt::Key_A, TMSXKey::Q},  // AZERTY: A on the US Q
      {TKeyCountry::French, Qt::Key_Eacute, TMSXKey::Digit2},
      {TKeyCountry::MSX, Qt::Key_Z, TMSXKey::Z},
  };
  for (const TCase& c : cases) {
    const THostKeyMap keys(c.Country);
    EXPECT_EQ(keys.Map(c.Key, false), c.MSX) << int(c.Country) << " " << std::hex << c.Key;
  }
}
