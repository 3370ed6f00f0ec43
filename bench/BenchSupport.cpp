/*
 * Shared helpers for the benchmark programs: a synthetic MSX assembler source built by cycling
 * through printf-style line patterns, a key press and release sent straight to a widget, and a
 * wrapper around Google Benchmark's main. RunBenchmarksWithApp creates an offscreen QApplication
 * and then hands over to RunBenchmarks. As a result, setup and every benchmark run while that
 * application exists.
 */
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace bench {

std::vector<std::string> MsxSourceLines(int count, bool withInclude) {
  std::vector<const char*> patterns = {
      "; ---- block %d: copy the pattern table to VRAM ----",
      "block%d:",
      "\tld hl,patterns+%d\t\t; source",
      "\tld de,$0800\t\t; VRAM pattern table",
      "\tld bc,0800h",
      "\tcall LDIRVM",
      "loop%d:\tld a,(ix+5)",
      "\tand %%00001111",
      "\tcp 0FFh",
      "\tjr nz,loop%d",
      "#define WAIT%d(n) ld b,n",
      "#include \"macros.inc\"",
      "\t.db \"Hello world\",13,10,0",
      "\t.org $C000-7",
      "\tdjnz loop%d ; again",
      "value%d\t.equ 1234",
  };
  // Index 11 is the #include pattern. Erasing it and appending an empty line keeps the cycle at
  // sixteen patterns, so line i still takes pattern i % 16.
  if (!withInclude) {
    patterns.erase(patterns.begin() + 11);
    patterns.push_back("");
  }
  std::vector<std::string> lines;
  lines.reserve(size_t(count));
  char buf[128];
  for (int i = 0; i < count; ++i) {
    // Each pattern takes at most one %d, filled with the line index, and %% prints a literal
    // percent. For example, i = 17 picks pattern 1 and gives "block17:".
    std::snprintf(buf, sizeof buf, patterns[size_t(i) % patterns.size()], i);
    lines.emplace_back(buf);
  }
  return lines;
}

void SendKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

int RunBenchmarks(int argc, char** argv, const std::function<void()>& setup) {
  if (setup) setup();
  // Initialize takes out the benchmark flags it recognises before the benchmarks run.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

int RunBenchmarksWithApp(int argc, char** argv, const std::function<void()>& setup) {
  // With overwrite set to 0, a platform already chosen in the environment is kept. This has to be
  // set before the QApplication is constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The application lives on the stack until RunBenchmarks returns, so it outlasts every
  // benchmark.
  QApplication app(argc, argv);
  return RunBenchmarks(argc, argv, setup);
}

}  // namespace bench
