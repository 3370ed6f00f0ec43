#pragma once
// The print command of the main window: "&Print..." shows the active child's text (a source
// editor with text, or a list-file view) in the print preview.
#include <QString>
#include <functional>

class QWidget;

namespace korvane {

class TMainActions;
struct TKVNServices;
struct TPrintSettings;

struct TPrintCommandContext {
  TKVNServices& Services;
  TPrintSettings& PageSettings;
  // The project's file while a project with files is open, else empty.
  std::function<QString()> ProjectFile;
  // The active child window of the frame (or none).
  std::function<QWidget*()> ActiveChild;
  QWidget* Owner;  // of the preview
};

void RegisterPrintCommands(TMainActions& actions, const TPrintCommandContext& context);

}  // namespace korvane
