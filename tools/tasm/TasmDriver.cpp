#include "tools/tasm/TasmDriver.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <new>

namespace tasm {

const char* const kTasmBanner1 = "tasm Z80 Assembler (Korvane suite).  Version 1.0";
const char* const kTasmBanner2 = " Free software; part of the Korvane MSX development suite.";

namespace {

const char* const kUsage =
    "Usage: tasm -80 [options] src_file [obj_file [lst_file [exp_file [sym_file]]]]\n"
    "  -80      Z80 instruction table (built in; -t80 alike, -t180 adds HD64180)\n"
    "  -a[n]    extra checks (1 parentheses, 2 high byte, 4 duplicate labels, 8 leading operator)\n"
    "  -b       binary object (same as -g3)      -c  contiguous object\n"
    "  -dNAME   define a macro name              -e  list macro expansions\n"
    "  -fXX     fill gaps with byte XX           -gN object type (0 Intel, 1 MOS, 2 Motorola, 3 binary, 4 "
    "Intel word)\n"
    "  -h       hex dump in the listing          -i  ignore case in labels\n"
    "  -l[a][l] label table (a all, l long)      -m  MOS Technology hex\n"
    "  -oXX     bytes per object record (hex)    -p[N] paginate listing\n"
    "  -q       quiet listing                    -s  write symbol file\n"
    "  -x[N]    instruction class mask           -y  time the run\n";

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp~";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

int RunTasm(const std::vector<std::string>& args, const std::string& tasmOpts, TTasmConsole& console) {
  auto start = std::chrono::steady_clock::now();
  TTasmOptions options;
  TParseResult parsed = ParseTasmCommandLine(SplitWords(tasmOpts), args, options);
  std::string banner = std::string(kTasmBanner1) + "\n" + kTasmBanner2 + "\n";
  if (parsed.ShowVersion) {
    console.Out(banner);
    return kExitOk;
  }
  console.Out(banner);
  if (parsed.ShowUsage) {
    if (!parsed.Message.empty()) console.Out("tasm: " + parsed.Message + "\n");
    console.Out(kUsage);
    return parsed.Ok ? kExitOk : kExitGeneral;
  }
  if (!parsed.Ok) {
    console.Out("tasm: " + parsed.Message + "\n");
    return kExitGeneral;
  }
  try {
    TTasmAssembler assembler(options, console);
    if (!assembler.Assemble()) {
      console.Out("tasm: source file open error\n");
      return kExitFile;
    }
    int code = kExitOk;
    // Object file: the memory image for binary output, hex records otherwise.
    std::string object;
    if (options.ObjectFormat == 3) {
      auto image = assembler.BinaryImage();
      object.assign(image.begin(), image.end());
    } else {
      object = assembler.ObjectFile();
    }
    if (!WriteFileAtomically(options.ObjectName, object)) {
      console.Out("tasm: Object file open error (" + options.ObjectName + ")\n");
      code = kExitFile;
    }
    assembler.FinishListing();
    if (!WriteFileAtomically(options.ListName, assembler.Listing())) {
      console.Out("tasm: List file open error (" + options.ListName + ")\n");
      code = kExitFile;
    }
    if (assembler.WantsSymbolFile()) {
      std::string name = assembler.SymbolFileName().empty() ? options.SymbolName : assembler.SymbolFileName();
      if (!WriteFileAtomically(name, assembler.SymbolFile())) {
        console.Out("tasm: Symbol file open error (" + name + ")\n");
        code = kExitFile;
      }
    }
    if (assembler.WantsAvocetFile()) {
      std::string name = assembler.AvocetFileName().empty() ? options.SymbolName : assembler.AvocetFileName();
      if (!WriteFileAtomically(name, assembler.AvocetSymbolFile())) {
        console.Out("tasm: Symbol file open error (" + name + ")\n");
        code = kExitFile;
      }
    }
    if (assembler.WantsExportFile() && !WriteFileAtomically(options.ExportName, assembler.ExportFile())) {
      console.Out("tasm: Export file open error (" + options.ExportName + ")\n");
      code = kExitFile;
    }
    if (options.Timing) {
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      char buf[160];
      std::snprintf(buf, sizeof buf,
                    "tasm: Number of lines = %lld, elapsed time = %.3f s, lines/sec = %.0f\n",
                    static_cast<long long>(assembler.SourceLines()), secs,
                    secs > 0 ? static_cast<double>(assembler.SourceLines()) / secs : 0.0);
      console.Out(buf);
    }
    console.Out("tasm: Number of errors = " + std::to_string(assembler.ErrorCount()) + "\n");
    if (code != kExitOk) return code;
    return assembler.ErrorCount() > 0 ? kExitErrors : kExitOk;
  } catch (const std::bad_alloc&) {
    console.Out("tasm: Out of memory\n");
    return kExitMemory;
  }
}

}  // namespace tasm
