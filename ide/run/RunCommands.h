#pragma once
// "Run in VELMOX" among the main window's commands: build as "Build project" does (with the label
// table in the listing), then run the program in velmox with the editor windows' breakpoints. The
// program is chosen under Project > Program to Run (the frame's menu "mnProgramToRun").
#include "ide/build/BuildCommands.h"

class QMenu;

namespace korvane {

class IRunHost;
class TMainActions;
class TProgramChoice;
class TVelmoxRun;

struct TRunCommandContext {
  TBuildCommandContext Build;
  TVelmoxRun& Run;
  IRunHost& Host;
  TProgramChoice& Choice;
};

// "Program to Run": one radio entry per build-flagged file, the running one checked.
void FillProgramMenu(QMenu* menu, TProgramChoice& choice);

// The command's hint: what it does, or what it waits for while disabled.
QString RunHint(bool builds);

// The build, then the run; false when either did not happen (the user is told why).
bool RunInVelmox(const TRunCommandContext& context);

// Handler and enable rule of "Run in VELMOX" (enabled as "Build project" is), and the entries
// of "Program to Run" (enabled with it), filled each time it opens.
void RegisterRunCommands(TMainActions& actions, const TRunCommandContext& context);

}  // namespace korvane
