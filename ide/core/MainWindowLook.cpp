/*
 * Gives the main window its look. It turns Windows colour values into colours, builds Verdana
 * fonts, paints 16x16 pictures for the command table and draws the status panel's tabbed text.
 * Every drawn picture goes through DrawnIcon, which hands a painter on a transparent pixmap to a
 * small drawing routine. SetMainActionIcons mixes these drawings with the style's standard icons
 * and assigns each one by action name.
 */
#include "ide/core/MainWindowLook.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <functional>

#include "ide/base/ActionTable.h"

namespace korvane {

// The low byte is red and the third byte is blue, and the top byte is ignored. For example,
// 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor FromWinColor(uint32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont VerdanaFont(int points, bool bold) {
  QFont f(QStringLiteral("Verdana"), points);
  f.setBold(bold);
  return f;
}

namespace {

// The pixmap starts transparent, so only what the routine draws covers the background.
// Antialiasing smooths the half-pixel rectangles the helpers use.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return QIcon(pm);
}

// The .5 offsets put a one-pixel pen on pixel centres. With a nonzero offset a second page is
// drawn at (5.5, 3.5) over the shifted first one: Copy passes (-1, -1), which places the first
// page at 0.5, 0.5.
QIcon PageIcon(int dx, int dy, QColor fill) {
  return DrawnIcon([=](QPainter& p) {
    p.setPen(QColor(40, 40, 40));
    p.setBrush(fill);
    p.drawRect(QRectF(1.5 + dx, 1.5 + dy, 9, 11));
    if (dx || dy) p.drawRect(QRectF(5.5, 3.5, 9, 11));
  });
}

// The glyph is centred in the whole 16x16 square, at 11 points and bold unless the caller says
// otherwise.
QIcon GlyphIcon(const QString& glyph, QColor color, int points = 11, bool bold = true) {
  return DrawnIcon([=](QPainter& p) {
    QFont f(QStringLiteral("DejaVu Sans"), points);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, glyph);
  });
}

// Each rectangle gets a white body and a 2.5-pixel blue strip along its top edge as a title bar.
QIcon WindowsIcon(const QList<QRectF>& rects) {
  return DrawnIcon([=](QPainter& p) {
    p.setPen(QColor(30, 30, 90));
    for (const QRectF& r : rects) {
      p.setBrush(Qt::white);
      p.drawRect(r);
      p.fillRect(QRectF(r.left(), r.top(), r.width(), 2.5), QColor(40, 70, 160));
    }
  });
}

// One arrow is "Compile", two are "Build project".
QIcon PlayIcon(int arrows, QColor color) {
  // The 12 pixels from x=2 to x=14 are shared among the arrows. One arrow spans 2 to 14, and two
  // arrows of width 6 span 2 to 8 and 8 to 14, each with its point at y=8.
  return DrawnIcon([=](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal w = 12.0 / arrows;
    for (int i = 0; i < arrows; ++i)
      p.drawPolygon(QPolygonF({QPointF(2 + i * w, 3), QPointF(2 + (i + 1) * w, 8), QPointF(2 + i * w, 13)}));
  });
}

}  // namespace

void SetMainActionIcons(TMainActions& actions, QStyle* st) {
  auto icon = [&actions](const char* name, const QIcon& picture) { actions.Action(name)->setIcon(picture); };
  icon("acnNew", PageIcon(0, 0, Qt::white));
  icon("acnNewAndAdd", PageIcon(0, 0, QColor(255, 250, 200)));
  icon("acnOpen", st->standardIcon(QStyle::SP_DialogOpenButton));
  icon("acnSave", st->standardIcon(QStyle::SP_DialogSaveButton));
  // The style's save picture is scaled to 12x12 and drawn twice, 4 pixels apart, so the two copies
  // overlap.
  icon("acnSaveAll", DrawnIcon([st](QPainter& p) {
         const QPixmap save = st->standardIcon(QStyle::SP_DialogSaveButton).pixmap(12, 12);
         p.drawPixmap(0, 0, save);
         p.drawPixmap(4, 4, save);
       }));
  icon("acnCompileFile", PlayIcon(1, QColor(0, 140, 0)));
  icon("acnBuildProject", PlayIcon(2, QColor(0, 110, 0)));
  // A screen with the play arrow: the program runs in the emulator.
  icon("acnRunInVelmox", DrawnIcon([](QPainter& p) {
         p.setPen(QColor(20, 20, 60));
         p.setBrush(QColor(40, 60, 200));
         p.drawRect(QRectF(0.5, 1.5, 15, 11));
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(11, 7), QPointF(6, 10)}));
       }));
  icon("actnUndo", GlyphIcon(QStringLiteral("\u21B6"), QColor(20, 60, 160), 12));
  icon("actnRedo", GlyphIcon(QStringLiteral("\u21B7"), QColor(20, 60, 160), 12));
  icon("acnCopy", PageIcon(-1, -1, Qt::white));
  icon("acnPaste", DrawnIcon([](QPainter& p) {
         p.setPen(QColor(60, 40, 10));
         p.setBrush(QColor(200, 150, 80));
         p.drawRect(QRectF(1.5, 2.5, 11, 12));
         p.setBrush(Qt::white);
         p.drawRect(QRectF(6.5, 6.5, 8, 8));
       }));
  icon("acnCut", GlyphIcon(QStringLiteral("\u2702"), QColor(40, 40, 40), 12, false));
  icon("actnDelete", GlyphIcon(QStringLiteral("\u2715"), QColor(190, 20, 20)));
  icon("actnControlChars", GlyphIcon(QStringLiteral("\u00B6"), QColor(30, 30, 30), 12));
  icon("acnWindowCascade", WindowsIcon({{1.5, 1.5, 9, 8}, {5.5, 6.5, 9, 8}}));
  icon("acnWindowTileHorizontal", WindowsIcon({{1.5, 1.5, 13, 6}, {1.5, 8.5, 13, 6}}));
  icon("acnWindowTileVertical", WindowsIcon({{1.5, 1.5, 6, 13}, {8.5, 1.5, 6, 13}}));
  icon("actnMaximize", st->standardIcon(QStyle::SP_TitleBarMaxButton));
  icon("actnMinimize", st->standardIcon(QStyle::SP_TitleBarMinButton));
  icon("actnNormalize", st->standardIcon(QStyle::SP_TitleBarNormalButton));
  icon("acnHelpAbout", st->standardIcon(QStyle::SP_MessageBoxInformation));
}

// Text with no tab is painted by QLabel as usual. Tabbed text is split into up to three parts,
// placed left, centre and right inside the contents rectangle narrowed by 2 pixels on each side.
// Empty parts are skipped and any parts after the third are dropped. "Position: 1, 1\t\t(108)"
// splits into "Position: 1, 1", "" and "(108)", so only the left and right parts are drawn.
void TStatusPanel::paintEvent(QPaintEvent* event) {
  if (!text().contains(u'\t')) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  // QLabel::paintEvent is not called on this path, so the frame is drawn here.
  drawFrame(&p);
  const QRect r = contentsRect().adjusted(2, 0, -2, 0);
  const QStringList parts = text().split(u'\t');
  const Qt::Alignment where[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  for (int i = 0; i < parts.size() && i < 3; ++i)
    if (!parts[i].isEmpty()) p.drawText(r, int(where[i] | Qt::AlignVCenter), parts[i]);
}

}  // namespace korvane
