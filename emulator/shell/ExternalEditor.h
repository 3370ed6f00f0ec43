#pragma once
// "Edit Ascii File" with "Editor" = "Any EDIT.EXE/COM/BAT": the user's own editor ($VISUAL, else
// $EDITOR, which may carry arguments) on a file, started with an argument list and, when it is a
// program that runs in a terminal, inside a terminal emulator.
#include <QString>
#include <QStringList>
#include <functional>

#include "emulator/shell/OsShell.h"

namespace velmox {

// The name of the temporary copy the outside editor works on.
inline constexpr const char* kEditorTempName = "VELMOXXX.TMP";

struct TEditorCommand {
  TShellCommand Command;  // Program empty: none to run
  QString Error;          // why not
};

// editorSetting: $VISUAL (or $EDITOR when that is empty).
TEditorCommand FindEditorCommand(const QString& editorSetting, const QString& file,
                                 const std::function<QString(const QString&)>& findExecutable);

}  // namespace velmox
