#pragma once
// The windowed program: start-up in its order (VELMOX.INI, the windows at their places, system ROMs
// and VELMOX.RTC, reset, the command line's image, debug or emulation mode), the message loop, and
// the fatal messages.
#include "emulator/shell/CommandLine.h"

namespace velmox {

int RunVelmoxWindows(int& argc, char** argv, const TVelmoxCommandLine& commandLine);
// "/?": the syntax in a message box.
int ShowSyntaxBox(int& argc, char** argv);

}  // namespace velmox
