#pragma once
// The main window's own commands: the File menu's file and project entries, the Window
// menu and the Help menu.

namespace korvane {

class TMainActions;
class TfrmMain;

void RegisterFrameCommands(TMainActions& actions, TfrmMain& frame);

}  // namespace korvane
