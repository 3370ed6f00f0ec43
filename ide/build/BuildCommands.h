#pragma once
// The build's share of the main window's commands: "Compile" of the active editor and "Build
// project" (the views of the results are in BuildViewCommands.h).
#include <QString>

#include "ide/build/CompileDriver.h"

class QWidget;

namespace korvane {

class IEditorHost;
class TMainActions;
class TProject;

// What the build commands work with.
struct TBuildCommandContext {
  TBuildContext Build;
  IEditorHost& Editors;  // the editor windows: the one to compile, the ones to save first
  ICompileHost& Host;    // error panes, status bar and caption colouring of a run
  QWidget* Parent;       // owner of the compile window and the questions
};

// "Compile '<caption>'..." or "(Can't compile this window)" when no editor is active.
QString CompileCaption(bool editorActive, const QString& caption);
// "Build '<name>'...", "Can't Build '<name>' (No files to compile!)" or "(No project available)".
QString BuildCaption(const TProject& project);

// The saving steps before a compile or build: never-saved project windows are marked
// modified, and modified files are saved ("Save all"), after asking unless "Auto Save Files
// On Compile" is on. False when the user declined or something did not save.
bool PrepareCompile(const TBuildCommandContext& context);
// "Compile" on the active editor and "Build project", with the saving steps first. True
// when the run ended with "Compilation successful!".
bool CompileActiveEditor(const TBuildCommandContext& context);
bool BuildActiveProject(const TBuildCommandContext& context);

// Handlers and enable rules of the build's commands.
void RegisterBuildCommands(TMainActions& actions, const TBuildCommandContext& context);

}  // namespace korvane
