#pragma once
// The emulator's command line: VELMOX [switches] [dskname [runname]]. dskname is a disk image,
// an archive, a snapshot, or a cartridge when it ends in ROM; runname the program to start from
// the disk.
#include <QString>
#include <QStringList>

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
  QString Error;  // an unknown switch or too many names
};

// args: the arguments after the program name.
TVelmoxCommandLine ParseVelmoxCommandLine(const QStringList& args);

}  // namespace velmox
