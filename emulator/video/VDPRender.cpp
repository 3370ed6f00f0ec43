// Rendering: once per displayed frame, from the VRAM at the frame's end and the registers in force
// on each line, into the 576 x 276 palette-index picture. 256-pixel modes are drawn at native
// width and doubled; the 512-pixel modes (6, 7, 80 columns) fill the area directly.
#include <algorithm>
#include <bit>
#include <cstring>

#include "emulator/video/VDP.h"

namespace velmox {

namespace {
// Sprite colours of mode 8, as 8-bit GRB values.
constexpr uint8_t kSpriteColours8[16] = {0x00, 0x02, 0x10, 0x12, 0x80, 0x82, 0x90, 0x92,
                                         0x49, 0x4B, 0x59, 0x5B, 0xC9, 0xCB, 0xD9, 0xDB};

inline void ExpandLine(const uint8_t* native, uint8_t* dst) {
  for (int i = 0; i < 256; ++i) {
    dst[2 * i] = native[i];
    dst[2 * i + 1] = native[i];
  }
}
}  // namespace

void TVDP::FrameInterrupt() {
  FStatus[0] |= 0x80;
  FInFrame = false;
  // The 80-column blink alternates in frame time, displayed or not.
  const int on = (FRegs[13] >> 4) * 10, off = (FRegs[13] & 15) * 10;
  bool blink;
  if (!FMSX2 || FRegs[13] == 0 || on == 0) {
    blink = false;
    FBlinkCount = 0;
  } else if (off == 0) {
    blink = true;
  } else {
    FBlinkCount = (FBlinkCount + 1) % (on + off);
    blink = FBlinkCount < on;
  }
  if (blink != FBlinkOn) {
    FBlinkOn = blink;
    if (FMode == 9) FRegsDirty = true;
  }
}

bool TVDP::RenderFrame() {
  UpdateColorTable();
  const bool banded = !FBands.empty();
  if (!banded && !FLastBanded && !FVramDirty && !FRegsDirty) return false;
  FVramDirty = FRegsDirty = false;
  if (banded) {
    RenderBands();
  } else {
    const TDisplayState state = DisplayState(0);
    const int backdrop = BackdropIndex(state);
    if (backdrop != FDrawnBackdrop) {
      RenderBorder(uint8_t(backdrop));
      FDrawnBackdrop = backdrop;
    }
    const int lines = DisplayLines(state), top = (kAreaHeight - lines) / 2;
    for (int y = 0; y < top; ++y) std::memset(AreaLine(y), backdrop, kAreaWidth);
    for (int y = top + lines; y < kAreaHeight; ++y) std::memset(AreaLine(y), backdrop, kAreaWidth);
    RenderLines(state, 0, lines, top);
  }
  FLastBanded = banded;
  ++FRendered;
  return true;
}

void TVDP::RenderBorder(uint8_t bd) {
  uint8_t* p = FPicture.data();
  std::memset(p, bd, size_t(kBorder) * kPictureWidth);
  std::memset(p + size_t(kBorder + kAreaHeight) * kPictureWidth, bd, size_t(kBorder) * kPictureWidth);
  for (int y = kBorder; y < kBorder + kAreaHeight; ++y) {
    uint8_t* line = p + size_t(y) * kPictureWidth;
    std::memset(line, bd, kBorder);
    std::memset(line + kBorder + kAreaWidth, bd, kBorder);
  }
}

namespace {
// Lookup tables that turn one VRAM byte into host pixels in one store.
struct TExpandTables {
  uint64_t Tile[256][2];    // pattern byte -> 16 doubled pixels, 0xFF where the bit is set
  uint32_t Nibbles2x[256];  // screen 5: two 4-bit pixels, each doubled
  uint32_t Crumbs[256];     // screen 6: four 2-bit pixels
  uint16_t Nibbles[256];    // screen 7: two 4-bit pixels
  TExpandTables() {
    for (int p = 0; p < 256; ++p) {
      uint64_t m[2] = {0, 0};
      for (int j = 0; j < 16; ++j)
        if (p & (0x80 >> (j / 2))) m[j / 8] |= uint64_t(0xFF) << ((j % 8) * 8);
      Tile[p][0] = m[0];
      Tile[p][1] = m[1];
      const uint32_t hi = uint32_t(p >> 4), lo = uint32_t(p & 15);
      Nibbles2x[p] = hi | (hi << 8) | (lo << 16) | (lo << 24);
      Crumbs[p] = uint32_t((p >> 6) & 3) | (uint32_t((p >> 4) & 3) << 8) | (uint32_t((p >> 2) & 3) << 16) |
                  (uint32_t(p & 3) << 24);
      Nibbles[p] = uint16_t(hi | (lo << 8));
    }
  }
};
const TExpandTables kExpand;

constexpr uint64_t kBytes8 = 0x0101010101010101ULL;

// 8 pattern bits in two colours as 16 doubled host pixels.
inline void TilePixels(uint8_t* dst, uint8_t pattern, uint8_t fg, uint8_t bg) {
  const uint64_t f = fg * kBytes8, b = bg * kBytes8;
  const uint64_t* m = kExpand.Tile[pattern];
  const uint64_t v0 = (m[0] & f) | (~m[0] & b), v1 = (m[1] & f) | (~m[1] & b);
  std::memcpy(dst, &v0, 8);
  std::memcpy(dst + 8, &v1, 8);
}
}  // namespace

// A frame changed during its display lines: each band is drawn with its own registers and
// palette, border and backdrop included (the first band also takes the rows above the display
// lines, the last the rows below). Bands whose colours differ get their own 16 entries of the
// colour table, their pixels offset by 16 per set; mode 8 needs the whole table, so a frame with a
// mode 8 band keeps the table of the frame's end.
void TVDP::RenderBands() {
  const int count = int(FBands.size()) + 1;
  const auto band = [this](int i) -> const TDisplayState& {
    return i == 0 ? FFrameStart : FBands[size_t(i - 1)];
  };
  bool mode8 = false;
  for (int i = 0; i < count; ++i) mode8 |= band(i).Mode == 8;
  uint32_t sets[16][16];
  int setCount = 0;
  std::array<uint8_t, kAreaHeight + 1> setOf{};
  for (int i = 0; i < count && !mode8; ++i) {
    uint32_t colours[16];
    PaletteColours(band(i), colours);
    int s = 0;
    while (s < setCount && std::memcmp(sets[s], colours, sizeof colours) != 0) ++s;
    if (s == setCount && setCount < 16) std::memcpy(sets[setCount++], colours, sizeof colours);
    setOf[size_t(i)] = uint8_t(std::min(s, 15));
  }

  const int lines = DisplayLines(DisplayState(0)), top = (kAreaHeight - lines) / 2;
  for (int i = 0; i < count; ++i) {
    const TDisplayState& st = band(i);
    const bool last = i + 1 == count;
    const int from = i == 0 ? 0 : std::min(st.FirstLine, lines);
    const int to = last ? lines : std::min(band(i + 1).FirstLine, lines);
    const int rowFrom = i == 0 ? 0 : kBorder + top + from;
    const int rowTo = last ? kPictureHeight : kBorder + top + to;
    const uint8_t bd = uint8_t(BackdropIndex(st));
    for (int row = rowFrom; row < rowTo; ++row) {
      uint8_t* line = FPicture.data() + size_t(row) * kPictureWidth;
      const int l = row - kBorder - top;
      if (l < 0 || l >= lines) {
        std::memset(line, bd, kPictureWidth);
      } else {
        std::memset(line, bd, kBorder);
        std::memset(line + kBorder + kAreaWidth, bd, kBorder);
      }
    }
    if (from < to) RenderLines(st, from, to, top);
    if (const uint8_t offset = uint8_t(setOf[size_t(i)] << 4)) {
      uint8_t* const end = FPicture.data() + size_t(rowTo) * kPictureWidth;
      for (uint8_t* p = FPicture.data() + size_t(rowFrom) * kPictureWidth; p < end; ++p) *p |= offset;
    }
  }
  if (!mode8)
    for (int i = 0; i < 256; ++i) FColorTable[size_t(i)] = sets[std::min(i >> 4, setCount - 1)][i & 15];
  FPaletteDirty = true;  // the next frame without bands rebuilds the plain table
  FDrawnBackdrop = -1;   // ... and its border
}

void TVDP::RenderLines(const TDisplayState& st, int from, int to, int top) {
  static_assert(std::endian::native == std::endian::little, "the expansion tables assume little endian");
  if (!(st.Regs[1] & 0x40) || st.Mode == kIllegalMode) {
    const uint8_t bd = uint8_t(BackdropIndex(st));
    for (int l = from; l < to; ++l) std::memset(AreaLine(top + l), bd, kAreaWidth);
    return;
  }
  const bool sprites = st.Mode >= 1 && st.Mode <= 8 && !(FMSX2 && (st.Regs[8] & 0x02)) && CollectSprites(st);
  for (int l = from; l < to; ++l) {
    const int sl = (l + st.Regs[23]) & 255;
    uint8_t* dst = AreaLine(top + l);
    RenderLine(st, sl, dst);
    if (sprites) DrawLineSprites(st, sl, dst);
  }
}

// One display line (sl: the line after vertical scroll) of the area in the state's mode.
void TVDP::RenderLine(const TDisplayState& st, int sl, uint8_t* dst) {
  const uint8_t* vram = FVram.data();
  const auto& R = st.Regs;
  const uint8_t r7 = R[7];
  uint8_t native[256];
  switch (st.Mode) {
    case 0: {  // 40 x 24 text, 6-pixel characters between 8-pixel margins
      const uint8_t fg = r7 >> 4, bg = r7 & 15;
      std::memset(native, bg, 8);
      std::memset(native + 248, bg, 8);
      const uint32_t name = (uint32_t(R[2]) << 10) + uint32_t(sl >> 3) * 40;
      const uint32_t pg = (uint32_t(R[4]) << 11) + uint32_t(sl & 7);
      uint8_t* o = native + 8;
      for (int col = 0; col < 40; ++col) {
        const uint8_t p = vram[(pg + vram[(name + col) & kVramMask] * 8u) & kVramMask];
        for (int b = 0; b < 6; ++b) *o++ = (p & (0x80 >> b)) ? fg : bg;
      }
      ExpandLine(native, dst);
      break;
    }
    case 9: {  // 80 x 24 (26.5) text with blink attributes
      const uint8_t fg = r7 >> 4, bg = r7 & 15;
      const uint8_t bfg = R[12] >> 4, bbg = R[12] & 15;
      std::memset(dst, bg, 16);
      std::memset(dst + 496, bg, 16);
      const int row = sl >> 3;
      const uint32_t name = ((uint32_t(R[2]) & 0x7C) << 10) + uint32_t(row) * 80;
      const uint32_t pg = (uint32_t(R[4]) << 11) + uint32_t(sl & 7);
      const uint32_t attr = ((uint32_t(R[10]) << 14) | (uint32_t(R[3]) << 6)) & 0x1FE00;
      uint8_t* o = dst + 16;
      for (int col = 0; col < 80; ++col) {
        const uint32_t idx = uint32_t(row) * 80 + uint32_t(col);
        const uint8_t p = vram[(pg + vram[(name + col) & kVramMask] * 8u) & kVramMask];
        uint8_t f = fg, g = bg;
        if (FBlinkOn && (vram[(attr + (idx >> 3)) & kVramMask] & (0x80 >> (idx & 7)))) {
          f = bfg;
          g = bbg;
        }
        for (int b = 0; b < 6; ++b) *o++ = (p & (0x80 >> b)) ? f : g;
      }
      break;
    }
    case 1: {  // 32 x 24 patterns, one colour byte per 8 characters
      const uint32_t name = ((uint32_t(R[2]) << 10) + uint32_t(sl >> 3) * 32) & kVramMask;
      const uint32_t pg = (uint32_t(R[4]) << 11) + uint32_t(sl & 7);
      const uint32_t ct = (uint32_t(R[10]) << 14) | (uint32_t(R[3]) << 6);
      for (int col = 0; col < 32; ++col) {
        const uint8_t ch = vram[(name + col) & kVramMask];
        const uint8_t c = vram[(ct + (ch >> 3)) & kVramMask];
        TilePixels(dst + col * 16, vram[(pg + ch * 8u) & kVramMask], c >> 4, c & 15);
      }
      break;
    }
    case 2:
    case 4: {  // 256 x 192 patterns: one pattern and colour table per screen third
      const uint32_t name = ((uint32_t(R[2]) << 10) + uint32_t(sl >> 3) * 32) & kVramMask;
      const uint32_t third = uint32_t(sl >> 6) << 8;
      const uint32_t pgBase = (uint32_t(R[4]) & 0x3C) << 11;
      const uint32_t pgMask = ((uint32_t(R[4]) & 3) << 8) | 0xFF;
      const uint32_t ctBase = (uint32_t(R[10]) << 14) | ((uint32_t(R[3]) & 0x80) << 6);
      const uint32_t ctMask = ((uint32_t(R[3]) & 0x7F) << 3) | 7;
      const uint32_t r = uint32_t(sl & 7);
      for (int col = 0; col < 32; ++col) {
        const uint32_t idx = third | vram[(name + col) & kVramMask];
        const uint8_t p = vram[(pgBase | ((idx & pgMask) << 3) | r) & kVramMask];
        const uint8_t c = vram[(ctBase | ((idx & ctMask) << 3) | r) & kVramMask];
        TilePixels(dst + col * 16, p, c >> 4, c & 15);
      }
      break;
    }
    case 3: {  // 64 x 48 blocks of 4 x 4 pixels
      const int row = sl >> 3;
      const uint32_t name = ((uint32_t(R[2]) << 10) + uint32_t(row) * 32) & kVramMask;
      const uint32_t pg = (uint32_t(R[4]) << 11) + uint32_t((row & 3) << 1) + uint32_t((sl >> 2) & 1);
      for (int col = 0; col < 32; ++col) {
        const uint8_t c = vram[(pg + vram[(name + col) & kVramMask] * 8u) & kVramMask];
        std::memset(dst + col * 16, c >> 4, 8);
        std::memset(dst + col * 16 + 8, c & 15, 8);
      }
      break;
    }
    case 5: {  // 256 x 212, 4 bits per pixel
      const uint8_t* src = vram + ((((uint32_t(R[2]) & 0x60) << 10) | (uint32_t(sl) << 7)) & kVramMask);
      for (int i = 0; i < 128; ++i) std::memcpy(dst + 4 * i, &kExpand.Nibbles2x[src[i]], 4);
      break;
    }
    case 6: {  // 512 x 212, 2 bits per pixel
      const uint8_t* src = vram + ((((uint32_t(R[2]) & 0x60) << 10) | (uint32_t(sl) << 7)) & kVramMask);
      for (int i = 0; i < 128; ++i) std::memcpy(dst + 4 * i, &kExpand.Crumbs[src[i]], 4);
      break;
    }
    case 7: {  // 512 x 212, 4 bits per pixel
      const uint8_t* src = vram + ((((uint32_t(R[2]) & 0x20) << 11) | (uint32_t(sl) << 8)) & kVramMask);
      for (int i = 0; i < 256; ++i) std::memcpy(dst + 2 * i, &kExpand.Nibbles[src[i]], 2);
      break;
    }
    case 8: {  // 256 x 212, one byte per pixel
      const uint8_t* src = vram + ((((uint32_t(R[2]) & 0x20) << 11) | (uint32_t(sl) << 8)) & kVramMask);
      for (int i = 0; i < 256; ++i) {
        const uint16_t v = uint16_t(src[i] * 0x0101);
        std::memcpy(dst + 2 * i, &v, 2);
      }
      break;
    }
    default:
      break;
  }
}

// The sprites of the frame, in attribute-table order up to the end marker. Collision and
// fifth-sprite flags are not produced.
bool TVDP::CollectSprites(const TDisplayState& st) {
  const uint8_t* vram = FVram.data();
  const bool mode2 = st.Mode >= 4;
  const uint32_t base = (uint32_t(st.Regs[11]) << 15) | (uint32_t(st.Regs[5]) << 7);
  const uint32_t sat = mode2 ? ((base & 0x1FC00) | 0x200) : (base & 0x1FF80);
  const uint8_t end = mode2 ? 216 : 208;
  FSpriteCount = 0;
  for (int i = 0; i < 32; ++i) {
    const uint32_t a = sat + uint32_t(i) * 4;
    const uint8_t y = vram[a & kVramMask];
    if (y == end) break;
    FSprites[FSpriteCount++] = {y, vram[(a + 1) & kVramMask], vram[(a + 2) & kVramMask],
                                vram[(a + 3) & kVramMask], uint8_t(i)};
  }
  return FSpriteCount > 0;
}

// Sprite mode 1 in modes 1-3 (four per line, one colour per sprite), sprite mode 2 in modes 4-8
// (eight per line, a colour per line, CC merging), drawn over the rendered host line.
void TVDP::DrawLineSprites(const TDisplayState& st, int sl, uint8_t* dst) {
  const uint8_t* vram = FVram.data();
  const bool mode2 = st.Mode >= 4;
  const bool big = st.Regs[1] & 0x02;
  const int size = big ? 16 : 8, mag = (st.Regs[1] & 0x01) ? 2 : 1, height = size * mag;
  const uint32_t base = (uint32_t(st.Regs[11]) << 15) | (uint32_t(st.Regs[5]) << 7);
  const uint32_t sct = (base & 0x1FC00);
  const uint32_t spg = (uint32_t(st.Regs[6]) << 11) & 0x1F800;
  const int limit = mode2 ? 8 : 4;
  struct TVisible {
    int X;
    uint16_t Bits;
    uint8_t Colour;
    bool CC;
  } vis[8];
  int found = 0;
  bool anyCC = false;
  for (int k = 0; k < FSpriteCount; ++k) {
    const TSprite& s = FSprites[k];
    const int dy = (sl - s.Y - 1) & 255;
    if (dy >= height) continue;
    if (found == limit) break;
    const int row = dy / mag;
    const uint32_t pn = big ? (s.Pattern & 0xFCu) : s.Pattern;
    const uint32_t pa = spg + pn * 8 + uint32_t(row);
    const uint16_t bits = uint16_t((vram[pa & kVramMask] << 8) | (big ? vram[(pa + 16) & kVramMask] : 0));
    const uint8_t attr = mode2 ? vram[(sct + uint32_t(s.Index) * 16 + uint32_t(row)) & kVramMask] : s.Attr;
    const bool cc = mode2 && (attr & 0x40);
    anyCC |= cc;
    vis[found++] = {s.X - ((attr & 0x80) ? 32 : 0), bits, uint8_t(attr & 15), cc};
  }
  if (!found) return;

  const bool showZero = mode2 && (st.Regs[8] & 0x20);
  const int mode = st.Mode;
  auto put = [dst, mode](int x, int c) {
    switch (mode) {
      case 6:
        dst[2 * x] = uint8_t((c >> 2) & 3);
        dst[2 * x + 1] = uint8_t(c & 3);
        break;
      case 8:
        dst[2 * x] = dst[2 * x + 1] = kSpriteColours8[c & 15];
        break;
      default:
        dst[2 * x] = dst[2 * x + 1] = uint8_t(c);
        break;
    }
  };
  auto pixels = [size, mag](const TVisible& s, auto&& fn) {
    for (int px = 0; px < size; ++px) {
      if (!(s.Bits & (0x8000 >> px))) continue;
      for (int m = 0; m < mag; ++m) {
        const int x = s.X + px * mag + m;
        if (x >= 0 && x < 256) fn(x);
      }
    }
  };

  if (!anyCC) {
    // One colour per sprite and line: lower priorities first, so the first sprite ends on top.
    for (int k = found - 1; k >= 0; --k) {
      const TVisible& s = vis[k];
      if (s.Colour == 0 && !showZero) continue;
      pixels(s, [&](int x) { put(x, s.Colour); });
    }
    return;
  }
  // CC merging: a sprite with CC ORs its colour into the pixels of the group started by the last
  // sprite without CC before it; a CC sprite with no such sprite on the line is not shown.
  int16_t out[256];
  int8_t owner[256];
  std::fill(out, out + 256, int16_t(-1));
  std::memset(owner, -1, sizeof owner);
  int group = -1;
  for (int k = 0; k < found; ++k) {
    const TVisible& s = vis[k];
    if (s.CC) {
      if (group < 0) continue;
    } else {
      group = k;
      if (s.Colour == 0 && !showZero) continue;
    }
    pixels(s, [&](int x) {
      if (!s.CC) {
        if (out[x] < 0) {
          out[x] = s.Colour;
          owner[x] = int8_t(group);
        }
      } else if (owner[x] == group) {
        out[x] = int16_t(out[x] | s.Colour);
      } else if (out[x] < 0) {
        out[x] = s.Colour;
        owner[x] = int8_t(group);
      }
    });
  }
  for (int x = 0; x < 256; ++x)
    if (out[x] >= 0) put(x, out[x]);
}

}  // namespace velmox
