#pragma once
// Where VELMOX keeps its files. Beside the program when that folder is writable (a portable
// install); otherwise in the user's config folder, $XDG_CONFIG_HOME/velmox/ (~/.config/velmox/).
// VELMOX.INI, VELMOX.RTC, SCRIPT.ASC, SNAP/, FILES.LST and BOOTDISK.DSK all follow that rule;
// the system ROMs stay beside the program.
#include <string>

namespace velmox {

struct TVelmoxPaths {
  std::string ProgramFolder;  // with a trailing '/'
  std::string DataFolder;     // with a trailing '/'
  bool Portable = false;

  std::string Ini() const;
  std::string SnapFolder() const;  // SNAP/ below the data folder, with a trailing '/'
  std::string BootDisk() const;
  // FILES.LST, else VELMOX.LST (names in any case), in the data folder, then beside the program.
  // Empty when there is none.
  std::string FilesList() const;
};

// programFolder: the running program's folder. xdgConfigHome and home are the environment's
// values (null or empty when unset).
TVelmoxPaths ResolveVelmoxPaths(const std::string& programFolder, const char* xdgConfigHome,
                                const char* home);

// Creates a folder and its parents when missing; false with the reason.
bool MakeFolder(const std::string& folder, std::string* error = nullptr);

}  // namespace velmox
