// Feeds arbitrary bytes to the MSX picture and palette readers, from memory. (The loaders by
// path only pick a reader by extension and open the file; what they read is decided here.)
#include <QBuffer>
#include <cstdint>
#include <memory>

#include "ide/msxgfx/MSXGraphics.h"

using namespace korvane;

namespace {

void Check(const TMSXImage& image) {
  if (qint64(image.Width) * image.Height > kMSXPixelCapacity || image.Width < 0 || image.Height < 0)
    __builtin_trap();
  RenderMSXImage(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static auto image = std::make_unique<TMSXImage>();
  // The first byte picks the reader (each full-page picture costs a page of pixels, so one
  // reader an input keeps the target fast); the rest is the file.
  const uint8_t reader = data[0] % 7;
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    switch (reader) {
      case 0:
        ReadPaletteFile(buffer);
        return 0;
      case 1:
        ReadGE5Palette(buffer);
        return 0;
      case 2:
        ReadScreen5Bload(buffer, *image);
        break;
      case 3:
        ReadScreen7Bload(buffer, *image);
        break;
      case 4:
        ReadGE5Image(buffer, *image);
        break;
      case 5:
        ReadScreen5Copy(buffer, *image, TMSXTool::ImageViewer, "buffer");
        break;
      default:
        ReadScreen7Copy(buffer, *image, TMSXTool::ImageViewer, "buffer");
        break;
    }
  } catch (const EKVNException&) {
    return 0;  // a picture too large for its page
  }
  Check(*image);
  return 0;
}
