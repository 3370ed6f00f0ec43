// Speed of the searches: find in files over a generated project of many megabytes against
// grep -rF (and -rFn, -rFi) on the same files, how fast a cancel is answered and how much
// memory the search takes; and in an editor window of 100 000 lines, replacing every
// occurrence and one key of the incremental search.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <thread>

#include "BenchSupport.h"
#include "ide/core/KVNCore.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"
#include "ide/search/EditorSearch.h"
#include "ide/search/FindInFiles.h"

using namespace korvane;
using bench::SendKey;

namespace {

// ---------------------------------------------------------------- find in files

// A project of `megabytes` MB in files of about 100 KB of MSX source each.
const QStringList& Project(int megabytes) {
  static QTemporaryDir root;
  static std::map<int, QStringList> projects;
  QStringList& files = projects[megabytes];
  if (!files.isEmpty()) return files;
  QByteArray chunk;
  for (const std::string& line : bench::MsxSourceLines(4000, false))
    chunk += QByteArray::fromStdString(line) + "\r\n";
  const QString folder = root.path() + QString("/p%1").arg(megabytes);
  QDir().mkpath(folder);
  const qint64 total = qint64(megabytes) * 1024 * 1024;
  for (qint64 written = 0, n = 0; written < total; ++n) {
    const QString path = folder + QString("/src%1.asm").arg(n, 5, 10, QChar('0'));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) break;
    f.write(QString("; file %1\r\n").arg(n).toLatin1());
    f.write(chunk);
    written += chunk.size();
    files << path;
  }
  return files;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct TTimes {
  double Wall = 0, Cpu = 0;  // seconds; CPU is user plus system, the fairer measure on a busy machine
};

// grep on the project's folder, its output written to a file as our search keeps its hits;
// the best of three runs.
TTimes Grep(const QStringList& args, const QString& folder) {
  TTimes best{1e9, 1e9};
  for (int run = 0; run < 3; ++run) {
    QTemporaryDir out;
    QProcess grep;
    grep.setStandardOutputFile(out.path() + "/out.txt");
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    grep.start("grep", args + QStringList{folder});
    grep.waitForFinished(-1);
    best.Wall = std::min(best.Wall, double(t.nsecsElapsed()) / 1e9);
    best.Cpu = std::min(best.Cpu, CpuSeconds(RUSAGE_CHILDREN) - cpu);
  }
  return best;
}

struct TPhrase {
  const char* Text;
  bool CaseSensitive;
};
const TPhrase kPhrases[] = {{"LDIRVM_FAST", true}, {"ld a,(ix+5)", true}, {"DJNZ LOOP", false}};

// range(0): megabytes, range(1): the phrase.
void BM_FindInFilesAgainstGrep(benchmark::State& state) {
  const QStringList& files = Project(int(state.range(0)));
  const TPhrase& phrase = kPhrases[state.range(1)];
  const TFindOptions options{phrase.Text, phrase.CaseSensitive, false};
  const long rssBefore = PeakRssKb();
  size_t hits = 0;
  TTimes ours{1e9, 1e9};  // the best run, as for grep
  for (auto _ : state) {
    const double cpu = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    TFindInFiles search(options, FindInFilesSources({}, files, TSearchWhere::ProjectFiles));
    search.Run();
    ours.Wall = std::min(ours.Wall, double(t.nsecsElapsed()) / 1e9);
    ours.Cpu = std::min(ours.Cpu, CpuSeconds(RUSAGE_SELF) - cpu);
    hits = search.Hits().size();
  }
  const QString folder = QFileInfo(files.first()).path();
  const QStringList flags = phrase.CaseSensitive ? QStringList{"-rF"} : QStringList{"-rFi"};
  const TTimes grep = Grep(flags + QStringList{"--", phrase.Text}, folder);
  const TTimes grepN = Grep(flags + QStringList{"-n", "--", phrase.Text}, folder);
  state.counters["hits"] = double(hits);
  state.counters["MB_per_s"] = state.range(0) / ours.Wall;
  state.counters["grep_s"] = grep.Wall;
  state.counters["wall_vs_grep"] = ours.Wall / grep.Wall;
  state.counters["cpu_vs_grep"] = ours.Cpu / grep.Cpu;
  state.counters["cpu_vs_grep_n"] = ours.Cpu / grepN.Cpu;
  state.counters["peak_rss_growth_MB"] = double(PeakRssKb() - rssBefore) / 1024;
  state.SetLabel(phrase.Text);
}
BENCHMARK(BM_FindInFilesAgainstGrep)
    ->ArgsProduct({{50, 200}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// From Cancel to the search being done, while it reads the 200 MB project.
void BM_CancelAnswered(benchmark::State& state) {
  const QStringList& files = Project(200);
  double worst = 0;
  for (auto _ : state) {
    TFindInFiles search({"DJNZ LOOP", false, false},
                        FindInFilesSources({}, files, TSearchWhere::ProjectFiles));
    search.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QElapsedTimer t;
    t.start();
    search.Cancel();
    while (!search.Done()) std::this_thread::yield();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000);
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_CancelAnswered)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

// ---------------------------------------------------------------- editor

TKVNCore& Core() {
  static TKVNCore core;
  return core;
}

QString LargeText() {
  QString text;
  for (const std::string& line : bench::MsxSourceLines(100000, false))
    text += QString::fromStdString(line) + "\r\n";
  return text;
}

void BM_ReplaceAllInALargeSource(benchmark::State& state) {
  const QString text = LargeText();
  TfrmEditChild w(Core().EditorContext());
  w.resize(900, 700);
  w.show();
  int replaced = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.SynEdit->setText(text);
    QApplication::processEvents();
    state.ResumeTiming();
    TSearchOptions o;
    o.EntireScope = o.Replace = o.ReplaceAll = true;
    replaced = RunEditorSearch(w, "ld", "LD", o, nullptr);
    QApplication::processEvents();
  }
  state.counters["replaced"] = replaced;
  w.SetModified(false);
}
BENCHMARK(BM_ReplaceAllInALargeSource)->Unit(benchmark::kMillisecond)->Iterations(3);

// One key of an incremental search deep in a 100 000-line text (the pattern is found near
// the end, so the whole text is searched).
void BM_IncrementalSearchKey(benchmark::State& state) {
  TfrmEditChild w(Core().EditorContext());
  w.resize(900, 700);
  w.SynEdit->setText(LargeText() + "needle\r\n");
  w.show();
  QApplication::processEvents();
  StartIncrementalSearch(w);
  for (auto _ : state) {
    SendKey(w.SynEdit, Qt::Key_N, "n");
    SendKey(w.SynEdit, Qt::Key_E, "e");
    SendKey(w.SynEdit, Qt::Key_Backspace, QString());
    SendKey(w.SynEdit, Qt::Key_Backspace, QString());
    QApplication::processEvents();
  }
  state.counters["keys"] = benchmark::Counter(4 * double(state.iterations()), benchmark::Counter::kIsRate);
  w.SetModified(false);
}
BENCHMARK(BM_IncrementalSearchKey)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksWithApp(argc, argv);
}
