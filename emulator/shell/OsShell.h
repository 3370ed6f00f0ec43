#pragma once
// "OS shell": the user's shell ($SHELL) in a terminal emulator found on the system, started with an
// argument list (never a command line) and waited for.
#include <QString>
#include <QStringList>
#include <functional>

namespace velmox {

struct TShellCommand {
  QString Program;  // empty when no terminal was found
  QStringList Arguments;
};

// shell: $SHELL (empty: /bin/sh). findExecutable: the path of a program on PATH, or empty.
TShellCommand FindShellCommand(QString shell, const std::function<QString(const QString&)>& findExecutable);
// A program with its arguments in a terminal emulator found on the system (Program empty: none).
TShellCommand InTerminal(const QStringList& command,
                         const std::function<QString(const QString&)>& findExecutable);
// The terminals looked for, in order, for the message when there is none.
QString ShellTerminalNames();

}  // namespace velmox
