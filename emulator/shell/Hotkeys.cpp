/*
 * Decides which host keys steer emulation instead of reaching the MSX, measures emulation speed
 * once a second, and builds the window caption from that measure. EmulationHotkey reads the hotkey
 * options on each call. TPerformanceMeter needs Start before its first Sample, and
 * EmulationCaption reads the figures of the last successful Sample.
 */
#include "emulator/shell/Hotkeys.h"

#include <Qt>
#include <cmath>
#include <cstdio>

namespace velmox {

THotkey EmulationHotkey(int key, bool keypad, bool alt, bool ctrl, const TVelmoxOptions& options) {
  // F11 and F12 are taken regardless of options and modifiers.
  if (key == Qt::Key_F11) return THotkey::Setup;
  if (key == Qt::Key_F12) return THotkey::FilesList;
  // Keypad -, + and * are hotkeys only with option choice 1; otherwise they fall through and
  // return None.
  if (keypad && options.Choice(TOptionId::KeypadHotkeys) == 1) {
    if (key == Qt::Key_Minus) return THotkey::Pause;
    if (key == Qt::Key_Plus) return THotkey::Whoosh;
    if (key == Qt::Key_Asterisk) return THotkey::ResetRun;
  }
  // EmulationHotkeys choice 1 enables Esc, 2 enables Alt+X and 3 enables both. Esc with Alt or
  // Ctrl held is never taken.
  const int hotkeys = options.Choice(TOptionId::EmulationHotkeys);
  if (key == Qt::Key_Escape && !alt && !ctrl && (hotkeys == 1 || hotkeys == 3)) return THotkey::Debug;
  if (key == Qt::Key_X && alt && (hotkeys == 2 || hotkeys == 3)) return THotkey::Exit;
  // Ctrl+Break arrives as Pause or, on some keyboards, as Cancel.
  if (ctrl && (key == Qt::Key_Pause || key == Qt::Key_Cancel)) return THotkey::Debug;
  return THotkey::None;
}

void TPerformanceMeter::Start(int64_t now, uint64_t tstates, uint64_t frames, uint64_t displayed) {
  FTime = now;
  FTStates = tstates;
  FFrames = frames;
  FDisplayed = displayed;
  FPercent = FEmulatedFps = FDisplayedFps = 0;
}

bool TPerformanceMeter::Sample(int64_t now, uint64_t tstates, uint64_t frames, uint64_t displayed) {
  const int64_t elapsed = now - FTime;
  // Until 1,000,000 µs have passed since Start or the last sample, the previous figures stand.
  if (elapsed < 1000000) return false;
  const double seconds = double(elapsed) / 1e6;
  // T-states per second against 3,579,545: 7,159,090 T-states in 2 s gives 100%.
  FPercent = double(tstates - FTStates) / 3579545.0 / seconds * 100.0;
  FEmulatedFps = double(frames - FFrames) / seconds;
  FDisplayedFps = double(displayed - FDisplayed) / seconds;
  // The baseline moves up, so the next sample covers only the new interval.
  FTime = now;
  FTStates = tstates;
  FFrames = frames;
  FDisplayed = displayed;
  return true;
}

std::string EmulationCaption(bool active, int indicator, const TPerformanceMeter* meter) {
  if (!active) return "Velmox [paused]";
  // Before the first completed Sample both figures are 0, so the caption stays plain.
  if (!meter || indicator == 0 || (meter->Percent() == 0 && meter->EmulatedFps() == 0))
    return "Velmox [active]";
  // Rounding lets 99.6% count as 100, which indicator choice 1 hides; choice 2 always shows the
  // percentage, and choice 3 adds both frame rates.
  const long percent = std::lround(meter->Percent());
  if (indicator == 1 && percent == 100) return "Velmox [active]";
  char text[64];
  if (indicator == 3)
    std::snprintf(text, sizeof text, "Velmox %ld%% %ld/%ld", percent, std::lround(meter->EmulatedFps()),
                  std::lround(meter->DisplayedFps()));
  else
    std::snprintf(text, sizeof text, "Velmox %ld%%", percent);
  return text;
}

}  // namespace velmox
