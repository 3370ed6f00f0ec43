// The command engine. Every command completes at once when R#46 is written; only the CPU-transfer
// commands (LMMC, HMMC, LMCM) stay open until their rectangle has been fed or read.
#include <algorithm>
#include <cstring>

#include "emulator/video/VDP.h"

namespace velmox {

namespace {
enum : uint8_t { kArgMaj = 0x01, kArgEq = 0x02, kArgDix = 0x04, kArgDiy = 0x08 };
enum : uint8_t { kS2CE = 0x01, kS2BD = 0x10, kS2TR = 0x80 };
}  // namespace

// Geometry of the current mode. Outside the bitmap modes the engine addresses VRAM as mode 8
// does, which keeps every address inside the 128 KB.
int TVDP::ModePixelsPerByte() const {
  switch (FMode) {
    case 5:
    case 7:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}
int TVDP::ModeLineBytes() const {
  return (FMode == 5 || FMode == 6) ? 128 : 256;
}
int TVDP::ModeWidth() const {
  return (FMode == 6 || FMode == 7) ? 512 : 256;
}

void TVDP::StoreDY(int dy) {
  FRegs[38] = uint8_t(dy);
  FRegs[39] = uint8_t((dy >> 8) & 3);
}
void TVDP::StoreSY(int sy) {
  FRegs[34] = uint8_t(sy);
  FRegs[35] = uint8_t((sy >> 8) & 3);
}

void TVDP::FinishCommand() {
  FStatus[2] &= uint8_t(~(kS2CE | kS2TR));
  FCmd.Cmd = 0;
}

void TVDP::StartCommand(uint8_t r46) {
  const int cmd = r46 >> 4;
  const uint8_t arg = FRegs[45];
  FCmd = TCommand{};
  FCmd.Lop = r46 & 0x0F;
  FCmd.SX = RegWord(32, 9);
  FCmd.SY = RegWord(34, 10);
  FCmd.DX = RegWord(36, 9);
  FCmd.DY = RegWord(38, 10);
  FCmd.NX = RegWord(40, 10);
  FCmd.NY = RegWord(42, 10);
  FCmd.TX = (arg & kArgDix) ? -1 : 1;
  FCmd.TY = (arg & kArgDiy) ? -1 : 1;
  FCmd.Width = ModeWidth();
  FStatus[2] &= uint8_t(~(kS2CE | kS2TR));
  switch (cmd) {
    case 0:  // stop: abandons a running transfer
      return;
    case 1:
    case 2:
    case 3:
      if (IllegalAccess) IllegalAccess(HookCtx);
      return;
    case 4:  // POINT
      FStatus[7] = ReadPixel(FCmd.SX, FCmd.SY);
      return;
    case 5:  // PSET
      WritePixel(FCmd.DX, FCmd.DY, FRegs[44], FCmd.Lop);
      return;
    case 6:
      CmdSearch();
      return;
    case 7:
      CmdLine();
      return;
    case 8:
      CmdLogicalFill();
      return;
    case 9:
      CmdLogicalCopy();
      return;
    case 0xC:
      CmdHighFill();
      return;
    case 0xD:
      CmdHighCopy();
      return;
    case 0xE:
      CmdYCopy();
      return;
    default:
      break;
  }
  // CPU transfers: LMCM (A), LMMC (B), HMMC (F). NX = 0 is a full 512-pixel line, cut at the edge.
  if (FCmd.NX == 0) FCmd.NX = 512;
  if (FCmd.NY == 0) FCmd.NY = 1024;
  if (cmd == 0xF) {
    // Bytes instead of pixels.
    const int ppb = ModePixelsPerByte();
    FCmd.DX /= ppb;
    FCmd.NX = std::max(1, FCmd.NX / ppb);
    FCmd.Width = ModeWidth() / ppb;
  }
  FCmd.Cmd = cmd;
  FStatus[2] |= kS2CE | kS2TR;
  if (cmd == 0xA) {
    FStatus[7] = ReadPixel(FCmd.SX, FCmd.SY);
  } else {
    CommandCpuWrite(FRegs[44]);
  }
}

// Moves the transfer position one step; returns false when the rectangle is done.
static bool StepTransfer(int& x, int& y, int startX, int nx, int ny, int tx, int width) {
  ++x;
  const int cx = startX + x * tx;
  if (x >= nx || cx < 0 || cx >= width) {
    x = 0;
    ++y;
    if (y >= ny) return false;
  }
  return true;
}

void TVDP::CommandCpuWrite(uint8_t value) {
  TCommand& c = FCmd;
  const int dy = (c.DY + c.Y * c.TY) & 1023;
  const int dx = c.DX + c.X * c.TX;
  if (dx < 0 || dx >= c.Width) {
    // Past the line's edge (a start beyond it): the byte is taken and dropped, as the fills and
    // copies write nothing there.
  } else if (c.Cmd == 0xB) {
    WritePixel(dx, dy, value, c.Lop);
  } else {
    uint8_t& cell = FVram[ByteAddress(dx, dy)];
    if (cell != value) {
      cell = value;
      FVramDirty = true;
    }
  }
  if (!StepTransfer(c.X, c.Y, c.DX, c.NX, c.NY, c.TX, c.Width)) {
    StoreDY((c.DY + c.NY * c.TY) & 1023);
    FinishCommand();
  }
}

void TVDP::CommandCpuRead() {
  TCommand& c = FCmd;
  if (!StepTransfer(c.X, c.Y, c.SX, c.NX, c.NY, c.TX, c.Width)) {
    StoreSY((c.SY + c.NY * c.TY) & 1023);
    FinishCommand();
    return;
  }
  FStatus[7] = ReadPixel(c.SX + c.X * c.TX, (c.SY + c.Y * c.TY) & 1023);
}

void TVDP::CmdSearch() {
  const uint8_t arg = FRegs[45];
  const uint8_t colour = FRegs[44] & ModePixelMask();
  const bool stopOnOther = arg & kArgEq;
  int x = FCmd.SX;
  FStatus[2] &= uint8_t(~kS2BD);
  for (; x >= 0 && x < FCmd.Width; x += FCmd.TX) {
    if ((ReadPixel(x, FCmd.SY) == colour) != stopOnOther) {
      FStatus[2] |= kS2BD;
      break;
    }
  }
  x = std::clamp(x, 0, 511);
  FStatus[8] = uint8_t(x);
  FStatus[9] = uint8_t(0xFE | (x >> 8));
}

void TVDP::CmdLine() {
  const uint8_t arg = FRegs[45];
  const int nx = FCmd.NX, ny = FCmd.NY;  // long and short side
  int x = FCmd.DX, y = FCmd.DY;
  int acc = (nx - 1) >> 1;
  for (int i = 0;; ++i) {
    WritePixel(x, y, FRegs[44], FCmd.Lop);
    if (i >= nx) break;
    if (!(arg & kArgMaj)) {
      x += FCmd.TX;
      if (acc < ny) {
        acc += nx;
        y = (y + FCmd.TY) & 1023;
      }
    } else {
      y = (y + FCmd.TY) & 1023;
      if (acc < ny) {
        acc += nx;
        x += FCmd.TX;
      }
    }
    acc -= ny;
    if (x < 0 || x >= FCmd.Width) break;
  }
  StoreDY(y);
}

namespace {
// The logical operation with the operation fixed at compile time, for the tight loops.
template <int Lop>
inline bool ApplyLop(uint8_t sc, uint8_t dc, uint8_t mask, uint8_t& r) {
  return ApplyLogicalOp(Lop, sc, dc, mask, r);
}

// Pixel access with the geometry held in locals: VRAM stores may alias anything, so members
// would be reloaded for every pixel.
struct TPixelAccess {
  uint8_t* Vram;
  uint32_t LineShift, PpbShift, Bits, Last;
  uint8_t Mask;
  int XMask;
  uint32_t Address(int x, int y) const {
    return ((uint32_t(y & 1023) << LineShift) + (uint32_t(x & XMask) >> PpbShift)) & 0x1FFFF;
  }
  uint32_t Shift(int x) const { return (Last - (uint32_t(x) & Last)) * Bits; }
  uint8_t Read(int x, int y) const { return (Vram[Address(x, y)] >> Shift(x)) & Mask; }
  template <int Lop>
  bool Write(int x, int y, uint8_t sc) const {
    uint8_t& cell = Vram[Address(x, y)];
    const uint32_t shift = Shift(x);
    uint8_t r;
    if (!ApplyLop<Lop>(sc & Mask, (cell >> shift) & Mask, Mask, r)) return false;
    cell = uint8_t((cell & ~(Mask << shift)) | (r << shift));
    return true;
  }
};

// Calls fn.template operator()<Lop>() for the defined operations; undefined ones change nothing.
template <typename Fn>
void DispatchLop(int lop, Fn&& fn) {
  switch (lop) {
    case 0:
      fn.template operator()<0>();
      break;
    case 1:
      fn.template operator()<1>();
      break;
    case 2:
      fn.template operator()<2>();
      break;
    case 3:
      fn.template operator()<3>();
      break;
    case 4:
      fn.template operator()<4>();
      break;
    case 8:
      fn.template operator()<8>();
      break;
    case 9:
      fn.template operator()<9>();
      break;
    case 10:
      fn.template operator()<10>();
      break;
    case 11:
      fn.template operator()<11>();
      break;
    case 12:
      fn.template operator()<12>();
      break;
    default:
      break;
  }
}
}  // namespace

void TVDP::CmdLogicalFill() {
  const int nx = FCmd.NX ? FCmd.NX : 512, ny = FCmd.NY ? FCmd.NY : 1024;
  const TPixelAccess px{FVram.data(), FGeo.LineShift, FGeo.PpbShift, FGeo.Bits, (1u << FGeo.PpbShift) - 1,
                        FGeo.Mask,    FGeo.XMask};
  const TCommand c = FCmd;
  const uint8_t colour = FRegs[44];
  bool changed = false;
  DispatchLop(c.Lop, [&]<int Lop>() {
    int y = c.DY;
    for (int j = 0; j < ny; ++j, y = (y + c.TY) & 1023)
      for (int i = 0, x = c.DX; i < nx && x >= 0 && x < c.Width; ++i, x += c.TX)
        changed |= px.Write<Lop>(x, y, colour);
  });
  if (changed) FVramDirty = true;
  StoreDY((c.DY + ny * c.TY) & 1023);
}

void TVDP::CmdLogicalCopy() {
  const int nx = FCmd.NX ? FCmd.NX : 512, ny = FCmd.NY ? FCmd.NY : 1024;
  const TPixelAccess px{FVram.data(), FGeo.LineShift, FGeo.PpbShift, FGeo.Bits, (1u << FGeo.PpbShift) - 1,
                        FGeo.Mask,    FGeo.XMask};
  const TCommand c = FCmd;
  bool changed = false;
  // Whole bytes to the right with a bitwise operation: the same result byte by byte.
  const int last = (1 << FGeo.PpbShift) - 1;
  const int count = std::min({nx, c.Width - c.SX, c.Width - c.DX});
  if (c.TX > 0 && c.Lop <= 4 && count > 0 && !((c.SX | c.DX | count) & last)) {
    uint8_t* vram = FVram.data();
    const int n = count >> FGeo.PpbShift;
    const uint8_t lop = uint8_t(c.Lop);
    int sy = c.SY, dy = c.DY;
    for (int j = 0; j < ny; ++j, sy = (sy + c.TY) & 1023, dy = (dy + c.TY) & 1023) {
      uint8_t* d = vram + px.Address(c.DX, dy);
      const uint8_t* src = vram + px.Address(c.SX, sy);
      for (int i = 0; i < n; ++i) {
        const uint8_t a = src[i];
        switch (lop) {
          case 0:
            d[i] = a;
            break;
          case 1:
            d[i] &= a;
            break;
          case 2:
            d[i] |= a;
            break;
          case 3:
            d[i] ^= a;
            break;
          default:
            d[i] = uint8_t(~a);
            break;
        }
      }
    }
    FVramDirty = true;
    StoreSY(sy);
    StoreDY(dy);
    return;
  }
  DispatchLop(c.Lop, [&]<int Lop>() {
    int sy = c.SY, dy = c.DY;
    for (int j = 0; j < ny; ++j, sy = (sy + c.TY) & 1023, dy = (dy + c.TY) & 1023)
      for (int i = 0, sx = c.SX, dx = c.DX; i < nx && sx >= 0 && sx < c.Width && dx >= 0 && dx < c.Width;
           ++i, sx += c.TX, dx += c.TX)
        changed |= px.Write<Lop>(dx, dy, px.Read(sx, sy));
  });
  if (changed) FVramDirty = true;
  StoreSY((c.SY + ny * c.TY) & 1023);
  StoreDY((c.DY + ny * c.TY) & 1023);
}

// Byte range of one line for the byte commands: the first byte and how many, cut at the edge in
// the direction of travel, as the lowest address and a count.
static void LineRange(int x0, int n, int tx, int lineBytes, int& first, int& count) {
  if (x0 < 0 || x0 >= lineBytes) {  // starts beyond the edge: nothing to do
    first = 0;
    count = 0;
  } else if (tx > 0) {
    count = std::min(n, lineBytes - x0);
    first = x0;
  } else {
    count = std::min(n, x0 + 1);
    first = x0 - count + 1;
  }
}

void TVDP::CmdHighFill() {
  const int ppb = ModePixelsPerByte(), lineBytes = FCmd.Width / ppb;
  const int nx = std::max(1, (FCmd.NX ? FCmd.NX : 512) / ppb), ny = FCmd.NY ? FCmd.NY : 1024;
  const uint8_t v = FRegs[44];
  int first, count;
  LineRange(FCmd.DX / ppb, nx, FCmd.TX, lineBytes, first, count);
  int y = FCmd.DY;
  for (int j = 0; j < ny; ++j, y = (y + FCmd.TY) & 1023)
    if (count > 0) std::memset(FVram.data() + ByteAddress(first, y), v, size_t(count));
  FVramDirty = true;
  StoreDY(y);
}

// Copies count bytes of one line from src to dst in the command's direction, as the chip does
// byte after byte (an overlapping copy ahead of its source repeats bytes).
static void CopyBytes(uint8_t* vram, uint32_t src, uint32_t dst, int count, int tx) {
  if (count <= 0) return;
  const bool sequentialIsMove =
      tx > 0 ? (dst <= src || dst >= src + uint32_t(count)) : (dst >= src || dst + uint32_t(count) <= src);
  if (sequentialIsMove) {
    std::memmove(vram + dst, vram + src, size_t(count));
  } else if (tx > 0) {
    for (int i = 0; i < count; ++i) vram[dst + uint32_t(i)] = vram[src + uint32_t(i)];
  } else {
    for (int i = count - 1; i >= 0; --i) vram[dst + uint32_t(i)] = vram[src + uint32_t(i)];
  }
}

void TVDP::CmdHighCopy() {
  const int ppb = ModePixelsPerByte(), lineBytes = FCmd.Width / ppb;
  const int nx = std::max(1, (FCmd.NX ? FCmd.NX : 512) / ppb), ny = FCmd.NY ? FCmd.NY : 1024;
  int sFirst, sCount, dFirst, dCount;
  LineRange(FCmd.SX / ppb, nx, FCmd.TX, lineBytes, sFirst, sCount);
  LineRange(FCmd.DX / ppb, nx, FCmd.TX, lineBytes, dFirst, dCount);
  const int count = std::min(sCount, dCount);
  // With a leftward copy the range ends at the start coordinate.
  if (FCmd.TX < 0) {
    sFirst = FCmd.SX / ppb - count + 1;
    dFirst = FCmd.DX / ppb - count + 1;
  }
  int sy = FCmd.SY, dy = FCmd.DY;
  for (int j = 0; j < ny; ++j, sy = (sy + FCmd.TY) & 1023, dy = (dy + FCmd.TY) & 1023)
    CopyBytes(FVram.data(), ByteAddress(sFirst, sy), ByteAddress(dFirst, dy), count, FCmd.TX);
  FVramDirty = true;
  StoreSY(sy);
  StoreDY(dy);
}

void TVDP::CmdYCopy() {
  // From DX to the edge in the X direction, NY lines from SY to DY.
  const int ppb = ModePixelsPerByte(), lineBytes = FCmd.Width / ppb;
  const int ny = FCmd.NY ? FCmd.NY : 1024;
  int first, count;
  LineRange(FCmd.DX / ppb, lineBytes, FCmd.TX, lineBytes, first, count);
  int sy = FCmd.SY, dy = FCmd.DY;
  for (int j = 0; j < ny; ++j, sy = (sy + FCmd.TY) & 1023, dy = (dy + FCmd.TY) & 1023)
    CopyBytes(FVram.data(), ByteAddress(first, sy), ByteAddress(first, dy), count, FCmd.TX);
  FVramDirty = true;
  StoreSY(sy);
  StoreDY(dy);
}

}  // namespace velmox
