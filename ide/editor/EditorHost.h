#pragma once
// What an editor window needs from the rest of the IDE: the whole-run objects it reads (handed
// down in one context) and the frame it sits in (reached through IEditorHost, which the main
// window implements).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "ide/base/KVNServices.h"

namespace korvane {

class TCodeTips;
class TEditInfoTable;
class TTemplates;
class TfrmEditChild;

// The last compile's outcome for one file, as its error pane shows it.
struct TFileCompileResults {
  QStringList Lines;   // the pane's lines
  int ErrorCount = 0;  // errors of the file's record; 0 without a record
};

// The frame's side of editor windows: what an editor (and the commands working on editors)
// may ask of the window that holds them.
class IEditorHost {
 public:
  virtual ~IEditorHost() = default;
  // The active editor window (nullptr when the active child is none), and all of them in
  // the order they were opened.
  virtual TfrmEditChild* ActiveEditChild() const = 0;
  virtual QList<TfrmEditChild*> EditChildren() const = 0;
  // The open editor window of path (case-insensitive), or nullptr.
  virtual TfrmEditChild* FindEditor(const QString& path) const = 0;
  // Opens the file in a new editor window ("File not found!" when it does not exist).
  virtual TfrmEditChild* OpenFile(const QString& path) = 0;
  // Saves the editor's file, asking for a name when it was never saved; false when not saved.
  virtual bool SaveEditor(TfrmEditChild* editor) = 0;
  // Every modified editor window, then the project; false when something did not save.
  virtual bool SaveAll() = 0;
  // The window closes (the user agreed): a file that does not exist leaves the project.
  virtual void EditorClosed(TfrmEditChild* editor) = 0;
  // Any key or click in an editor ends the last compile's colour mark on the caption bar.
  virtual void ResetCaptionColors() = 0;
};

// The whole-run objects an editor window works with.
struct TEditorContext {
  TKVNServices& Services;  // settings and colours, program folder
  TCodeTips& CodeTips;
  TTemplates& Templates;
  TEditInfoTable& EditInfos;
  // The error pane's lines for a file from the last compile or build.
  std::function<TFileCompileResults(const QString& fileName)> CompileResultsOf;
  IEditorHost* Host = nullptr;
};

}  // namespace korvane
