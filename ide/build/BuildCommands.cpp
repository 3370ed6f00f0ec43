/*
 * Wires "Compile" and "Build project" into the main window's action table. Both commands run
 * PrepareCompile first, which marks and saves files, and then hand over to RunCompile or RunBuild.
 * After either command the actions are asked to update. The update rule rewrites both captions and
 * enables each command only when it has something to work on.
 */
#include "ide/build/BuildCommands.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNServices.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/Project.h"

namespace korvane {

QString CompileCaption(bool editorActive, const QString& caption) {
  return editorActive ? QStringLiteral("Compile '") + caption + QStringLiteral("'...")
                      : QStringLiteral("(Can't compile this window)");
}

QString BuildCaption(const TProject& project) {
  if (project.Count() == 0) return QStringLiteral("(No project available)");
  if (project.BuildList().isEmpty())
    return QStringLiteral("Can't Build '") + project.FileName + QStringLiteral("' (No files to compile!)");
  return QStringLiteral("Build '") + project.FileName + QStringLiteral("'...");
}

bool PrepareCompile(const TBuildCommandContext& context) {
  const TProject& project = context.Build.Project;
  const QList<TfrmEditChild*> editors = context.Editors.EditChildren();
  // Never-saved project windows must ask for their names through "Save all".
  for (TfrmEditChild* c : editors) {
    const TEditDocument& doc = c->Document();
    // "Save all" would skip an untitled, unmodified window of a project file; marking it modified
    // makes the save ask for its name.
    if (doc.Untitled() && !doc.Modified() && project.FindProjectFile(doc.FileName()) >= 0)
      c->SetModified(true);
  }
  // Anything modified, whether the project or any editor, means the save step runs.
  bool saveAllEnabled = project.Modified;
  for (TfrmEditChild* c : editors) saveAllEnabled = saveAllEnabled || c->Modified();
  if (saveAllEnabled && !context.Build.Services.Settings.AutoSaveFilesOnCompile &&
      AskConfirmation(SaveBeforeCompileQuestion(), QMessageBox::Yes | QMessageBox::No, context.Parent) !=
          QMessageBox::Yes)
    return false;
  if (saveAllEnabled && !context.Editors.SaveAll()) return false;
  // Lets events queued by the saving be handled before the compile starts.
  QApplication::processEvents();
  return true;
}

bool CompileActiveEditor(const TBuildCommandContext& context) {
  TfrmEditChild* c = context.Editors.ActiveEditChild();
  if (!c) return false;
  // The question and the saving run dialogs, and the editor may close during them; the guard stops
  // the compile in that case.
  QPointer<TfrmEditChild> guard(c);
  if (!PrepareCompile(context) || !guard) return false;
  return RunCompile(context.Build, {c->Document().FileName()}, &context.Host, context.Parent);
}

bool BuildActiveProject(const TBuildCommandContext& context) {
  if (context.Build.Project.BuildList().isEmpty()) return false;
  if (!PrepareCompile(context)) return false;
  return RunBuild(context.Build, &context.Host, context.Parent);
}

void RegisterBuildCommands(TMainActions& actions, const TBuildCommandContext& context) {
  // context is copied into each handler, but actions is captured by reference and must outlive the
  // handlers.
  actions.OnTrigger("acnCompileFile", [&actions, context] {
    CompileActiveEditor(context);
    actions.ScheduleUpdate();
  });
  actions.OnTrigger("acnBuildProject", [&actions, context] {
    BuildActiveProject(context);
    actions.ScheduleUpdate();
  });
  actions.AddUpdateRule([&actions, context] {
    TfrmEditChild* ed = context.Editors.ActiveEditChild();
    const TProject& project = context.Build.Project;
    actions.SetCaption("acnCompileFile",
                       LiteralCaption(CompileCaption(ed, ed ? ed->windowTitle() : QString())));
    // The pointer converts to bool, so the command is enabled only when an editor is active.
    actions.Enable("acnCompileFile", ed);
    actions.SetCaption("acnBuildProject", LiteralCaption(BuildCaption(project)));
    actions.Enable("acnBuildProject", !project.BuildList().isEmpty());
  });
}

}  // namespace korvane
