#pragma once
// The video chip's picture as the host shows it: the palette indices with the colour table.
#include <QImage>
#include <QString>

namespace velmox {

class TVDP;

// A 576 x 276 indexed image of the last rendered frame.
QImage FrameImage(const TVDP& vdp);

// Writes that picture in the given format (as QImageWriter names it) through the suite's
// safe-write helper: an old file stays whole unless the new one is complete. False with
// "<path>: <reason>" in *error.
bool SaveFrameImage(const TVDP& vdp, const QString& path, const char* format, QString* error);

}  // namespace velmox
