/*
 * Creates hex editor windows in the child frame, and brings an existing window forward when a file
 * is opened again. It also hooks the "mntmHexEdit" main-window command to open a new, empty
 * window.
 */
#include "ide/hexedit/HexEditCommands.h"

#include "ide/base/ActionTable.h"
#include "ide/base/ChildFrame.h"
#include "ide/hexedit/FormHexEdit.h"

namespace korvane {

TfrmHexEdit* NewHexEditor(const THexEditContext& context) {
  auto* window = new TfrmHexEdit(context);
  context.Frame.AddChildWindow(window);
  return window;
}

TfrmHexEdit* OpenHexFile(const THexEditContext& context, const QString& path) {
  for (QWidget* w : context.Frame.ChildWidgets()) {
    auto* hex = qobject_cast<TfrmHexEdit*>(w);
    // A window matches only by exact path string and only when it holds a file; untitled windows
    // are never reused.
    if (!hex || hex->Untitled() || hex->FileName() != path) continue;
    context.Frame.ShowChildWindow(hex);
    hex->Reload();
    return hex;
  }
  TfrmHexEdit* window = NewHexEditor(context);
  window->LoadFile(path);
  return window;
}

void RegisterHexEditCommands(TMainActions& actions, const THexEditContext& context) {
  // The context is copied into the handler. Its members are references, so the find state and the
  // frame must outlive the handler.
  actions.OnTrigger("mntmHexEdit", [context] { NewHexEditor(context); });
  // The update rule captures actions by reference and keeps the command enabled at all times.
  actions.AddUpdateRule([&actions] { actions.Enable("mntmHexEdit", true); });
}

}  // namespace korvane
