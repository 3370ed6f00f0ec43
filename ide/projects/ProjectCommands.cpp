/*
 * Wires the Project menu's commands to the current project. Each handler reads the editor windows
 * through the context's callbacks, changes the project and schedules an update, so that the one
 * enable rule runs again. Adding goes through AddToProject, which turns the duplicate exception
 * into an error box. Each lambda holds a copy of the context, but the copy's Project and
 * DialogFolder are references, so every copy acts on the same project and folder. The action table
 * is captured by reference and must outlive these registrations.
 */
#include "ide/projects/ProjectCommands.h"

#include <QFileDialog>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/projects/Project.h"

namespace korvane {

void AddToProject(TProject& project, const QString& source, QWidget* parent) {
  try {
    project.AddProjectFile(source);
  } catch (const TProjectException& e) {
    // The exception ends here, so a duplicate shows an error box and never reaches the action
    // table.
    ShowError(e.Message(), parent);
  }
}

namespace {

// "Add external file to project...": each chosen file opens in an editor and joins.
void AddExternalFiles(TMainActions& actions, const TProjectCommandContext& context) {
  QFileDialog dialog(context.Parent, QStringLiteral("Add file(s) to project..."), context.DialogFolder,
                     QStringLiteral("Assembler Files (*.asm);;Include Files (*.inc);;All files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return;
  // Writing through the shared reference makes the main window's "Open..." start in this folder
  // too.
  context.DialogFolder = dialog.directory().absolutePath();
  for (const QString& f : dialog.selectedFiles())
    if (context.OpenFile(f)) {
      AddToProject(context.Project, f, context.Parent);
      actions.ScheduleUpdate();
    }
}

}  // namespace

void RegisterProjectCommands(TMainActions& actions, const TProjectCommandContext& context) {
  actions.OnTrigger("acnAddToProject", [&actions, context] { AddExternalFiles(actions, context); });
  actions.OnTrigger("acnAddCurrentToProject", [&actions, context] {
    const QString file = context.ActiveFileName();
    if (file.isEmpty()) return;
    AddToProject(context.Project, file, context.Parent);
    actions.ScheduleUpdate();
  });
  actions.OnTrigger("acnRemoveFromProject", [context] {
    const QString file = context.ActiveFileName();
    if (!file.isEmpty()) context.Project.RemoveProjectFile(file);
  });
  actions.OnTrigger("acnAddAllToProject", [context] {
    for (const QString& file : context.OpenFileNames())
      if (context.Project.FindProjectFile(file) < 0) context.Project.AddProjectFile(file);
  });
  actions.OnTrigger("acnShowProjectManager", [&actions, context] {
    context.ShowProjectManager();
    actions.ScheduleUpdate();
  });
  // The add-current and remove commands need an active editor, and add-all needs at least one open
  // editor.
  actions.AddUpdateRule([&actions, context] {
    actions.Check("acnShowProjectManager", context.ProjectManagerShown());
    const bool editor = !context.ActiveFileName().isEmpty();
    actions.Enable("acnAddCurrentToProject", editor);
    actions.Enable("N1", editor);
    actions.Enable("acnRemoveFromProject", editor);
    actions.Enable("acnAddAllToProject", !context.OpenFileNames().isEmpty());
  });
}

}  // namespace korvane
