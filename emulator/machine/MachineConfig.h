#pragma once
// The setup choices the machine depends on. The shell reads them from VELMOX.INI and hands them
// over; the numeric values are the choice indices of the setup options.
#include <array>
#include <cstdint>
#include <string>

#include "emulator/machine/Keyboard.h"
#include "emulator/sound/PSG.h"

namespace velmox {

enum class TMSXFamily : uint8_t { MSX1 = 0, MSX2Basic20 = 1, MSX2Basic21 = 2 };
enum class TRamSize : uint8_t { K16 = 0, K32 = 1, K64 = 2, K128 = 3, K256 = 4 };
enum class TKeyCountry : uint8_t { MSX = 0, Automatic, US, British, French, German, Netherlands, Spain };
enum class TBiosCharset : uint8_t { European = 0, Russian, Japanese, Korean };
enum class TIllegalIO : uint8_t { Ignore = 0, Halt = 1 };
enum class TPrinterRedirection : uint8_t { LPT1 = 0, LPT2, LPT3, AppendScript, OverwriteScript, None };
enum class TJoystickMode : uint8_t { Off = 0, Emulated, StickSlowsDown, StickEnabledByButton };

// Emulated-joystick keys in the order of the "Controls" page: Up, Down, Left, Right, Button A,
// Button B, as the MSX keys the shell translates the host keys into.
using TJoystickKeys = std::array<TMSXKey, 6>;

// Where the cbios package puts the free system ROMs.
inline constexpr const char kInstalledCbiosFolder[] = "/usr/share/cbios/";

struct TMachineConfig {
  TMSXFamily Family = TMSXFamily::MSX2Basic21;
  TRamSize RamSize = TRamSize::K256;
  TKeyCountry KeyCountry = TKeyCountry::Automatic;
  // The host keyboard's country that Automatic stands for (the shell finds it from the locale).
  TKeyCountry HostCountry = TKeyCountry::US;
  TBiosCharset Charset = TBiosCharset::European;
  TIllegalIO IllegalIO = TIllegalIO::Ignore;
  TPrinterRedirection Printer = TPrinterRedirection::None;
  TJoystickMode JoystickA = TJoystickMode::StickSlowsDown;
  TJoystickMode JoystickB = TJoystickMode::StickSlowsDown;
  TJoystickKeys JoystickKeysA{TMSXKey::Up,    TMSXKey::Down,  TMSXKey::Left,
                              TMSXKey::Right, TMSXKey::Space, TMSXKey::M};
  TJoystickKeys JoystickKeysB{TMSXKey::W, TMSXKey::S, TMSXKey::A, TMSXKey::D, TMSXKey::Q, TMSXKey::E};
  TSoundOutputMode SoundMode = TSoundOutputMode::Digital;
  int SampleRateChoice = 2;  // 0 11 kHz, 1 22 kHz, 2 44 kHz
  int MixerVolume = 12;      // 0-15, 16 = "Don't change (keep initial)"
  int DiskDrives = 1;        // "Default Number of Drives": 2 "Two (Normal)", 1 "One (More Free Memory)"

  // The program folder (with a trailing '/'): roms/ and kanji.rom live there. The free system
  // ROMs are taken from CbiosFolder when the user has none of their own.
  std::string ProgramFolder;
  std::string CbiosFolder = kInstalledCbiosFolder;
  // The folder of the user's own system ROMs (with a trailing '/'), as the user named it; empty
  // for roms/ in the program folder.
  std::string RomFolder;
  // Where VELMOX.RTC and SCRIPT.ASC are kept when the program folder is not writable (with a
  // trailing '/'; empty: the program folder).
  std::string DataFolder;
  const std::string& StateFolder() const { return DataFolder.empty() ? ProgramFolder : DataFolder; }
};

// Display texts of the options, for the setup and the I/O map.
const char* RamSizeText(TRamSize size);
// LPT1-3 have no parallel port on this platform: the setup shows them as unavailable and the
// printer treats them as "None".
bool PrinterRedirectionAvailable(TPrinterRedirection choice);

}  // namespace velmox
