#pragma once
// The video chip's picture as the host shows it: the palette indices with the colour table.
#include <QImage>

namespace velmox {

class TVDP;

// A 576 x 276 indexed image of the last rendered frame.
QImage FrameImage(const TVDP& vdp);

}  // namespace velmox
