#pragma once
// The objects that live for the whole run, owned by the program entry and handed to the windows.
#include <QString>

#include "emulator/debugger/IOMap.h"
#include "emulator/machine/MachineConfig.h"
#include "emulator/shell/Emulator.h"
#include "emulator/shell/UserDialogs.h"
#include "emulator/shell/VelmoxOptions.h"
#include "emulator/shell/VelmoxPaths.h"

namespace velmox {

class TSDLAudioOut;

struct TVelmoxContext {
  TVelmoxOptions& Options;
  const TVelmoxPaths& Paths;
  TEmulator& Emulator;
  IUserDialogs& Dialogs;
  // The machine's folders (program, data, free ROMs); the setup is laid over it.
  TMachineConfig BaseConfig;
  // The sound output, for telling why there is no sound (may be null).
  TSDLAudioOut* Audio = nullptr;
  // A private folder for scratch files (extracted disk images), removed at exit.
  QString TempFolder;
  // What the disk drives show in the I/O map (null: none shown).
  const IDiskView* Disks = nullptr;
};

}  // namespace velmox
