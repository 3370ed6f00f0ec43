#pragma once
// What the benchmark programs share: a synthetic MSX source and the benchmark main.
#include <functional>
#include <string>
#include <vector>

class QString;
class QWidget;

namespace bench {

// A key pressed and released on target, as typing it does.
void SendKey(QWidget* target, int key, const QString& text);

// A typical MSX source of `count` lines: labels, instructions with every operand kind,
// comments, #define, #include and data directives, cycling through sixteen line patterns.
// Without the #include line the cycle ends in an empty line instead.
std::vector<std::string> MsxSourceLines(int count, bool withInclude = true);

// Runs the registered benchmarks with the command line; setup runs first.
int RunBenchmarks(int argc, char** argv, const std::function<void()>& setup = {});
// The same inside an offscreen QApplication, for benchmarks of windows and Qt models; setup
// runs once the application exists.
int RunBenchmarksWithApp(int argc, char** argv, const std::function<void()>& setup = {});

}  // namespace bench
