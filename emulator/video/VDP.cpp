// Registers, ports, status and palette of the video chip.
#include "emulator/video/VDP.h"

#include <algorithm>
#include <cstring>

#include "emulator/cpu/Z80Core.h"

namespace velmox {

namespace {

// Mode number by M5 M4 M3 M2 M1 (bit 4 to bit 0).
constexpr int8_t kModeTable[32] = {
    1,  0,  3,  10, 2, 10, 10, 10,  // M1, M2, M3 combinations
    4,  9,  10, 10, 5, 10, 10, 10,  // M4 (+M1 = 80 columns), M4 M3
    6,  10, 10, 10, 7, 10, 10, 10,  // M5, M5 M3
    10, 10, 10, 10, 8, 10, 10, 10,  // M5 M4 M3
};

constexpr uint8_t kDefaultPalette[16][3] = {
    {0x0A, 0x0A, 0x0A}, {0x0A, 0x0A, 0x0A}, {0x0A, 0x3B, 0x0A}, {0x1F, 0x3B, 0x1F},
    {0x0A, 0x0A, 0x3B}, {0x1F, 0x1F, 0x3B}, {0x28, 0x0A, 0x0A}, {0x1F, 0x3B, 0x3B},
    {0x3B, 0x0A, 0x0A}, {0x3B, 0x1F, 0x1F}, {0x3B, 0x3B, 0x0A}, {0x3B, 0x3B, 0x1F},
    {0x0A, 0x1F, 0x0A}, {0x3B, 0x1F, 0x3B}, {0x29, 0x29, 0x29}, {0x3B, 0x3B, 0x3B},
};

// Registers whose value the picture depends on; writes to the others (command, palette index,
// status index, indirect pointer) never cause a redraw.
constexpr bool IsDisplayRegister(int reg) {
  return reg <= 13 || (reg >= 18 && reg <= 23) || reg == 25 || reg == 26 || reg == 27;
}

uint8_t Level8(uint8_t level6) {
  return uint8_t((level6 << 2) | (level6 >> 4));
}

}  // namespace

TVDP::TVDP() : FVram(kVramSize, 0), FPicture(size_t(kPictureWidth) * kPictureHeight, 0) {
  FBands.reserve(kAreaHeight + 1);  // at most one band per display line
  Reset();
}

THostColor TVDP::DefaultPalette(int i) {
  const auto& c = kDefaultPalette[i & 15];
  return {c[0], c[1], c[2]};
}

void TVDP::SetMonitorType(TMonitorType type) {
  if (type != FMonitor) {
    FMonitor = type;
    FPaletteDirty = true;
  }
}

void TVDP::Reset() {
  FRegs.fill(0);
  FRegs[0] = 0x02;
  FRegs[1] = 0x20;
  FRegs[2] = 0x06;
  FRegs[3] = 0xFF;
  FRegs[4] = 0x03;
  FRegs[5] = 0x36;
  FRegs[6] = 0x07;
  FRegs[9] = FRate50 ? 0x02 : 0x00;
  if (!FMSX2) {
    // The TMS9918 has only 16 KB and narrower table registers.
    FRegs[2] &= 0x0F;
    FRegs[4] &= 0x07;
    FRegs[5] &= 0x7F;
    FRegs[6] &= 0x07;
  }
  FStatus.fill(0);
  FStatus[2] = 0x80;
  for (int i = 0; i < 16; ++i) FPalette[i] = DefaultPalette(i);
  std::memset(FVram.data(), 0, 0x10000);
  FAddress = 0;
  FLatch = 0;
  FLatchFull = false;
  FPaletteLatch = 0;
  FPaletteFull = false;
  FLine = 0;
  FCmd = TCommand{};
  FBlinkCount = 0;
  FBlinkOn = false;
  UpdateMode();
  Invalidate();
  FDrawnBackdrop = -1;
}

void TVDP::UpdateMode() {
  int bits = ((FRegs[1] >> 4) & 1) | ((FRegs[1] >> 2) & 2) | ((FRegs[0] << 1) & 4);
  if (FMSX2) bits |= ((FRegs[0] << 1) & 8) | ((FRegs[0] << 1) & 16);
  int mode = kModeTable[bits];
  FLinearAddress = FMSX2 && mode >= 5 && mode <= 8;
  switch (mode) {
    case 5:
      FGeo = {7, 1, 4, 0x0F, 255};
      break;
    case 6:
      FGeo = {7, 2, 2, 0x03, 511};
      break;
    case 7:
      FGeo = {8, 1, 4, 0x0F, 511};
      break;
    default:
      FGeo = {8, 0, 8, 0xFF, 255};
      break;
  }
  if (mode != FMode) {
    FMode = mode;
    FPaletteDirty = true;  // mode 8 has its own colour table, mode 6 its own backdrop
    FRegsDirty = true;
  }
}

const char* TVDP::ModeName(int mode) {
  static const char* const names[] = {"Screen 0 40x24", "Screen 1 32x24", "Screen 2 (GFX)", "Screen 3 (BLK)",
                                      "Screen 4 (GFX)", "No5 256x212x16", "No6 512x212x4",  "No7 512x212x16",
                                      "8: 256x212x256", "Screen 0 80x24", "illegal screen"};
  return names[(mode >= 0 && mode <= 10) ? mode : 10];
}

const char* TVDP::SpriteSizeName(int r1) {
  static const char* const names[] = {"8x8 unzoomed", "8x8 plus zoom", "16x16 unzoomed", "16x16 + zoom"};
  return names[r1 & 3];
}

const char* TVDP::InterruptSourceName() const {
  static const char* const names[] = {"None", "VBL", "HBL", "VBL+HBL"};
  return names[((FRegs[1] >> 5) & 1) | ((FRegs[0] >> 3) & 2)];
}

const char* TVDP::CommandName(int cmd) {
  static const char* const names[] = {"Stop",    "Stop",     "Stop",     "Stop",     "GetPix",  "PutPix",
                                      "FindPix", "DrawLine", "Log.Fill", "Log.Copy", "Log.Get", "Log.Put",
                                      "H.Fill",  "H.Copy",   "HV-Copy",  "H.PutPix"};
  return names[cmd & 15];
}

int TVDP::LastLineInterruptLine() const {
  if (FRegs[9] & 0x02) return 255;
  return (FRegs[9] & 0x80) ? 244 : 234;
}

// ---------------------------------------------------------------------------------------------
// Ports

uint8_t TVDP::ReadData() {
  uint8_t v = FVram[FAddress];
  IncrementAddress();
  return v;
}

void TVDP::WriteControl(uint8_t value) {
  if (!FLatchFull) {
    FLatch = value;
    FLatchFull = true;
    return;
  }
  FLatchFull = false;
  if (value & 0x80) {
    if (!FMSX2) {
      WriteRegister(value & 0x07, FLatch);
    } else if ((value & 0x3F) < kRegisterCount) {
      WriteRegister(value & 0x3F, FLatch);
    }
  } else {
    uint32_t low = uint32_t((value & 0x3F) << 8) | FLatch;
    FAddress = FMSX2 ? ((FAddress & 0x1C000) | low) : low;
  }
}

uint8_t TVDP::ReadStatus() {
  FLatchFull = false;
  int index = FMSX2 ? (FRegs[15] & 0x0F) : 0;
  switch (index) {
    case 0: {
      uint8_t v = FStatus[0];
      FStatus[0] &= 0x7F;
      return v;
    }
    case 1: {
      uint8_t v = FStatus[1] & 0x01;
      FStatus[1] &= 0xFE;
      return v;
    }
    case 2: {
      uint8_t v = FStatus[2] & 0x91;  // TR, BD, CE from the command engine
      if (FLine >= FrameInterruptLine()) v |= 0x40;
      if (LineTStatesLeft && LineTStatesLeft(HookCtx) < 66) v |= 0x20;
      return v;
    }
    case 7: {
      uint8_t v = FStatus[7];
      if (FCmd.Cmd == 0xA) CommandCpuRead();
      return v;
    }
    case 8:
    case 9:
      return FStatus[index];
    case 3:
    case 4:
    case 5:
    case 6:
      return 0;
    default:
      if (IllegalAccess) IllegalAccess(HookCtx);
      return 0x99;
  }
}

void TVDP::WritePalette(uint8_t value) {
  if (!FPaletteFull) {
    FPaletteLatch = value;
    FPaletteFull = true;
    return;
  }
  FPaletteFull = false;
  THostColor c{HostLevel((FPaletteLatch >> 4) & 7), HostLevel(value & 7), HostLevel(FPaletteLatch & 7)};
  int index = FRegs[16] & 0x0F;
  if (!(FPalette[index] == c)) {
    FPalette[index] = c;
    FPaletteDirty = true;
    NoteDisplayChange();
  }
  FRegs[16] = uint8_t((index + 1) & 0x0F);
}

void TVDP::WriteIndirect(uint8_t value) {
  int reg = FRegs[17] & 0x3F;
  if (reg != 17 && reg < kRegisterCount) WriteRegister(reg, value);
  if (!(FRegs[17] & 0x80)) FRegs[17] = uint8_t((FRegs[17] & 0x80) | ((reg + 1) & 0x3F));
}

uint8_t TVDP::InData(void* ctx, uint16_t) {
  return static_cast<TVDP*>(ctx)->ReadData();
}
uint8_t TVDP::InStatus(void* ctx, uint16_t) {
  return static_cast<TVDP*>(ctx)->ReadStatus();
}
void TVDP::OutData(void* ctx, uint8_t, uint8_t value) {
  static_cast<TVDP*>(ctx)->WriteData(value);
}
void TVDP::OutControl(void* ctx, uint8_t, uint8_t value) {
  static_cast<TVDP*>(ctx)->WriteControl(value);
}
void TVDP::OutPalette(void* ctx, uint8_t, uint8_t value) {
  static_cast<TVDP*>(ctx)->WritePalette(value);
}
void TVDP::OutIndirect(void* ctx, uint8_t, uint8_t value) {
  static_cast<TVDP*>(ctx)->WriteIndirect(value);
}

void TVDP::InstallPorts(InPorts& in, OutPorts& out) {
  in.Set(0x98, InData, this);
  in.Set(0x99, InStatus, this);
  out.Set(0x98, OutData, this);
  out.Set(0x99, OutControl, this);
  if (FMSX2) {
    out.Set(0x9A, OutPalette, this);
    out.Set(0x9B, OutIndirect, this);
  }
}

// ---------------------------------------------------------------------------------------------
// Registers

void TVDP::WriteRegister(int reg, uint8_t value) {
  if (!FMSX2) {
    reg &= 7;
    static constexpr uint8_t kMask[8] = {0x03, 0xFF, 0x0F, 0xFF, 0x07, 0x7F, 0x07, 0xFF};
    value &= kMask[reg];
  } else {
    if (reg < 0 || reg >= kRegisterCount) return;
    switch (reg) {
      case 2:
        value &= 0x7F;
        break;
      case 4:
      case 6:
        value &= 0x3F;
        break;
      case 10:
      case 14:
        value &= 0x07;
        break;
      case 11:
        value &= 0x03;
        break;
      case 15:
      case 16:
        value &= 0x0F;
        break;
      default:
        break;
    }
  }
  uint8_t old = FRegs[reg];
  FRegs[reg] = value;
  switch (reg) {
    case 0:
    case 1:
      UpdateMode();
      if (reg == 1 && !(old & 0x20) && (value & 0x20) && (FStatus[0] & 0x80) && InterruptEnabled)
        InterruptEnabled(HookCtx);
      break;
    case 7:
      if (old != value) FPaletteDirty = true;
      break;
    case 8:
      if ((old ^ value) & 0x20) FPaletteDirty = true;  // TP decides what colour 0 shows
      break;
    case 14:
      FAddress = (FAddress & 0x3FFF) | (uint32_t(value & 7) << 14);
      break;
    case 16:
      FPaletteFull = false;
      break;
    case 44:
      if (FCmd.Cmd == 0xB || FCmd.Cmd == 0xF) CommandCpuWrite(value);
      break;
    case 46:
      StartCommand(value);
      break;
    default:
      break;
  }
  if (old != value && IsDisplayRegister(reg)) {
    FRegsDirty = true;
    NoteDisplayChange();
  }
}

// A change made while line FLine is drawn shows from the next line on (a line interrupt comes at
// the end of its line). Changes after the last display line belong to the next frame.
void TVDP::NoteDisplayChange() {
  if (!FInFrame) return;
  const int first = FLine + 1;
  if (first >= ((FMSX2 && (FRegs[9] & 0x80)) ? 212 : 192)) return;
  if (FBands.empty() || FBands.back().FirstLine != first)
    FBands.push_back(DisplayState(first));
  else
    FBands.back() = DisplayState(first);
}

// ---------------------------------------------------------------------------------------------
// Snapshots

TVDP::TSnapshotState TVDP::SnapshotState() const {
  TSnapshotState s;
  std::memcpy(s.Registers.data(), FRegs.data(), s.Registers.size());
  std::memcpy(s.Status.data(), FStatus.data(), s.Status.size());
  s.Palette = FPalette;
  s.Latch = FLatch;
  s.LatchFull = FLatchFull;
  s.Address = FAddress;
  s.PaletteLatch = FPaletteLatch;
  s.PaletteLatchFull = FPaletteFull;
  s.Line = FLine;
  s.BlinkCount = uint16_t(FBlinkCount);
  s.BlinkOn = FBlinkOn;
  if (FCmd.Cmd) {
    const bool read = FCmd.Cmd == 0xA;
    s.Command = uint8_t(FCmd.Cmd);
    s.Lop = uint8_t(FCmd.Lop);
    s.OriginX = uint16_t(read ? FCmd.SX : FCmd.DX);
    s.OriginY = uint16_t(read ? FCmd.SY : FCmd.DY);
    s.NX = uint16_t(FCmd.NX);
    s.NY = uint16_t(FCmd.NY);
    s.X = uint16_t(FCmd.X);
    s.Y = uint16_t(FCmd.Y);
    s.LeftToRight = FCmd.TX > 0;
    s.Downwards = FCmd.TY > 0;
  }
  return s;
}

void TVDP::RestoreSnapshotState(const TSnapshotState& s) {
  // Status cleared first so that the register writes raise no interrupt of their own.
  FStatus.fill(0);
  FCmd = TCommand{};
  const int through = FMSX2 ? 32 : 8;
  for (int r = 0; r < through; ++r) WriteRegister(r, s.Registers[size_t(r)]);
  for (int r = through; r < kRegisterCount; ++r) FRegs[size_t(r)] = FMSX2 ? s.Registers[size_t(r)] : 0;
  std::memcpy(FStatus.data(), s.Status.data(), s.Status.size());
  FPalette = s.Palette;
  FLatch = s.Latch;
  FLatchFull = s.LatchFull;
  FAddress = s.Address & (FMSX2 ? kVramMask : 0x3FFF);
  FPaletteLatch = s.PaletteLatch;
  FPaletteFull = s.PaletteLatchFull;
  FLine = s.Line;
  FBlinkCount = s.BlinkCount;
  FBlinkOn = s.BlinkOn;
  UpdateMode();
  if (s.Command == 0xA || s.Command == 0xB || s.Command == 0xF) {
    const bool read = s.Command == 0xA;
    FCmd.Cmd = s.Command;
    FCmd.Lop = s.Lop & 0x0F;
    (read ? FCmd.SX : FCmd.DX) = s.OriginX & 1023;
    (read ? FCmd.SY : FCmd.DY) = s.OriginY & 1023;
    FCmd.NX = std::clamp<int>(s.NX, 1, 1024);
    FCmd.NY = std::clamp<int>(s.NY, 1, 1024);
    FCmd.X = std::min<int>(s.X, FCmd.NX - 1);
    FCmd.Y = std::min<int>(s.Y, FCmd.NY - 1);
    FCmd.TX = s.LeftToRight ? 1 : -1;
    FCmd.TY = s.Downwards ? 1 : -1;
    FCmd.Width = s.Command == 0xF ? ModeWidth() / ModePixelsPerByte() : ModeWidth();
  } else {
    FStatus[2] &= 0xFE;  // no transfer to continue
  }
  Invalidate();
  FDrawnBackdrop = -1;
}

// ---------------------------------------------------------------------------------------------
// Frame timing

void TVDP::SetLine(int line) {
  FLine = line;
  if (line == 0) {
    FInFrame = true;
    FBands.clear();
    FFrameStart = DisplayState(0);
  }
  if (!FMSX2 || !(FRegs[0] & 0x10)) return;
  if (line <= LastLineInterruptLine() && line == ((FRegs[19] - FRegs[23]) & 0xFF)) FStatus[1] |= 0x01;
}

// ---------------------------------------------------------------------------------------------
// Colours

int TVDP::BackdropIndex(const TDisplayState& s) {
  if (s.Mode == 8) return s.Regs[7];
  if (s.Mode == 6) return s.Regs[7] & 0x03;
  return s.Regs[7] & 0x0F;
}

uint32_t TVDP::HostColour(int r6, int g6, int b6) const {
  int r = Level8(uint8_t(r6)), g = Level8(uint8_t(g6)), b = Level8(uint8_t(b6));
  if (FMonitor != TMonitorType::Color) {
    int l = (r * 30 + g * 59 + b * 11 + 50) / 100;
    if (FMonitor == TMonitorType::BlackWhite) {
      r = g = b = l;
    } else {
      // Green phosphor: the luminance on green with a faint tint of the others.
      r = l / 6;
      g = l;
      b = l / 4;
    }
  }
  return 0xFF000000u | uint32_t(r << 16) | uint32_t(g << 8) | uint32_t(b);
}

void TVDP::PaletteColours(const TDisplayState& s, uint32_t out[16]) const {
  for (int i = 0; i < 16; ++i) out[i] = HostColour(s.Palette[i].R, s.Palette[i].G, s.Palette[i].B);
  if (!(s.Regs[8] & 0x20)) out[0] = out[BackdropIndex(s)];
}

void TVDP::UpdateColorTable() {
  if (!FPaletteDirty) return;
  FPaletteDirty = false;
  if (FMode == 8) {
    // Fixed 256 colours: 3 bits green, 3 bits red, 2 bits blue.
    auto fixed = [&](int v) {
      int g = (v >> 5) & 7, r = (v >> 2) & 7, b = v & 3;
      return HostColour((r * 63 + 3) / 7, (g * 63 + 3) / 7, b * 21);
    };
    for (int i = 0; i < 256; ++i) FColorTable[i] = fixed(i);
    if (!(FRegs[8] & 0x20)) FColorTable[0] = fixed(FRegs[7]);
    return;
  }
  uint32_t c16[16];
  PaletteColours(DisplayState(0), c16);
  for (int i = 0; i < 256; ++i) FColorTable[i] = c16[i & 15];
}

}  // namespace velmox
