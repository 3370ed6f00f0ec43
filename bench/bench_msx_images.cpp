// Reading and drawing full MSX pictures: what the image viewer does on every load and redraw.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "ide/msxgfx/MSXGraphics.h"

using namespace korvane;

namespace {

// A notifier that drops information messages, so loading a picture shows nothing while it is
// timed.
class TQuietNotifier : public TMSXToolNotifier {
 public:
  void ShowInformation(const QString&) override {}
};

// Writes a 7-byte header, whose first byte is 0xFE and the rest zero, followed by dataBytes of the
// repeating pattern (i * 37) & 0xFF.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int dataBytes) {
  QByteArray bytes(7 + dataBytes, 0);
  bytes[0] = char(0xFE);
  for (int i = 0; i < dataBytes; ++i) bytes[7 + i] = char((i * 37) & 0xFF);
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

void BM_LoadImageWithPaletteSR7(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = WritePicture(dir, "pic.sr7", kScreen7PageBytes);
  // The palette file shares the picture's base name. 32 * 8 - 7 = 249 data bytes make its whole
  // file 256 bytes.
  WritePicture(dir, "pic.pl7", 32 * 8 - 7);
  auto image = std::make_unique<TMSXImage>();
  bool loaded = false;
  TQuietNotifier notifier;
  TMSXGraphicsTool tool(TMSXTool::ImageViewer, loaded, notifier);
  for (auto _ : state) {
    tool.LoadImageWithPalette(path, *image);
    benchmark::DoNotOptimize(image->Pixels.data());
  }
  // The bytes counted per iteration are the whole picture file, header included.
  state.SetBytesProcessed(state.iterations() * (7 + kScreen7PageBytes));
}
BENCHMARK(BM_LoadImageWithPaletteSR7);

void BM_RenderSR7(benchmark::State& state) {
  QTemporaryDir dir;
  auto image = std::make_unique<TMSXImage>();
  // The picture is loaded once outside the loop, and the default palette is set, so only
  // RenderMSXImage is timed.
  LoadScreen7Bload(WritePicture(dir, "pic.sr7", kScreen7PageBytes), *image);
  image->Palette = DefaultMSXPalette;
  for (auto _ : state) {
    QImage bitmap = RenderMSXImage(*image);
    benchmark::DoNotOptimize(bitmap.constBits());
  }
  // Items per iteration are kMSXPixelCapacity, whatever the picture's own size.
  state.SetItemsProcessed(state.iterations() * kMSXPixelCapacity);
}
BENCHMARK(BM_RenderSR7);

}  // namespace

// The library's own main is used here, with no QApplication created.
BENCHMARK_MAIN();
