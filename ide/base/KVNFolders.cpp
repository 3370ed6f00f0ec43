/*
 * Decides where the IDE writes its files and finds files whose names are written in another case.
 * FolderWritable is the only writability test; StateFolder and DefaultProjectFolder leave the
 * program folder only when that test fails. MacroLibraryFolder and IncludeFolders append to
 * programFolder directly, so it must end in '/'.
 */
#include "ide/base/KVNFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace korvane {

bool FolderWritable(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return false;
  // Qt replaces XXXXXX with a unique suffix, and the probe file is deleted when probe goes out of
  // scope, so a passing test leaves nothing behind.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".korvane-write-XXXXXX")));
  return probe.open();
}

QString StateFolder(const QString& programFolder, TStateKind kind) {
  if (FolderWritable(programFolder))
    return programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
  QStandardPaths::StandardLocation location = QStandardPaths::GenericConfigLocation;
  // Lists keeps the config location; each kind gets its own korvane subfolder of the matching XDG
  // location.
  if (kind == TStateKind::Scratch) location = QStandardPaths::GenericCacheLocation;
  if (kind == TStateKind::Index) location = QStandardPaths::GenericDataLocation;
  const QString folder = QStandardPaths::writableLocation(location) + QStringLiteral("/korvane/");
  QDir().mkpath(folder);
  return folder;
}

QString DefaultProjectFolder(const QString& programFolder) {
  if (FolderWritable(programFolder)) {
    QString folder = programFolder;
    // Strips one trailing '/' but keeps the root: "/opt/kvn/" gives "/opt/kvn", and "/" stays "/".
    if (folder.endsWith(u'/') && folder.size() > 1) folder.chop(1);
    return folder;
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && FolderWritable(documents) ? documents : QDir::homePath();
}

QString MacroLibraryFolder(const QString& programFolder) {
  return programFolder + QStringLiteral("Projects/");
}

QStringList IncludeFolders(const QString& defaultLocation, const QString& programFolder) {
  QStringList folders;
  if (!defaultLocation.isEmpty()) folders << defaultLocation;
  QString library = MacroLibraryFolder(programFolder);
  library.chop(1);
  // cleanPath normalises both sides, so "/p/Projects" and "/p/./Projects/" count as the same
  // folder and it is listed only once.
  if (QDir::cleanPath(library) != QDir::cleanPath(defaultLocation)) folders << library;
  return folders;
}

QString FindFileAnyCase(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo exact(path);
  if (exact.isFile()) return path;
  const QDir dir = exact.dir();
  const QString want = exact.fileName();
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name.compare(want, Qt::CaseInsensitive) == 0) {
      // Keeps the caller's directory text and swaps in the entry's name: "src/MACRO'S.ASM" with
      // the entry "Macro's.asm" gives "src/Macro's.asm". The first matching entry that is a file
      // wins.
      const QString found = path.left(path.size() - want.size()) + name;
      if (QFileInfo(found).isFile()) return found;
    }
  return {};
}

}  // namespace korvane
