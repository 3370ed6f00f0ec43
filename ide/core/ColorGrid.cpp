/*
 * Draws the sixteen colours as a grid of 4 columns of 26-pixel cells and maps mouse clicks back to
 * colour indices. Painting and hit testing both go through CellRect, so the area a cell is drawn
 * in and the area that picks it always match. The foreground and background picks are plain
 * indices marked on their cells; the setters only repaint, and only a click that changes a pick
 * emits ColorPicked.
 */
#include "ide/core/ColorGrid.h"

#include <QMouseEvent>
#include <QPainter>

#include "ide/core/MainWindowLook.h"

namespace korvane {

namespace {
constexpr int kCell = 26;
constexpr int kColumns = 4;
}  // namespace

// Black, maroon, green, olive, navy, purple, teal, grey, silver, red, lime, yellow, blue,
// fuchsia, aqua, white.
const std::array<uint32_t, 16> TColorGrid::kColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Linear search over the sixteen entries; the first match wins, and a colour outside the table
// gives -1.
int TColorGrid::IndexOf(uint32_t color) {
  for (int i = 0; i < int(kColors.size()); ++i)
    if (kColors[size_t(i)] == color) return i;
  return -1;
}

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("clrgrdColors"));
  setToolTip(QStringLiteral("Left click: foreground colour, right click: background colour"));
  setFixedSize(sizeHint());
}

QSize TColorGrid::sizeHint() const {
  // Sixteen colours in 4 columns make 4 rows: 4 * 26 + 1 = 105 pixels each way, the extra pixel
  // leaving room for the last cells' outline.
  return QSize(kColumns * kCell + 1, 4 * kCell + 1);
}

QRect TColorGrid::CellRect(int index) const {
  // Row-major layout, e.g. index 6 is column 2, row 1, so its cell is (52, 26, 26, 26).
  return QRect((index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell);
}

void TColorGrid::SetForegroundIndex(int index) {
  FForeground = index;
  update();
}
void TColorGrid::SetBackgroundIndex(int index) {
  FBackground = index;
  update();
}
void TColorGrid::SetForegroundEnabled(bool on) {
  FForegroundEnabled = on;
  update();
}
void TColorGrid::SetBackgroundEnabled(bool on) {
  FBackgroundEnabled = on;
  update();
}

void TColorGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QFont small = font();
  small.setPointSize(7);
  small.setBold(true);
  p.setFont(small);
  for (int i = 0; i < int(kColors.size()); ++i) {
    // Inset by one pixel, so a 1-pixel gap separates neighbouring cells.
    const QRect r = CellRect(i).adjusted(1, 1, -1, -1);
    const QColor c = FromWinColor(kColors[size_t(i)]);
    p.fillRect(r, c);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The picks, in a colour that stands out on the cell; greyed while switched off.
    const QColor mark = c.lightness() > 128 ? Qt::black : Qt::white;
    QStringList labels;
    // Both picks can sit on the same cell; their labels are then stacked on two lines. Upper case
    // marks an enabled pick, lower case a disabled one.
    if (i == FForeground) labels << (FForegroundEnabled ? QStringLiteral("FG") : QStringLiteral("fg"));
    if (i == FBackground) labels << (FBackgroundEnabled ? QStringLiteral("BG") : QStringLiteral("bg"));
    if (!labels.isEmpty()) {
      p.setPen(mark);
      p.drawText(r, Qt::AlignCenter, labels.join(u'\n'));
    }
  }
}

void TColorGrid::mousePressEvent(QMouseEvent* e) {
  int index = -1;
  for (int i = 0; i < int(kColors.size()); ++i)
    if (CellRect(i).contains(e->position().toPoint())) index = i;
  if (index < 0) return;
  // A button whose pick is switched off, or any other button, changes nothing and emits nothing.
  if (e->button() == Qt::LeftButton && FForegroundEnabled) {
    FForeground = index;
  } else if (e->button() == Qt::RightButton && FBackgroundEnabled) {
    FBackground = index;
  } else {
    return;
  }
  update();
  emit ColorPicked();
}

}  // namespace korvane
