// tasm: Z80 table-driven assembler.
#include <cstdio>
#include <cstring>

static const char* const kVersion = "tasm (Korvane suite) Z80 assembler, version 1.0";

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("%s\n", kVersion);
      return 0;
    }
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf("%s\nUsage: tasm -80 [options] source [object [listing]]\n", kVersion);
      return 0;
    }
  }
  std::fprintf(stderr, "%s: not built yet; see --help\n", kVersion);
  return 1;
}
