#include "ide/run/RunCommands.h"

#include <QFileInfo>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNFolders.h"
#include "ide/base/KVNServices.h"
#include "ide/editor/EditorHost.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/Project.h"
#include "ide/run/RunHost.h"
#include "ide/run/VelmoxRun.h"

namespace korvane {

QString RunHint(bool builds) {
  return builds
             ? QStringLiteral(
                   "Run in VELMOX|Builds the project, then runs its program in the VELMOX emulator...")
             : QStringLiteral("Run in VELMOX|Needs a project with a file to build (its build flag set)...");
}

bool RunInVelmox(const TRunCommandContext& context) {
  TBuildCommandContext build = context.Build;
  build.Build.LabelTable = true;
  if (!BuildActiveProject(build)) {
    context.Host.ShowRunStatus(QStringLiteral("Run in VELMOX: the build did not succeed"));
    return false;
  }
  const TKVNServices& services = build.Build.Services;
  const TRunTarget target = RunTargetOf(build.Build.Project, build.Build.Output);
  if (target.Source.isEmpty() || !QFileInfo::exists(target.Binary)) {
    ShowError(QStringLiteral("There is no program to run: ") +
                  (target.Binary.isEmpty() ? QStringLiteral("the build made none") : target.Binary),
              build.Parent);
    return false;
  }
  TListingMap map;
  QString problem;
  const QStringList includes =
      IncludeFolders(services.Settings.DefaultProjectLocation, services.ProgramFolder);
  if (!map.Load(target.Listing, target.Source, includes, &problem))
    context.Host.ShowRunStatus(QStringLiteral("No breakpoints: ") + problem);
  int unplaced = 0;
  const QList<TfrmEditChild*> editors = build.Editors.EditChildren();
  const QStringList breaks = EditorBreakpoints(editors, map, &unplaced);
  for (TfrmEditChild* editor : editors) editor->ShowStopLine(-1);  // the old stop is no more
  context.Run.SetMap(map);
  const QString emulator = FindEmulator(services.Settings.EmulatorLocation, services.ProgramFolder);
  if (!context.Run.Run(target, breaks, emulator, &problem)) {
    ShowError(problem, build.Parent);
    return false;
  }
  if (unplaced > 0)
    context.Host.ShowRunStatus(
        QStringLiteral("%1 breakpoint(s) left out: no code at or after their lines in the program's listing")
            .arg(unplaced));
  return true;
}

void RegisterRunCommands(TMainActions& actions, const TRunCommandContext& context) {
  actions.OnTrigger(QStringLiteral("acnRunInVelmox"), [&actions, context] {
    RunInVelmox(context);
    actions.ScheduleUpdate();
  });
  actions.AddUpdateRule([&actions, context] {
    const bool builds = !context.Build.Build.Project.BuildList().isEmpty();
    actions.Enable(QStringLiteral("acnRunInVelmox"), builds);
    actions.SetHint(QStringLiteral("acnRunInVelmox"), RunHint(builds));
  });
}

}  // namespace korvane
