// Speed of the hex editor on a 64 MB binary, offscreen: opening it until its first screen is
// painted (with the memory that costs), jumping to its end, paging, typing, a find that reads
// the whole file, and saving it back (checked byte for byte).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <random>

#include "BenchSupport.h"
#include "ide/hexedit/HexEditor.h"

using namespace korvane;

namespace {

constexpr qint64 kFileSize = qint64(64) * 1024 * 1024;

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// 64 MB of varied bytes, written once.
const QString& LargeFile() {
  static const QString path = [] {
    const QString p = Folder().filePath("large.bin");
    QByteArray bytes(kFileSize, Qt::Uninitialized);
    std::mt19937 random(64);
    auto* words = reinterpret_cast<uint32_t*>(bytes.data());
    for (qint64 i = 0; i < kFileSize / 4; ++i) words[i] = random();
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return p;
  }();
  return path;
}

// Resident memory of the process in bytes.
qint64 ResidentBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  return 0;
}

void PaintNow(THexEditor& e) {
  QApplication::processEvents();
  e.viewport()->repaint();
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &release);
}

void BM_OpenLargeFile(benchmark::State& state) {
  const QString path = LargeFile();
  double growth = 0;
  for (auto _ : state) {
    const qint64 before = ResidentBytes();
    auto* e = new THexEditor;
    e->resize(900, 700);
    if (!e->LoadFromFile(path)) state.SkipWithError("load failed");
    e->show();
    PaintNow(*e);
    state.PauseTiming();
    growth = std::max(growth, double(ResidentBytes() - before) / double(kFileSize));
    delete e;
    state.ResumeTiming();
  }
  // Memory the open file costs, as a share of its size (the goal: under 2).
  state.counters["memory_per_file_size"] = growth;
  state.counters["MB"] = double(kFileSize >> 20);
}
BENCHMARK(BM_OpenLargeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

class OpenFixture {
 public:
  OpenFixture() {
    E.resize(900, 700);
    E.LoadFromFile(LargeFile());
    E.show();
    PaintNow(E);
  }
  THexEditor E;
};

void BM_JumpToEndAndBack(benchmark::State& state) {
  OpenFixture f;
  for (auto _ : state) {
    SendKey(&f.E, Qt::Key_End, Qt::ControlModifier);
    PaintNow(f.E);
    SendKey(&f.E, Qt::Key_Home, Qt::ControlModifier);
    PaintNow(f.E);
  }
  if (f.E.CursorPos() != 0) state.SkipWithError("did not jump");
}
BENCHMARK(BM_JumpToEndAndBack)->Unit(benchmark::kMicrosecond);

void BM_PageDown(benchmark::State& state) {
  OpenFixture f;
  for (auto _ : state) {
    if (f.E.CursorPos() > kFileSize - 100000) f.E.Seek(0);
    SendKey(&f.E, Qt::Key_PageDown);
    PaintNow(f.E);
  }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

// Typing in the middle of the file after thousands of earlier edits.
void BM_TypeHexDigit(benchmark::State& state) {
  OpenFixture f;
  f.E.Seek(kFileSize / 2);
  for (int i = 0; i < 4000; ++i) {
    f.E.Seek((i * 7919) % kFileSize);
    SendKey(&f.E, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  }
  f.E.Seek(kFileSize / 2);
  for (auto _ : state) {
    SendKey(&f.E, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    PaintNow(f.E);
  }
  state.counters["pieces"] = f.E.Data().PieceCount();
}
BENCHMARK(BM_TypeHexDigit)->Unit(benchmark::kMicrosecond);

void BM_FindThroughTheWholeFile(benchmark::State& state) {
  OpenFixture f;
  f.E.InsertBytes("edit");  // a second piece, so the search crosses pieces
  const QByteArray absent("\xDE\xAD\xBE\xEF\x01\x02\x03\x04", 8);
  for (auto _ : state) benchmark::DoNotOptimize(f.E.Find(absent, 0, f.E.DataSize(), false));
  state.SetBytesProcessed(state.iterations() * f.E.DataSize());
}
BENCHMARK(BM_FindThroughTheWholeFile)->Unit(benchmark::kMillisecond);

void BM_FindIgnoringCase(benchmark::State& state) {
  OpenFixture f;
  const QByteArray absent("zqxjkvbw");
  for (auto _ : state) benchmark::DoNotOptimize(f.E.Find(absent, 0, f.E.DataSize(), true));
  state.SetBytesProcessed(state.iterations() * f.E.DataSize());
}
BENCHMARK(BM_FindIgnoringCase)->Unit(benchmark::kMillisecond);

// Saved back over itself after an edit that was undone: the file must stay byte-identical.
void BM_SaveBack(benchmark::State& state) {
  const QString reference = Folder().filePath("reference.bin");
  QFile::remove(reference);
  QFile::copy(LargeFile(), reference);
  OpenFixture f;
  f.E.Seek(1000);
  SendKey(&f.E, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
  f.E.Undo();
  for (auto _ : state)
    if (!f.E.SaveToFile(LargeFile())) state.SkipWithError("save failed");
  QFile a(reference), b(LargeFile());
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
    state.SkipWithError("saved file differs");
  state.counters["identical"] = 1;
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_SaveBack)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksWithApp(argc, argv);
}
