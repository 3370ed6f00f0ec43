// VELMOX: MSX1/MSX2 emulator with a debugger.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "emulator/shell/Headless.h"

static const char* const kVersion = "VELMOX 1.0";

static const char* const kHelp =
    "%s - MSX1/MSX2 emulator\n"
    "Usage: velmox [switches] [dskname [runname]]\n"
    "       velmox --headless [options]\n"
    "  --version   show the version and exit\n"
    "  --help      show this text and exit\n"
    "\n"
    "Headless runs (no window, no sound device):\n"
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
    "It ends by printing: frames=N tstates=T host_seconds=S speed=X\n";

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("%s\n", kVersion);
      return 0;
    }
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf(kHelp, kVersion);
      return 0;
    }
    if (!std::strcmp(argv[i], "--headless")) headless = true;
  }
  if (headless) {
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
  std::fprintf(stderr, "%s: the emulator window is not built yet; see --help for --headless\n", kVersion);
  return 1;
}
