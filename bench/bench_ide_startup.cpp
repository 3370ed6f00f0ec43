// Start-up of the main window: from creating the frame (actions, menus, toolbars, status
// bar) until it has been activated; the update pass of every command with ten editors open;
// and building the reopen menu with full recent lists.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdlib>

#include "BenchSupport.h"
#include "ide/core/FormMain.h"
#include "ide/core/KVNCore.h"
#include "ide/editor/FormEditChild.h"

using namespace korvane;

namespace {

// The whole-run objects the windows are handed, with their own program folder.
TKVNCore& PrepareCore() {
  static QTemporaryDir program;
  static TKVNCore core;
  core.ProgramFolder = program.path() + "/";
  core.Settings.FirstRun = false;
  core.Settings.ShowTipsOnStartup = false;
  return core;
}

void BM_MainWindowUntilActivated(benchmark::State& state) {
  TKVNCore& core = PrepareCore();
  for (auto _ : state) {
    TfrmMain frm(core);
    frm.ProcessArguments = {"korvane"};
    while (!frm.FirstActivationDone()) QCoreApplication::processEvents();
    benchmark::DoNotOptimize(frm.mdiArea);
  }
}
BENCHMARK(BM_MainWindowUntilActivated)->Unit(benchmark::kMillisecond);

void BM_UpdatePassWithTenEditors(benchmark::State& state) {
  TfrmMain frm(PrepareCore());
  frm.ProcessArguments = {"korvane"};
  for (int i = 0; i < 10; ++i) frm.NewDocument();
  for (auto _ : state) frm.UpdateActions();
  for (TfrmEditChild* c : frm.EditChildren()) c->SetModified(false);
}
BENCHMARK(BM_UpdatePassWithTenEditors)->Unit(benchmark::kMicrosecond);

void BM_BuildReopenMenu(benchmark::State& state) {
  TKVNCore& core = PrepareCore();
  TfrmMain frm(core);
  core.Settings.MaxReopenFiles = 18;
  for (int i = 0; i < 20; ++i) {
    core.RecentProjects << QString("/home/user/msx/project%1.cap").arg(i);
    core.RecentFiles << QString("/home/user/msx/source%1.asm").arg(i);
  }
  for (auto _ : state) frm.BuildReopenMenu(frm.mnReopen);
}
BENCHMARK(BM_BuildReopenMenu)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarksWithApp(argc, argv);
}
