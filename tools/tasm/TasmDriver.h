#pragma once
// The tasm program as a function: command line in, files and console text out, exit code back.
#include <string>
#include <vector>

#include "tools/tasm/TasmAssembler.h"

namespace tasm {

// Exit codes as the original: 0 no errors, 1 errors, 2 out of memory, 3 file access, 4 general.
enum TExitCode { kExitOk = 0, kExitErrors = 1, kExitMemory = 2, kExitFile = 3, kExitGeneral = 4 };

extern const char* const kTasmBanner1;
extern const char* const kTasmBanner2;

// `args` excludes the program name; `tasmOpts` is the TASMOPTS environment text.
int RunTasm(const std::vector<std::string>& args, const std::string& tasmOpts, TTasmConsole& console);

}  // namespace tasm
