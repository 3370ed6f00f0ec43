/*
 * Implements the notification point, the event log, the recent-list bookkeeping and the lookup of
 * the program folder. Handlers are kept with increasing ids and called in the order they were
 * added. WriteLog stamps each message, keeps it and forwards the stamped line through the
 * notifier. The recent lists are read from and written to two files in the lists state folder, one
 * path per line.
 */
#include "ide/base/KVNServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <cstdio>

#include "ide/base/KVNFolders.h"
#include "ide/base/KVNTextFile.h"

namespace korvane {

// Ids start at 1 and only grow, so an id once removed is never handed out again.
int TKVNNotifier::AddNotifyHandler(THandler handler) {
  FHandlers.emplace_back(FNextId, std::move(handler));
  return FNextId++;
}

void TKVNNotifier::RemoveNotifyHandler(int id) {
  // An unknown or already removed id removes nothing.
  std::erase_if(FHandlers, [id](const auto& h) { return h.first == id; });
}

void TKVNNotifier::Notify(int code, const QVariantList& args) {
  // A handler may remove itself while being called: walk a copy.
  auto handlers = FHandlers;
  // Because the copy is taken first, a handler added during this walk is first called by the next
  // Notify, and one removed during it still gets this call.
  for (auto& h : handlers) h.second(code, args);
}

void TEventLog::WriteLog(const QString& message) {
  if (FEcho) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  QString line = QDateTime::currentDateTime().toString("[dd-MM-yyyy][HH:mm:ss] - ") + message;
  FLines.append(line);
  FNotifier.Notify(kvnEventLogLine, {line});
}

// Only the first match is removed and the list is never cut to a length here; the new spelling
// replaces the old, so {"a.asm","B.asm"} with "b.asm" becomes {"b.asm","a.asm"}.
void NoteRecent(QStringList& list, const QString& path) {
  for (int i = 0; i < list.size(); ++i) {
    if (list[i].compare(path, Qt::CaseInsensitive) == 0) {
      list.removeAt(i);
      break;
    }
  }
  list.insert(0, path);
}

QString DetermineProgramFolder() {
  QString folder = qEnvironmentVariable("KORVANE_PROGRAM_FOLDER");
  // applicationDirPath needs an application object, so without one the current folder is the
  // fallback.
  if (folder.isEmpty() && QCoreApplication::instance()) folder = QCoreApplication::applicationDirPath();
  if (folder.isEmpty()) folder = QDir::currentPath();
  // A relative value from the environment is resolved against the current folder.
  folder = QDir(folder).absolutePath();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

namespace {

QString LastFilesPath(const QString& programFolder) {
  return StateFolder(programFolder, TStateKind::Lists) + QStringLiteral("LastFiles.dat");
}
QString LastProjectsPath(const QString& programFolder) {
  return StateFolder(programFolder, TStateKind::Lists) + QStringLiteral("LastProjects.dat");
}

void LoadRecentList(const QString& path, QStringList& list) {
  QStringList lines;
  // Cleared first, so a failed read leaves the list empty rather than stale.
  list.clear();
  if (!ReadTextFileLines(path, lines)) return;
  // Blank lines are no paths; the reopen menus would show them as empty entries.
  for (const QString& l : lines)
    if (!l.trimmed().isEmpty()) list.append(l);
}

}  // namespace

void LoadRecentLists(TKVNServices& services) {
  LoadRecentList(LastFilesPath(services.ProgramFolder), services.RecentFiles);
  LoadRecentList(LastProjectsPath(services.ProgramFolder), services.RecentProjects);
}

void SaveRecentLists(const TKVNServices& services) {
  WriteTextFileLines(LastFilesPath(services.ProgramFolder), services.RecentFiles);
  WriteTextFileLines(LastProjectsPath(services.ProgramFolder), services.RecentProjects);
}

}  // namespace korvane
