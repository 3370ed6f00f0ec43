/*
 * Provides the debugger panes' fixed-pitch font. The constructor chooses between the MSX character
 * set drawn as bitmaps and a system font. Draw places each character in its own cell. MSX glyphs
 * are copied from a 16 × 16 atlas, built the first time each colour is asked for and kept in
 * FAtlases.
 */
#include "emulator/shell/PaneFont.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace velmox {

namespace {

constexpr int kMsxGlyphWidth = 6;  // the text modes show the left six pixels of each pattern
constexpr int kMsxCellHeight = 12;
// The 8-row pattern sits 2 rows below the top of its 12-row cell.
constexpr int kMsxTopPad = 2;

}  // namespace

std::vector<uint8_t> TPaneFont::CharsetOf(const std::vector<uint8_t>& mainRom) {
  if (mainRom.size() < 6) return {};
  // The address is a little-endian word: bytes BF 1B at 4 and 5 give 0x1BBF.
  const size_t at = size_t(mainRom[4] | (mainRom[5] << 8));
  // All 2048 bytes must lie within the ROM, or no character set is returned.
  if (at + 2048 > mainRom.size()) return {};
  return std::vector<uint8_t>(mainRom.begin() + long(at), mainRom.begin() + long(at + 2048));
}

TPaneFont::TPaneFont(TKind kind, const std::vector<uint8_t>& charset) : FKind(kind) {
  // SmallMsx with a character set shorter than 2048 bytes falls through to a 10 px system font in
  // 12-row cells.
  if (kind == TKind::SmallMsx && charset.size() >= 2048) {
    FCharset.assign(charset.begin(), charset.begin() + 2048);
    FCellWidth = kMsxGlyphWidth;
    FCellHeight = kMsxCellHeight;
    return;
  }
  // "Courier New" as the system has it; any fixed-pitch face stands in.
  FFont = QFont("Courier New");
  FFont.setStyleHint(QFont::TypeWriter);
  FFont.setFixedPitch(true);
  const bool large = kind == TKind::Courier10x20;
  FFont.setPixelSize(kind == TKind::SmallMsx ? 10 : large ? 17 : 12);
  FCellHeight = kind == TKind::SmallMsx ? 12 : large ? 20 : 15;
  // The cell width is the advance of 'M', at least 1.
  FCellWidth = std::max(1, QFontMetrics(FFont).horizontalAdvance('M'));
}

const QImage& TPaneFont::Atlas(const QColor& color) const {
  // operator[] inserts a null image the first time a colour is asked for, and null means the atlas
  // is not drawn yet; every colour used stays cached.
  QImage& atlas = FAtlases[color.rgba()];
  if (!atlas.isNull()) return atlas;
  atlas = QImage(16 * FCellWidth, 16 * FCellHeight, QImage::Format_ARGB32_Premultiplied);
  atlas.fill(Qt::transparent);
  const QRgb ink = color.rgba();
  for (int c = 0; c < 256; ++c)
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < kMsxGlyphWidth; ++col)
        if (FCharset[size_t(c) * 8 + size_t(row)] & (0x80 >> col))
          atlas.setPixel((c % 16) * FCellWidth + col, (c / 16) * FCellHeight + row + kMsxTopPad, ink);
  return atlas;
}

void TPaneFont::Draw(QPainter& painter, int x, int y, const QString& text, const QColor& color) const {
  if (FCharset.empty()) {
    painter.setPen(color);
    painter.setFont(FFont);
    const QFontMetrics metrics(FFont);
    // The baseline centres the font's ascent and descent within the cell height.
    const int baseline = y + (FCellHeight + metrics.ascent() - metrics.descent()) / 2;
    // Each character is drawn separately so that it lands on its cell even where the font's
    // advance differs.
    for (int i = 0; i < text.size(); ++i) painter.drawText(x + i * FCellWidth, baseline, QString(text[i]));
    return;
  }
  const QImage& atlas = Atlas(color);
  for (int i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    // Code points above 255 are drawn as '?'.
    const int c = u < 256 ? u : '?';
    // A space draws nothing, whatever pattern 32 holds.
    if (c == ' ') continue;
    painter.drawImage(QPoint(x + i * FCellWidth, y), atlas,
                      QRect((c % 16) * FCellWidth, (c / 16) * FCellHeight, FCellWidth, FCellHeight));
  }
}

}  // namespace velmox
