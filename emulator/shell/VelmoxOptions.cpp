/*
 * Holds the option records and the options object. Each record packs its title and choices into
 * one '$'-ended text, which TextPart slices on demand. The number of choices comes from the
 * record's highest index, not from counting parts. TVelmoxOptions keeps one choice byte per
 * option, the window values and two key-code sets. It starts from the records' defaults and the
 * machine config's stick keys, and MachineConfig casts each choice onto the config.
 */
#include "emulator/shell/VelmoxOptions.h"

namespace velmox {

namespace {

// clang-format off
constexpr TOptionRecord kOptions[kOptionCount] = {
    {0, 7, "Emulation Speed, Frameskip$3.579 MHz Z80 Realtime, Auto$Mul 1.5, Auto$Double Speed, Auto$"
           "Slowdown x2$Slowdown x10$Unlimited MHz-Disaster, 100%$Unlimited MHz-Disaster, 50%$"
           "Unlimited MHz-Disaster, 10%$"},
    {2, 2, "MSX Family$MSX, Basic version 1.0$MSX-II, Basic version 2.0$MSX-II, Basic version 2.1$"},
    {4, 4, "RAM Size$16 KBytes$32 KBytes$64 KBytes$128 KBytes (mapped)$256 KBytes (mapped)$"},
    {1, 1, "Interrupt Rate$50Hz$60Hz$"},
    {1, 7, "Key Translation Table$MSX$Automatic$US$British$French$German$Netherlands$Spain$"},
    {1, 5, "Key Repeat Rate$Fast 16/1$Normal 32/2$Slow 64/4$Slower 128/8$Slowest 256/16$"
           "Disabled in MHz-Disaster$"},
    {2, 2, "Monitor Type$Black & White$Green$Color$"},
    {2, 2, "Sound Output Mode$None (fastest)$Analogue Adlib Sound (fast)$Digital Sound (slow)$"},
    {12, 16, "Sound Mixer Volume$0$1$2$3$4$5$6$7$8$9$10$11$12$13$14$15$Don't change (keep initial)$"},
    {2, 2, "Sound Desired Sample Rate$Low (11kHz) (fast)$Medium (22kHz)$High (44kHz) (best)$"},
    {3, 3, "Sound Adlib Volume/Delays$Medium, Short Delays$Loud, Short Delays (slow)$"
           "Medium, Secure Delays (slow)$Loud, Secure Delays (SLOW)$"},
    {1, 1, "Boot Logo$Display the Annoying Logo$No, thanks$"},
    {1, 1, "Boot Delays$Full Delays$Fast/None$"},
    {1, 1, "Disk Delays$Full Delays$Fast/None$"},
    {1, 1, "Repair Startup$No$Optimize Some Details$"},
    {1, 1, "Default Number of Drives$Two (Normal)$One (More Free Memory)$"},
    {2, 3, "Joystick A$Off$Emulated (Keyboard)$Stick A (slows down)$Stick A (enabled by button)$"},
    {2, 3, "Joystick B$Off$Emulated (Keyboard)$Stick B (slows down)$Stick B (enabled by button)$"},
    {0, 1, "IIgame_size$normal$maximized$"},
    {2, 3, "Emulation Hotkeys$No conflicts with MSX keys$ESC=Debug$ALT+X=Exit$Both ESC and ALT+X$"},
    {1, 1, "Numeric Keypad Hotkeys$MSX Keypad /*-+$Pause/Reset/Debug/Whoosh$"},
    {0, 3, "BIOS Charset$European$Russian$Japanese$Korean$"},
    {1, 3, "Performance Indicator$None$Show Timing only if <>100%$Timing relative to real MSX$"
           "Show Timing and Frameskips$"},
    {5, 5, "Printer Redirection$LPT1$LPT2$LPT3$Append to SCRIPT.ASC$Overwrite to SCRIPT.ASC$None$"},
    {4, 4, "Archievate DSK-Files$Never$ZIP, On Program Termination$ARJ, On Program Termination$"
           "ZIP, Except BOOTDISK.DSK$ARJ, Except BOOTDISK.DSK$"},
    {1, 2, "Date Format$YY-MM-DD (Japan)$MM-DD-YY (USA/Int.)$DD-MM-YY (Europe)$"},
    {0, 1, "When Loading Velmox$Start in Debug Mode$Start in Emulation Mode$"},
    {1, 1, "Editor$Any EDIT.EXE/COM/BAT$PYM (Tarnq compatible)$"},
    {0, 3, "Datazone Format$Byte$Word$(dword)$ASCII$"},
    {0, 4, "Datazone End Strategy$Manually CTRL-D-entered$Automatically at next 00$"
           "Automatically at next 24 ({)$Automatically at next 80$Automatically at next FF$"},
    {0, 1, "Illegal IO-addresses$Ignore$Halt$"},
    {1, 1, "Autosave Options$Nope$Save on Exit$"},
    {0, 1, "HideUnusedWin$show both$hide$"},
    {0, 1, "Gamezoom$1x1$2x2$"},
    {1, 2, "Debug Font$6x12 Small MSX Font$7x15 Courier New$10x20 Courier New$"},
    {0, 1, "Arrange$oldstyle$vertical$"},
};
// clang-format on

constexpr const char* kWindowKeys[kWindowKeyCount] = {
    "Hack_xloc", "Hack_yloc", "Hack_ysiz", "Data_ysiz", "iPym_xloc", "iPym_yloc", "iPym_ysiz",
    "Stat_xloc", "Stat_yloc", "Game_xloc", "Game_yloc", "Game_xsiz", "Game_ysiz",
};

// Piece n of a '$'-ended text (0: the title).
std::string_view TextPart(const char* text, int n) {
  std::string_view s(text);
  size_t start = 0;
  // Skips n '$' ends: for 'Interrupt Rate$50Hz$60Hz$', n=2 passes two and returns '60Hz'; with
  // fewer parts the result is empty.
  for (int i = 0; i < n; ++i) {
    const size_t end = s.find('$', start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  const size_t end = s.find('$', start);
  // A part without a closing '$' is not returned, so every part, the last one included, must end
  // with '$'.
  return end == std::string_view::npos ? std::string_view{} : s.substr(start, end - start);
}

TStickKeyCodes KeyCodes(const TJoystickKeys& keys) {
  TStickKeyCodes codes{};
  // Each key becomes its enum value cut to a byte; MSXKeys casts back the other way.
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint8_t(keys[i]);
  return codes;
}

TJoystickKeys MSXKeys(const TStickKeyCodes& codes) {
  TJoystickKeys keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = TMSXKey(codes[i]);
  return keys;
}

}  // namespace

const TOptionRecord& OptionRecord(TOptionId id) {
  return kOptions[size_t(id)];
}

std::string_view OptionTitle(TOptionId id) {
  return TextPart(OptionRecord(id).Text, 0);
}

int OptionChoiceCount(TOptionId id) {
  // Highest is the last valid index, so Interrupt Rate, with Highest 1, has two choices.
  return OptionRecord(id).Highest + 1;
}

std::string_view OptionChoice(TOptionId id, int choice) {
  // Out of range gives an empty view; choice 0 is part 1, because part 0 is the title.
  if (choice < 0 || choice >= OptionChoiceCount(id)) return {};
  return TextPart(OptionRecord(id).Text, choice + 1);
}

std::string DisplayChoice(std::string_view stored, bool mnemonics) {
  // Only one leading marker is dropped: '-/x' keeps '/x'.
  if (!stored.empty() && (stored[0] == '-' || stored[0] == '/' || stored[0] == '%')) stored.remove_prefix(1);
  std::string out;
  for (char c : stored) {
    // '$' ends each part, so a shown '$' is stored as '{': 'Automatically at next 24 ({)' displays
    // as 'Automatically at next 24 ($)'.
    if (c == '{')
      out += '$';
    else if (c == '&' && mnemonics)
      out += "&&";
    else
      out += c;
  }
  return out;
}

const char* WindowKeyName(TWindowKey key) {
  return kWindowKeys[size_t(key)];
}

bool ValidStickKeyCode(uint8_t code) {
  // The low nibble must be 0 to 7 and the code must lie below TMSXKey::None; 0x28 fails on its low
  // nibble whatever None is.
  return code < uint8_t(TMSXKey::None) && (code & 0x0F) < 8;
}

TVelmoxOptions::TVelmoxOptions() {
  // Every option starts at its record's default, for example Sound Mixer Volume at 12 and Printer
  // Redirection at 5, its last choice; window values stay unknown.
  for (int i = 0; i < kOptionCount; ++i) FChoice[size_t(i)] = kOptions[i].Default;
  const TMachineConfig machine;
  // The stick keys are whatever a default-constructed TMachineConfig holds.
  FKeys = {KeyCodes(machine.JoystickKeysA), KeyCodes(machine.JoystickKeysB)};
}

bool TVelmoxOptions::SetChoice(TOptionId id, int choice) {
  if (choice < 0 || choice >= OptionChoiceCount(id)) return false;
  FChoice[size_t(id)] = uint8_t(choice);
  return true;
}

bool TVelmoxOptions::SetStickKeys(int stick, const TStickKeyCodes& keys) {
  // All six codes are checked before any is stored, so one bad code leaves both sets unchanged.
  for (uint8_t code : keys)
    if (!ValidStickKeyCode(code)) return false;
  // stick & 1 folds any index onto 0 or 1, so stick 2 writes the KEYB_1 set.
  FKeys[stick & 1] = keys;
  return true;
}

TMachineConfig TVelmoxOptions::MachineConfig(TMachineConfig base) const {
  // Each choice index is cast straight to the matching machine enum, with no table in between.
  base.Family = TMSXFamily(Choice(TOptionId::MSXFamily));
  base.RamSize = TRamSize(Choice(TOptionId::RamSize));
  base.KeyCountry = TKeyCountry(Choice(TOptionId::KeyTranslation));
  base.Charset = TBiosCharset(Choice(TOptionId::BiosCharset));
  base.IllegalIO = TIllegalIO(Choice(TOptionId::IllegalIO));
  base.Printer = TPrinterRedirection(Choice(TOptionId::PrinterRedirection));
  base.JoystickA = TJoystickMode(Choice(TOptionId::JoystickA));
  base.JoystickB = TJoystickMode(Choice(TOptionId::JoystickB));
  base.JoystickKeysA = MSXKeys(FKeys[0]);
  base.JoystickKeysB = MSXKeys(FKeys[1]);
  // The FM mode has no sound card to drive here: it plays through the digital path.
  base.SoundMode = TSoundOutputMode(Choice(TOptionId::SoundOutputMode));
  base.SampleRateChoice = Choice(TOptionId::SoundSampleRate);
  base.MixerVolume = Choice(TOptionId::SoundMixerVolume);
  // Choice 0 ('Two (Normal)') means two drives; the other choice means one.
  base.DiskDrives = Choice(TOptionId::DefaultDrives) == 0 ? 2 : 1;
  return base;
}

bool TVelmoxOptions::operator==(const TVelmoxOptions& other) const {
  // Window values compare both Known and Value, so an unknown window differs from a stored 0.
  for (int i = 0; i < kWindowKeyCount; ++i)
    if (FWindow[size_t(i)].Known != other.FWindow[size_t(i)].Known ||
        FWindow[size_t(i)].Value != other.FWindow[size_t(i)].Value)
      return false;
  return FChoice == other.FChoice && FKeys == other.FKeys;
}

}  // namespace velmox
