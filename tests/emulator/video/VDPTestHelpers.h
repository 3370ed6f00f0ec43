#pragma once
// Port-level helpers for driving the video chip in tests, the way a program does.
#include "emulator/video/VDP.h"

inline void SetReg(velmox::TVDP& vdp, int reg, uint8_t value) {
  vdp.WriteControl(value);
  vdp.WriteControl(uint8_t(0x80 | reg));
}

// Address bits 0-13 through port 99h, bits 14-16 through R#14 (MSX2).
inline void SetWriteAddress(velmox::TVDP& vdp, uint32_t address) {
  if (vdp.IsMSX2()) SetReg(vdp, 14, uint8_t((address >> 14) & 7));
  vdp.WriteControl(uint8_t(address));
  vdp.WriteControl(uint8_t(0x40 | ((address >> 8) & 0x3F)));
}

// Writes R#32-R#46 of a command through the indirect port, as programs usually do.
inline void RunCommand(velmox::TVDP& vdp, int sx, int sy, int dx, int dy, int nx, int ny, uint8_t clr,
                       uint8_t arg, uint8_t cmd) {
  SetReg(vdp, 17, 32);
  for (int v : {sx, sy, dx, dy, nx, ny}) {
    vdp.WriteIndirect(uint8_t(v));
    vdp.WriteIndirect(uint8_t(v >> 8));
  }
  vdp.WriteIndirect(clr);
  vdp.WriteIndirect(arg);
  vdp.WriteIndirect(cmd);
}
