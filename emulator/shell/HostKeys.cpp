/*
 * Turns the window system's key codes into MSX keys. Keys that are not characters come from two
 * fixed tables: one for every key and one used only when the key is on the numeric keypad.
 * Character keys come from a map that SetCountry rebuilds from a country's normal and shifted key
 * planes. Map searches the keypad table, then the fixed table, then the character map, so keypad 7
 * with Num Lock off (Qt::Key_Home) gives Pad7 rather than Home. HostKeyCountry picks the country
 * from the system locale.
 */
#include "emulator/shell/HostKeys.h"

#include <QLocale>
#include <Qt>

#include "emulator/machine/KeyTranslation.h"

namespace velmox {

namespace {

// Keys that are not characters, wherever they are.
struct TFixedKey {
  int Key;
  TMSXKey MSX;
};
// Page Up is listed with None so that the search stops here and reports the key as having no MSX
// key.
const TFixedKey kFixed[] = {
    {Qt::Key_Escape, TMSXKey::Esc},      {Qt::Key_Return, TMSXKey::Return},
    {Qt::Key_Enter, TMSXKey::Return},    {Qt::Key_Control, TMSXKey::Ctrl},
    {Qt::Key_Shift, TMSXKey::Shift},     {Qt::Key_Alt, TMSXKey::Graph},
    {Qt::Key_AltGr, TMSXKey::Code},      {Qt::Key_CapsLock, TMSXKey::Caps},
    {Qt::Key_Space, TMSXKey::Space},     {Qt::Key_F1, TMSXKey::F1},
    {Qt::Key_F2, TMSXKey::F2},           {Qt::Key_F3, TMSXKey::F3},
    {Qt::Key_F4, TMSXKey::F4},           {Qt::Key_F5, TMSXKey::F5},
    {Qt::Key_F6, TMSXKey::F6},           {Qt::Key_F7, TMSXKey::F7},
    {Qt::Key_F8, TMSXKey::F8},           {Qt::Key_F9, TMSXKey::F9},
    {Qt::Key_F10, TMSXKey::F10},         {Qt::Key_Backspace, TMSXKey::Backspace},
    {Qt::Key_Tab, TMSXKey::Tab},         {Qt::Key_Backtab, TMSXKey::Tab},
    {Qt::Key_Home, TMSXKey::Home},       {Qt::Key_Insert, TMSXKey::Insert},
    {Qt::Key_Delete, TMSXKey::Delete},   {Qt::Key_Left, TMSXKey::Left},
    {Qt::Key_Up, TMSXKey::Up},           {Qt::Key_Down, TMSXKey::Down},
    {Qt::Key_Right, TMSXKey::Right},     {Qt::Key_End, TMSXKey::Stop},
    {Qt::Key_PageDown, TMSXKey::Select}, {Qt::Key_PageUp, TMSXKey::None},
};

// The numeric keypad, by the key each keypad key reports with Num Lock on and off.
const TFixedKey kKeypad[] = {
    {Qt::Key_Asterisk, TMSXKey::PadMultiply},
    {Qt::Key_Plus, TMSXKey::PadPlus},
    {Qt::Key_Slash, TMSXKey::PadDivide},
    {Qt::Key_0, TMSXKey::Pad0},
    {Qt::Key_Insert, TMSXKey::Pad0},
    {Qt::Key_1, TMSXKey::Pad1},
    {Qt::Key_End, TMSXKey::Pad1},
    {Qt::Key_2, TMSXKey::Pad2},
    {Qt::Key_Down, TMSXKey::Pad2},
    {Qt::Key_3, TMSXKey::Pad3},
    {Qt::Key_PageDown, TMSXKey::Pad3},
    {Qt::Key_4, TMSXKey::Pad4},
    {Qt::Key_Left, TMSXKey::Pad4},
    {Qt::Key_5, TMSXKey::Pad5},
    {Qt::Key_Clear, TMSXKey::Pad5},
    {Qt::Key_6, TMSXKey::Pad6},
    {Qt::Key_Right, TMSXKey::Pad6},
    {Qt::Key_7, TMSXKey::Pad7},
    {Qt::Key_Home, TMSXKey::Pad7},
    {Qt::Key_8, TMSXKey::Pad8},
    {Qt::Key_Up, TMSXKey::Pad8},
    {Qt::Key_9, TMSXKey::Pad9},
    {Qt::Key_PageUp, TMSXKey::Pad9},
    {Qt::Key_Minus, TMSXKey::PadMinus},
    {Qt::Key_Comma, TMSXKey::PadComma},
    {Qt::Key_Period, TMSXKey::PadPeriod},
    {Qt::Key_Delete, TMSXKey::PadPeriod},
    {Qt::Key_Enter, TMSXKey::Return},
    {Qt::Key_Return, TMSXKey::Return},
};

// The key code a key event carries for a character: letters in upper case, Latin-1 included.
int KeyOfChar(char16_t c) {
  // Lower-case ASCII becomes upper case, as Qt key codes use it: 'a' (0x61) gives 0x41, which is
  // Qt::Key_A.
  if (c >= u'a' && c <= u'z') return c - 32;
  // Latin-1 à to þ (0xE0 to 0xFE) move down to 0xC0 to 0xDE in the same way; ÷ (0xF7) is left
  // alone because 0xD7 is ×, not its upper case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

// Dead keys report their own codes.
int DeadKeyOfChar(char16_t c) {
  // A result of 0 means the character is not a dead key, and SetCountry's if treats it as false.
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

}  // namespace

void THostKeyMap::SetCountry(TKeyCountry country) {
  // Clearing first keeps characters of the previous country from lingering.
  FCharKeys.clear();
  const TCountryTable& t = CountryTable(country);
  // The normal plane is walked first, and emplace never overwrites, so a character on both planes
  // keeps its unshifted position.
  for (const char16_t* plane : {t.Normal, t.Shifted})
    for (int p = 0; p < 48; ++p) {
      const char16_t c = plane[p];
      if (c == 0x7F) continue;
      const TMSXKey key = MSXKeyAt(p / 8, p % 8);
      FCharKeys.emplace(KeyOfChar(c), key);  // the first plane wins on a clash
      // A character such as '^' is reachable by its own code and also by Qt::Key_Dead_Circumflex,
      // for layouts where that key is dead.
      if (const int dead = DeadKeyOfChar(c)) FCharKeys.emplace(dead, key);
    }
}

// The order of the searches matters because keypad codes such as Key_Home or Key_0 also appear in
// the fixed table or the character map.
TMSXKey THostKeyMap::Map(int key, bool keypad) const {
  if (keypad) {
    for (const auto& k : kKeypad)
      if (k.Key == key) return k.MSX;
  }
  for (const auto& k : kFixed)
    if (k.Key == key) return k.MSX;
  // Any code not found in either table falls through to here; no entry gives None.
  const auto it = FCharKeys.find(key);
  return it != FCharKeys.end() ? it->second : TMSXKey::None;
}

TKeyCountry HostKeyCountry() {
  // Territories without a table of their own, including every one not listed, get the US layout.
  switch (QLocale::system().territory()) {
    case QLocale::UnitedKingdom:
    case QLocale::Ireland:
      return TKeyCountry::British;
    case QLocale::France:
    case QLocale::Belgium:
      return TKeyCountry::French;
    case QLocale::Germany:
    case QLocale::Austria:
    case QLocale::Switzerland:
      return TKeyCountry::German;
    case QLocale::Netherlands:
      return TKeyCountry::Netherlands;
    case QLocale::Spain:
      return TKeyCountry::Spain;
    default:
      return TKeyCountry::US;
  }
}

}  // namespace velmox
