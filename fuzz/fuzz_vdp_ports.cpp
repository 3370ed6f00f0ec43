// Feeds arbitrary port traffic to the video chip: the first byte picks MSX1/MSX2, the interrupt
// rate and the monitor type; then each byte pair is an operation (port write or read, a line or
// frame event, a render) and its value. Nothing may read or write outside the video memory or
// the picture, whatever the registers, commands and tables say.
#include <cstddef>
#include <cstdint>

#include "emulator/video/VDP.h"

constexpr int kMaxRenders = 3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static velmox::TVDP vdp;  // 128 KB of VRAM: built once, reset for every input
  vdp.SetMSX2(data[0] & 1);
  vdp.SetRate50(data[0] & 2);
  vdp.SetMonitorType(velmox::TMonitorType((data[0] >> 2) % 3));
  vdp.HookCtx = nullptr;
  vdp.IllegalAccess = nullptr;
  vdp.InterruptEnabled = nullptr;
  vdp.LineTStatesLeft = [](void*) -> int32_t { return 100; };
  vdp.Reset();
  int line = 0;
  int renders = 0;
  for (size_t i = 1; i + 1 < size; i += 2) {
    const uint8_t op = data[i], v = data[i + 1];
    switch (op & 7) {
      case 0:
        vdp.WriteData(v);
        break;
      case 1:
        vdp.WriteControl(v);
        break;
      case 2:
        vdp.WritePalette(v);
        break;
      case 3:
        vdp.WriteIndirect(v);
        break;
      case 4:
        vdp.ReadData();
        break;
      case 5:
        vdp.ReadStatus();
        break;
      case 6:
        line = (line + v) % vdp.LinesPerFrame();
        vdp.SetLine(line);
        break;
      default:
        vdp.FrameInterrupt();
        // A picture costs a frame of pixels: a few an input keep the target fast, and every
        // state a later one would draw is also the final state of a shorter input.
        if (renders < kMaxRenders) {
          ++renders;
          vdp.RenderFrame();
        }
        break;
    }
  }
  vdp.Invalidate();
  vdp.RenderFrame();
  return 0;
}
