// The main window's side of the project manager window (creating it, docking it, what it
// asks of the frame, its place in a project file) and of the recent-files overview.
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ide/build/BuildCommands.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/DockPanels.h"
#include "ide/core/FormMain.h"
#include "ide/core/KVNCore.h"
#include "ide/editor/FormEditChild.h"
#include "ide/media/FormTWL.h"
#include "ide/media/MediaCommands.h"
#include "ide/projects/FormOverviewPF.h"
#include "ide/projects/FormProjectManager.h"

namespace korvane {

TfrmProjectManager* TfrmMain::ShowProjectManagerWindow() {
  if (!ProjectManager) {
    ProjectManager = new TfrmProjectManager(FCore.Project, *this, this);
    FlagAsProjectManager(ProjectManager);
    InstallDockDrag(DockPanels, ProjectManager, ProjectManager->pnlGrip);
    connect(ProjectManager, &QObject::destroyed, this, &TfrmMain::ScheduleUpdate);
  }
  ProjectManager->RefreshProjectList();
  ProjectManager->show();
  if (ProjectManager->isWindow()) {
    ProjectManager->raise();
    ProjectManager->activateWindow();
  }
  ScheduleUpdate();
  return ProjectManager;
}

void TfrmMain::ShowRecentOverview() {
  TfrmOverviewPF overview(FCore.RecentProjects, FCore.RecentFiles, this);
  if (overview.exec() != QDialog::Accepted || overview.SelectedPath().isEmpty()) return;
  if (overview.SelectedList() == TfrmOverviewPF::lstProjects) {
    if (OnOpenProject) OnOpenProject(overview.SelectedPath());
  } else {
    ActivateOrOpenFile(overview.SelectedPath());
  }
}

// --- IProjectManagerHost ---

void TfrmMain::NewProjectDocument() {
  acnNewAndAdd->trigger();
}

void TfrmMain::CompileProjectFile(const QString& source) {
  const TBuildCommandContext context{FCore.BuildContext(), *this, *this, this};
  if (PrepareCompile(context)) RunCompile(context.Build, {source}, this, this);
  ScheduleUpdate();
}

void TfrmMain::BuildProject() {
  UpdateActions();
  if (acnBuildProject->isEnabled()) acnBuildProject->trigger();
}

bool TfrmMain::ActivateEditor(const QString& path) {
  if (!FindEditor(path)) return false;
  ActivateOrOpenFile(path);
  return true;
}

bool TfrmMain::OpenSourceFile(const QString& path) {
  return OpenFile(path) != nullptr;
}

void TfrmMain::CloseActiveChild() {
  mdiArea->closeActiveSubWindow();
}

// --- the project manager in a project file ---

std::optional<TProjectManagerPlacement> TfrmMain::ProjectManagerPlacement() const {
  if (!ProjectManager) return std::nullopt;
  // Floating: its place on the screen; docked: its place in the panel.
  const QRect bounds = ProjectManager->isWindow() ? QRect(ProjectManager->pos(), ProjectManager->size())
                                                  : ProjectManager->geometry();
  return TProjectManagerPlacement{bounds, DockPanels->DockName(ProjectManager)};
}

void TfrmMain::ShowProjectManager(const TProjectManagerPlacement& placement) {
  TfrmProjectManager* pm = ShowProjectManagerWindow();
  if (DockPanels->HostPanel(pm)) DockPanels->Undock(pm);
  pm->setGeometry(placement.Bounds);
  if (placement.DockName == QLatin1String("nil")) return;
  QWidget* panel = DockPanels->PanelByName(placement.DockName);
  if (!panel) return;
  SetDockedSize(pm, panel == DockPanels->pnlDockUnder ? placement.Bounds.height() : placement.Bounds.width());
  DockPanels->Dock(pm, panel);
}

void TfrmMain::ClearWorkspace() {
  // The manager closes (its panel with it); opening the project makes a new one.
  if (ProjectManager) {
    if (DockPanels->HostPanel(ProjectManager)) DockPanels->Undock(ProjectManager);
    ProjectManager->close();
    delete ProjectManager.data();
  }
  // The player window goes, the music stops and the list empties.
  if (QMdiSubWindow* player = SubWindowOf(OpenTWLWindow(MediaContext()))) delete player;
  FCore.Playlist.Clear();
}

}  // namespace korvane
