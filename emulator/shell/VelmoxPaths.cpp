/*
 * Works out where the emulator keeps its files. ResolveVelmoxPaths chooses the data folder once,
 * from the program folder and the environment. The TVelmoxPaths getters then build each path by
 * appending a name to a folder, which relies on the trailing '/' that WithSlash adds. MakeFolder
 * creates such a folder before it is written to.
 */
#include "emulator/shell/VelmoxPaths.h"

#include <unistd.h>

#include <filesystem>

#include "emulator/base/HostFiles.h"
#include "emulator/shell/FilesList.h"
#include "emulator/shell/VelmoxIni.h"

namespace velmox {

namespace {

// An empty folder stays empty rather than becoming "/".
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string TVelmoxPaths::Ini() const {
  return DataFolder + kVelmoxIniName;
}

std::string TVelmoxPaths::SnapFolder() const {
  return DataFolder + "SNAP/";
}

std::string TVelmoxPaths::BootDisk() const {
  return DataFolder + "BOOTDISK.DSK";
}

std::string TVelmoxPaths::FilesList() const {
  // The data folder is searched before the program folder, and each folder tries the names in
  // kFilesListNames order; the first match wins.
  for (const std::string& folder : {DataFolder, ProgramFolder})
    for (const char* name : kFilesListNames) {
      const std::string found = FindFileNoCase(folder, name);
      if (!found.empty()) return found;
    }
  return {};
}

TVelmoxPaths ResolveVelmoxPaths(const std::string& programFolder, const char* xdgConfigHome,
                                const char* home) {
  TVelmoxPaths paths;
  paths.ProgramFolder = WithSlash(programFolder);
  // The install counts as portable only when this process can write to and enter the program
  // folder; an empty program folder is never portable.
  paths.Portable = !programFolder.empty() && access(programFolder.c_str(), W_OK | X_OK) == 0;
  if (paths.Portable) {
    paths.DataFolder = paths.ProgramFolder;
  } else if (xdgConfigHome && *xdgConfigHome == '/') {
    paths.DataFolder = WithSlash(xdgConfigHome) + "velmox/";
  } else {
    // Without HOME the fallback gives /tmp/.config/velmox/.
    paths.DataFolder = WithSlash(home && *home ? home : "/tmp") + ".config/velmox/";
  }
  return paths;
}

bool MakeFolder(const std::string& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Success is judged by the result rather than by create_directories, so a folder that already
  // existed counts as created.
  if (std::filesystem::is_directory(folder, ec)) return true;
  if (error) *error = "Cannot create the folder " + folder + (ec ? ": " + ec.message() : "");
  return false;
}

}  // namespace velmox
