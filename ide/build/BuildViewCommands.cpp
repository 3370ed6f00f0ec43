/*
 * Opens and refreshes the windows that show the last compile's results inside the child frame, and
 * registers their commands. Windows are found by type among the frame's children. The error list
 * and the output window are one per frame, while list-file viewers are one per path. GoToErrorLine
 * turns an error line into a selection in an editor, opening the file when no window shows it. The
 * update rule also stores listing and binary paths into the active editor's document, and the
 * list-file and binary commands then read them from there.
 */
#include "ide/build/BuildViewCommands.h"

#include <QFileInfo>

#include "ide/base/ActionTable.h"
#include "ide/base/ChildFrame.h"
#include "ide/base/KVNDialogs.h"
#include "ide/build/BuildViews.h"
#include "ide/build/CompilerOutput.h"
#include "ide/build/FormErrorList.h"
#include "ide/build/FormLastOutput.h"
#include "ide/build/FormViewListFile.h"
#include "ide/editor/EditorHost.h"
#include "ide/editor/FormEditChild.h"

namespace korvane {

namespace {

template <class TWindow>
QList<TWindow*> OpenWindows(const IChildFrame& frame) {
  QList<TWindow*> windows;
  // qobject_cast keeps only children of this window class or a subclass of it.
  for (QWidget* w : frame.ChildWidgets())
    if (auto* t = qobject_cast<TWindow*>(w)) windows << t;
  return windows;
}

// The one window of its kind: brought to the front, or made and added.
template <class TWindow>
TWindow* ShowSingleWindow(IChildFrame& frame, const std::function<TWindow*()>& make) {
  // When several exist, the first one the frame lists is reused.
  const QList<TWindow*> open = OpenWindows<TWindow>(frame);
  if (!open.isEmpty()) {
    frame.ShowChildWindow(open.first());
    return open.first();
  }
  TWindow* window = make();
  frame.AddChildWindow(window);
  return window;
}

}  // namespace

TfrmErrorList* ShowErrorList(const TBuildViewContext& context) {
  auto* window = ShowSingleWindow<TfrmErrorList>(context.Frame, [&] { return new TfrmErrorList(context); });
  // Filling after showing or making the window means a reused window gets the current errors too.
  window->Fill();
  return window;
}

TfrmOutput* ShowLastOutput(const TBuildViewContext& context) {
  auto* window = ShowSingleWindow<TfrmOutput>(context.Frame, [] { return new TfrmOutput(); });
  window->Fill(context.Output);
  return window;
}

TfrmViewListFile* ShowListFile(const TBuildViewContext& context, const QString& path) {
  for (TfrmViewListFile* viewer : OpenWindows<TfrmViewListFile>(context.Frame)) {
    // The comparison is exact and case-sensitive, so another spelling of the same path opens a
    // second viewer.
    if (viewer->Path() != path) continue;
    context.Frame.ShowChildWindow(viewer);
    viewer->Reload();
    return viewer;
  }
  auto* viewer = new TfrmViewListFile(path);
  // Loading before adding means the viewer arrives with its content.
  viewer->Reload();
  context.Frame.AddChildWindow(viewer);
  return viewer;
}

void RefreshErrorList(const TBuildViewContext& context) {
  for (TfrmErrorList* window : OpenWindows<TfrmErrorList>(context.Frame)) window->Fill();
}

void RefreshLastOutput(const TBuildViewContext& context) {
  for (TfrmOutput* window : OpenWindows<TfrmOutput>(context.Frame)) window->Fill(context.Output);
}

void ReloadListFileViewers(const TBuildViewContext& context, const QString& path) {
  for (TfrmViewListFile* viewer : OpenWindows<TfrmViewListFile>(context.Frame))
    if (viewer->Path() == path) viewer->Reload();
}

// The one place the result views select a source line; the search's shared line selection
// takes it over when it comes.
void SelectSourceLine(TfrmEditChild* editor, int line) {
  editor->SelectLine(line - 1);
  editor->FocusEditor();
}

void GoToErrorLine(const TBuildViewContext& context, const QString& path, int line) {
  // The window whose caption is the source's file name, as the list names no other.
  const QString name = QFileInfo(path).fileName();
  for (TfrmEditChild* editor : context.Editors.EditChildren()) {
    // Captions are compared without case, so "/src/Main.asm" finds a window titled "main.asm"; the
    // first match wins, even when it is a file of that name from another folder.
    if (editor->windowTitle().compare(name, Qt::CaseInsensitive) != 0) continue;
    context.Frame.ShowChildWindow(editor);
    SelectSourceLine(editor, line);
    return;
  }
  if (!QFileInfo(path).isFile()) {
    ShowError(QStringLiteral("File '") + path + QStringLiteral("' not found!"));
    return;
  }
  // OpenFile may return no window, and then nothing is selected.
  if (TfrmEditChild* editor = context.Editors.OpenFile(path)) SelectSourceLine(editor, line);
}

void RegisterBuildViewCommands(TMainActions& actions, const TBuildViewContext& context) {
  actions.OnTrigger("acnViewErrors", [context] { ShowErrorList(context); });
  actions.OnTrigger("acnLastCmpOut", [context] { ShowLastOutput(context); });
  actions.OnTrigger("acnViewListFile", [context] {
    if (TfrmEditChild* ed = context.Editors.ActiveEditChild())
      if (!ed->Document().ListingPath().isEmpty()) ShowListFile(context, ed->Document().ListingPath());
  });
  actions.OnTrigger("actnShowObjectFile", [context] {
    TfrmEditChild* ed = context.Editors.ActiveEditChild();
    // OpenBinary may be empty, and then the command does nothing.
    if (ed && context.OpenBinary) context.OpenBinary(ed->Document().BinaryPath());
  });
  // The rules also tell the active editor where its listing and binary are.
  actions.AddUpdateRule([&actions, context] {
    const TCompilerOutput& output = context.Output;
    TfrmEditChild* ed = context.Editors.ActiveEditChild();
    const TOutputFile* record = ed ? output.FindSource(ed->Document().FileName()) : nullptr;
    const QString listing = record ? ListingPathOf(*record) : QString();
    // The listing goes into the document only when the file exists, so acnViewListFile never opens
    // a missing listing.
    const bool listingThere = !listing.isEmpty() && QFileInfo(listing).isFile();
    if (listingThere) ed->Document().SetListingPath(listing);
    // The binary path is stored whenever the source has a record, whether or not the file exists.
    if (record) ed->Document().SetBinaryPath(BinaryPathOf(*record));
    actions.Enable("acnLastCmpOut", output.Count() > 0);
    actions.Enable("acnViewErrors", output.Count() > 0);
    actions.Enable("actnShowObjectFile", record);
    actions.Enable("acnViewListFile", listingThere);
  });
}

}  // namespace korvane
