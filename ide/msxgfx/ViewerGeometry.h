#pragma once
// The image viewer's arithmetic without a window: how big a picture is shown at a zoom step,
// which picture pixel a point of the picture area is, and the texts of the position, zoom
// and selection read-outs.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace korvane {

// Zoom steps: z above 0 shows a pixel z screen pixels high; z of 0 or below shrinks the
// picture by 2 - z. Wide pixels: a screen 7 picture's 512 columns take the width of 256.
constexpr int kViewerMinZoom = -9;
constexpr int kViewerMaxZoom = 8;
constexpr int kViewerNoZoom = 999;  // until the first picture is loaded

// The picture area's size for a picture of width x height.
QSize ViewerAreaSize(int width, int height, int zoom, bool widePixels);
// The picture pixel under a point of the picture area.
QPoint ViewerPointToPixel(QPoint areaPoint, int zoom, bool widePixels);
// Where a pixel's top-left corner lies in the picture area (zoom 2 and above).
QPoint ViewerPixelToPoint(QPoint pixel, int zoom, bool widePixels);
// The selection frame over the pixels from `from` to `to` (any corner order), covering both
// corner pixels; zoom 2 and above.
QRect ViewerSelectionFrame(QPoint from, QPoint to, int zoom, bool widePixels);
// Width of the frame's pen: a picture pixel's width rounded down, 0 when shrunk.
int ViewerSelectionPenWidth(int zoom, bool widePixels);

// "Zoom factor: " and the zoom, one less at 0 and below (zoom 0 reads -1).
QString ViewerZoomText(int zoom);
// "Position: %3.0f,%3.0f" of a pixel.
QString PixelPositionText(QPoint pixel);
// The pixels from `from` to `to` with ordered corners, as the right panel shows them and as
// the six "; X1 = ..." lines put on the clipboard.
QString SelectionText(QPoint from, QPoint to);
QString SelectionClipboardText(QPoint from, QPoint to);

}  // namespace korvane
