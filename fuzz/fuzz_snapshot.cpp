// Snapshot reader: any bytes are either refused with a message, leaving the machine exactly as it
// was, or taken, after which writing the machine again gives a file the reader takes as well.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "emulator/machine/MSXMachine.h"
#include "emulator/snapshot/Snapshot.h"
#include "emulator/video/VDP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmox;
  if (size > kSnapshotMaxSize + 1) return 0;
  // A small MSX1 keeps valid inputs short: 512 + 16 KB RAM + 16 KB video RAM.
  static TMSXMachine machine;
  static TVDP vdp;
  static bool ready = false;
  if (!ready) {
    TMachineConfig config;
    config.Family = TMSXFamily::MSX1;
    config.RamSize = TRamSize::K16;
    machine.SetConfig(config);
    ready = true;
  }
  machine.ResetMachine();
  vdp.SetMSX2(false);
  vdp.Reset();
  const std::vector<uint8_t> before = WriteSnapshot(machine, vdp, {});
  TSnapshotExtras extras;
  std::string error;
  if (!ReadSnapshot(std::vector<uint8_t>(data, data + size), machine, vdp, extras, &error)) {
    if (error.empty() || WriteSnapshot(machine, vdp, {}) != before) std::abort();
    return 0;
  }
  const std::vector<uint8_t> again = WriteSnapshot(machine, vdp, extras);
  TSnapshotExtras extras2;
  if (!ReadSnapshot(again, machine, vdp, extras2, &error)) std::abort();
  return 0;
}
