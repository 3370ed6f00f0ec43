// Speed of the graphics windows, offscreen: the image viewer loading a picture and repainting
// what a window shows of it at the largest zoom, and the sprite editor's paint strokes and its
// split into hardware sprites with the clipboard text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <memory>

#include "BenchSupport.h"
#include "ide/base/KVNSettings.h"
#include "ide/msxgfx/FormImageViewer.h"
#include "ide/msxgfx/FormSpriteEditor.h"
#include "ide/msxgfx/MSXGraphicsCommands.h"
#include "ide/msxgfx/SpriteLayers.h"

using namespace korvane;

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, int dataBytes) {
  QByteArray bytes(7 + dataBytes, 0);
  for (int i = 0; i < dataBytes; ++i) bytes[7 + i] = char((i * 37 + i / 128) & 0xFF);
  const QString path = dir.filePath(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return path;
}

struct TViewerFixture {
  QTemporaryDir Dir;
  TfrmImageViewer W{std::make_shared<TMSXGraphicsState>()};
  TViewerFixture() {
    WriteFile(Dir, "pic.pl7", 256 - 7);
    W.OpenImage(WriteFile(Dir, "pic.sr7", kScreen7PageBytes));
    W.resize(800, 600);
    W.show();
    QApplication::processEvents();
  }
};

void BM_ViewerOpenScreen7(benchmark::State& state) {
  TViewerFixture f;
  const QString path = f.Dir.filePath("pic.sr7");
  for (auto _ : state) {
    f.W.OpenImage(path);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ViewerOpenScreen7)->Unit(benchmark::kMillisecond);

// One repaint of the part of a 2048 x 1696 picture area (screen 7 at zoom 8) that an
// 800 x 600 window shows, with a selection frame over it.
void BM_ViewerRepaintZoom8(benchmark::State& state) {
  TViewerFixture f;
  f.W.SetZoom(8);
  QApplication::processEvents();
  QImage target(f.W.scrlbxImage->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  f.W.imgImage->SetFrame(QRect(16, 16, 400, 300), 4);
  int step = 0;
  for (auto _ : state) {
    const QPoint offset((step * 97) % 1200, (step * 53) % 1000);
    ++step;
    QPainter p(&target);
    f.W.imgImage->render(&p, QPoint(), QRegion(QRect(offset, target.size())));
  }
}
BENCHMARK(BM_ViewerRepaintZoom8)->Unit(benchmark::kMillisecond);

// A left-button stroke over every pixel of a 16 x 16 sprite at zoom 16, alternating colours
// so that each move paints.
void BM_SpritePaintStroke(benchmark::State& state) {
  TKVNSettings settings;
  TfrmSpriteEdit w(settings, std::make_shared<TMSXGraphicsState>());
  w.ChooseSize(1);
  w.show();
  QApplication::processEvents();
  int color = 1;
  for (auto _ : state) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), QPointF(8, 8), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.pnlColors[size_t(color)], &press);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QPointF at(x * 16 + 8, y * 16 + 8);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.imgSprite, &move);
      }
    QApplication::processEvents();
    color = color % 15 + 1;
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_SpritePaintStroke)->Unit(benchmark::kMicrosecond);

// The busiest 16 x 16 sprite: every row holds all 16 colours, so 16 layers of 16 rows.
void BM_SpriteClipboardText16Colours(benchmark::State& state) {
  auto sprite = std::make_unique<TMSXImage>();
  sprite->Width = sprite->Height = 16;
  for (int i = 0; i < 256; ++i) sprite->Pixels[size_t(i)] = uint8_t((i * 7 + i / 16) % 16);
  for (auto _ : state) {
    QString text = SpriteClipboardText(*sprite, 0, 1);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SpriteClipboardText16Colours)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksWithApp(argc, argv);
}
