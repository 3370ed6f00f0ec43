/*
 * Parses the emulator's arguments in one pass. Switches set flags or take the next argument as
 * their value, and every other argument collects as a name. Only the last error is kept. With
 * --headless all errors are dropped and the names are ignored. Otherwise the first name is the
 * image and the second the program to start, unless a lone .bin name becomes the program to run.
 */
#include "emulator/shell/CommandLine.h"

namespace velmox {

TVelmoxCommandLine ParseVelmoxCommandLine(const QStringList& args) {
  TVelmoxCommandLine c;
  QStringList names;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--headless") {
      c.Headless = true;
    } else if (a == "/?" || a == "-h" || a == "--help") {
      c.Help = true;
      // HelpBox stays set once any /? has appeared, whatever its order with -h.
      c.HelpBox = c.HelpBox || a == "/?";
    } else if (a == "--version") {
      c.Version = true;
    } else if (a == "--run" || a == "--symbols" || a == "--break") {
      if (i + 1 >= args.size()) {
        c.Error = QString("%1: a value is missing").arg(a);
        // A value-taking switch at the end is reported as an error, and there is nothing left to
        // parse.
        continue;
      }
      const QString& v = args[++i];
      if (a == "--run")
        c.Launch.Program = v;
      else if (a == "--symbols")
        c.Launch.Symbols = v;
      else
        c.Launch.Breaks << v;
    } else if (a.startsWith('-') && a.size() > 1) {
      // A lone "-" does not match this branch and is taken as a name.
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
  // A binary named alone is the program to run.
  if (c.Image.endsWith(".bin", Qt::CaseInsensitive) && c.RunName.isEmpty() && c.Error.isEmpty()) {
    if (!c.Launch.Program.isEmpty())
      c.Error = QString("two programs: %1 and --run %2").arg(c.Image, c.Launch.Program);
    c.Launch.Program = c.Image;
    c.Image.clear();
  }
  return c;
}

}  // namespace velmox
