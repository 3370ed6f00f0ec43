#pragma once
// The hex editor's share of the main window: "Hex editor" (Ctrl+F7) opens a new window, and
// any part of the IDE opens a file in a hex editor window through OpenHexFile.
#include <QString>

namespace korvane {

class TMainActions;
class TfrmHexEdit;
struct THexEditContext;

// A new hex editor window with empty data.
TfrmHexEdit* NewHexEditor(const THexEditContext& context);
// The window that holds path is brought to the front and reloaded (asking first when its data
// was changed); otherwise a new window loads the file. A failed load is reported.
TfrmHexEdit* OpenHexFile(const THexEditContext& context, const QString& path);

void RegisterHexEditCommands(TMainActions& actions, const THexEditContext& context);

}  // namespace korvane
