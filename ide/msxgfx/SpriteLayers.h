#pragma once
// The sprite editor's logic without a window: the painted sprite, its split into MSX2
// hardware sprites (one pattern bit and one colour per pixel row), and the pattern and colour
// tables as assembler `.db` lines.
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "ide/msxgfx/MSXGraphics.h"

namespace korvane {

// A sprite pixel that belongs to no hardware sprite; shown teal.
constexpr uint8_t kSpriteTransparent = 16;
constexpr QRgb kSpriteTransparentRgb = 0xFF008080;  // red 0, green 128, blue 128

struct TSprite8Layer {
  std::array<uint8_t, 8> Pattern{};  // row 0 first; bit 7 is the leftmost pixel
  std::array<uint8_t, 8> Colors{};   // the colour of each row's set pixels, 0 for an empty row
};
struct TSprite8Info {
  int32_t Count = 0;
  std::vector<TSprite8Layer> Layers;
};

struct TSprite16Layer {
  std::array<uint16_t, 16> Pattern{};  // bit 15 is the leftmost pixel
  std::array<uint16_t, 16> Colors{};
};
struct TSprite16Info {
  int32_t Count = 0;
  std::vector<TSprite16Layer> Layers;
};

// Splits an 8 x 8 or 16 x 16 sprite picture: colour by colour (0 to 15), row by row, each row
// mask goes into the first layer whose row is still free, a new layer when none is. So a
// layer's row y holds the (k + 1)-th lowest colour of row y, and Count is the largest number
// of colours in one row.
TSprite8Info SplitSprite8(const TMSXImage& sprite);
TSprite16Info SplitSprite16(const TMSXImage& sprite);
// Count of the split of a sprite of either size.
int SpriteLayerCount(const TMSXImage& sprite);

// A number in the coding of "Sprite pattern number system" / "Sprite color number system":
// 0 "%" and binary in whole bytes of digits, 1 decimal, anything else "$" and two hex digits.
QString FormatSpriteNumber(int value, int numberSystem);

// The pattern blocks of every layer, then their colour blocks, as the editor puts them on the
// clipboard: each line ended by CR LF. A sprite without layers gives one empty layer.
QString SpriteClipboardText(const TMSXImage& sprite, int patternSystem, int colorSystem);

// The size list's entries.
extern const QString kSprite8Caption;   // "8*8 sprite"
extern const QString kSprite16Caption;  // "16*16 sprite"

// "Number of sprites this <size text> sprite on MSX will take: <count>".
QString SpriteInformationText(const QString& sizeText, int count);
// "Sprite information (8*8) copied to clipboard...\r(use Paste ...)".
QString SpriteCopiedText(int side);
extern const QString kMsgEmptySprite;    // the question before copying an empty sprite
extern const QString kMsgImageTooSmall;  // a picture narrower than the sprite

// A new picture of side 8 or 16: the top-left 8 x 8 block of the old one is kept, a 16 x 16
// sprite is transparent elsewhere.
void ResizeSprite(TMSXImage& sprite, int side);
// Every pixel becomes `color` (0 to 16).
void FillSprite(TMSXImage& sprite, uint8_t color);
// Copies the top-left block of the sprite's size out of a picture; false (and nothing copied)
// when the picture is narrower than the sprite.
bool TakeSpriteFromPicture(const TMSXImage& picture, TMSXImage& sprite);

// The shown bitmap: 8-bit, 256 table entries of which 0 to 15 are the sprite palette and 16
// is teal (the others black and never used).
QImage RenderSprite(const TMSXImage& sprite);

}  // namespace korvane
