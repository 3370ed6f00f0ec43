// Whole machine, headless, every frame rendered: a busy screen 2 program (MSX1) and a busy
// screen 5 program (MSX2), both from the video test cartridges assembled by the build
// (tests/emulator/video/programs/busy2.asm and busy5.asm), under the free BIOS; and a screen 2
// split by line interrupts (split.asm), drawn band by band every frame.
//
// Counters: frames per second, "x_realtime" (emulated time / host time) and "rendered" (the
// share of frames that were drawn; the busy programs change VRAM every frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/ScanlineLoop.h"
#include "emulator/video/VDP.h"

using namespace velmox;

namespace {

void RunBusy(benchmark::State& state, const char* rom, TMSXFamily family) {
  auto machine = std::make_unique<TMSXMachine>();
  auto vdp = std::make_unique<TVDP>();
  TMachineConfig config;
  config.Family = family;
  config.ProgramFolder = "/nonexistent/";
  config.SoundMode = TSoundOutputMode::None;
  config.JoystickA = config.JoystickB = TJoystickMode::Off;
  machine->SetConfig(config);
  TScanlineLoop loop(*machine, *vdp);
  std::string error;
  const std::string path = std::string(KORVANE_BIN_DIR) + "/../testroms/" + rom;
  if (!machine->LoadSystemRoms(&error) || !machine->LoadCartridge(path, &error)) {
    state.SkipWithError((error + " (build the target velmox_test_roms first)").c_str());
    return;
  }
  loop.Run(400);  // the BIOS boots and starts the cartridge
  const uint64_t t0 = machine->CPU.TStates, r0 = vdp->FramesRendered();
  uint64_t frames = 0;
  for (auto _ : state) {
    loop.Run(1);
    ++frames;
  }
  const double emulated = double(machine->CPU.TStates - t0) / 3579545.0;
  state.SetItemsProcessed(int64_t(frames));
  state.counters["x_realtime"] = benchmark::Counter(emulated, benchmark::Counter::kIsRate);
  state.counters["rendered"] = double(vdp->FramesRendered() - r0) / double(frames ? frames : 1);
}

void BM_BusyScreen2(benchmark::State& state) {
  RunBusy(state, "busy2.rom", TMSXFamily::MSX1);
}
void BM_BusyScreen5(benchmark::State& state) {
  RunBusy(state, "busy5.rom", TMSXFamily::MSX2Basic21);
}
void BM_SplitScreen2(benchmark::State& state) {
  RunBusy(state, "split.rom", TMSXFamily::MSX2Basic21);
}

}  // namespace

BENCHMARK(BM_BusyScreen2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BusyScreen5)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_SplitScreen2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
