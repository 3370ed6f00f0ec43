/*
 * Holds, for each host keyboard country, the characters its keys show at the MSX matrix positions
 * of rows 0-5, in two 48-entry planes. ResolveCountry turns Automatic into a concrete country, and
 * CountryTable selects the table for it. PatchKeyboardTable finds the main ROM's character table
 * by its signature, converts each entry with UnicodeToMSX and writes both planes. Any entry
 * without an MSX code leaves the ROM's byte as it was.
 */
#include "emulator/machine/KeyTranslation.h"

#include <cstring>

namespace velmox {

namespace {

// Positions in MSX order: row 0 "01234567", row 1 "89-=\[];", row 2 "'`,./", the extra key of
// 102-key keyboards, "ab", rows 3-5 "c" to "z". Each entry is what the host key at the position of
// the US key with that label shows in the country's layout.
const TCountryTable kUS = {
    u"01234567"
    u"89-=\\[];"
    u"'`,./\x7F"
    u"ab"
    u"cdefghij"
    u"klmnopqr"
    u"stuvwxyz",
    u")!@#$%^&"
    u"*(_+|{}:"
    u"\"~<>?\x7F"
    u"AB"
    u"CDEFGHIJ"
    u"KLMNOPQR"
    u"STUVWXYZ"};
// The concatenated literals give 48 characters per plane. Unlike US, this table fills the extra
// key's position: backslash, and | when shifted.
const TCountryTable kBritish = {
    u"01234567"
    u"89-=#[];"
    u"'`,./\\ab"
    u"cdefghij"
    u"klmnopqr"
    u"stuvwxyz",
    u")!\"\u00A3$%^&"
    u"*(_+~{}:"
    u"@\u00AC<>?|AB"
    u"CDEFGHIJ"
    u"KLMNOPQR"
    u"STUVWXYZ"};
// The letter positions follow the host keys, so the US 'q' position holds 'a' and the 'm' position
// holds ','.
const TCountryTable kFrench = {
    u"\u00E0&\u00E9\"'(-\u00E8"
    u"_\u00E7)=*^$m"
    u"\u00F9\u00B2;:!<qb"
    u"cdefghij"
    u"kl,nopar"
    u"stuvzxyw",
    u"01234567"
    u"89\u00B0+\u00B5\u00A8\u00A3M"
    u"%\x7F./\u00A7>QB"
    u"CDEFGHIJ"
    u"KL?NOPAR"
    u"STUVZXYW"};
// The last two letter positions are swapped: the US 'y' position holds 'z', and the 'z' position
// holds 'y'.
const TCountryTable kGerman = {
    u"01234567"
    u"89\u00DF\u00B4#\u00FC+\u00F6"
    u"\u00E4^,.-<ab"
    u"cdefghij"
    u"klmnopqr"
    u"stuvwxzy",
    u"=!\"\u00A7$%&/"
    u"()?`'\u00DC*\u00D6"
    u"\u00C4\u00B0;:_>AB"
    u"CDEFGHIJ"
    u"KLMNOPQR"
    u"STUVWXZY"};
const TCountryTable kNetherlands = {
    u"01234567"
    u"89/\u00B0<\u00A8*+"
    u"\u00B4@,.-]ab"
    u"cdefghij"
    u"klmnopqr"
    u"stuvwxyz",
    u"'!\"#$%&_"
    u"()?~>^|\u00B1"
    u"`\u00A7;:=[AB"
    u"CDEFGHIJ"
    u"KLMNOPQR"
    u"STUVWXYZ"};
const TCountryTable kSpain = {
    u"01234567"
    u"89'\u00A1\u00E7`+\u00F1"
    u"\u00B4\u00BA,.-<ab"
    u"cdefghij"
    u"klmnopqr"
    u"stuvwxyz",
    u"=!\"\u00B7$%&/"
    u"()?\u00BF\u00C7^*\u00D1"
    u"\u00A8\u00AA;:_>AB"
    u"CDEFGHIJ"
    u"KLMNOPQR"
    u"STUVWXYZ"};

// The MSX character set above 7Fh (the international version).
struct TCharCode {
  char16_t Unicode;
  uint8_t Code;
};
// UnicodeToMSX searches this list linearly; every entry lies above 7Fh.
const TCharCode kMSXChars[] = {
    {u'\u00C7', 0x80}, {u'\u00FC', 0x81}, {u'\u00E9', 0x82}, {u'\u00E2', 0x83}, {u'\u00E4', 0x84},
    {u'\u00E0', 0x85}, {u'\u00E5', 0x86}, {u'\u00E7', 0x87}, {u'\u00EA', 0x88}, {u'\u00EB', 0x89},
    {u'\u00E8', 0x8A}, {u'\u00EF', 0x8B}, {u'\u00EE', 0x8C}, {u'\u00EC', 0x8D}, {u'\u00C4', 0x8E},
    {u'\u00C5', 0x8F}, {u'\u00C9', 0x90}, {u'\u00E6', 0x91}, {u'\u00C6', 0x92}, {u'\u00F4', 0x93},
    {u'\u00F6', 0x94}, {u'\u00F2', 0x95}, {u'\u00FB', 0x96}, {u'\u00F9', 0x97}, {u'\u00FF', 0x98},
    {u'\u00D6', 0x99}, {u'\u00DC', 0x9A}, {u'\u00A2', 0x9B}, {u'\u00A3', 0x9C}, {u'\u00A5', 0x9D},
    {u'\u0192', 0x9F}, {u'\u00E1', 0xA0}, {u'\u00ED', 0xA1}, {u'\u00F3', 0xA2}, {u'\u00FA', 0xA3},
    {u'\u00F1', 0xA4}, {u'\u00D1', 0xA5}, {u'\u00AA', 0xA6}, {u'\u00BA', 0xA7}, {u'\u00BF', 0xA8},
    {u'\u00AC', 0xAA}, {u'\u00BD', 0xAB}, {u'\u00BC', 0xAC}, {u'\u00A1', 0xAD}, {u'\u00AB', 0xAE},
    {u'\u00BB', 0xAF}, {u'\u00DF', 0xE1}, {u'\u00B5', 0xE6}, {u'\u00B1', 0xF1}, {u'\u00B0', 0xF8},
    {u'\u00B7', 0xFA}, {u'\u00B2', 0xFD},
};

}  // namespace

// (Automatic, German) gives German, (Automatic, MSX) gives US, and (French, German) gives French.
TKeyCountry ResolveCountry(TKeyCountry choice, TKeyCountry host) {
  if (choice != TKeyCountry::Automatic) return choice;
  return host == TKeyCountry::Automatic || host == TKeyCountry::MSX ? TKeyCountry::US : host;
}

const TCountryTable& CountryTable(TKeyCountry country) {
  switch (country) {
    case TKeyCountry::British:
      return kBritish;
    case TKeyCountry::French:
      return kFrench;
    case TKeyCountry::German:
      return kGerman;
    case TKeyCountry::Netherlands:
      return kNetherlands;
    case TKeyCountry::Spain:
      return kSpain;
    // US, MSX and Automatic all fall here.
    default:
      return kUS;
  }
}

int UnicodeToMSX(char16_t c) {
  // Printable ASCII keeps its own code. 7Fh and control characters match no entry and give -1, so
  // a position marked 7Fh never changes the ROM.
  if (c >= 0x20 && c < 0x7F) return c;
  for (const auto& m : kMSXChars)
    if (m.Unicode == c) return m.Code;
  return -1;
}

// The signature has "0123456789" at o and a-z at o+22 (positions 22-47 of the 48-byte unshifted
// plane). It also needs A-Z at o+70, the same positions in the shifted plane 48 bytes on.
int FindKeyboardTable(const std::vector<uint8_t>& rom) {
  static const char kNormal[] = "abcdefghijklmnopqrstuvwxyz";
  static const char kShifted[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // An image under 96 bytes cannot hold both planes.
  if (rom.size() < 96) return -1;
  // The first matching offset wins.
  for (size_t o = 0; o + 96 <= rom.size(); ++o) {
    if (std::memcmp(&rom[o], "0123456789", 10) != 0) continue;
    if (std::memcmp(&rom[o + 22], kNormal, 26) == 0 && std::memcmp(&rom[o + 70], kShifted, 26) == 0)
      return int(o);
  }
  return -1;
}

bool PatchKeyboardTable(std::vector<uint8_t>& rom, TKeyCountry country) {
  // MSX keeps the ROM as it is, and Automatic must be resolved by the caller first.
  if (country == TKeyCountry::MSX || country == TKeyCountry::Automatic) return false;
  const int at = FindKeyboardTable(rom);
  if (at < 0) return false;
  const TCountryTable& t = CountryTable(country);
  for (int p = 0; p < 48; ++p) {
    // Characters the MSX cannot show keep the ROM's own entry.
    const int normal = UnicodeToMSX(t.Normal[p]);
    const int shifted = UnicodeToMSX(t.Shifted[p]);
    // The German entry at position 10 is ß, which becomes E1h. An entry such as the British £ also
    // converts, while a character with no MSX code leaves the ROM's byte in place.
    if (normal >= 0) rom[size_t(at + p)] = uint8_t(normal);
    if (shifted >= 0) rom[size_t(at + 48 + p)] = uint8_t(shifted);
  }
  return true;
}

}  // namespace velmox
