#pragma once
// The media player's share of the main window's commands: "Tunewell (tm)" (Shift+F11)
// brings the player window to the front, creating it when needed, and "&About..." shows the
// About box with its music.
#include <QRect>

namespace korvane {

class TMainActions;
class TfrmTWL;
struct TMediaContext;

// The player window, created and filled when it is not open; brought to the front.
TfrmTWL* ShowTWLWindow(const TMediaContext& context);
// The open player window, or nullptr.
TfrmTWL* OpenTWLWindow(const TMediaContext& context);
// The About box, modal, with the version label "Version 1.5"; freed when it closes.
void ShowAboutBox(const TMediaContext& context);

void RegisterMediaCommands(TMainActions& actions, const TMediaContext& context);

}  // namespace korvane
