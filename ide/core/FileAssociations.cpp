/*
 * Builds the shared-mime-info package and the desktop entry as text, and RegisterFileAssociations
 * writes them, plus the program's icon, into the user's data folder before running the two cache
 * tools. The text builders depend on nothing but their input. Registering stops at the first file
 * that cannot be written; the icon and the tools run only after both files are in place, and
 * neither of them can make it fail.
 */
#include "ide/core/FileAssociations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "ide/base/KVNServices.h"
#include "ide/base/KVNTextFile.h"

namespace korvane {

namespace {
bool WriteText(const QString& path, const QString& text, QString* error) {
  // The folders under the data folder need not exist yet, so the parent folder is created first.
  // error may be null.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    if (error) *error = QStringLiteral("Cannot create the folder of ") + path;
    return false;
  }
  QString reason;
  if (SaveFileBytes(path, text.toUtf8(), &reason)) return true;
  if (error) *error = QStringLiteral("Cannot write ") + reason;
  return false;
}

// Runs a cache tool when it is installed; a missing or failing tool only costs the cache.
void RunTool(const QString& tool, const QString& folder, TEventLog* log) {
  // findExecutable searches PATH; an empty result means the tool is not installed and nothing is
  // run.
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return;
  QProcess process;
  // Both output channels are merged so that readAll below captures the tool's error text for the
  // log.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, {folder});
  // After 30 seconds the tool is killed and given up to one more second to end before the QProcess
  // object goes out of scope.
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(1000);
    if (log) log->WriteLog(tool + QStringLiteral(" did not finish..."));
  } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (log)
      log->WriteLog(tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed());
  }
}

QString XmlEscaped(const QString& text) {
  return text.toHtmlEscaped();
}
}  // namespace

QString MimePackageText() {
  // Each type is declared a subclass of text/plain with a single glob; its name, comment and glob
  // are escaped for XML.
  auto type = [](const char* name, const char* comment, const char* glob) {
    return QStringLiteral(
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2</comment>\n"
               "    <sub-class-of type=\"text/plain\"/>\n"
               "    <generic-icon name=\"text-x-generic\"/>\n"
               "    <glob pattern=\"%3\"/>\n"
               "  </mime-type>\n")
        .arg(XmlEscaped(QLatin1String(name)), XmlEscaped(QLatin1String(comment)),
             XmlEscaped(QLatin1String(glob)));
  };
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n") +
         type(kAsmMimeType, "Assembler source file", "*.asm") +
         type(kProjectMimeType, "Korvane Project", "*.cap") + QStringLiteral("</mime-info>\n");
}

QString DesktopExecArgument(const QString& argument) {
  // Inside double quotes the characters " ` $ \ are escaped with a backslash; a literal
  // percent sign is doubled. The value itself then escapes each backslash once more.
  QString quoted;
  // Example: the argument a\b first becomes a\\b, then "a\\b" in quotes, and the final replace
  // doubles every backslash, giving "a\\\\b"; x%y becomes "x%%y".
  for (const QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    if (c == u'%') quoted += u'%';
    quoted += c;
  }
  quoted = u'"' + quoted + u'"';
  quoted.replace(u'\\', QStringLiteral("\\\\"));
  return quoted;
}

QString DesktopEntryText(const QString& executable) {
  // A relative path is made absolute against the current folder; line breaks are removed because
  // each key of the entry must stay on a single line.
  QString name = QFileInfo(executable).absoluteFilePath();
  name.remove(u'\n').remove(u'\r');
  // %f lets the desktop pass one file's path to the program.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Korvane\n"
             "GenericName=Z80 assembler IDE\n"
             "Comment=Open with Korvane\n"
             "Exec=%1 %f\n"
             "Icon=korvane\n"
             "Terminal=false\n"
             "NoDisplay=false\n"
             "Categories=Development;IDE;\n"
             "MimeType=%2;%3;\n")
      .arg(DesktopExecArgument(name), QLatin1String(kAsmMimeType), QLatin1String(kProjectMimeType));
}

bool RegisterFileAssociations(TEventLog* log, const QString& executable, QString* error) {
  const QString program = executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) {
    if (error) *error = QStringLiteral("No data folder for this user");
    return false;
  }
  const QString mime = data + QStringLiteral("/mime");
  const QString applications = data + QStringLiteral("/applications");
  // Short-circuit: the desktop entry is written only when the package was; error then holds the
  // reason of the first failure.
  if (!WriteText(mime + QStringLiteral("/packages/korvane.xml"), MimePackageText(), error) ||
      !WriteText(applications + QStringLiteral("/korvane.desktop"), DesktopEntryText(program), error)) {
    if (log) log->WriteLog(QStringLiteral("File types not registered..."));
    return false;
  }
  // The entry's icon; a program built without it keeps the desktop's generic one.
  QFile icon(KorvaneIconResource());
  // Passing nullptr as error ignores the icon's write result, so a failed icon still returns true.
  if (icon.open(QIODevice::ReadOnly))
    WriteText(data + QStringLiteral("/icons/hicolor/scalable/apps/korvane.svg"),
              QString::fromUtf8(icon.readAll()), nullptr);
  // The tools run only after both files exist; their failures are logged, not returned.
  RunTool(QStringLiteral("update-mime-database"), mime, log);
  RunTool(QStringLiteral("update-desktop-database"), applications, log);
  if (log) log->WriteLog(QStringLiteral("File types registered..."));
  return true;
}

}  // namespace korvane
