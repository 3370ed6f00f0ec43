// Rendering: once per displayed frame, from the VRAM and registers at the frame's end, into the
// 576 x 276 palette-index picture. 256-pixel modes are drawn at native width and doubled; the
// 512-pixel modes (6, 7, 80 columns) fill the area directly.
#include <algorithm>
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
  if (!FVramDirty && !FRegsDirty) return false;
  FVramDirty = FRegsDirty = false;
  const int backdrop = BackdropIndex();
  if (backdrop != FDrawnBackdrop) {
    RenderBorder();
    FDrawnBackdrop = backdrop;
  }
  RenderLines();
  ++FRendered;
  return true;
}

void TVDP::RenderBorder() {
  const uint8_t bd = uint8_t(BackdropIndex());
  uint8_t* p = FPicture.data();
  std::memset(p, bd, size_t(kBorder) * kPictureWidth);
  std::memset(p + size_t(kBorder + kAreaHeight) * kPictureWidth, bd, size_t(kBorder) * kPictureWidth);
  for (int y = kBorder; y < kBorder + kAreaHeight; ++y) {
    uint8_t* line = p + size_t(y) * kPictureWidth;
    std::memset(line, bd, kBorder);
    std::memset(line + kBorder + kAreaWidth, bd, kBorder);
  }
}

void TVDP::RenderLines() {
  const int lines = (FMSX2 && (FRegs[9] & 0x80)) ? 212 : 192;
  const int top = (kAreaHeight - lines) / 2;
  const uint8_t bd = uint8_t(BackdropIndex());
  for (int y = 0; y < top; ++y) std::memset(AreaLine(y), bd, kAreaWidth);
  for (int y = top + lines; y < kAreaHeight; ++y) std::memset(AreaLine(y), bd, kAreaWidth);
  if (!DisplayEnabled() || FMode == kIllegalMode) {
    for (int y = top; y < top + lines; ++y) std::memset(AreaLine(y), bd, kAreaWidth);
    return;
  }

  const uint8_t* vram = FVram.data();
  const int scroll = FRegs[23];
  const bool wide = FMode == 6 || FMode == 7 || FMode == 9;
  const bool sprites = FMode >= 1 && FMode <= 8 && !(FMSX2 && (FRegs[8] & 0x02));
  const uint8_t r7 = FRegs[7];
  uint8_t native[512];
  int16_t spr[256];

  for (int l = 0; l < lines; ++l) {
    const int sl = (l + scroll) & 255;
    uint8_t* dst = AreaLine(top + l);
    uint8_t* out = wide ? dst : native;
    switch (FMode) {
      case 0: {  // 40 x 24 text, 6-pixel characters between 8-pixel margins
        const uint8_t fg = r7 >> 4, bg = r7 & 15;
        std::memset(out, bg, 8);
        std::memset(out + 248, bg, 8);
        const uint32_t name = (uint32_t(FRegs[2]) << 10) + uint32_t(sl >> 3) * 40;
        const uint32_t pg = (uint32_t(FRegs[4]) << 11) + uint32_t(sl & 7);
        uint8_t* o = out + 8;
        for (int col = 0; col < 40; ++col) {
          const uint8_t p = vram[(pg + vram[(name + col) & kVramMask] * 8u) & kVramMask];
          for (int b = 0; b < 6; ++b) *o++ = (p & (0x80 >> b)) ? fg : bg;
        }
        break;
      }
      case 9: {  // 80 x 24 (26.5) text with blink attributes
        const uint8_t fg = r7 >> 4, bg = r7 & 15;
        const uint8_t bfg = FRegs[12] >> 4, bbg = FRegs[12] & 15;
        std::memset(out, bg, 16);
        std::memset(out + 496, bg, 16);
        const int row = sl >> 3;
        const uint32_t name = ((uint32_t(FRegs[2]) & 0x7C) << 10) + uint32_t(row) * 80;
        const uint32_t pg = (uint32_t(FRegs[4]) << 11) + uint32_t(sl & 7);
        const uint32_t attr = ((uint32_t(FRegs[10]) << 14) | (uint32_t(FRegs[3]) << 6)) & 0x1FE00;
        uint8_t* o = out + 16;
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
        const uint32_t name = ((uint32_t(FRegs[2]) << 10) + uint32_t(sl >> 3) * 32) & kVramMask;
        const uint32_t pg = (uint32_t(FRegs[4]) << 11) + uint32_t(sl & 7);
        const uint32_t ct = (uint32_t(FRegs[10]) << 14) | (uint32_t(FRegs[3]) << 6);
        uint8_t* o = out;
        for (int col = 0; col < 32; ++col) {
          const uint8_t ch = vram[(name + col) & kVramMask];
          const uint8_t p = vram[(pg + ch * 8u) & kVramMask];
          const uint8_t c = vram[(ct + (ch >> 3)) & kVramMask];
          const uint8_t fg = c >> 4, bg = c & 15;
          for (int b = 0; b < 8; ++b) *o++ = (p & (0x80 >> b)) ? fg : bg;
        }
        break;
      }
      case 2:
      case 4: {  // 256 x 192 patterns: one pattern and colour table per screen third
        const uint32_t name = ((uint32_t(FRegs[2]) << 10) + uint32_t(sl >> 3) * 32) & kVramMask;
        const uint32_t third = uint32_t(sl >> 6) << 8;
        const uint32_t pgBase = (uint32_t(FRegs[4]) & 0x3C) << 11;
        const uint32_t pgMask = ((uint32_t(FRegs[4]) & 3) << 8) | 0xFF;
        const uint32_t ctBase = (uint32_t(FRegs[10]) << 14) | ((uint32_t(FRegs[3]) & 0x80) << 6);
        const uint32_t ctMask = ((uint32_t(FRegs[3]) & 0x7F) << 3) | 7;
        const uint32_t r = uint32_t(sl & 7);
        uint8_t* o = out;
        for (int col = 0; col < 32; ++col) {
          const uint32_t idx = third | vram[(name + col) & kVramMask];
          const uint8_t p = vram[(pgBase | ((idx & pgMask) << 3) | r) & kVramMask];
          const uint8_t c = vram[(ctBase | ((idx & ctMask) << 3) | r) & kVramMask];
          const uint8_t fg = c >> 4, bg = c & 15;
          for (int b = 0; b < 8; ++b) *o++ = (p & (0x80 >> b)) ? fg : bg;
        }
        break;
      }
      case 3: {  // 64 x 48 blocks of 4 x 4 pixels
        const int row = sl >> 3;
        const uint32_t name = ((uint32_t(FRegs[2]) << 10) + uint32_t(row) * 32) & kVramMask;
        const uint32_t pg = (uint32_t(FRegs[4]) << 11) + uint32_t((row & 3) << 1) + uint32_t((sl >> 2) & 1);
        uint8_t* o = out;
        for (int col = 0; col < 32; ++col) {
          const uint8_t c = vram[(pg + vram[(name + col) & kVramMask] * 8u) & kVramMask];
          std::memset(o, c >> 4, 4);
          std::memset(o + 4, c & 15, 4);
          o += 8;
        }
        break;
      }
      case 5: {  // 256 x 212, 4 bits per pixel
        const uint8_t* src = vram + ((((uint32_t(FRegs[2]) & 0x60) << 10) | (uint32_t(sl) << 7)) & kVramMask);
        for (int i = 0; i < 128; ++i) {
          out[2 * i] = src[i] >> 4;
          out[2 * i + 1] = src[i] & 15;
        }
        break;
      }
      case 6: {  // 512 x 212, 2 bits per pixel
        const uint8_t* src = vram + ((((uint32_t(FRegs[2]) & 0x60) << 10) | (uint32_t(sl) << 7)) & kVramMask);
        for (int i = 0; i < 128; ++i) {
          const uint8_t b = src[i];
          out[4 * i] = b >> 6;
          out[4 * i + 1] = (b >> 4) & 3;
          out[4 * i + 2] = (b >> 2) & 3;
          out[4 * i + 3] = b & 3;
        }
        break;
      }
      case 7: {  // 512 x 212, 4 bits per pixel
        const uint8_t* src = vram + ((((uint32_t(FRegs[2]) & 0x20) << 11) | (uint32_t(sl) << 8)) & kVramMask);
        for (int i = 0; i < 256; ++i) {
          out[2 * i] = src[i] >> 4;
          out[2 * i + 1] = src[i] & 15;
        }
        break;
      }
      case 8: {  // 256 x 212, one byte per pixel
        const uint8_t* src = vram + ((((uint32_t(FRegs[2]) & 0x20) << 11) | (uint32_t(sl) << 8)) & kVramMask);
        std::memcpy(out, src, 256);
        break;
      }
      default:
        break;
    }
    if (sprites && LineSprites(sl, spr)) {
      for (int x = 0; x < 256; ++x) {
        const int c = spr[x];
        if (c < 0) continue;
        switch (FMode) {
          case 6:
            out[2 * x] = uint8_t((c >> 2) & 3);
            out[2 * x + 1] = uint8_t(c & 3);
            break;
          case 7:
            out[2 * x] = out[2 * x + 1] = uint8_t(c);
            break;
          case 8:
            out[x] = kSpriteColours8[c & 15];
            break;
          default:
            out[x] = uint8_t(c);
            break;
        }
      }
    }
    if (!wide) ExpandLine(native, dst);
  }
}

// Sprite colours of one line (-1 where no sprite shows). Sprite mode 1 in modes 1-3 (four per
// line, one colour per sprite), sprite mode 2 in modes 4-8 (eight per line, a colour per line,
// CC merging). Collision and fifth-sprite flags are not produced.
bool TVDP::LineSprites(int sl, int16_t* out) {
  const uint8_t* vram = FVram.data();
  const bool mode2 = FMode >= 4;
  const bool big = FRegs[1] & 0x02;
  const int size = big ? 16 : 8, mag = (FRegs[1] & 0x01) ? 2 : 1, height = size * mag;
  const uint32_t base = (uint32_t(FRegs[11]) << 15) | (uint32_t(FRegs[5]) << 7);
  const uint32_t sat = mode2 ? ((base & 0x1FC00) | 0x200) : (base & 0x1FF80);
  const uint32_t sct = sat - 0x200;
  const uint32_t spg = (uint32_t(FRegs[6]) << 11) & 0x1F800;
  const int limit = mode2 ? 8 : 4;
  const uint8_t end = mode2 ? 216 : 208;
  struct TVisible {
    int X;
    uint16_t Bits;
    uint8_t Colour;
    bool CC;
  } vis[8];
  int found = 0;
  for (int i = 0; i < 32; ++i) {
    const uint32_t a = sat + uint32_t(i) * 4;
    const uint8_t y = vram[a & kVramMask];
    if (y == end) break;
    const int dy = (sl - y - 1) & 255;
    if (dy >= height) continue;
    if (found == limit) break;
    const int row = dy / mag;
    uint32_t pn = vram[(a + 2) & kVramMask];
    if (big) pn &= 0xFC;
    const uint32_t pa = spg + pn * 8 + uint32_t(row);
    const uint16_t bits = uint16_t((vram[pa & kVramMask] << 8) | (big ? vram[(pa + 16) & kVramMask] : 0));
    const uint8_t attr =
        mode2 ? vram[(sct + uint32_t(i) * 16 + uint32_t(row)) & kVramMask] : vram[(a + 3) & kVramMask];
    vis[found++] = {vram[(a + 1) & kVramMask] - ((attr & 0x80) ? 32 : 0), bits, uint8_t(attr & 15),
                    mode2 && (attr & 0x40)};
  }
  if (!found) return false;
  std::fill(out, out + 256, int16_t(-1));
  int8_t owner[256];
  if (mode2) std::memset(owner, -1, sizeof owner);
  const bool showZero = mode2 && (FRegs[8] & 0x20);
  int group = -1;
  for (int k = 0; k < found; ++k) {
    const TVisible& s = vis[k];
    if (s.CC) {
      if (group < 0) continue;  // a merging sprite needs a sprite before it on the line
    } else {
      group = k;
    }
    if (!s.CC && s.Colour == 0 && !showZero) continue;
    for (int px = 0; px < size; ++px) {
      if (!(s.Bits & (0x8000 >> px))) continue;
      for (int m = 0; m < mag; ++m) {
        const int x = s.X + px * mag + m;
        if (x < 0 || x >= 256) continue;
        if (!s.CC) {
          if (out[x] < 0) {
            out[x] = s.Colour;
            if (mode2) owner[x] = int8_t(group);
          }
        } else if (owner[x] == group) {
          out[x] = int16_t(out[x] | s.Colour);
        } else if (out[x] < 0) {
          out[x] = s.Colour;
          owner[x] = int8_t(group);
        }
      }
    }
  }
  return true;
}

}  // namespace velmox
