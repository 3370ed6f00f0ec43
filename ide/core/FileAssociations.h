#pragma once
// The desktop's file associations for ".asm" sources and ".cap" projects: a shared-mime-info
// package and a desktop entry in the user's data folder, so that opening such a file
// starts Korvane with its path (the running instance takes it over).
#include <QString>

namespace korvane {

class TEventLog;

// The program's icon, compiled into it (data/icons/korvane.svg); installed with the desktop
// entry under the icon name "korvane".
inline QString KorvaneIconResource() {
  return QStringLiteral(":/icons/korvane.svg");
}

// MIME types Korvane opens.
inline constexpr const char* kAsmMimeType = "text/x-asm";
inline constexpr const char* kProjectMimeType = "application/x-korvane-project";

QString MimePackageText();
// The desktop entry for the program at executable (an absolute path).
QString DesktopEntryText(const QString& executable);
// An argument quoted for a desktop entry's Exec key (quoting and escaping included).
QString DesktopExecArgument(const QString& argument);

// Writes both files and the icon (icons/hicolor/scalable/apps/korvane.svg, when the program
// holds it) under the user's data folder (QStandardPaths::GenericDataLocation) and refreshes the desktop's
// caches with update-mime-database and update-desktop-database where they are installed. An empty executable
// means this program. False (with a reason in error) when a file could not be written. The outcome goes to
// log when given.
bool RegisterFileAssociations(TEventLog* log, const QString& executable = QString(),
                              QString* error = nullptr);

}  // namespace korvane
