#pragma once
// The editor's share of the main window's commands: undo and redo, the clipboard, the
// control characters, "Return to last position", and the Templates menu.
#include <QString>
#include <functional>

class QMenu;

namespace korvane {

class IEditorHost;
class TMainActions;
class TTemplates;
class TfrmEditChild;

// The control-characters command's caption and hint for the active editor's state:
// state 1 shown, 0 hidden, -1 no editor active.
QString ControlCharsCaption(int state);
QString ControlCharsHint(int state);

// Handlers and enable rules of the editor's commands, working on the host's active editor.
void RegisterEditorCommands(TMainActions& actions, IEditorHost& host);

// Rebuilds the template items of a Templates menu (keeping the items it did not add): one
// item per template, inserting it into the editor activeEditor gives at that moment, or
// "(No templates available)". The items are disabled while no editor is active.
void FillTemplatesMenu(QMenu* menu, const TTemplates& templates,
                       const std::function<TfrmEditChild*()>& activeEditor);

}  // namespace korvane
