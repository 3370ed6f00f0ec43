#pragma once
// Keyboard translation: for each host keyboard country, the characters printed on the keys that
// sit on the MSX matrix positions of rows 0-5 (unshifted and shifted planes). The tables serve two
// purposes: they tell the shell which host key lands on which MSX key, and they patch the
// character table inside the main ROM so the MSX types what the host key shows.
#include <cstdint>
#include <vector>

#include "emulator/machine/MachineConfig.h"

namespace velmox {

// 48 entries each, indexed row * 8 + column for rows 0-5; 0x7F marks a position without a key.
struct TCountryTable {
  const char16_t* Normal;
  const char16_t* Shifted;
};

// Automatic becomes the host keyboard's country (the caller's, US when it has no table of its
// own); the other choices stay.
TKeyCountry ResolveCountry(TKeyCountry choice, TKeyCountry host);
// The table of a resolved country; MSX (no translation) uses the US table for the key positions.
const TCountryTable& CountryTable(TKeyCountry country);
// The MSX character code of a character, or -1 when the MSX character set has none.
int UnicodeToMSX(char16_t c);
// Offset of the keyboard character table (unshifted plane, then the shifted plane 48 bytes on)
// in a main ROM image, or -1 when the image has no recognisable table.
int FindKeyboardTable(const std::vector<uint8_t>& rom);
// Patches the table for a resolved country. False (ROM unchanged) for MSX or when no table is found.
bool PatchKeyboardTable(std::vector<uint8_t>& rom, TKeyCountry country);

}  // namespace velmox
