// tasm: Z80 assembler with the command line, source language and printed output that
// TASM-format sources and the IDE's build expect.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/tasm/TasmDriver.h"

namespace {

class TStdConsole : public tasm::TTasmConsole {
 public:
  void Out(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
  void Err(std::string_view text) override {
    // Keep .ECHO text in order with the rest when both streams go to one file.
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
};

}  // namespace

int main(int argc, char** argv) {
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* opts = std::getenv("TASMOPTS");
  // TASMTABS names the folder of instruction tables; the Z80 table is built in, so it is
  // accepted and not needed.
  TStdConsole console;
  int code = tasm::RunTasm(args, opts ? opts : "", console);
  std::fflush(stdout);
  return code;
}
