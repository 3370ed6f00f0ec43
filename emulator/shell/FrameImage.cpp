/*
 * Turns the video chip's last picture into an indexed QImage that carries the chip's colour table.
 * Saving encodes the image into memory first and only then writes the bytes in one go, so a failed
 * encoding never touches the file.
 */
#include "emulator/shell/FrameImage.h"

#include <QBuffer>
#include <cstring>

#include "common/SaveFile.h"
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

bool SaveFrameImage(const TVDP& vdp, const QString& path, const char* format, QString* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!FrameImage(vdp).save(&buffer, format)) {
    if (error) *error = QString("%1: the picture could not be encoded as %2").arg(path, format);
    return false;
  }
  std::string reason;
  if (common::SaveWholeFile(path.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())),
                            &reason))
    return true;
  if (error) *error = QString::fromStdString(reason);
  return false;
}

}  // namespace velmox
