#pragma once
// The debugger panes' fixed-pitch font, as "Debug Font" chooses it: the small MSX font (6x12 cells,
// drawn by us from the running machine's character set), or "Courier New" in 7x15 or 10x20 cells
// (through the system's substitute for it).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

class QPainter;

namespace velmox {

class TPaneFont {
 public:
  enum class TKind { SmallMsx = 0, Courier7x15 = 1, Courier10x20 = 2 };

  // charset: the machine's 2 KB character set (256 patterns of 8 bytes) for the small font; when it
  // is missing the small font falls back to a small system font.
  TPaneFont(TKind kind, const std::vector<uint8_t>& charset);

  TKind Kind() const { return FKind; }
  int CellWidth() const { return FCellWidth; }
  int CellHeight() const { return FCellHeight; }
  // Draws text with its top-left corner at (x, y), one cell a character.
  void Draw(QPainter& painter, int x, int y, const QString& text, const QColor& color) const;

  // The character set of a main ROM (its address is the word at 0004h); empty when it does not fit.
  static std::vector<uint8_t> CharsetOf(const std::vector<uint8_t>& mainRom);

 private:
  // The 256 glyphs in one colour, 16 to a row.
  const QImage& Atlas(const QColor& color) const;

  TKind FKind;
  int FCellWidth = 7;
  int FCellHeight = 15;
  QFont FFont;
  std::vector<uint8_t> FCharset;  // empty: the font is a system one
  mutable std::map<QRgb, QImage> FAtlases;
};

}  // namespace velmox
