#pragma once
// Autostart: a file named AUTOEXEC written into a disk image so that the MSX starts a program
// when it boots from the disk. The program is looked up in the image's root directory: a BASIC
// program (NAME.BAS) gets AUTOEXEC.BAS with 10 RUN"NAME.BAS", a machine-code file (NAME.BIN)
// 10 BLOAD"NAME.BIN",R, and a DOS command (NAME.COM, NAME.BAT) AUTOEXEC.BAT, which needs MSX-DOS
// (MSXDOS.SYS) on the disk. A name without an extension is tried with BAS, BIN, COM and BAT in
// that order. An AUTOEXEC of the disk's own is never overwritten: the disk starts itself then.
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/disk/Fat12.h"

namespace velmox {

struct TAutostartFile {
  std::string Name;  // AUTOEXEC.BAS or AUTOEXEC.BAT
  std::vector<uint8_t> Bytes;
};

// The run name as a file on the disk ("GAME", "GAME.BAS", "disks/GAME.DSK" -> "GAME").
std::string RunFileName(const std::string& runName);

// The AUTOEXEC that starts runName on this volume; false with a reason when the program is not
// on the disk (or needs MSX-DOS that is not there).
bool AutostartFor(const TFat12Volume& volume, const std::string& runName, TAutostartFile* file,
                  std::string* error);

enum class TAutostartOutcome { Written, AlreadyThere, OwnAutoexec, Failed };

// Writes the AUTOEXEC for runName into the image file at path (replaced whole, only when the new
// image is complete). Failed with "not a valid DSK image", "no room in DSK file", "no free
// directory entries in DSK file" or another reason in *message; otherwise *message tells what the
// disk starts.
TAutostartOutcome WriteAutostart(const std::string& path, const std::string& runName, std::string* message);

}  // namespace velmox
