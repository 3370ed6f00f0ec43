#include "emulator/shell/FrameImage.h"

#include <cstring>

#include "emulator/video/VDP.h"

namespace velmox {

QImage FrameImage(const TVDP& vdp) {
  QImage image(TVDP::kPictureWidth, TVDP::kPictureHeight, QImage::Format_Indexed8);
  const auto& colours = vdp.ColorTable();
  image.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
  for (int y = 0; y < TVDP::kPictureHeight; ++y)
    std::memcpy(image.scanLine(y), vdp.Picture() + size_t(y) * TVDP::kPictureWidth, TVDP::kPictureWidth);
  return image;
}

}  // namespace velmox
