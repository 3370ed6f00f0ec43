/*
 * Turns the launcher state into one command-line string and starts the emulator from it.
 * BuildCommandLine encodes each choice as a flag or argument. StartKestrel splits the string back
 * into arguments at blanks, finds the program in the working folder or on PATH, and starts it
 * detached. Blanks inside paths become '?', so each path stays one argument through the split.
 */
#include "launcher/KestrelCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace launcher {

namespace {
QString PathArg(const QString& path) {
  QString arg = path;
  // For example, "a b.rom" becomes "a?b.rom".
  return arg.replace(' ', '?');
}
}  // namespace

QString BuildCommandLine(const TLauncherState& state) {
  const TLauncherOptions& o = state.Options;
  const auto& s = state.Slots;
  QString line = kKestrelProgram + " -" + ModelNames().value(o.Ver, "MSX2+");
  for (int slot : {slotCartA, slotCartB})
    line += s[slot].IsEmpty() ? QString(" ?") : " " + PathArg(s[slot].Text);
  // Only the first character of the mapper name, its digit, is passed; "2 - Konami5 8k SCC" gives
  // "2". A Mapper outside the list falls back to the first type.
  line += " -rom " + MapperTypes().value(s[slotCartA].Mapper, MapperTypes()[0]).left(1);
  line += " -rom " + MapperTypes().value(s[slotCartB].Mapper, MapperTypes()[0]).left(1);
  if (!s[slotDiskA].IsEmpty()) line += " -diska " + PathArg(s[slotDiskA].Text);
  if (!s[slotDiskB].IsEmpty()) line += " -diskb " + PathArg(s[slotDiskB].Text);
  if (!s[slotTape].IsEmpty()) line += " -tape " + PathArg(s[slotTape].Text);
  if (o.Skip) line += " -uperiod 2 ";
  if (!o.SCC) line += " -noscc ";
  if (!o.FM) line += " -nofm ";
  // Only the entry starting with '1', "16BIT COLOR", adds -bpp16.
  if (ColourModes().value(o.Mode).startsWith('1')) line += " -bpp16 ";
  line += " -scan " + QString::number(ScanNumber(o.Scan));
  line += " -clk " + QString::number(ClockValue(o.Clk));
  // The button numbers are the list indexes, which equal the shown digits 0 to 7.
  if (o.Joystick) line += " -joy_btn " + QString::number(o.JoyA) + " " + QString::number(o.JoyB);
  if (o.WavRec) line += " -snd_write";
  if (o.Adjust) line += " -adjust0";
  return line;
}

QStringList SplitCommandLine(const QString& commandLine) {
  return commandLine.split(' ', Qt::SkipEmptyParts);
}

QString FindKestrel(const QString& workingFolder, const QString& program) {
  const QFileInfo local(QDir(workingFolder).filePath(program));
  if (local.isFile() && local.isExecutable()) return local.absoluteFilePath();
  return QStandardPaths::findExecutable(program);
}

QString StartKestrel(const QString& commandLine, const QString& workingFolder) {
  QStringList args = SplitCommandLine(commandLine);
  if (args.isEmpty()) return QStringLiteral("The command line is empty.");
  const QString name = args.takeFirst();
  const QString program = FindKestrel(workingFolder, name);
  if (program.isEmpty())
    return QStringLiteral("Cannot start %1: it is neither in the working folder\n%2\nnor on the PATH.")
        .arg(name, QDir::toNativeSeparators(workingFolder));
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  process.setWorkingDirectory(workingFolder);
  process.setStandardInputFile(QProcess::nullDevice());
  qint64 pid = 0;
  if (!process.startDetached(&pid))
    return QStringLiteral("Cannot start %1:\n%2")
        .arg(QDir::toNativeSeparators(program), process.errorString());
  return {};
}

}  // namespace launcher
