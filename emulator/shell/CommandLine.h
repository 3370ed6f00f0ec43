#pragma once
// The emulator's command line: VELMOX [switches] [dskname [runname]]. dskname is a disk image,
// an archive, a snapshot, a cartridge when it ends in ROM, or a BASIC binary to run when it ends
// in BIN; runname the program to start from the disk. --run PROGRAM, --symbols FILE and --break
// WHERE (repeatable) give a program with its labels and breakpoints.
#include <QString>
#include <QStringList>

#include "emulator/shell/ProgramRun.h"

namespace velmox {

inline constexpr const char* kVelmoxSyntax =
    "Syntax:\r\n  VELMOX [switches] [dskname [runname]]\r\n\r\nSwitches:\r\n  /?  show this help screen";

struct TVelmoxCommandLine {
  bool Help = false;     // /?, -h or --help
  bool HelpBox = false;  // /? shows the syntax in a message box
  bool Version = false;
  bool Headless = false;  // --headless: the other arguments are the headless runner's
  QString Image;
  QString RunName;
  TProgramLaunch Launch;
  QString Error;  // an unknown switch, a switch without its value, too many names
};

// args: the arguments after the program name.
TVelmoxCommandLine ParseVelmoxCommandLine(const QStringList& args);

}  // namespace velmox
