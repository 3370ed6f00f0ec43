#pragma once
// Keys that steer emulation, taken before the MSX keyboard sees them, and the emulation window's
// caption with the performance indicator.
#include <cstdint>
#include <string>

#include "emulator/shell/VelmoxOptions.h"

namespace velmox {

enum class THotkey : uint8_t {
  None,       // the key goes to the MSX
  Setup,      // F11: leave emulation, open the setup
  FilesList,  // F12: leave emulation, open the files list
  Pause,      // keypad "-": stop emulation
  Whoosh,     // keypad "+": no speed limit while held
  ResetRun,   // keypad "*": reset and run
  Debug,      // Esc (with "ESC=Debug"), Ctrl+Break: stop into the debugger
  Exit,       // Alt+X (with "ALT+X=Exit")
};

// key: the window system's key code (Qt::Key); keypad: the key is on the numeric keypad.
THotkey EmulationHotkey(int key, bool keypad, bool alt, bool ctrl, const TVelmoxOptions& options);

// Emulation speed over the last second, for the performance indicator.
class TPerformanceMeter {
 public:
  // Counting starts (emulation started).
  void Start(int64_t nowMicros, uint64_t tstates, uint64_t frames, uint64_t displayed);
  // True once a second, when new figures are ready.
  bool Sample(int64_t nowMicros, uint64_t tstates, uint64_t frames, uint64_t displayed);
  double Percent() const { return FPercent; }          // of a real MSX
  double EmulatedFps() const { return FEmulatedFps; }  // frames emulated a second of real time
  double DisplayedFps() const { return FDisplayedFps; }

 private:
  int64_t FTime = 0;
  uint64_t FTStates = 0, FFrames = 0, FDisplayed = 0;
  double FPercent = 0, FEmulatedFps = 0, FDisplayedFps = 0;
};

// "Velmox [active]" / "Velmox [paused]", or while active with the indicator on,
// "Velmox 12345%" or "Velmox 12345% 12345/12345" as "Performance Indicator" says.
std::string EmulationCaption(bool active, int indicator, const TPerformanceMeter* meter);

}  // namespace velmox
