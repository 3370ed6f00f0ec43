// Speed of printing a 10 000-line coloured source, offscreen: making the hidden editor the
// pages are drawn from, laying out the pages (what the preview and "$PAGECOUNT$" need), and
// printing every page to a PDF. Also the plug-ins' share of a notification.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QWidget>

#include "BenchSupport.h"
#include "ide/base/KVNServices.h"
#include "ide/plugins/PluginManager.h"
#include "ide/printing/PrintPages.h"

using namespace korvane;

namespace {

constexpr int kLines = 10000;

TPrintDocument Document() {
  TPrintDocument d{{}, "/src/game.asm", true, false};
  for (const std::string& line : bench::MsxSourceLines(kLines, false))
    d.Lines << QString::fromStdString(line);
  return d;
}

struct TPrintSetUp {
  TKVNServices Services;
  TPrintSettings Page = DefaultPrintSettings();
  QWidget Owner;
  QsciScintilla* Editor = MakePrintEditor(Document(), Page, Services.Settings, Services.EditorColors, &Owner);
};

void BM_MakePrintEditor(benchmark::State& state) {
  TPrintSetUp s;
  const TPrintDocument document = Document();
  for (auto _ : state)
    delete MakePrintEditor(document, s.Page, s.Services.Settings, s.Services.EditorColors, &s.Owner);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MakePrintEditor)->Unit(benchmark::kMillisecond);

void BM_CountPages(benchmark::State& state) {
  TPrintSetUp s;
  TKVNPrinter printer(s.Page);
  int pages = 0;
  for (auto _ : state) pages = printer.CountPages(s.Editor);
  state.counters["pages"] = pages;
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CountPages)->Unit(benchmark::kMillisecond);

void BM_PrintToPdf(benchmark::State& state) {
  TPrintSetUp s;
  QTemporaryDir dir;
  int pages = 0;
  for (auto _ : state) {
    TKVNPrinter printer(s.Page);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    printer.PageCount = printer.CountPages(s.Editor);
    if (!printer.printRange(s.Editor)) state.SkipWithError("print failed");
    pages = printer.LaidOutPages();
  }
  state.counters["pages"] = pages;
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// A notification with no plug-in loaded: what every log line and save costs the IDE.
void BM_NotifyWithoutPlugins(benchmark::State& state) {
  TKVNServices services;
  TPluginManager plugins(services);
  for (auto _ : state) services.Notifier.Notify(kvnFileSaved, {QStringLiteral("/src/game.asm")});
}
BENCHMARK(BM_NotifyWithoutPlugins);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksWithApp(argc, argv);
}
