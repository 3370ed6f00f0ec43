/*
 * Connects the main window's File, Window and Help commands to the frame. Each command name gets a
 * trigger handler, and each group adds one update rule that works out which of its commands are
 * enabled from the frame's editors, its MDI area and the core's project. RegisterFrameCommands
 * runs the three groups one after another. The handlers and rules capture the frame, the core and
 * the action table by reference, so all three must outlive the registered callbacks.
 */
#include "ide/core/MainCommands.h"

#include <QAction>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ide/base/ActionTable.h"
#include "ide/core/FormMain.h"
#include "ide/core/KVNCommandLine.h"
#include "ide/core/KVNCore.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/ProjectCommands.h"

namespace korvane {

namespace {

// The core is looked up once, and the lambdas below keep a reference to it.
void RegisterFileCommands(TMainActions& actions, TfrmMain& frame) {
  TKVNCore& core = frame.Core();
  actions.OnTrigger("acnNew", [&frame] { frame.NewDocument(); });
  // Acts only when NewDocument returns an editor. The new document's file name goes into the
  // project, and an update is scheduled so the enabled states catch up with the change.
  actions.OnTrigger("acnNewAndAdd", [&frame, &core] {
    if (TfrmEditChild* c = frame.NewDocument()) {
      AddToProject(core.Project, c->Document().FileName(), &frame);
      frame.ScheduleUpdate();
    }
  });
  actions.OnTrigger("acnOpen", [&frame] { frame.OpenDialog(); });
  actions.OnTrigger("acnOpenProject", [&frame] { frame.OpenProjectFile(); });
  actions.OnTrigger("acnSave", [&frame] {
    if (TfrmEditChild* c = frame.ActiveEditChild()) frame.SaveEditChild(c, false);
  });
  actions.OnTrigger("acnSaveAs", [&frame] {
    if (TfrmEditChild* c = frame.ActiveEditChild()) frame.SaveEditChild(c, true);
  });
  actions.OnTrigger("acnSaveProjectAs", [&frame] { frame.SaveProjectAsDialog(); });
  actions.OnTrigger("acnSaveAll", [&frame] { frame.SaveAll(); });
  actions.OnTrigger("acnClose", [&frame] { frame.mdiArea->closeActiveSubWindow(); });
  actions.OnTrigger("acnCloseAll", [&frame] { frame.CloseAllOpenFiles(); });
  // The project's file list is cleared only when CloseAllOpenFiles returns true, so a close that
  // is turned down leaves the project as it was.
  actions.OnTrigger("actnCloseAllIP", [&frame, &core] {
    if (frame.CloseAllOpenFiles()) core.Project.RemoveAllProjectFiles();
  });
  actions.OnTrigger("acnExit", [&frame] { frame.close(); });
  // Save needs an active editor that is modified, while Save All needs any modified editor or a
  // modified project. With two editors, one of them modified and neither active, Save is off and
  // Save All is on.
  actions.AddUpdateRule([&actions, &frame, &core] {
    TfrmEditChild* ed = frame.ActiveEditChild();
    const QList<TfrmEditChild*> editors = frame.EditChildren();
    bool anyModified = false;
    // Through the short-circuit, Modified is not called again once one editor has answered true.
    for (TfrmEditChild* c : editors) anyModified = anyModified || c->Modified();
    const TProject& project = core.Project;
    actions.Enable("acnSave", ed && ed->Modified());
    actions.Enable("acnSaveAs", ed);
    actions.Enable("acnSaveProjectAs", project.Count() > 0);
    actions.Enable("acnSaveAll", anyModified || project.Modified);
    actions.Enable("acnClose", frame.mdiArea->currentSubWindow());
    actions.Enable("acnCloseAll", !editors.isEmpty());
    actions.Enable("actnCloseAllIP", !editors.isEmpty() || project.Count() > 0);
  });
}

void RegisterWindowCommands(TMainActions& actions, TfrmMain& frame) {
  QMdiArea* area = frame.mdiArea;
  // Registers a trigger that calls the given QMdiSubWindow member on the current subwindow,
  // through a pointer to member. It does nothing when no subwindow is current.
  auto onCurrent = [&actions, area](const char* name, void (QMdiSubWindow::*show)()) {
    actions.OnTrigger(name, [area, show] {
      if (QMdiSubWindow* s = area->currentSubWindow()) (s->*show)();
    });
  };
  actions.OnTrigger("acnWindowCascade", [area] { area->cascadeSubWindows(); });
  actions.OnTrigger("acnWindowTileHorizontal", [&frame] { frame.TileWindows(Qt::Horizontal); });
  actions.OnTrigger("acnWindowTileVertical", [&frame] { frame.TileWindows(Qt::Vertical); });
  actions.OnTrigger("acnWindowMinimizeall", [area] {
    for (QMdiSubWindow* sub : area->subWindowList()) sub->showMinimized();
  });
  actions.OnTrigger("acnWindowArrage", [&frame] { frame.ArrangeIcons(); });
  onCurrent("actnMaximize", &QMdiSubWindow::showMaximized);
  onCurrent("actnMinimize", &QMdiSubWindow::showMinimized);
  onCurrent("actnNormalize", &QMdiSubWindow::showNormal);
  // The child-window handling takes these two over (see ChildWindows.h).
  actions.OnTrigger("mntmNextWindow", [area] { area->activateNextSubWindow(); });
  actions.OnTrigger("mntmPreviousWindow", [area] { area->activatePreviousSubWindow(); });
  // The arranging and cycling commands need at least one child window. The three state commands
  // also look at the current one: for a maximized current window, Maximize is off while Minimize
  // and Normalize are on.
  actions.AddUpdateRule([&actions, area] {
    QMdiSubWindow* sub = area->currentSubWindow();
    const bool anyChild = !area->subWindowList().isEmpty();
    for (const char* name :
         {"acnWindowCascade", "acnWindowTileHorizontal", "acnWindowTileVertical", "acnWindowMinimizeall",
          "acnWindowArrage", "acnWindowArrangeToFit", "mntmNextWindow", "mntmPreviousWindow"})
      actions.Enable(name, anyChild);
    actions.Enable("actnMaximize", sub && !sub->isMaximized());
    actions.Enable("actnMinimize", sub && !sub->isMinimized());
    actions.Enable("actnNormalize", sub && (sub->isMaximized() || sub->isMinimized()));
  });
}

void RegisterHelpCommands(TMainActions& actions, TfrmMain& frame) {
  actions.OnTrigger("H1", [&frame] { frame.ShowHelpContents(); });
  actions.OnTrigger("mntmIndex", [&frame] { frame.ShowHelpIndex(); });
  actions.OnTrigger("actnHelpOn", [&frame] { frame.ShowHelpOn(); });
  actions.OnTrigger("mntmDidUKnow", [&frame] { frame.ShowTipsDialog(); });
  // The link is opened with the desktop's default handler.
  actions.OnTrigger("mntmKVNPage",
                    [] { QDesktopServices::openUrl(SpawnLinkUrl(QStringLiteral("HTTPKVN"))); });
  actions.OnTrigger("mntmMailBKW", [] {
    QDesktopServices::openUrl(KVNFeedbackMailUrl(QStringLiteral("Got some KVN feedback for you guys!")));
  });
  actions.OnTrigger("MACROSASM1", [&frame] { frame.OpenMacrosFile(); });
  actions.OnTrigger("Korvaneupdates1", [&frame] { frame.OpenKorvaneUpdates(); });
  actions.OnTrigger("mnSettings", [&frame] { frame.OpenSettingsDialog(); });
  actions.OnTrigger("mntmEditTemplates", [&frame] { frame.OpenTemplatesEditor(); });
  // The templates editor is enabled again on every update pass.
  actions.AddUpdateRule([&actions] { actions.Enable("mntmEditTemplates", true); });
}

}  // namespace

// Each group registers its own triggers and its own update rule.
void RegisterFrameCommands(TMainActions& actions, TfrmMain& frame) {
  RegisterFileCommands(actions, frame);
  RegisterWindowCommands(actions, frame);
  RegisterHelpCommands(actions, frame);
}

}  // namespace korvane
