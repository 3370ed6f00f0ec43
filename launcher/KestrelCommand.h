#pragma once
// The Kestrel emulator's command line, and starting it.
#include <QString>
#include <QStringList>

#include "launcher/LauncherSettings.h"

namespace launcher {

inline const QString kKestrelProgram = QStringLiteral("Kestrel.exe");

// The command line for the current choices, e.g.
// "Kestrel.exe -MSX2+ ? ? -rom 0 -rom 0 -bpp16  -scan 2 -clk 100".
QString BuildCommandLine(const TLauncherState& state);

// Splits the command line at blanks; runs of blanks count as one. Paths carry "?" in place of
// their blanks, so the split is exact.
QStringList SplitCommandLine(const QString& commandLine);

// The program file: in the working folder first, then through PATH. Empty when there is none.
QString FindKestrel(const QString& workingFolder, const QString& program = kKestrelProgram);

// Starts the command line detached in the working folder, never through a shell. Returns an
// empty text on success, else the message to show.
QString StartKestrel(const QString& commandLine, const QString& workingFolder);

}  // namespace launcher
