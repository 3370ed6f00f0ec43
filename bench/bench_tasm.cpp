// tasm speed: a generated million-line source assembled by our tasm and by pasmo (the same
// program in each one's directive spelling), both run as programs; reports lines per second.
// Also times the assembler in-process, without process start and file writing, and the
// emulator's own assembler on the first tenth of the source (its label table is smaller).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "emulator/debugger/SourceAssembler.h"
#include "tools/tasm/TasmAssembler.h"

// Handed to posix_spawnp below, so each child program gets this process's environment, including
// its PATH.
extern char** environ;

namespace {

constexpr int kBlocks = 10000;  // each block is 100 lines

// One source in either dialect: identical instructions, labels and comments; only the
// directive words differ (.org/.db/.dw/.equ against org/defb/defw/equ).
std::string Generate(bool tasmDialect, int64_t& lines) {
  const char* org = tasmDialect ? "\t.org\t" : "\torg\t";
  const char* db = tasmDialect ? "\t.db\t" : "\tdefb\t";
  const char* dw = tasmDialect ? "\t.dw\t" : "\tdefw\t";
  const char* equ = tasmDialect ? "\t.equ\t" : "\tequ\t";
  std::string s;
  // Only a capacity hint against repeated reallocation while the text grows; the text may still
  // outgrow it.
  s.reserve(static_cast<size_t>(kBlocks) * 2600);
  // The caller's counter is reset here, and line() increments it for each line appended, so the
  // reported count always matches the text as generated.
  lines = 0;
  auto line = [&](const std::string& l) {
    s += l;
    s += '\n';
    ++lines;
  };
  for (int b = 0; b < kBlocks; ++b) {
    std::string n = std::to_string(b);
    // Every block restarts at the same origin. Labels carry the block number n, and in the loop
    // also the round r, so no label repeats across the whole source.
    line(std::string(org) + "8000h");
    line("; block " + n + ": copy, compare and a small table");
    line("K" + n + equ + std::to_string(b % 200));
    line("P" + n + equ + "0C000h");
    for (int r = 0; r < 4; ++r) {
      std::string t = n + "_" + std::to_string(r);
      line("S" + t + ":\tld\thl,T" + n);
      line("\tld\tde,P" + n);
      line("\tld\tbc,16\t\t; table size");
      line("\tldir");
      line("\tld\ta,K" + n);
      line("\tld\tb,8");
      line("L" + t + ":\tadd\ta,(ix+5)");
      line("\tld\t(iy-2),a");
      line("\tcp\t20h");
      line("\tjr\tnc,N" + t);
      line("\tinc\ta");
      line("N" + t + ":\tdjnz\tL" + t);
      line("\tpush\taf");
      line("\tcall\tF" + n);
      line("\tpop\taf");
      line("\tbit\t3,(hl)");
      line("\tset\t7,c");
      line("\tex\tde,hl");
      line("\tsbc\thl,de");
      line("\tjp\tnz,S" + t);
      line("\tout\t(98h),a");
      line("\t; next round");
    }
    line("F" + n + ":\tld\ta,(K" + n + ")");
    line("\tand\t0Fh");
    line("\tret\tz");
    line("\tld\t(P" + n + "),a");
    line("\tret");
    line("T" + n + ":");
    line(std::string(db) + "1,2,3,4,5,6,7,8");
    line(std::string(db) + "\"ABCDEFGH\"");
    line(std::string(dw) + "S" + n + "_0,F" + n + ",1234h,0");
    for (int k = 0; k < 100 - 4 - 4 * 22 - 9 - 1; ++k) line("\tnop");
    line("");
  }
  return s;
}

std::filesystem::path WorkDir() {
  // The lambda runs once per process. The pid in the name keeps two concurrent runs apart, and
  // main removes the folder when the benchmarks end.
  static std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("bench_tasm_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

struct TSource {
  std::string text;
  int64_t lines = 0;
  std::string path;
};

const TSource& Source(bool tasmDialect) {
  // Index 1 holds the tasm dialect and index 0 the pasmo one. An empty text means not built yet,
  // so each dialect is generated and written to disk on its first use only.
  static TSource sources[2];
  TSource& s = sources[tasmDialect ? 1 : 0];
  if (s.text.empty()) {
    s.text = Generate(tasmDialect, s.lines);
    s.path = (WorkDir() / (tasmDialect ? "big.asm" : "big_pasmo.asm")).string();
    // Written in binary mode so the '\n' line ends reach both assemblers unchanged.
    std::ofstream(s.path, std::ios::binary) << s.text;
  }
  return s;
}

// Runs a program with an argument list (no shell); returns its exit code and adds the child's
// CPU seconds to cpuSeconds (wall time on this shared machine depends on the other load).
int RunProgram(const std::vector<std::string>& args, double& cpuSeconds) {
  std::vector<char*> argv;
  // The pointers borrow from args, which outlives the spawn. The const_cast is there because
  // posix_spawnp takes non-const strings.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout and stderr go to /dev/null, so terminal output is neither shown nor part of
  // the time.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // The p variant searches PATH, which is how a bare "pasmo" is found. A spawn failure returns -1,
  // like a death by signal; callers treat any nonzero result as failure.
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this child alone, so each run's CPU time is added exactly once to
  // the total kept across iterations.
  wait4(pid, &status, 0, &usage);
  cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Report(benchmark::State& state, int64_t lines, double cpuSeconds = 0) {
  // The CPU counter is skipped when cpuSeconds is 0, as for the in-process runs. Example: 1 000
  // 000 lines over 3 iterations using 6 CPU seconds gives 500 000 lines per CPU second.
  if (cpuSeconds > 0)
    state.counters["cpu_lines_per_second"] =
        static_cast<double>(lines) * static_cast<double>(state.iterations()) / cpuSeconds;
  // kIsIterationInvariantRate multiplies by the iteration count and divides by the measured time,
  // so the per-run line count is enough here.
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_TasmProgram(benchmark::State& state) {
  const TSource& src = Source(true);
  std::string tasm = std::string(KORVANE_BIN_DIR) + "/tasm";
  std::string obj = (WorkDir() / "big.bin").string(), lst = (WorkDir() / "big.lst").string();
  double cpu = 0;
  for (auto _ : state) {
    if (RunProgram({tasm, "-80", "-b", src.path, obj, lst}, cpu) != 0) state.SkipWithError("tasm failed");
  }
  Report(state, src.lines, cpu);
}

void BM_PasmoProgram(benchmark::State& state) {
  const TSource& src = Source(false);
  std::string obj = (WorkDir() / "big_pasmo.bin").string();
  double cpu = 0;
  for (auto _ : state) {
    if (RunProgram({"pasmo", src.path, obj}, cpu) != 0)
      state.SkipWithError("pasmo failed or is not installed");
  }
  Report(state, src.lines, cpu);
  // Both must have produced the same image.
  std::ifstream a((WorkDir() / "big.bin").string(), std::ios::binary), b(obj, std::ios::binary);
  std::string x((std::istreambuf_iterator<char>(a)), {}), y((std::istreambuf_iterator<char>(b)), {});
  state.counters["same_bytes_as_tasm"] = (!x.empty() && x == y) ? 1 : 0;
}

void BM_TasmInProcess(benchmark::State& state) {
  const TSource& src = Source(true);
  tasm::TTasmOptions o;
  o.SourceName = "big.asm";
  o.ObjectFormat = 3;
  o.Contiguous = true;
  for (auto _ : state) {
    tasm::TStringConsole console;
    tasm::TTasmAssembler a(o, console);
    // The loader hands back the in-memory text for the requested name, so no file is read during
    // the timed loop.
    a.SetFileLoader([&](const std::string&, const std::string&, std::string& text, std::string& resolved) {
      text = src.text;
      resolved = "big.asm";
      return true;
    });
    a.Assemble();
    a.FinishListing();
    benchmark::DoNotOptimize(a.Listing().size());
    if (a.ErrorCount()) state.SkipWithError("errors in the generated source");
  }
  Report(state, src.lines);
}

// The emulator's assembler reads the undotted spelling (org, defb, defw, equ).
void BM_VelmoxAssemblerInProcess(benchmark::State& state) {
  const TSource& src = Source(false);
  size_t end = 0;
  int64_t lines = 0;
  while (lines < src.lines / 10 && (end = src.text.find('\n', end) + 1) != 0) ++lines;
  const std::string text = src.text.substr(0, end);
  for (auto _ : state) {
    velmox::TSourceAssembler a;
    a.Assemble(text);
    benchmark::DoNotOptimize(a.Written().count());
    if (a.ErrorCount()) state.SkipWithError("errors in the generated source");
  }
  Report(state, lines);
}

}  // namespace

// Registration order matters: BM_TasmProgram must run before BM_PasmoProgram for the byte
// comparison to find big.bin.
BENCHMARK(BM_TasmProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PasmoProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TasmInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VelmoxAssemblerInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
  int code = bench::RunBenchmarks(argc, argv);
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing; the benchmarks' exit code is
  // returned regardless.
  std::filesystem::remove_all(WorkDir(), ec);
  return code;
}
