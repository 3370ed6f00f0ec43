#pragma once
// The views of the last compile: "All errors of last compilation", "Last compiler output...",
// "List file..." and "Compiled (binary) file...", and the refreshes a compile asks of them.
#include <QString>
#include <functional>

namespace korvane {

class IChildFrame;
class IEditorHost;
class TCompilerOutput;
class TMainActions;
class TfrmEditChild;
class TfrmErrorList;
class TfrmOutput;
class TfrmViewListFile;

// What the result views work with.
struct TBuildViewContext {
  const TCompilerOutput& Output;
  IEditorHost& Editors;  // the source windows an error line leads to
  IChildFrame& Frame;    // where the views open
  // Shows a binary file (in the hex editor).
  std::function<void(const QString& path)> OpenBinary;
};

// The error list window: brought to the front or created, then filled.
TfrmErrorList* ShowErrorList(const TBuildViewContext& context);
// The last output window: created when missing, then filled and brought to the front.
TfrmOutput* ShowLastOutput(const TBuildViewContext& context);
// The list-file viewer of path: the one showing exactly that path is brought to the front and
// reloaded, otherwise a new one loads it.
TfrmViewListFile* ShowListFile(const TBuildViewContext& context, const QString& path);

// After a compile: fill the open error list or output window again, reload the viewers of a
// listing.
void RefreshErrorList(const TBuildViewContext& context);
void RefreshLastOutput(const TBuildViewContext& context);
void ReloadListFileViewers(const TBuildViewContext& context, const QString& path);

// An error-list line was double-clicked: the source's window (opened when needed) selects the
// line; "File '...' not found!" when the source is gone.
void GoToErrorLine(const TBuildViewContext& context, const QString& path, int line);
// Selects a whole line (1-based) of an editor window, the caret at its start.
void SelectSourceLine(TfrmEditChild* editor, int line);

void RegisterBuildViewCommands(TMainActions& actions, const TBuildViewContext& context);

}  // namespace korvane
