#include "emulator/shell/OsShell.h"

namespace velmox {

namespace {

struct TTerminal {
  const char* Name;
  QStringList Before;  // arguments before the shell
};

// The system's chosen terminal first; the others wait for their shell when started like this.
const TTerminal kTerminals[] = {
    {"x-terminal-emulator", {"-e"}},
    {"xterm", {"-e"}},
    {"konsole", {"-e"}},
    {"gnome-terminal", {"--wait", "--"}},
    {"xfce4-terminal", {"--disable-server", "-x"}},
    {"lxterminal", {"-e"}},
};

}  // namespace

TShellCommand FindShellCommand(QString shell, const std::function<QString(const QString&)>& findExecutable) {
  if (shell.isEmpty()) shell = "/bin/sh";
  return InTerminal({shell}, findExecutable);
}

TShellCommand InTerminal(const QStringList& command,
                         const std::function<QString(const QString&)>& findExecutable) {
  for (const TTerminal& t : kTerminals) {
    const QString program = findExecutable(t.Name);
    if (!program.isEmpty()) return {program, t.Before + command};
  }
  return {};
}

QString ShellTerminalNames() {
  QStringList names;
  for (const TTerminal& t : kTerminals) names << t.Name;
  return names.join(", ");
}

}  // namespace velmox
