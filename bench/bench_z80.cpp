// Speed of the Z80 core on the zexdoc instruction exerciser, in emulated MHz (T-states per host
// second / 1e6). A plain timing program: zexdoc runs whole (about 52 billion T-states with the
// MSX wait states), or for the number of T-states given as the first argument.
//
//   bench_z80 [tstates] [slice]    slice: T-states per RunSlice call (default 228, one scanline)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/cpu/Z80CpmRunner.h"

int main(int argc, char** argv) {
  const char* env = std::getenv("KORVANE_TESTDATA_DIR");
  const std::string path = std::string(env ? env : KORVANE_TESTDATA_DIR) + "/z80/zexdoc.cim";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  const std::vector<uint8_t> program((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
  const uint64_t limit = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : UINT64_MAX;
  const int32_t slice = argc > 2 ? int32_t(std::strtol(argv[2], nullptr, 10)) : 228;

  velmox::TZ80CpmRunner runner;
  runner.Load(program);
  // CPU time as well as wall time: on a shared machine the wall clock also counts the time the
  // process waited for a processor.
  const std::clock_t cpuStart = std::clock();
  const auto start = std::chrono::steady_clock::now();
  const bool finished = runner.Run(limit, slice);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const uint64_t t = runner.Core().TStates;
  std::printf("%s\n", runner.Output().c_str());
  std::printf("zexdoc %s: %llu T-states, slices of %d T-states\n", finished ? "complete" : "stopped",
              static_cast<unsigned long long>(t), slice);
  std::printf("  wall time %.3f s: %.0f emulated MHz\n", seconds, double(t) / seconds / 1e6);
  std::printf("  CPU time  %.3f s: %.0f emulated MHz\n", cpuSeconds, double(t) / cpuSeconds / 1e6);
  return 0;
}
