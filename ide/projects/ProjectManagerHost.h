#pragma once
// What the project manager window asks of the main window it belongs to.
#include <QString>

namespace korvane {

class IProjectManagerHost {
 public:
  virtual ~IProjectManagerHost() = default;
  // "New document (and add to project)".
  virtual void NewProjectDocument() = 0;
  // Compiles one source of the project (after the usual saving steps).
  virtual void CompileProjectFile(const QString& source) = 0;
  // "Build project", when the main window's command is enabled.
  virtual void BuildProject() = 0;
  // Brings the open editor window of path (case-insensitive) to the front, focused and
  // restored; false when no editor shows that file.
  virtual bool ActivateEditor(const QString& path) = 0;
  // Opens the file in a new editor window; false when it could not be opened (the user was
  // told why).
  virtual bool OpenSourceFile(const QString& path) = 0;
  virtual void CloseActiveChild() = 0;
  // The folder the main window's file dialogs start in; the manager's dialog shares it.
  virtual QString& FileDialogFolder() = 0;
};

}  // namespace korvane
