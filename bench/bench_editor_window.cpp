// Speed of the editor window itself, offscreen: opening a 100 000-line source until its
// first screen is painted highlighted, and typing into it (key press, release and the
// repaint that follows), plain characters and Enter with auto-indent.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdlib>

#include "BenchSupport.h"
#include "ide/core/KVNCore.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"

using namespace korvane;
using bench::SendKey;

namespace {

// The whole-run objects the editor windows are handed.
TKVNCore& Core() {
  static TKVNCore core;
  return core;
}

QByteArray LargeSource(int lines) {
  QByteArray out;
  out.reserve(lines * 24);
  for (const std::string& line : bench::MsxSourceLines(lines, false)) {
    out += QByteArray::fromStdString(line);
    out += "\r\n";
  }
  return out;
}

const QString& SourceFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.path() + "/large.asm";
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(LargeSource(100000));
    return p;
  }();
  return path;
}

// Paints the whole visible part now, as the first show does.
void PaintNow(TfrmEditChild& w) {
  QApplication::processEvents();
  w.SynEdit->viewport()->repaint();
}

// Lets the window finish the key as the event loop would: deferred updates run and the
// parts of the screen the key changed are painted.
void FinishKey() {
  QApplication::processEvents();
}

void BM_OpenLargeSource(benchmark::State& state) {
  const QString path = SourceFile();
  for (auto _ : state) {
    TfrmEditChild w(Core().EditorContext());
    w.resize(900, 700);
    w.SetFileName(path);
    w.LoadFromFile(path);
    w.Document().SetUntitled(false);
    w.show();
    PaintNow(w);
    state.PauseTiming();
    // The document is all there and its first screen was coloured by the highlighter.
    state.counters["lines"] = double(w.SynEdit->lines());
    state.counters["styled_bytes"] = double(w.SynEdit->SendScintilla(QsciScintilla::SCI_GETENDSTYLED));
    w.SetModified(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLargeSource)->Unit(benchmark::kMillisecond)->Iterations(10);

class TypingFixture {
 public:
  TypingFixture() : W(Core().EditorContext()) {
    W.resize(900, 700);
    W.SetFileName(SourceFile());
    W.LoadFromFile(SourceFile());
    W.Document().SetUntitled(false);
    W.show();
    // Deep in the file: costs that grow with the caret's offset show here.
    W.SynEdit->setCursorPosition(95001, 5);
    PaintNow(W);
  }
  ~TypingFixture() { W.SetModified(false); }
  TfrmEditChild W;
};

void BM_TypeCharacter(benchmark::State& state) {
  TypingFixture f;
  int n = 0;
  for (auto _ : state) {
    SendKey(f.W.SynEdit, Qt::Key_A, QStringLiteral("a"));
    FinishKey();
    if (++n % 64 == 0) {
      state.PauseTiming();
      f.W.SynEdit->undo();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMicrosecond);

void BM_TypeEnterWithAutoIndent(benchmark::State& state) {
  TypingFixture f;
  Core().Settings.AutoIndent = true;
  for (auto _ : state) {
    SendKey(f.W.SynEdit, Qt::Key_Return, QStringLiteral("\r"));
    FinishKey();
  }
}
BENCHMARK(BM_TypeEnterWithAutoIndent)->Unit(benchmark::kMicrosecond);

void BM_CaretDownKeepingColumn(benchmark::State& state) {
  TypingFixture f;
  for (auto _ : state) {
    if (f.W.CaretLine() > 99000) f.W.SynEdit->setCursorPosition(50002, 5);
    SendKey(f.W.SynEdit, Qt::Key_Down, QString());
    FinishKey();
  }
}
BENCHMARK(BM_CaretDownKeepingColumn)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksWithApp(argc, argv);
}
