/*
 * Wires the Run in VELMOX command and the Program to Run menu into the main window's action table.
 * RunInVelmox goes through a fixed order: build with a label table, find the chosen target's
 * binary, load its listing into a TListingMap, turn the editors' breakpoints into addresses
 * through it, hand the map to TVelmoxRun, then start or reach the emulator. The menu is rebuilt
 * from ProgramItems each time it opens, and an update rule enables both entries only while the
 * project has a build-flagged file.
 */
#include "ide/run/RunCommands.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNFolders.h"
#include "ide/base/KVNServices.h"
#include "ide/editor/EditorHost.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/Project.h"
#include "ide/run/ProgramChoice.h"
#include "ide/run/RunHost.h"
#include "ide/run/VelmoxRun.h"

namespace korvane {

QString RunHint(bool builds) {
  return builds
             ? QStringLiteral(
                   "Run in VELMOX|Builds the project, then runs its program in the VELMOX emulator...")
             : QStringLiteral("Run in VELMOX|Needs a project with a file to build (its build flag set)...");
}

QString ProgramMenuHint(bool builds) {
  return builds
             ? QStringLiteral("Program to Run|Chooses the program Run in VELMOX starts...")
             : QStringLiteral("Program to Run|Needs a project with a file to build (its build flag set)...");
}

void FillProgramMenu(QMenu* menu, TProgramChoice& choice) {
  menu->clear();
  // clear() removes the actions but not the QActionGroup children of the menu, so groups from
  // earlier openings are deleted here before a new one is made.
  for (QActionGroup* old : menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly)) delete old;
  auto* group = new QActionGroup(menu);
  // Exclusive grouping leaves one entry checked after a click, as the stored choice has one
  // source.
  group->setExclusive(true);
  for (const TProgramItem& item : ProgramItems(choice.Project(), choice.Chosen())) {
    QAction* a = menu->addAction(LiteralCaption(item.Caption));
    a->setCheckable(true);
    a->setChecked(item.Checked);
    a->setStatusTip(QStringLiteral("Run in VELMOX starts the program built from ") + item.Source);
    group->addAction(a);
    // The source is copied into the handler because item lives only for this loop; choice is
    // captured by reference and must outlive the menu's actions.
    const QString source = item.Source;
    QObject::connect(a, &QAction::triggered, menu, [&choice, source] { choice.Choose(source); });
  }
  // A project with no build-flagged file would show an empty menu, so a disabled placeholder
  // stands in.
  if (menu->isEmpty()) menu->addAction(QStringLiteral("(No files to build)"))->setEnabled(false);
}

bool RunInVelmox(const TRunCommandContext& context) {
  // The build context is copied so the label table can be turned on for this run without touching
  // the settings Build project uses.
  TBuildCommandContext build = context.Build;
  build.Build.LabelTable = true;
  if (!BuildActiveProject(build)) {
    context.Host.ShowRunStatus(QStringLiteral("Run in VELMOX: the build did not succeed"));
    return false;
  }
  const TKVNServices& services = build.Build.Services;
  // The target is looked up after the build, so the output records it reads describe this build.
  const TRunTarget target = RunTargetOf(build.Build.Project, build.Build.Output, context.Choice.Source());
  // An empty Source means the project builds nothing or the build did not reach the chosen file.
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
  // A listing that cannot be read is reported but does not stop the run: the empty map places no
  // breakpoints, and each one is counted as left out.
  if (!map.Load(target.Listing, target.Source, includes, &problem))
    context.Host.ShowRunStatus(QStringLiteral("No breakpoints: ") + problem);
  int unplaced = 0;
  const QList<TfrmEditChild*> editors = build.Editors.EditChildren();
  const QStringList breaks = EditorBreakpoints(editors, map, &unplaced);
  for (TfrmEditChild* editor : editors) editor->ShowStopLine(-1);  // the old stop is no more
  // The map goes to the runner before the run, so stops reported by velmox are shown through this
  // build's listing.
  context.Run.SetMap(map);
  const QString emulator = FindEmulator(services.Settings.EmulatorLocation, services.ProgramFolder);
  if (!context.Run.Run(target, breaks, emulator, &problem)) {
    ShowError(problem, build.Parent);
    return false;
  }
  // Left-out breakpoints are reported only when the run went ahead.
  if (unplaced > 0)
    context.Host.ShowRunStatus(
        QStringLiteral("%1 breakpoint(s) left out: no code at or after their lines in the program's listing")
            .arg(unplaced));
  return true;
}

void RegisterRunCommands(TMainActions& actions, const TRunCommandContext& context) {
  // context is copied into the handler; its reference members still name objects that must outlive
  // the actions.
  actions.OnTrigger(QStringLiteral("acnRunInVelmox"), [&actions, context] {
    RunInVelmox(context);
    // Update rules run again after each attempt, whether the run succeeded or not.
    actions.ScheduleUpdate();
  });
  const QString programs = QStringLiteral("mnProgramToRun");
  // The menu is wired, and marked handled, only when the frame provides this entry with a submenu.
  if (QAction* entry = actions.Action(programs); entry && entry->menu()) {
    QMenu* menu = entry->menu();
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu, &choice = context.Choice] { FillProgramMenu(menu, choice); });
    actions.MarkHandled(programs);
  }
  actions.AddUpdateRule([&actions, context, programs] {
    // Enabling follows the build flags alone, not whether a build has succeeded.
    const bool builds = !context.Build.Build.Project.BuildList().isEmpty();
    actions.Enable(QStringLiteral("acnRunInVelmox"), builds);
    actions.SetHint(QStringLiteral("acnRunInVelmox"), RunHint(builds));
    // Without the Program to Run entry only the run command is updated.
    if (!actions.Action(programs)) return;
    actions.Enable(programs, builds);
    actions.SetHint(programs, ProgramMenuHint(builds));
  });
}

}  // namespace korvane
