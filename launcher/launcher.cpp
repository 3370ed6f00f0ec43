// Launcher: one-window front end for the outside Kestrel emulator.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "launcher/FormLauncher.h"

static const char* const kVersion = "Launcher for Kestrel v0.32";

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("%s\n", kVersion);
      return 0;
    }
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf(
          "%s\nUsage: launcher\n"
          "  Starts the launcher window. Launcher.ini is kept in the current folder, and\n"
          "  Kestrel.exe is started there (or found through PATH).\n"
          "  --version   show the version and exit\n"
          "  --help      show this text and exit\n",
          kVersion);
      return 0;
    }
    // The launcher takes no arguments: anything else is a mistake to report, not to ignore.
    const bool option = argv[i][0] == '-';
    std::fprintf(stderr, "launcher: %s %s (see --help)\n", option ? "unknown option" : "unexpected argument",
                 argv[i]);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Launcher");
  launcher::TfrmLauncher window;
  window.show();
  return QApplication::exec();
}
