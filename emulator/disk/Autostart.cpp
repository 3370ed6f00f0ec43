/*
 * Picks and writes the AUTOEXEC that makes an MSX disk image start a named program when it boots.
 * WriteAutostart checks and reads the whole image file, opens it as a FAT12 volume, and asks
 * AutostartFor which program file the run name matches. It then compares any AUTOEXEC already on
 * the disk with the new one: an identical one is left as it is, one not shaped like AutoexecOf's
 * output is kept, and otherwise the new file is written and the whole image is saved back to the
 * path.
 */
#include "emulator/disk/Autostart.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "common/SaveFile.h"
#include "emulator/base/HostFiles.h"
#include "emulator/disk/DiskImage.h"

namespace velmox {

namespace {

// Each character goes through unsigned char so that bytes above 127 are valid toupper arguments.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

std::string Extension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The line is followed by CR LF and 1Ah, so "10 RUN\"A.BAS\"" becomes its 13 characters plus those
// 3 bytes.
std::vector<uint8_t> Text(const std::string& line) {
  std::vector<uint8_t> bytes(line.begin(), line.end());
  bytes.insert(bytes.end(), {'\r', '\n', 0x1A});
  return bytes;
}

// What AUTOEXEC says to start a program found on the disk.
TAutostartFile AutoexecOf(const std::string& program) {
  const std::string ext = Extension(program);
  if (ext == "BAS") return {"AUTOEXEC.BAS", Text("10 RUN\"" + program + "\"")};
  if (ext == "BIN") return {"AUTOEXEC.BAS", Text("10 BLOAD\"" + program + "\",R")};
  // COM and BAT are started by name without the extension, so "GAME.COM" gives the line "GAME".
  return {"AUTOEXEC.BAT", Text(program.substr(0, program.find('.')))};
}

// One line as AutoexecOf writes it; anything else is the disk's own.
bool IsOurAutoexec(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  // At least one character before the 3-byte CR LF 1Ah tail, and exactly one line feed, so a file
  // with more lines is never treated as one this code wrote.
  if (text.size() < 4 || text.compare(text.size() - 3, 3, "\r\n\x1A") != 0 ||
      std::count(text.begin(), text.end(), '\n') != 1)
    return false;
  const std::string line = text.substr(0, text.size() - 3);
  if (name == "AUTOEXEC.BAS") return line.rfind("10 RUN\"", 0) == 0 || line.rfind("10 BLOAD\"", 0) == 0;
  // An AUTOEXEC.BAT of ours holds one bare DOS name of 1 to 8 characters with no space or dot,
  // which is the form AutoexecOf gives for "NAME.COM" or "NAME.BAT".
  return !line.empty() && line.size() <= 8 && line.find_first_of(" .") == std::string::npos;
}

}  // namespace

std::string RunFileName(const std::string& runName) {
  std::string name = runName;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  name = Upper(name);
  const std::string ext = Extension(name);
  // The dot and extension are cut off, so "disks/game.dsk" becomes "GAME" while "GAME.BAS" keeps
  // its extension.
  if (ext == "DSK" || ext == "ARJ" || ext == "ZIP") name.erase(name.size() - ext.size() - 1);
  return name;
}

bool AutostartFor(const TFat12Volume& volume, const std::string& runName, TAutostartFile* file,
                  std::string* error) {
  const std::string name = RunFileName(runName);
  std::vector<std::string> tries;
  // Only a name without an extension is tried as BAS, BIN, COM and BAT in turn; a given extension
  // is looked up as it is.
  if (Extension(name).empty())
    for (const char* ext : {".BAS", ".BIN", ".COM", ".BAT"}) tries.push_back(name + ext);
  else
    tries.push_back(name);
  for (const std::string& candidate : tries) {
    const auto entry = volume.Find(candidate);
    // A name that is missing or is a directory moves on to the next try.
    if (!entry || entry->IsDirectory()) continue;
    const std::string ext = Extension(candidate);
    if (ext != "BAS" && ext != "BIN" && ext != "COM" && ext != "BAT") {
      if (error) *error = candidate + " is not a program the disk can start (BAS, BIN, COM or BAT)";
      return false;
    }
    // A COM or BAT found without MSXDOS.SYS ends the search at once, so for "GAME" a later
    // GAME.BAT is not tried after GAME.COM.
    if ((ext == "COM" || ext == "BAT") && !volume.Find("MSXDOS.SYS")) {
      if (error) *error = candidate + " needs MSX-DOS, and the disk has no MSXDOS.SYS";
      return false;
    }
    *file = AutoexecOf(candidate);
    return true;
  }
  if (error) *error = name + " is not on the disk";
  return false;
}

TAutostartOutcome WriteAutostart(const std::string& path, const std::string& runName, std::string* message) {
  auto fail = [&](const std::string& why) {
    *message = why + "\n" + path;
    return TAutostartOutcome::Failed;
  };
  TDiskKind kind = TDiskKind::None;
  std::string why;
  if (!CheckDiskImageFile(path, &kind, &why)) return fail(why);
  if (!DiskFileWritable(path)) return fail("the disk image is write-protected: no AUTOEXEC written");
  std::vector<uint8_t> bytes;
  // The read limit is one byte past the largest image, and the size is checked again against the
  // kind the first check found.
  if (!ReadFileBytes(path, kDiskDoubleSidedSize + 1, bytes, &why)) return fail(why);
  if (DiskKindOfSize(bytes.size()) != kind) return fail("the file changed while it was read");

  TFat12Volume volume;
  if (!volume.Open(std::move(bytes), &why)) return fail(why);
  TAutostartFile file;
  if (!AutostartFor(volume, runName, &file, &why)) return fail(why);
  if (const auto own = volume.Find(file.Name)) {
    std::vector<uint8_t> present;
    if (!volume.ReadFile(*own, present, &why)) return fail(why);
    // Identical bytes mean nothing needs writing, and the file is not rewritten.
    if (present == file.Bytes) {
      *message = file.Name + " already starts " + RunFileName(runName);
      return TAutostartOutcome::AlreadyThere;
    }
    // Only an AUTOEXEC in our one-line form, for example one that starts another program, gets
    // replaced.
    if (!IsOurAutoexec(file.Name, present)) {
      *message = "The disk has its own " + file.Name + ", which starts it; it was left as it is";
      return TAutostartOutcome::OwnAutoexec;
    }
  }
  if (!volume.WriteFile(file.Name, file.Bytes, &why)) return fail(why);
  const std::vector<uint8_t>& image = volume.Image();
  if (!common::SaveWholeFile(
          path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), &why))
    return fail(why);
  *message = file.Name + " starts " + std::string(file.Bytes.begin(), file.Bytes.end() - 3);
  return TAutostartOutcome::Written;
}

}  // namespace velmox
