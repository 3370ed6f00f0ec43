// VELMOX: MSX1/MSX2 emulator with a debugger.
#include <cstdio>
#include <cstring>

static const char* const kVersion = "VELMOX 1.0";

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("%s\n", kVersion);
      return 0;
    }
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf("%s - MSX1/MSX2 emulator\nUsage: velmox [switches] [dskname [runname]]\n"
                  "  --version   show the version and exit\n  --help      show this text and exit\n",
                  kVersion);
      return 0;
    }
  }
  std::fprintf(stderr, "%s: the emulator is not built yet; see --help\n", kVersion);
  return 1;
}
