/*
 * Splits an 8x8 or 16x16 sprite held in a TMSXImage into the single-colour layers that MSX sprites
 * need, and writes those layers out as assembler .db text. Split builds one bit row per colour and
 * per row, and puts each row into the first layer that is still free on that row. SpriteLayerCount
 * and SpriteClipboardText both start from that split. The other functions work on the sprite
 * buffer directly: resizing, filling, copying from a picture and rendering with a 256-entry colour
 * table.
 */
#include "ide/msxgfx/SpriteLayers.h"

#include <algorithm>

namespace korvane {

const QString kSprite8Caption = QStringLiteral("8*8 sprite");
const QString kSprite16Caption = QStringLiteral("16*16 sprite");
const QString kMsgEmptySprite =
    QStringLiteral("Are you sure you want to past this 'EMPTY' sprite onto the clipboard?");
const QString kMsgImageTooSmall = QStringLiteral("Image is smaller than ssprite size, result: Not loaded!");

namespace {

// The split of a sprite of side S into a list of layers.
template <class TInfo, int S>
TInfo Split(const TMSXImage& sprite) {
  using TLayer = typename TInfo::value_type;
  using TWord = typename decltype(TLayer::Pattern)::value_type;
  TInfo layers;
  for (int c = 0; c < 16; ++c) {
    for (int y = 0; y < S; ++y) {
      unsigned mask = 0;
      for (int x = 0; x < S; ++x)
        if (sprite.Pixels[size_t(y) * S + x] == c) mask |= 1u << (S - 1 - x);
      if (mask == 0) continue;
      auto free =
          std::find_if(layers.begin(), layers.end(), [y](const TLayer& l) { return l.Pattern[y] == 0; });
      if (free == layers.end()) free = layers.insert(layers.end(), TLayer{});
      free->Pattern[size_t(y)] = TWord(mask);
      free->Colors[size_t(y)] = TWord(c);
    }
  }
  return layers;
}

// The lines of one block: a tab, ".db " and the number.
void AddDataLines(QStringList& lines, const QList<int>& values, int system) {
  for (int v : values) lines << QStringLiteral("\t.db ") + FormatSpriteNumber(v, system);
}

}  // namespace

TSprite8Info SplitSprite8(const TMSXImage& sprite) {
  TSprite8Info info;
  info.Layers = Split<std::vector<TSprite8Layer>, 8>(sprite);
  info.Count = int32_t(info.Layers.size());
  return info;
}

TSprite16Info SplitSprite16(const TMSXImage& sprite) {
  TSprite16Info info;
  info.Layers = Split<std::vector<TSprite16Layer>, 16>(sprite);
  info.Count = int32_t(info.Layers.size());
  return info;
}

int SpriteLayerCount(const TMSXImage& sprite) {
  // Any width other than 16 is counted as an 8x8 sprite.
  return sprite.Width == 16 ? SplitSprite16(sprite).Count : SplitSprite8(sprite).Count;
}

QString FormatSpriteNumber(int value, int numberSystem) {
  switch (numberSystem) {
    case 0: {
      QString digits = QString::number(value, 2);
      // Binary digits are padded to a multiple of eight: 5 gives %00000101, and 300 gives
      // %0000000100101100.
      const int width = int((digits.size() + 7) / 8 * 8);
      return QLatin1Char('%') + digits.rightJustified(width, QLatin1Char('0'));
    }
    case 1:
      return QString::number(value);
    default:
      // At least two upper-case hex digits, so 10 gives $0A.
      return QLatin1Char('$') + QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
  }
}

QString SpriteClipboardText(const TMSXImage& sprite, int patternSystem, int colorSystem) {
  QStringList lines;
  // Per layer: the pattern bytes in the order of the MSX pattern table, and 16 colour bytes.
  std::vector<QList<QList<int>>> patterns;
  std::vector<QList<int>> colors;
  if (sprite.Width == 16) {
    TSprite16Info info = SplitSprite16(sprite);
    // An empty sprite still yields one all-zero layer, so the text always holds at least one
    // sprite's data.
    if (info.Layers.empty()) info.Layers.resize(1);
    for (const TSprite16Layer& l : info.Layers) {
      QList<QList<int>> quarters(4);
      for (int y = 0; y < 16; ++y) {
        // The blocks come out in the order left top, left bottom, right top, right bottom, with
        // eight bytes each.
        quarters[y / 8] << (l.Pattern[size_t(y)] >> 8);        // left byte: top, then bottom
        quarters[2 + y / 8] << (l.Pattern[size_t(y)] & 0xFF);  // right byte: top, then bottom
      }
      patterns.push_back(quarters);
      colors.push_back(QList<int>(l.Colors.begin(), l.Colors.end()));
    }
  } else {
    TSprite8Info info = SplitSprite8(sprite);
    if (info.Layers.empty()) info.Layers.resize(1);
    for (const TSprite8Layer& l : info.Layers) {
      patterns.push_back({QList<int>(l.Pattern.begin(), l.Pattern.end())});
      // The colour table keeps 16 bytes a sprite.
      QList<int> c(l.Colors.begin(), l.Colors.end());
      // An 8x8 layer has 8 colour rows, padded here with zeros to 16.
      c.resize(16, 0);
      colors.push_back(c);
    }
  }
  // The pattern blocks of all layers come first, each followed by a blank line, and then all the
  // colour blocks; sprites are numbered from 1.
  for (size_t n = 0; n < patterns.size(); ++n) {
    lines << QStringLiteral("; Sprite patterndata for sprite ") + QString::number(n + 1);
    for (const QList<int>& block : patterns[n]) {
      AddDataLines(lines, block, patternSystem);
      lines << QString();
    }
  }
  for (size_t n = 0; n < colors.size(); ++n) {
    lines << QStringLiteral("; Sprite colordata for sprite ") + QString::number(n + 1);
    AddDataLines(lines, colors[n], colorSystem);
    lines << QString();
  }
  // The text ends with a CR LF.
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString SpriteInformationText(const QString& sizeText, int count) {
  return QStringLiteral("Number of sprites this %1 sprite on MSX will take: %2").arg(sizeText).arg(count);
}

QString SpriteCopiedText(int side) {
  return QStringLiteral(
             "Sprite information (%1*%1) copied to clipboard...\r(use Paste (CTRL + V) in any editable "
             "field in any application to paste it)")
      .arg(side);
}

void ResizeSprite(TMSXImage& sprite, int side) {
  const int oldSide = sprite.Width;
  // The top-left 8x8 corner is saved before clearing because old and new rows have different
  // strides. Whatever the old sprite lacked stays transparent; for example, going from 8 to 16
  // puts the old sprite in the top-left quarter.
  std::array<uint8_t, 64> block;
  block.fill(kSpriteTransparent);
  for (int y = 0; y < std::min(8, sprite.Height); ++y)
    for (int x = 0; x < std::min(8, oldSide); ++x)
      block[size_t(y) * 8 + x] = sprite.Pixels[size_t(y) * oldSide + x];
  // Clears 256 pixels, a whole 16x16 sprite, whatever the new side is.
  std::fill_n(sprite.Pixels.begin(), 256, kSpriteTransparent);
  sprite.Width = sprite.Height = side;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) sprite.Pixels[size_t(y) * side + x] = block[size_t(y) * 8 + x];
}

void FillSprite(TMSXImage& sprite, uint8_t color) {
  // Fills only Width*Height pixels.
  std::fill_n(sprite.Pixels.begin(), size_t(sprite.Width) * sprite.Height, color);
}

bool TakeSpriteFromPicture(const TMSXImage& picture, TMSXImage& sprite) {
  const int side = sprite.Width;
  // Only the width is compared: a short picture gives the rows it has and whatever its buffer
  // holds below them (colours 0 to 15 in any case).
  if (picture.Width < side) return false;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      sprite.Pixels[size_t(y) * side + x] = picture.Pixels[size_t(y) * picture.Width + x] & 0x0F;
  return true;
}

QImage RenderSprite(const TMSXImage& sprite) {
  QImage bitmap(sprite.Width, sprite.Height, QImage::Format_Indexed8);
  // The table has 256 entries so that every byte value is a valid index; entries from 16 up stay
  // black except the transparent one.
  QList<QRgb> table(256, qRgb(0, 0, 0));
  for (int i = 0; i < 16; ++i) table[i] = MSXColorToRgb(sprite.Palette[size_t(i)]);
  table[kSpriteTransparent] = kSpriteTransparentRgb;
  bitmap.setColorTable(table);
  for (int y = 0; y < sprite.Height; ++y) {
    uchar* dst = bitmap.scanLine(y);
    for (int x = 0; x < sprite.Width; ++x) {
      const uint8_t v = sprite.Pixels[size_t(y) * sprite.Width + x];
      // Values above kSpriteTransparent are drawn as colour 0.
      dst[x] = v <= kSpriteTransparent ? v : 0;
    }
  }
  return bitmap;
}

}  // namespace korvane
