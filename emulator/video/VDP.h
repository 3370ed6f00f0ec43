#pragma once
// The MSX video chip: the TMS9918-compatible modes of MSX1 and the V9938 modes, registers, status,
// palette and command engine of MSX2. It owns the video RAM, answers ports 98h-9Bh, raises the
// frame and line interrupt flags the scanline loop hands to the CPU, and turns video RAM into a
// 576 x 276 palette-index picture once per displayed frame (from the state at the frame's end).
// The picture and its colour table are all it hands out; the shell turns them into host images.
//
// Register and palette changes made while the display lines are drawn (split screens from line
// interrupts) are kept with the line they happen on; such a frame is drawn band by band, each
// band with the registers and palette in force on its lines. Bands with different colours get
// their own 16 entries of the colour table (up to 16 sets; outside mode 8).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmox {

struct InPorts;
struct OutPorts;

// Setup "Monitor Type".
enum class TMonitorType : uint8_t { BlackWhite = 0, Green = 1, Color = 2 };

// One palette entry as the host shows it: 6-bit levels (0-63).
struct THostColor {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const THostColor&) const = default;
};

// The logical operation of a command on one pixel (source colour sc, destination dc): false
// when the destination stays as it is (T operations with colour 0, undefined operations, or
// no change).
inline bool ApplyLogicalOp(int lop, uint8_t sc, uint8_t dc, uint8_t mask, uint8_t& r) {
  if ((lop & 8) && sc == 0) return false;
  switch (lop & 7) {
    case 0:
      r = sc;
      break;
    case 1:
      r = sc & dc;
      break;
    case 2:
      r = sc | dc;
      break;
    case 3:
      r = sc ^ dc;
      break;
    case 4:
      r = uint8_t(~sc) & mask;
      break;
    default:
      return false;
  }
  return r != dc;
}

class TVDP {
 public:
  // Host picture: a 512 x 212 area with a 32-pixel border on each side.
  static constexpr int kPictureWidth = 576;
  static constexpr int kPictureHeight = 276;
  static constexpr int kBorder = 32;
  static constexpr int kAreaWidth = 512;
  static constexpr int kAreaHeight = 212;
  static constexpr uint32_t kVramSize = 0x20000;
  static constexpr uint32_t kVramMask = kVramSize - 1;
  static constexpr int kRegisterCount = 47;  // R#0-R#46
  static constexpr int kStatusCount = 10;    // S#0-S#9
  static constexpr int kIllegalMode = 10;

  TVDP();

  // MSX1 decodes only R#0-R#7 and 16 KB of VRAM; MSX2 the whole chip. Takes effect at Reset.
  void SetMSX2(bool msx2) { FMSX2 = msx2; }
  bool IsMSX2() const { return FMSX2; }
  // Interrupt rate chosen in setup: R#9's reset value follows it.
  void SetRate50(bool fifty) { FRate50 = fifty; }
  bool Rate50() const { return FRate50; }
  void SetMonitorType(TMonitorType type);
  TMonitorType MonitorType() const { return FMonitor; }

  // Registers, status, palette and latches to their reset values; the first 64 KB of VRAM cleared.
  void Reset();

  // ---- ports ----
  // 98h out: the hottest path of busy programs, kept inline.
  void WriteData(uint8_t value) {
    uint8_t& cell = FVram[FAddress];
    if (cell != value) {
      cell = value;
      FVramDirty = true;
    }
    IncrementAddress();
  }
  uint8_t ReadData();                 // 98h in
  void WriteControl(uint8_t value);   // 99h out
  uint8_t ReadStatus();               // 99h in
  void WritePalette(uint8_t value);   // 9Ah out (MSX2)
  void WriteIndirect(uint8_t value);  // 9Bh out (MSX2)
  // Port table handlers, the context being the TVDP.
  static uint8_t InData(void* ctx, uint16_t port);
  static uint8_t InStatus(void* ctx, uint16_t port);
  static void OutData(void* ctx, uint8_t port, uint8_t value);
  static void OutControl(void* ctx, uint8_t port, uint8_t value);
  static void OutPalette(void* ctx, uint8_t port, uint8_t value);
  static void OutIndirect(void* ctx, uint8_t port, uint8_t value);
  // Installs the handlers for 98h-99h (and 9Ah-9Bh on MSX2).
  void InstallPorts(InPorts& in, OutPorts& out);

  // Register write with its side effects (also the path snapshots re-apply registers through).
  void WriteRegister(int reg, uint8_t value);
  uint8_t Register(int reg) const { return FRegs[reg]; }
  uint8_t Status(int index) const { return FStatus[index]; }
  uint32_t Address() const { return FAddress; }

  // ---- machine hooks (plain function pointer plus context) ----
  // An undefined command or a status register beyond S#9 (the machine's illegal-port rule).
  void (*IllegalAccess)(void* ctx) = nullptr;
  // R#1 bit 5 went from 0 to 1 while the frame flag was set: the loop takes the interrupt after
  // the next instruction when the CPU's IFF is set.
  void (*InterruptEnabled)(void* ctx) = nullptr;
  // T-states left in the current line (for S#2 bit 5, HR).
  int32_t (*LineTStatesLeft)(void* ctx) = nullptr;
  void* HookCtx = nullptr;

  // ---- frame timing, driven by the scanline loop ----
  int LinesPerFrame() const { return (FRegs[9] & 0x02) ? 313 : 262; }
  int FrameInterruptLine() const { return (FRegs[9] & 0x80) ? 212 : 192; }
  int LastLineInterruptLine() const;
  // The line counter advanced to line; sets the line flag where the line interrupt rule says so.
  void SetLine(int line);
  int Line() const { return FLine; }
  // The frame interrupt line was reached: sets the frame flag (and steps the text blink).
  void FrameInterrupt();
  // Interrupt line: a flag is set whose source is enabled.
  bool InterruptPending() const {
    return ((FStatus[0] & 0x80) && (FRegs[1] & 0x20)) || ((FStatus[1] & 0x01) && (FRegs[0] & 0x10));
  }

  // ---- modes ----
  int Mode() const { return FMode; }
  static const char* ModeName(int mode);
  bool DisplayEnabled() const { return FRegs[1] & 0x40; }
  static const char* SpriteSizeName(int r1);
  // "None", "VBL", "HBL", "VBL+HBL".
  const char* InterruptSourceName() const;
  static const char* CommandName(int cmd);

  // ---- picture ----
  // Renders the frame into the picture when something visible changed; returns true if it drew.
  bool RenderFrame();
  // Rebuilds the host colour table when the palette, backdrop or monitor type changed.
  void UpdateColorTable();
  const uint8_t* Picture() const { return FPicture.data(); }
  uint8_t PixelAt(int x, int y) const { return FPicture[size_t(y) * kPictureWidth + x]; }
  // 256 host colours (0xFFRRGGBB); outside mode 8 entries repeat the 16 palette colours.
  const std::array<uint32_t, 256>& ColorTable() const { return FColorTable; }
  // 6-bit palette levels of entry i (as written, before the backdrop and monitor conversion).
  THostColor PaletteEntry(int i) const { return FPalette[i & 15]; }
  static uint8_t HostLevel(int component) { return component ? uint8_t(component * 8 + 7) : 0; }
  static THostColor DefaultPalette(int i);
  uint64_t FramesRendered() const { return FRendered; }

  // ---- VRAM ----
  uint8_t* Vram() { return FVram.data(); }
  const uint8_t* Vram() const { return FVram.data(); }
  uint8_t PeekVram(uint32_t addr) const { return FVram[addr & kVramMask]; }
  void PokeVram(uint32_t addr, uint8_t v) {
    FVram[addr & kVramMask] = v;
    FVramDirty = true;
  }
  // Marks everything changed (after a snapshot load or a debugger edit); the next picture is
  // drawn whole from the current state.
  void Invalidate() {
    FVramDirty = FRegsDirty = FPaletteDirty = true;
    FBands.clear();
    FInFrame = false;
  }

  // Snapshot state beyond registers/status: latch toggle, palette toggle, command engine.
  bool LatchPending() const { return FLatchFull; }
  bool PaletteLatchPending() const { return FPaletteFull; }
  bool CommandRunning() const { return FStatus[2] & 0x01; }

  // Everything a snapshot keeps besides VRAM.
  struct TSnapshotState {
    std::array<uint8_t, 48> Registers{};
    std::array<uint8_t, kStatusCount> Status{};
    std::array<THostColor, 16> Palette{};
    uint8_t Latch = 0;
    bool LatchFull = false;
    uint32_t Address = 0;
    uint8_t PaletteLatch = 0;
    bool PaletteLatchFull = false;
    int Line = 0;
    uint16_t BlinkCount = 0;
    bool BlinkOn = false;
    // A CPU-transfer command still being fed or read (0 when none): its logical operation,
    // start corner (source for LMCM, destination otherwise), size, position and directions.
    uint8_t Command = 0, Lop = 0;
    uint16_t OriginX = 0, OriginY = 0, NX = 0, NY = 0, X = 0, Y = 0;
    bool LeftToRight = true, Downwards = true;
  };
  TSnapshotState SnapshotState() const;
  // R#0-R#31 go through WriteRegister (the mode and its tables follow them), the rest is put back
  // as saved. VRAM is the caller's to fill; everything is redrawn at the next frame.
  void RestoreSnapshotState(const TSnapshotState& state);

 private:
  // ---- commands (VDPCommands.cpp) ----
  struct TCommand {
    int Cmd = 0;  // high nibble of R#46 while a CPU-transfer command runs
    int Lop = 0;
    int SX = 0, SY = 0, DX = 0, DY = 0;
    int NX = 0, NY = 0;  // rectangle in pixels (bytes for the H commands)
    int X = 0, Y = 0;    // position inside the rectangle
    int TX = 1, TY = 1;  // directions
    int Width = 256;     // pixels per line (bytes for H commands)
  };
  void StartCommand(uint8_t r46);
  void CommandCpuWrite(uint8_t value);  // R#44 during LMMC/HMMC
  void CommandCpuRead();                // S#7 read during LMCM
  void FinishCommand();
  int ModePixelsPerByte() const;
  int ModeLineBytes() const;
  int ModeWidth() const;
  // Pixel geometry of the current mode for the command engine (set with the mode): outside the
  // bitmap modes the engine addresses VRAM as mode 8 does, which keeps every address inside.
  struct TPixelGeometry {
    uint8_t LineShift = 8;  // bytes per line as a shift (128 or 256)
    uint8_t PpbShift = 0;   // pixels per byte as a shift (1, 2 or 4)
    uint8_t Bits = 8;       // bits per pixel
    uint8_t Mask = 0xFF;    // pixel mask
    int XMask = 255;        // x coordinates wrap at the line width
  } FGeo;
  uint8_t ModePixelMask() const { return FGeo.Mask; }
  uint32_t PixelAddress(int x, int y) const {
    return ((uint32_t(y & 1023) << FGeo.LineShift) + uint32_t((x & FGeo.XMask) >> FGeo.PpbShift)) & kVramMask;
  }
  int PixelShift(int x) const {
    const int last = (1 << FGeo.PpbShift) - 1;
    return (last - (x & last)) * FGeo.Bits;
  }
  uint8_t ReadPixel(int x, int y) const { return (FVram[PixelAddress(x, y)] >> PixelShift(x)) & FGeo.Mask; }
  void WritePixel(int x, int y, uint8_t colour, int lop) {
    const uint8_t mask = FGeo.Mask;
    const uint8_t sc = colour & mask;
    uint8_t& cell = FVram[PixelAddress(x, y)];
    const int shift = PixelShift(x);
    uint8_t r;
    if (!ApplyLogicalOp(lop, sc, (cell >> shift) & mask, mask, r)) return;
    cell = uint8_t((cell & ~(mask << shift)) | (r << shift));
    FVramDirty = true;
  }
  uint32_t ByteAddress(int xb, int y) const {
    return ((uint32_t(y & 1023) << FGeo.LineShift) + uint32_t(xb)) & kVramMask;
  }
  void CmdLine();
  void CmdSearch();
  void CmdLogicalFill();
  void CmdLogicalCopy();
  void CmdHighFill();
  void CmdHighCopy();
  void CmdYCopy();
  int RegWord(int lo, int bits) const { return (FRegs[lo] | (FRegs[lo + 1] << 8)) & ((1 << bits) - 1); }
  void StoreDY(int dy);
  void StoreSY(int sy);

  // ---- rendering (VDPRender.cpp) ----
  // What display lines are drawn from: the registers and palette in force on them.
  struct TDisplayState {
    int FirstLine = 0;  // the first display line it applies to
    int Mode = 1;
    std::array<uint8_t, 64> Regs{};
    std::array<THostColor, 16> Palette{};
  };
  TDisplayState DisplayState(int firstLine) const { return {firstLine, FMode, FRegs, FPalette}; }
  // A register or palette change: during the display lines it starts a band on the next line.
  void NoteDisplayChange();
  int DisplayLines(const TDisplayState& s) const { return (FMSX2 && (s.Regs[9] & 0x80)) ? 212 : 192; }
  void RenderBorder(uint8_t backdrop);
  void RenderBands();
  // Display lines [from, to) into the area, the first display line at area row top (the
  // backdrop where the display is off).
  void RenderLines(const TDisplayState& s, int from, int to, int top);
  void RenderLine(const TDisplayState& s, int sl, uint8_t* dst);
  bool CollectSprites(const TDisplayState& s);
  void DrawLineSprites(const TDisplayState& s, int line, uint8_t* dst);
  struct TSprite {
    uint8_t Y, X, Pattern, Attr, Index;
  };
  TSprite FSprites[32];
  int FSpriteCount = 0;
  uint8_t* AreaLine(int y) { return FPicture.data() + size_t(kBorder + y) * kPictureWidth + kBorder; }
  static int BackdropIndex(const TDisplayState& s);
  int BackdropIndex() const { return BackdropIndex(DisplayState(0)); }
  // The 16 host colours of a state (colour 0 showing the backdrop unless TP is set).
  void PaletteColours(const TDisplayState& s, uint32_t out[16]) const;
  uint32_t HostColour(int r6, int g6, int b6) const;

  void UpdateMode();
  // Bitmap modes of MSX2 count through all 17 bits and carry into R#14; otherwise the low 14
  // bits wrap (MSX1 has no higher bits at all).
  void IncrementAddress() {
    if (FLinearAddress) {
      FAddress = (FAddress + 1) & kVramMask;
      FRegs[14] = uint8_t(FAddress >> 14);
    } else {
      FAddress = (FAddress & 0x1C000) | ((FAddress + 1) & 0x3FFF);
    }
  }
  bool FLinearAddress = false;

  std::vector<uint8_t> FVram;
  std::array<uint8_t, 64> FRegs{};
  std::array<uint8_t, 16> FStatus{};
  std::array<THostColor, 16> FPalette{};
  std::array<uint32_t, 256> FColorTable{};
  std::vector<uint8_t> FPicture;

  bool FMSX2 = true;
  bool FRate50 = false;
  TMonitorType FMonitor = TMonitorType::Color;
  int FMode = 1;
  int FLine = 0;
  uint32_t FAddress = 0;
  uint8_t FLatch = 0;
  bool FLatchFull = false;
  uint8_t FPaletteLatch = 0;
  bool FPaletteFull = false;

  bool FVramDirty = true, FRegsDirty = true, FPaletteDirty = true;
  uint64_t FRendered = 0;
  int FBlinkCount = 0;
  bool FBlinkOn = false;
  int FDrawnBackdrop = -1;

  // This frame's bands after the first (empty: no change during the display lines) and the
  // state at the start of its first display line.
  std::vector<TDisplayState> FBands;
  TDisplayState FFrameStart;
  bool FInFrame = false;     // between the first display line and the frame interrupt
  bool FLastBanded = false;  // the picture holds bands: the next frame is drawn whole

  TCommand FCmd;
};

}  // namespace velmox
