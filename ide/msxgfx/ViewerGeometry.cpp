/*
 * Converts between picture pixels and points of the zoomed picture area and builds the viewer's
 * read-out texts, keeping no state. Zoom z above 0 scales up by z, zoom 0 or below scales down by
 * 2 - z, and wide pixels halve the horizontal scale; ViewerPixelToPoint and ViewerSelectionFrame
 * use only the scaling-up form.
 */
#include "ide/msxgfx/ViewerGeometry.h"

#include <QStringList>

namespace korvane {

// Integer division rounds down: 512 x 212 at zoom 3 with wide pixels gives 768 x 636, and at zoom
// -2 the divisor is 4, giving 64 x 53.
QSize ViewerAreaSize(int width, int height, int zoom, bool widePixels) {
  const int wide = widePixels ? 2 : 1;
  if (zoom > 0) return QSize(width * zoom / wide, height * zoom);
  const int divisor = 2 - zoom;
  return QSize(width / divisor / wide, height / divisor);
}

QPoint ViewerPointToPixel(QPoint areaPoint, int zoom, bool widePixels) {
  const int wide = widePixels ? 2 : 1;
  // A pixel is z high and z (or z / 2 for wide pixels) wide, so x = X / h, rounded down.
  if (zoom > 1) return QPoint(areaPoint.x() * wide / zoom, areaPoint.y() / zoom);
  // Zoom 1 and below land here: zoom 1 gives factor 1 and zoom 0 factor 2, so at zoom 0 with wide
  // pixels area x 10 is pixel x 40.
  const int factor = 2 - zoom;
  return QPoint(areaPoint.x() * factor * wide, areaPoint.y() * factor);
}

QPoint ViewerPixelToPoint(QPoint pixel, int zoom, bool widePixels) {
  return QPoint(pixel.x() * zoom / (widePixels ? 2 : 1), pixel.y() * zoom);
}

QRect ViewerSelectionFrame(QPoint from, QPoint to, int zoom, bool widePixels) {
  // The far corner moves one pixel on so the frame covers it: (5,3) to (2,7) at zoom 4 gives
  // pixels (2,3) and (6,8), points (8,12) and (23,31).
  const QPoint topLeft(qMin(from.x(), to.x()), qMin(from.y(), to.y()));
  const QPoint bottomRight(qMax(from.x(), to.x()) + 1, qMax(from.y(), to.y()) + 1);
  return QRect(ViewerPixelToPoint(topLeft, zoom, widePixels),
               ViewerPixelToPoint(bottomRight, zoom, widePixels) - QPoint(1, 1));
}

int ViewerSelectionPenWidth(int zoom, bool widePixels) {
  if (zoom <= 0) return 0;
  return widePixels ? zoom / 2 : zoom;
}

QString ViewerZoomText(int zoom) {
  // The shown numbers skip 0: zoom 1 reads 1, zoom 0 reads -1 and zoom -2 reads -3.
  return QStringLiteral("Zoom factor: ") + QString::number(zoom > 0 ? zoom : zoom - 1);
}

QString PixelPositionText(QPoint pixel) {
  return QString::asprintf("Position: %3.0f,%3.0f", double(pixel.x()), double(pixel.y()));
}

namespace {
struct TOrdered {
  int X1, Y1, X2, Y2;
};
TOrdered Ordered(QPoint a, QPoint b) {
  return {qMin(a.x(), b.x()), qMin(a.y(), b.y()), qMax(a.x(), b.x()), qMax(a.y(), b.y())};
}
}  // namespace

QString SelectionText(QPoint from, QPoint to) {
  const TOrdered r = Ordered(from, to);
  return QString::asprintf("Selected: (%d, %d) - (%d, %d) (Size: %d, %d)", r.X1, r.Y1, r.X2, r.Y2,
                           r.X2 - r.X1 + 1, r.Y2 - r.Y1 + 1);
}

QString SelectionClipboardText(QPoint from, QPoint to) {
  const TOrdered r = Ordered(from, to);
  const QStringList lines = {
      QStringLiteral("; X1 = %1").arg(r.X1),
      QStringLiteral("; Y1 = %1").arg(r.Y1),
      QStringLiteral("; X2 = %1").arg(r.X2),
      QStringLiteral("; Y2 = %1").arg(r.Y2),
      QStringLiteral("; NX = %1").arg(r.X2 - r.X1 + 1),
      QStringLiteral("; NY = %1").arg(r.Y2 - r.Y1 + 1),
  };
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace korvane
