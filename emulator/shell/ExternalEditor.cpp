/*
 * Builds the command that starts the user's own editor on a file. The setting is split into a
 * program and its arguments, and the program is resolved either as a path or through the
 * findExecutable callback. The file is appended as the last argument, and programs that draw in a
 * terminal are wrapped by InTerminal. Each failure returns an empty command with a message for the
 * user.
 */
#include "emulator/shell/ExternalEditor.h"

#include <QFileInfo>
#include <QProcess>

#include "emulator/shell/OsShell.h"

namespace velmox {

namespace {

// Editors that need a terminal to draw in.
const char* const kTerminalEditors[] = {"vi",    "vim",    "nvim",      "view", "nano", "pico",  "joe", "jed",
                                        "jstar", "mcedit", "micro",     "ne",   "mg",   "ed",    "vis", "kak",
                                        "hx",    "helix",  "emacs-nox", "zile", "jove", "tilde", "dte"};

// Only the file name is compared, so "/usr/bin/vim" and "vim" both match; names must match
// exactly, case included.
bool NeedsTerminal(const QString& program, const QStringList& arguments) {
  const QString name = QFileInfo(program).fileName();
  for (const char* e : kTerminalEditors)
    if (name == e) return true;
  // Emacs runs in the terminal when asked to.
  return name.startsWith("emacs") && (arguments.contains("-nw") || arguments.contains("--no-window-system"));
}

}  // namespace

TEditorCommand FindEditorCommand(const QString& editorSetting, const QString& file,
                                 const std::function<QString(const QString&)>& findExecutable) {
  // splitCommand honours quotes, so "gvim -f" yields the program gvim and the argument -f.
  QStringList words = QProcess::splitCommand(editorSetting);
  if (words.isEmpty())
    return {{},
            "Set $VISUAL or $EDITOR to the editor to use, or choose the built-in editor "
            "(\"Editor\" in the Debug setup)."};
  const QString program = words.takeFirst();
  // A name is looked for on PATH; a path must name a program.
  const QString path = program.contains('/') ? (QFileInfo(program).isExecutable() ? program : QString())
                                             : findExecutable(program);
  if (path.isEmpty()) return {{}, "The editor " + program + " was not found."};
  words << file;
  // The file has been appended by now, so the emacs "-nw" test sees the user's own arguments and
  // the file together.
  if (!NeedsTerminal(path, words)) return {{path, words}, {}};
  const TShellCommand inTerminal = InTerminal(QStringList{path} + words, findExecutable);
  if (inTerminal.Program.isEmpty())
    return {
        {},
        "No terminal emulator found to run " + program + " in (looked for " + ShellTerminalNames() + ")."};
  return {inTerminal, {}};
}

}  // namespace velmox
