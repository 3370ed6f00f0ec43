// Feeds arbitrary bytes to every MSX picture and palette reader: once from memory, once as a
// file of each extension (through the companion-palette and palette-import paths).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "ide/msxgfx/MSXGraphics.h"

using namespace korvane;

namespace {

class TSilentNotifier : public TMSXToolNotifier {
 public:
  void ShowInformation(const QString&) override {}
};

// One input file and a link to it under every extension, so each run writes a single file.
struct TFuzzFiles {
  TFuzzFiles() {
    Input = Dir.filePath("input.bin");
    QFile(Input).open(QIODevice::WriteOnly);
    for (const char* ext : {"sr5", "SR7", "gl5", "GL7", "cc5", "CC7", "ge5", "pl5", "PL7"}) {
      const QString link = Dir.filePath(QStringLiteral("pic.") + ext);
      QFile::link(Input, link);
      Links << link;
    }
  }
  QTemporaryDir Dir;
  QString Input;
  QStringList Links;
};

void Check(const TMSXImage& image) {
  if (qint64(image.Width) * image.Height > kMSXPixelCapacity || image.Width < 0 || image.Height < 0)
    __builtin_trap();
  RenderMSXImage(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto image = std::make_unique<TMSXImage>();
  static TFuzzFiles files;
  static bool loaded = false;
  static TSilentNotifier notifier;
  static TMSXGraphicsTool tool(TMSXTool::ImageViewer, loaded, notifier);

  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);

  ReadPaletteFile(buffer);
  ReadGE5Palette(buffer);
  ReadScreen5Bload(buffer, *image);
  Check(*image);
  ReadScreen7Bload(buffer, *image);
  Check(*image);
  ReadGE5Image(buffer, *image);
  Check(*image);
  for (bool screen7 : {false, true}) {
    try {
      screen7 ? ReadScreen7Copy(buffer, *image, TMSXTool::ImageViewer, "buffer")
              : ReadScreen5Copy(buffer, *image, TMSXTool::ImageViewer, "buffer");
      Check(*image);
    } catch (const EKVNException&) {
    }
  }

  QFile input(files.Input);
  if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  input.write(bytes);
  input.close();
  for (const QString& path : files.Links) {
    try {
      if (tool.LoadImageWithPalette(path, *image) != TMSXImageFormat::None) Check(*image);
      tool.ImportPalette(path, image->Palette);
    } catch (const EKVNException&) {
    }
  }
  return 0;
}
