/*
 * Runs tasm from an already split command line. It parses the TASMOPTS words together with the
 * arguments and prints the banner, then stops with the version, the usage text or a parse message,
 * or else it assembles. The listing sink is chosen before Assemble so that the listing is written
 * while assembly runs. After assembly the object, listing, symbol, Avocet and export files are
 * written in that order, and each one is refused if it names a file the assembly read. A write
 * failure gives exit 3 even when there are assembly errors, and running out of memory anywhere in
 * the run gives exit 2.
 */
#include "tools/tasm/TasmDriver.h"

#include <chrono>
#include <cstdio>
#include <new>

#include "common/SaveFile.h"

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

// The listing goes to its file as it is made; a failed write shows at the commit.
class TFileListingSink : public IListingSink {
 public:
  explicit TFileListingSink(common::TSaveFile& file) : FFile(file) {}
  void Write(std::string_view text) override { FFile.Write(text); }

 private:
  common::TSaveFile& FFile;
};

// Where the listing goes when its file cannot be opened: the rest of the run still happens.
class TNoListingSink : public IListingSink {
 public:
  // Drops every write, so the assembler feeds a sink in the same way whether or not a listing file
  // could be opened.
  void Write(std::string_view) override {}
};

// An output that would replace one of the files read (the source, an include) is refused.
bool IsInput(const std::string& name, const std::vector<std::string>& inputs) {
  // Each input is compared with common::SameFile and the first match answers true; an empty input
  // list gives false.
  for (const std::string& input : inputs)
    if (common::SameFile(name, input)) return true;
  return false;
}

// Finishes an output file opened (or not) as `file`; false with a message naming the file (and
// the reason) when it was not written. `kind` is "Object", "List", ...
bool FinishOutput(common::TSaveFile& file, bool opened, const char* kind,
                  const std::vector<std::string>& inputs, TTasmConsole& console) {
  // For kind "Object" the prefix is "tasm: Object file ", so the messages read "tasm: Object file
  // open error (...)" and so on.
  const std::string prefix = std::string("tasm: ") + kind + " file ";
  // The input check comes before the open check, so a listing file that was opened but names an
  // input is cancelled rather than committed.
  if (IsInput(file.Path(), inputs)) {
    file.Cancel();
    console.Out(prefix + "would replace an input file (" + file.Path() + ")\n");
    return false;
  }
  if (!opened) {
    console.Out(prefix + "open error (" + file.ErrorText() + ")\n");
    return false;
  }
  // Commit is reached only for a file that was opened and is not an input; a failed commit reports
  // the file's ErrorText.
  if (file.Commit()) return true;
  console.Out(prefix + "write error (" + file.ErrorText() + ")\n");
  return false;
}

bool WriteOutput(const std::string& name, std::string_view bytes, const char* kind,
                 const std::vector<std::string>& inputs, TTasmConsole& console) {
  common::TSaveFile file(name);
  // When the name is an input, the short circuit skips Open, and FinishOutput then reports "would
  // replace an input file" instead of an open error.
  const bool opened = !IsInput(name, inputs) && file.Open();  // an input is not even opened
  if (opened) file.Write(bytes);
  return FinishOutput(file, opened, kind, inputs, console);
}

}  // namespace

int RunTasm(const std::vector<std::string>& args, const std::string& tasmOpts, TTasmConsole& console) {
  auto start = std::chrono::steady_clock::now();
  TTasmOptions options;
  // The TASMOPTS words are passed ahead of the command-line arguments.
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
    // A usage request that parsed as Ok exits with 0; usage shown because of a bad command line
    // exits with 4.
    return parsed.Ok ? kExitOk : kExitGeneral;
  }
  if (!parsed.Ok) {
    console.Out("tasm: " + parsed.Message + "\n");
    return kExitGeneral;
  }
  try {
    TTasmAssembler assembler(options, console);
    // The listing is streamed to its file while pass 2 runs, so memory stays flat.
    common::TSaveFile listFile(options.ListName);
    // The list file is opened before assembly because pass 2 writes into it. If the open fails,
    // the failure is reported only at FinishOutput, after the object file has been written.
    const bool listOpened = listFile.Open();
    TFileListingSink toFile(listFile);
    TNoListingSink nowhere;
    assembler.SetListingSink(listOpened ? static_cast<IListingSink*>(&toFile) : &nowhere);
    // A false return means the source could not be opened; none of the output files is written and
    // the exit code is 3.
    if (!assembler.Assemble()) {
      console.Out("tasm: source file open error (" + options.SourceName + ")\n");
      return kExitFile;
    }
    // Taken after Assemble, so the list also includes the files that were included during
    // assembly.
    const std::vector<std::string> inputs = assembler.InputFiles();
    bool written = true;
    // Object file: the memory image for binary output, hex records otherwise.
    std::string object;
    // Format 3 is the binary form (-b is the same as -g3): the image bytes are copied as they are,
    // and every other format goes through ObjectFile.
    if (options.ObjectFormat == 3) {
      auto image = assembler.BinaryImage();
      object.assign(image.begin(), image.end());
    } else {
      object = assembler.ObjectFile();
    }
    written &= WriteOutput(options.ObjectName, object, "Object", inputs, console);
    // The listing is finished before its file is committed, so the last listing lines reach the
    // file.
    assembler.FinishListing();
    // The &= does not short-circuit, so every later output is still tried after one fails.
    written &= FinishOutput(listFile, listOpened, "List", inputs, console);
    if (assembler.WantsSymbolFile()) {
      // A name given by a symbol-file directive in the source wins over the symbol name from the
      // command line.
      std::string name = assembler.SymbolFileName().empty() ? options.SymbolName : assembler.SymbolFileName();
      written &= WriteOutput(name, assembler.SymbolFile(), "Symbol", inputs, console);
    }
    if (assembler.WantsAvocetFile()) {
      std::string name = assembler.AvocetFileName().empty() ? options.SymbolName : assembler.AvocetFileName();
      written &= WriteOutput(name, assembler.AvocetSymbolFile(), "Symbol", inputs, console);
    }
    if (assembler.WantsExportFile())
      written &= WriteOutput(options.ExportName, assembler.ExportFile(), "Export", inputs, console);
    if (options.Timing) {
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      char buf[160];
      // When no time was measured, lines/sec prints as 0 instead of dividing by zero.
      std::snprintf(buf, sizeof buf,
                    "tasm: Number of lines = %lld, elapsed time = %.3f s, lines/sec = %.0f\n",
                    static_cast<long long>(assembler.SourceLines()), secs,
                    secs > 0 ? static_cast<double>(assembler.SourceLines()) / secs : 0.0);
      console.Out(buf);
    }
    console.Out("tasm: Number of errors = " + std::to_string(assembler.ErrorCount()) + "\n");
    // A file failure outranks assembly errors: exit 3 is returned before exit 1 is considered.
    if (!written) return kExitFile;
    return assembler.ErrorCount() > 0 ? kExitErrors : kExitOk;
  } catch (const std::bad_alloc&) {
    console.Out("tasm: Out of memory\n");
    return kExitMemory;
  }
}

}  // namespace tasm
