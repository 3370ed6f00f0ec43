#pragma once
// The setup options as VELMOX.INI keeps them: each option is a title and its choices, stored as one
// text with every part ended by '$', plus the current choice. A stored choice may start with a
// marker character ('-', '/', '%') that is never shown; '{' is shown as '$'. Besides the options
// the file holds thirteen window positions and the keys of the two emulated joysticks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "emulator/machine/MachineConfig.h"

namespace velmox {

// In file order: the first group ends with GameSize ("IIgame_size"), the second with Arrange.
enum class TOptionId : uint8_t {
  EmulationSpeed,
  MSXFamily,
  RamSize,
  InterruptRate,
  KeyTranslation,
  KeyRepeatRate,
  MonitorType,
  SoundOutputMode,
  SoundMixerVolume,
  SoundSampleRate,
  SoundAdlibVolume,
  BootLogo,
  BootDelays,
  DiskDelays,
  RepairStartup,
  DefaultDrives,
  JoystickA,
  JoystickB,
  GameSize,
  EmulationHotkeys,
  KeypadHotkeys,
  BiosCharset,
  PerformanceIndicator,
  PrinterRedirection,
  ArchiveDsk,
  DateFormat,
  WhenLoading,
  Editor,
  DatazoneFormat,
  DatazoneEnd,
  IllegalIO,
  AutosaveOptions,
  HideUnusedWin,
  Gamezoom,
  DebugFont,
  Arrange,
};
inline constexpr int kOptionCount = int(TOptionId::Arrange) + 1;

// The stored record of one option: default choice, highest choice index and the '$'-ended text.
struct TOptionRecord {
  uint8_t Default;
  uint8_t Highest;
  const char* Text;
};
const TOptionRecord& OptionRecord(TOptionId id);

// Parts of an option's text: the title, and a choice as stored (marker included).
std::string_view OptionTitle(TOptionId id);
int OptionChoiceCount(TOptionId id);
std::string_view OptionChoice(TOptionId id, int choice);

// A stored choice as the user sees it: marker dropped, '{' as '$'. With mnemonics (menus, labels,
// where '&' marks a shortcut letter) each '&' is doubled so it shows as itself.
std::string DisplayChoice(std::string_view stored, bool mnemonics);

// Window positions in file order (debugger window position and height, data pane height, editor
// window position and height, status window position, emulation window position and size).
enum class TWindowKey : uint8_t {
  HackXLoc,
  HackYLoc,
  HackYSiz,
  DataYSiz,
  PymXLoc,
  PymYLoc,
  PymYSiz,
  StatXLoc,
  StatYLoc,
  GameXLoc,
  GameYLoc,
  GameXSiz,
  GameYSiz,
};
inline constexpr int kWindowKeyCount = 13;
const char* WindowKeyName(TWindowKey key);

// The "Controls" page's list: a title and the six keys of a stick.
inline constexpr const char* kJoystickKeyList = "Keyboard$Up$Down$Left$Right$Button A$Button B$";
using TStickKeyCodes = std::array<uint8_t, 6>;

class TVelmoxOptions {
 public:
  TVelmoxOptions();

  int Choice(TOptionId id) const { return FChoice[size_t(id)]; }
  // False (and nothing changes) for a choice outside the option's range.
  bool SetChoice(TOptionId id, int choice);
  bool IsDefault(TOptionId id) const { return Choice(id) == OptionRecord(id).Default; }

  // A window value; Known is false until one was read or stored.
  struct TWindowValue {
    int32_t Value = 0;
    bool Known = false;
  };
  TWindowValue Window(TWindowKey key) const { return FWindow[size_t(key)]; }
  void SetWindow(TWindowKey key, int32_t value) { FWindow[size_t(key)] = {value, true}; }

  // The emulated joysticks' keys (0: KEYB_1, 1: KEYB_2) as MSX key codes.
  const TStickKeyCodes& StickKeys(int stick) const { return FKeys[stick & 1]; }
  // False when a code is no MSX key (every code must be a matrix position).
  bool SetStickKeys(int stick, const TStickKeyCodes& keys);

  // The machine's part of the setup, laid over base (which brings the folders).
  TMachineConfig MachineConfig(TMachineConfig base) const;

  bool operator==(const TVelmoxOptions&) const;

 private:
  std::array<uint8_t, kOptionCount> FChoice{};
  std::array<TWindowValue, kWindowKeyCount> FWindow{};
  std::array<TStickKeyCodes, 2> FKeys{};
};

// Whether a code names a key of the MSX matrix (what a KEYB line may hold).
bool ValidStickKeyCode(uint8_t code);

}  // namespace velmox
