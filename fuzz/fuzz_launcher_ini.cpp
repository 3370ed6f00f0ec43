// Launcher.ini reader: any bytes must load without a crash, keep each cartridge's history and
// type list in step, and give a settings file and command line that can be built from them.
#include <cstdint>
#include <cstdlib>

#include "launcher/KestrelCommand.h"
#include "launcher/LauncherSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace launcher;
  if (size > size_t(kMaxIniSize)) return 0;
  TLauncherState state;
  ReadLauncherIni(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), state);
  for (int slot : {slotCartA, slotCartB})
    if (state.Slots[slot].History.size() != state.Slots[slot].Types.size()) std::abort();
  for (const TLauncherSlot& s : state.Slots)
    if (s.ItemIndex >= s.History.size()) std::abort();
  if (state.SettingsString().size() != 11) std::abort();
  const QByteArray saved = LauncherIniBytes(state);
  if (!BuildCommandLine(state).startsWith(kKestrelProgram)) std::abort();

  // Reading trims blanks around values, so a file may change once; after that it is stable
  // unless a value holds a comma, which splits it on every read.
  TLauncherState again;
  ReadLauncherIni(saved, again);
  const QByteArray normal = LauncherIniBytes(again);
  TLauncherState third;
  ReadLauncherIni(normal, third);
  if (!normal.contains(',') && LauncherIniBytes(third) != normal) std::abort();
  return 0;
}
