// The emulator in its windows, driven by its own timer as a user runs it, on the busy screen 2
// (MSX1) and screen 5 (MSX2) test cartridges:
//   - "Unlimited MHz-Disaster, 100%" (every frame drawn and shown): emulated time over host time,
//     beside the same machine headless;
//   - real time: the speed reached and the share of one core used over the measured seconds.
// Sound goes wherever SDL_AUDIODRIVER says; "disk" (with SDL_DISKAUDIOFILE=/dev/null) plays in
// real time without a sound card, so the sound queue paces as with one.
//
//   build/bench/bench_velmox_window [seconds]     (offscreen unless QT_QPA_PLATFORM is set;
//                                                  under xvfb-run use QT_QPA_PLATFORM=xcb)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "emulator/shell/FormDebugger.h"
#include "emulator/shell/SDLAudio.h"

using namespace velmox;

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets the event loop run, with the emulator's timer, for ms milliseconds.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct TRun {
  double Speed;     // emulated seconds per host second
  double CpuShare;  // CPU seconds per host second
};

TRun RunWindow(const char* rom, int family, int speed, double seconds) {
  QTemporaryDir dir;
  TVelmoxOptions options;
  options.SetChoice(TOptionId::MSXFamily, family);
  options.SetChoice(TOptionId::EmulationSpeed, speed);
  options.SetChoice(TOptionId::Gamezoom, 1);
  options.SetChoice(TOptionId::AutosaveOptions, 0);
  TVelmoxPaths paths;
  paths.ProgramFolder = paths.DataFolder = dir.path().toStdString() + "/";
  TSteadyClock clock;
  TSDLAudioOut audio;
  TEmulator emu(clock, &audio);
  TMachineConfig base;
  base.ProgramFolder = paths.ProgramFolder;
  std::string error;
  const std::string path = std::string(KORVANE_BIN_DIR) + "/../testroms/" + rom;
  if (!emu.ApplyOptions(options, base, &error) || !emu.Machine.LoadCartridge(path, &error)) {
    std::fprintf(stderr, "%s (build the target velmox_test_roms first)\n", error.c_str());
    std::exit(1);
  }
  emu.Loop.Run(400);  // the BIOS boots and starts the cartridge
  TQtDialogs dialogs;
  TVelmoxContext context{options, paths, emu, dialogs, base, &audio, dir.path()};
  TfrmDebugger main(context);
  main.show();
  main.EmulationWindow()->show();
  main.StartEmulation();
  Wait(500);  // the sound queue fills, the timer settles
  const uint64_t t0 = emu.EmulatedTStates();
  const double cpu0 = CpuSeconds();
  QElapsedTimer timer;
  timer.start();
  Wait(int(seconds * 1000));
  const double host = double(timer.nsecsElapsed()) / 1e9;
  const TRun run{double(emu.EmulatedTStates() - t0) / 3579545.0 / host, (CpuSeconds() - cpu0) / host};
  main.StopEmulation("");
  if (!audio.Problem().empty()) std::printf("  (%s)\n", audio.Problem().c_str());
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  QApplication app(argc, argv);
  struct TCase {
    const char* Name;
    const char* Rom;
    int Family;
  };
  for (const TCase c :
       {TCase{"busy screen 2, MSX1", "busy2.rom", 0}, TCase{"busy screen 5, MSX2", "busy5.rom", 2}}) {
    const TRun unlimited = RunWindow(c.Rom, c.Family, 5, std::min(seconds, 5.0));
    // Per CPU second too: on a shared machine the wall clock also counts other programs' time.
    std::printf("%-22s unlimited, every frame shown: x_realtime=%.1f (%.1f per CPU second)\n", c.Name,
                unlimited.Speed, unlimited.Speed / unlimited.CpuShare);
    const TRun real = RunWindow(c.Rom, c.Family, 0, seconds);
    std::printf("%-22s real time: speed=%.1f%% cpu=%.1f%% of one core\n", c.Name, real.Speed * 100,
                real.CpuShare * 100);
    std::fflush(stdout);
  }
  return 0;
}
