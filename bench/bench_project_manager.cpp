// Speed of the project manager with a project of 10 000 files, offscreen: opening the window
// until its list is painted, and a move command (the swap, the refill that keeps the
// selection and the scroll position, and the repaint that follows). Also the project's own
// list: adding 10 000 files, each checked against the ones before it.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTreeView>

#include "BenchSupport.h"
#include "ide/projects/FormProjectManager.h"
#include "ide/projects/Project.h"
#include "ide/projects/ProjectManagerHost.h"

using namespace korvane;

namespace {

constexpr int kFiles = 10000;

class TQuietHost : public IProjectManagerHost {
 public:
  void NewProjectDocument() override {}
  void CompileProjectFile(const QString&) override {}
  void BuildProject() override {}
  bool ActivateEditor(const QString&) override { return false; }
  bool OpenSourceFile(const QString&) override { return false; }
  void CloseActiveChild() override {}
  QString& FileDialogFolder() override { return FFolder; }

 private:
  QString FFolder;
};

void FillProject(TProject& p) {
  for (int i = 0; i < kFiles; ++i)
    p.AddProjectFile(QStringLiteral("/home/msx/projects/game/src/part%1/module%2.asm").arg(i / 100).arg(i));
}

TProject& LargeProject() {
  static TProject project;
  return project;
}

void BM_AddTenThousandFiles(benchmark::State& state) {
  for (auto _ : state) {
    TProject p;
    FillProject(p);
    benchmark::DoNotOptimize(p.Count());
  }
}
BENCHMARK(BM_AddTenThousandFiles)->Unit(benchmark::kMillisecond);

void PaintNow(TfrmProjectManager& pm) {
  QApplication::processEvents();
  pm.lstvwFiles->viewport()->repaint();
}

void BM_OpenProjectManager(benchmark::State& state) {
  TQuietHost host;
  for (auto _ : state) {
    TfrmProjectManager pm(LargeProject(), host);
    pm.setAttribute(Qt::WA_DeleteOnClose, false);
    pm.resize(400, 600);
    pm.show();
    PaintNow(pm);
    state.PauseTiming();
    state.counters["rows"] = double(pm.lstvwFiles->model()->rowCount());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenProjectManager)->Unit(benchmark::kMillisecond)->Iterations(10);

// The manager shown with the large project, one row selected and scrolled into view.
struct TShownManager {
  explicit TShownManager(int row) : Manager(LargeProject(), Host) {
    Manager.setAttribute(Qt::WA_DeleteOnClose, false);
    Manager.resize(400, 600);
    Manager.show();
    Manager.SelectRow(row);
    Manager.lstvwFiles->scrollTo(Manager.lstvwFiles->model()->index(row, 0));
    PaintNow(Manager);
  }
  TQuietHost Host;
  TfrmProjectManager Manager;
};

void BM_MoveCommand(benchmark::State& state) {
  TShownManager shown(kFiles / 2);
  TfrmProjectManager& pm = shown.Manager;
  bool up = true;
  for (auto _ : state) {
    (up ? pm.acnMoveUp : pm.acnMoveDown)->trigger();
    up = !up;
    PaintNow(pm);
  }
  state.counters["selected"] = double(pm.SelectedRows().value(0, -1));
}
BENCHMARK(BM_MoveCommand)->Unit(benchmark::kMillisecond);

void BM_MoveToTopAndBack(benchmark::State& state) {
  TShownManager shown(kFiles - 1);
  TfrmProjectManager& pm = shown.Manager;
  bool top = true;
  for (auto _ : state) {
    (top ? pm.acnMoveTop : pm.acnMoveBottom)->trigger();
    top = !top;
    PaintNow(pm);
  }
}
BENCHMARK(BM_MoveToTopAndBack)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Built once, before any timing.
  return bench::RunBenchmarksWithApp(argc, argv, [] { FillProject(LargeProject()); });
}
