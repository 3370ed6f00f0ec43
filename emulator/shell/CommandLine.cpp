#include "emulator/shell/CommandLine.h"

namespace velmox {

TVelmoxCommandLine ParseVelmoxCommandLine(const QStringList& args) {
  TVelmoxCommandLine c;
  QStringList names;
  for (const QString& a : args) {
    if (a == "--headless") {
      c.Headless = true;
    } else if (a == "/?" || a == "-h" || a == "--help") {
      c.Help = true;
      c.HelpBox = c.HelpBox || a == "/?";
    } else if (a == "--version") {
      c.Version = true;
    } else if (a.startsWith('-') && a.size() > 1) {
      c.Error = QString("unknown switch %1").arg(a);
    } else {
      names << a;
    }
  }
  if (c.Headless) {
    // The rest belongs to the headless runner, which checks it itself.
    c.Error.clear();
    return c;
  }
  if (names.size() > 2 && c.Error.isEmpty()) c.Error = QString("too many names: %1").arg(names.join(' '));
  if (!names.isEmpty()) c.Image = names[0];
  if (names.size() > 1) c.RunName = names[1];
  return c;
}

}  // namespace velmox
