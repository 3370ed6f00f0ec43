#include <gtest/gtest.h>

#include <Qt>

#include "emulator/machine/KeyTranslation.h"
#include "emulator/machine/Keyboard.h"
#include "emulator/machine/SystemRoms.h"

using namespace velmox;

namespace {
uint8_t Bit(int col) {
  return uint8_t(~(1u << col));
}
}  // namespace

TEST(Keyboard, HostKeysLandOnTheirMatrixPositions) {
  struct Case {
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
  for (const auto& k : cases) {
    TKeyboardMatrix m;
    ASSERT_TRUE(m.PressKey(k.Key, k.Keypad)) << std::hex << k.Key;
    for (int r = 0; r < 16; ++r)
      EXPECT_EQ(m.Row(r), r == k.Row ? Bit(k.Col) : 0xFF) << std::hex << k.Key << " row " << r;
    m.ReleaseKey(k.Key, k.Keypad);
    EXPECT_EQ(m.Row(k.Row), 0xFF);
  }
  TKeyboardMatrix m;
  EXPECT_FALSE(m.PressKey(Qt::Key_PageUp));  // outside the matrix
  EXPECT_FALSE(m.PressKey(Qt::Key_F11));
}

TEST(Keyboard, F6ToF10AreShiftedF1ToF5) {
  TKeyboardMatrix m;
  m.PressKey(Qt::Key_F7);
  EXPECT_EQ(m.Row(6), Bit(0) & Bit(6));  // SHIFT + F2
  m.PressKey(Qt::Key_Shift);
  m.ReleaseKey(Qt::Key_F7);
  EXPECT_EQ(m.Row(6), Bit(0));  // the real SHIFT is still held
  m.ReleaseKey(Qt::Key_Shift);
  EXPECT_EQ(m.Row(6), 0xFF);
  m.PressKey(Qt::Key_F10);
  EXPECT_EQ(m.Row(7), Bit(1));
  EXPECT_EQ(m.Row(6), Bit(0));
}

TEST(Keyboard, RepeatsAndChangedKeyCodesReleaseCleanly) {
  TKeyboardMatrix m;
  m.PressKey(Qt::Key_1);
  m.PressKey(Qt::Key_1);         // auto-repeat
  m.ReleaseKey(Qt::Key_Exclam);  // SHIFT went down meanwhile: same key, other code
  EXPECT_EQ(m.Row(0), 0xFF);
  m.PressKey(Qt::Key_A);
  m.PressKey(Qt::Key_B);
  m.ReleaseAll();
  EXPECT_EQ(m.Row(2), 0xFF);
}

TEST(Keyboard, CountryDecidesWhereCharacterKeysLand) {
  TKeyboardMatrix m;
  m.SetCountry(TKeyCountry::German);
  m.PressKey(Qt::Key_Z);  // the German Z sits where the US Y is
  EXPECT_EQ(m.Row(5), Bit(6));
  m.ReleaseAll();
  m.PressKey(Qt::Key_ssharp);
  EXPECT_EQ(m.Row(1), Bit(2));
  m.ReleaseAll();
  m.PressKey(Qt::Key_Dead_Circumflex);
  EXPECT_EQ(m.Row(2), Bit(1));
  m.ReleaseAll();
  m.SetCountry(TKeyCountry::French);
  m.PressKey(Qt::Key_A);  // AZERTY: A on the US Q
  EXPECT_EQ(m.Row(4), Bit(6));
  m.ReleaseAll();
  m.PressKey(Qt::Key_Eacute);
  EXPECT_EQ(m.Row(0), Bit(2));
}

TEST(KeyTranslation, PatchesTheRomTableOrLeavesItAlone) {
  // A table laid out the way MSX main ROMs hold it, somewhere inside an image.
  std::vector<uint8_t> rom(0x8000, 0xC9);
  const char* normal = "0123456789-=\\[];'`,./\0abcdefghijklmnopqrstuvwxyz";
  const char* shifted = ")!@#$%^&*(_+|{}:\"~<>?\0ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::copy(normal, normal + 48, rom.begin() + 0x1234);
  std::copy(shifted, shifted + 48, rom.begin() + 0x1234 + 48);
  EXPECT_EQ(FindKeyboardTable(rom), 0x1234);

  auto msx = rom;
  EXPECT_FALSE(PatchKeyboardTable(msx, TKeyCountry::MSX));
  EXPECT_EQ(msx, rom);

  auto german = rom;
  ASSERT_TRUE(PatchKeyboardTable(german, TKeyCountry::German));
  EXPECT_EQ(german[0x1234 + 5 * 8 + 6], 'z');
  EXPECT_EQ(german[0x1234 + 5 * 8 + 7], 'y');
  EXPECT_EQ(german[0x1234 + 8 + 2], 0xE1);  // sharp s
  EXPECT_EQ(german[0x1234 + 48 + 0], '=');  // shifted 0
  EXPECT_EQ(german[0x1234 + 48 + 3], '#');  // section sign: no MSX character, the ROM's entry stays
  EXPECT_EQ(german[0x1234 + 8 + 3], '=');   // acute accent: likewise

  std::vector<uint8_t> none(0x8000, 0);  // no table, e.g. a Japanese ROM
  EXPECT_EQ(FindKeyboardTable(none), -1);
  EXPECT_FALSE(PatchKeyboardTable(none, TKeyCountry::French));
  EXPECT_EQ(UnicodeToMSX(u'\u00E9'), 0x82);
  EXPECT_EQ(UnicodeToMSX(u'A'), 'A');
  EXPECT_EQ(UnicodeToMSX(u'\u20AC'), -1);
}

TEST(KeyTranslation, FindsTheFreeBiosTable) {
  std::vector<uint8_t> rom;
  if (!ReadWholeFile("/usr/share/cbios/cbios_main_msx1.rom", 0x8000, rom)) GTEST_SKIP() << "no C-BIOS";
  EXPECT_GE(FindKeyboardTable(rom), 0);
  EXPECT_TRUE(PatchKeyboardTable(rom, TKeyCountry::Spain));
}
