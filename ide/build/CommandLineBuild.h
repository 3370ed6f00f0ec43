#pragma once
// `korvane --build FILE.cap|FILE.asm...`: the compile driver without windows, for scripts.
#include <QStringList>

namespace korvane {

struct TBuildContext;

// args: the program's arguments; the files are everything after "--build" (all of args when
// "--build" is absent). Loads the settings as the IDE does, assembles the project's
// build-flagged files (for a .cap) or the given sources, prints each file's outcome and the
// error list. Returns 0 when every file assembled without errors, 1 when not, 2 when the
// build could not start (no files, no assembler, an unreadable project file).
int RunCommandLineBuild(const TBuildContext& context, const QStringList& args);

}  // namespace korvane
