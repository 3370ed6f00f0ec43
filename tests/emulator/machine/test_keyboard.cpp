/*
 * Checks the keyboard matrix and the key translation helpers. Each MSX key pressed clears one
 * column bit in one row of a 16-row matrix that reads FFh when idle. F6 to F10 clear the SHIFT bit
 * along with the bit of F1 to F5. Presses are not counted, and ReleaseAll frees every row. The
 * translation tests place a 48-byte normal table and a 48-byte shifted table inside a ROM image,
 * then find it, patch it for a country or leave it alone, and map Unicode characters to MSX codes.
 */
#include <gtest/gtest.h>

#include "emulator/machine/KeyTranslation.h"
#include "emulator/machine/Keyboard.h"
#include "emulator/machine/SystemRoms.h"

using namespace velmox;

namespace {
// Row value with only column col pressed, active low; for example Bit(6) = BFh.
uint8_t Bit(int col) {
  return uint8_t(~(1u << col));
}
}  // namespace

TEST(Keyboard, KeysLandOnTheirMatrixPositions) {
  struct TCase {
    TMSXKey Key;
    int Row, Col;
  } cases[] = {
      {TMSXKey::Digit0, 0, 0}, {TMSXKey::Digit8, 1, 0}, {TMSXKey::Semicolon, 1, 7},
      {TMSXKey::Quote, 2, 0},  {TMSXKey::A, 2, 6},      {TMSXKey::Z, 5, 7},
      {TMSXKey::Shift, 6, 0},  {TMSXKey::Code, 6, 4},   {TMSXKey::F1, 6, 5},
      {TMSXKey::F5, 7, 1},     {TMSXKey::Esc, 7, 2},    {TMSXKey::Return, 7, 7},
      {TMSXKey::Space, 8, 0},  {TMSXKey::Right, 8, 7},  {TMSXKey::PadMultiply, 9, 0},
      {TMSXKey::Pad4, 9, 7},   {TMSXKey::Pad5, 10, 0},  {TMSXKey::PadPeriod, 10, 7},
  };
  for (const auto& k : cases) {
    TKeyboardMatrix m;
    ASSERT_TRUE(m.PressKey(k.Key)) << std::hex << int(k.Key);
    // All 16 rows are checked, so a key that also set a second position would fail.
    for (int r = 0; r < 16; ++r)
      EXPECT_EQ(m.Row(r), r == k.Row ? Bit(k.Col) : 0xFF) << std::hex << int(k.Key) << " row " << r;
    m.ReleaseKey(k.Key);
    EXPECT_EQ(m.Row(k.Row), 0xFF);
  }
  TKeyboardMatrix m;
  // Codes outside the known keys are refused on both press and release, and the matrix stays idle.
  for (TMSXKey outside : {TMSXKey::None, TMSXKey(0x08), TMSXKey(0xB0), TMSXKey(0x400)}) {
    EXPECT_FALSE(m.PressKey(outside)) << std::hex << int(outside);
    EXPECT_FALSE(m.ReleaseKey(outside));
  }
  EXPECT_EQ(m.Rows(), TKeyboardMatrix().Rows());
}

TEST(Keyboard, F6ToF10AreShiftedF1ToF5) {
  TKeyboardMatrix m;
  m.PressKey(TMSXKey::F7);
  // F7 is F2 with SHIFT, so both bits of row 6 are clear, giving BEh.
  EXPECT_EQ(m.Row(6), Bit(0) & Bit(6));  // SHIFT + F2
  m.PressKey(TMSXKey::Shift);
  // Releasing F7 takes away F2 and its implied SHIFT, but SHIFT was also pressed on its own.
  m.ReleaseKey(TMSXKey::F7);
  EXPECT_EQ(m.Row(6), Bit(0));  // the real SHIFT is still held
  m.ReleaseKey(TMSXKey::Shift);
  EXPECT_EQ(m.Row(6), 0xFF);
  m.PressKey(TMSXKey::F10);
  // F10 is F5 at row 7, column 1, plus SHIFT in row 6.
  EXPECT_EQ(m.Row(7), Bit(1));
  EXPECT_EQ(m.Row(6), Bit(0));
}

TEST(Keyboard, RepeatsAndReleaseAll) {
  TKeyboardMatrix m;
  m.PressKey(TMSXKey::Digit1);
  m.PressKey(TMSXKey::Digit1);  // auto-repeat
  // One release undoes two presses because presses are not counted.
  m.ReleaseKey(TMSXKey::Digit1);
  EXPECT_EQ(m.Row(0), 0xFF);
  m.ReleaseKey(TMSXKey::Digit1);  // a release without a press changes nothing
  EXPECT_EQ(m.Row(0), 0xFF);
  m.PressKey(TMSXKey::A);
  m.PressKey(TMSXKey::B);
  m.ReleaseAll();
  EXPECT_EQ(m.Row(2), 0xFF);
}

TEST(KeyTranslation, PatchesTheRomTableOrLeavesItAlone) {
  // A table laid out the way MSX main ROMs hold it, somewhere inside an image.
  std::vector<uint8_t> rom(0x8000, 0xC9);
  const char* normal = "0123456789-=\\[];'`,./\0abcdefghijklmnopqrstuvwxyz";
  const char* shifted = ")!@#$%^&*(_+|{}:\"~<>?\0ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Each string is 48 bytes with an embedded \0, so it is copied by count; the shifted table
  // follows right after the normal one.
  std::copy(normal, normal + 48, rom.begin() + 0x1234);
  std::copy(shifted, shifted + 48, rom.begin() + 0x1234 + 48);
  EXPECT_EQ(FindKeyboardTable(rom), 0x1234);

  auto msx = rom;
  // The MSX layout needs no change, so the call returns false and the image is untouched.
  EXPECT_FALSE(PatchKeyboardTable(msx, TKeyCountry::MSX));
  EXPECT_EQ(msx, rom);

  auto german = rom;
  ASSERT_TRUE(PatchKeyboardTable(german, TKeyCountry::German));
  // Entries are indexed row * 8 + column: offsets 46 and 47 held y and z, and the German layout
  // swaps them.
  EXPECT_EQ(german[0x1234 + 5 * 8 + 6], 'z');
  EXPECT_EQ(german[0x1234 + 5 * 8 + 7], 'y');
  // Offset 10 held '-'.
  EXPECT_EQ(german[0x1234 + 8 + 2], 0xE1);  // sharp s
  EXPECT_EQ(german[0x1234 + 48 + 0], '=');  // shifted 0
  EXPECT_EQ(german[0x1234 + 48 + 3], '#');  // section sign: no MSX character, the ROM's entry stays
  EXPECT_EQ(german[0x1234 + 8 + 3], '=');   // acute accent: likewise

  std::vector<uint8_t> none(0x8000, 0);  // no table, e.g. a Japanese ROM
  EXPECT_EQ(FindKeyboardTable(none), -1);
  EXPECT_FALSE(PatchKeyboardTable(none, TKeyCountry::French));
  EXPECT_EQ(UnicodeToMSX(u'\u00E9'), 0x82);
  EXPECT_EQ(UnicodeToMSX(u'A'), 'A');
  // A character with no MSX code gives -1.
  EXPECT_EQ(UnicodeToMSX(u'\u20AC'), -1);
}

TEST(KeyTranslation, AutomaticTakesTheHostCountry) {
  EXPECT_EQ(ResolveCountry(TKeyCountry::Automatic, TKeyCountry::German), TKeyCountry::German);
  // When the host country is also Automatic, US is used.
  EXPECT_EQ(ResolveCountry(TKeyCountry::Automatic, TKeyCountry::Automatic), TKeyCountry::US);
  EXPECT_EQ(ResolveCountry(TKeyCountry::French, TKeyCountry::German), TKeyCountry::French);
  EXPECT_EQ(ResolveCountry(TKeyCountry::MSX, TKeyCountry::German), TKeyCountry::MSX);
}

TEST(KeyTranslation, FindsTheFreeBiosTable) {
  std::vector<uint8_t> rom;
  // The test is skipped when the C-BIOS main ROM is not installed at that path.
  if (!ReadWholeFile("/usr/share/cbios/cbios_main_msx1.rom", 0x8000, rom)) GTEST_SKIP() << "no C-BIOS";
  EXPECT_GE(FindKeyboardTable(rom), 0);
  EXPECT_TRUE(PatchKeyboardTable(rom, TKeyCountry::Spain));
}
