#pragma once
// The project's share of the main window's commands: adding files to the project and
// removing them (the Project menu).
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace korvane {

class TMainActions;
class TProject;

// What the project commands work with. The editor windows are known by their files only.
struct TProjectCommandContext {
  TProject& Project;
  QWidget* Parent;  // owner of the dialog and the messages
  // The active editor window's file; empty while no editor is active.
  std::function<QString()> ActiveFileName;
  // The files of every editor window, in the order they were opened.
  std::function<QStringList()> OpenFileNames;
  // Opens a file in an editor window; false when it could not be opened.
  std::function<bool(const QString& path)> OpenFile;
  // The folder the file dialogs start in, shared with the main window's "Open...".
  QString& DialogFolder;
  // Creates (if needed), shows and fills the project manager window; whether it exists.
  std::function<void()> ShowProjectManager;
  std::function<bool()> ProjectManagerShown;
};

// Adds a source to the project; a file already in it is told in an error box.
void AddToProject(TProject& project, const QString& source, QWidget* parent);

// Handlers and enable rules of the project's commands.
void RegisterProjectCommands(TMainActions& actions, const TProjectCommandContext& context);

}  // namespace korvane
