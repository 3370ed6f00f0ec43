// VELMOX: MSX1/MSX2 emulator with a debugger.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "emulator/shell/CommandLine.h"
#include "emulator/shell/Headless.h"
#include "emulator/shell/VelmoxApp.h"

static const char* const kVersion = "VELMOX 1.0";

static const char* const kHelp =
    "%s - MSX1/MSX2 emulator\n"
    "\n"
    "Syntax:\n"
    "  VELMOX [switches] [dskname [runname]]\n"
    "\n"
    "Switches:\n"
    "  /?  show this help screen (also -h, --help)\n"
    "\n"
    "dskname is a cartridge (a name ending in ROM), a snapshot (SNA), a disk image (DSK), an\n"
    "ARJ/ZIP archive holding NAME.DSK or a BASIC binary to run (BIN); runname the program to\n"
    "start from the disk.\n"
    "  --run PROGRAM      run a BASIC binary (FEh header) once the BIOS is up, or a ROM image\n"
    "  --symbols FILE     label table for the debugger (tasm's -l listing or name value lines)\n"
    "  --break LABEL|ADDR breakpoint (repeatable)\n"
    "  --version   show the version and exit\n"
    "\n"
    "Headless runs (velmox --headless [options]: no window, no sound device):\n"
    "  --frames N             frames to run, 1 to 1000000000 (default 100)\n"
    "  --family 0|1|2         MSX, MSX-II BASIC 2.0, MSX-II BASIC 2.1 (default 2)\n"
    "  --ram 16|32|64|128|256 RAM in KB (default 256)\n"
    "  --rate 50|60           interrupt rate in Hz (default 60)\n"
    "  --cart FILE            cartridge ROM image in slot 1\n"
    "  --rom-dir DIR          folder with the system ROMs (default roms/ beside the program,\n"
    "                         then C-BIOS)\n"
    "  --screenshot FILE.png  write the last rendered frame (576 x 276); the extension names\n"
    "                         the format (.png, .jpg, .bmp, ...)\n"
    "  --wav FILE.wav         write the produced sound (8-bit mono, 44100 Hz)\n"
    "  --keys FRAME:TEXT      type TEXT from that frame on (\\n is RETURN); repeatable\n"
    "  --load-snapshot FILE   start from a snapshot (loaded before the first frame)\n"
    "  --save-snapshot FILE   write a snapshot after the last frame\n"
    "  --disk FILE            disk image (DSK, 360 or 720 KB) or ARJ/ZIP archive holding\n"
    "                         NAME.DSK, in drive A; needs roms/disk.rom for the MSX to use it\n"
    "  --run NAME             with --disk: write the AUTOEXEC that starts NAME from the disk\n"
    "  --run PROGRAM          without --disk: run a BASIC binary (FEh header) once the BIOS is up,\n"
    "                         or a ROM image (a name ending in ROM) from the cartridge slot\n"
    "  --symbols FILE         label table for the debugger (tasm's -l listing or name value lines)\n"
    "  --break LABEL|ADDR     stop there (repeatable); prints: breakpoint at ADDR (label) in frame N\n"
    "  --drives 1|2           disk drives the MSX sees (default 1)\n"
    "It ends by printing: frames=N tstates=T host_seconds=S speed=X\n";

static int RunHeadlessMain(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  args.removeFirst();
  velmox::THeadlessOptions options;
  options.ProgramFolder = QCoreApplication::applicationDirPath() + '/';
  QString error;
  if (!velmox::ParseHeadlessOptions(args, options, &error)) {
    std::fprintf(stderr, "velmox: %s (see --help)\n", error.toLocal8Bit().constData());
    return 2;
  }
  return velmox::RunHeadless(options, stdout, stderr);
}

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const velmox::TVelmoxCommandLine commandLine = velmox::ParseVelmoxCommandLine(args);
  if (commandLine.Version) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  if (commandLine.Help) {
    std::printf(kHelp, kVersion);
    std::fflush(stdout);
    return commandLine.HelpBox && !commandLine.Headless ? velmox::ShowSyntaxBox(argc, argv) : 0;
  }
  if (commandLine.Headless) return RunHeadlessMain(argc, argv);
  if (!commandLine.Error.isEmpty()) {
    std::fprintf(stderr, "velmox: %s (see --help)\n", commandLine.Error.toLocal8Bit().constData());
    return 2;
  }
  return velmox::RunVelmoxWindows(argc, argv, commandLine);
}
