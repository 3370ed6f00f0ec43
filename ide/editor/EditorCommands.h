#pragma once
// The editor's share of the main window's commands.
#include <functional>

class QMenu;
class TTemplates;
class TfrmEditChild;

// Rebuilds the template items of a Templates menu (keeping the items it did not add): one
// item per template, inserting it into the editor activeEditor gives at that moment, or
// "(No templates available)". The items are disabled while no editor is active.
void FillTemplatesMenu(QMenu* menu, const TTemplates& templates,
                       const std::function<TfrmEditChild*()>& activeEditor);
