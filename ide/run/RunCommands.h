#pragma once
// "Run in VELMOX" among the main window's commands: build as "Build project" does (with the label
// table in the listing), then run the program in velmox with the editor windows' breakpoints.
#include "ide/build/BuildCommands.h"

namespace korvane {

class IRunHost;
class TMainActions;
class TVelmoxRun;

struct TRunCommandContext {
  TBuildCommandContext Build;
  TVelmoxRun& Run;
  IRunHost& Host;
};

// The command's hint: what it does, or what it waits for while disabled.
QString RunHint(bool builds);

// The build, then the run; false when either did not happen (the user is told why).
bool RunInVelmox(const TRunCommandContext& context);

// Handler and enable rule of "Run in VELMOX" (enabled as "Build project" is).
void RegisterRunCommands(TMainActions& actions, const TRunCommandContext& context);

}  // namespace korvane
