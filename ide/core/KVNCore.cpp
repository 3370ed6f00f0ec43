#include "ide/core/KVNCore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <exception>

#include "ide/core/KVNTextFile.h"

// The subsystems whose objects the core owns take part in start-up and shut-down as soon
// as they are part of the program.
#if __has_include("ide/projects/Project.h")
#define KVN_HAS_PROJECT 1
#endif
#if __has_include("ide/editor/Templates.h")
#define KVN_HAS_TEMPLATES 1
#endif
#if __has_include("ide/editor/CodeTips.h")
#define KVN_HAS_CODETIPS 1
#endif

TKVNCore& TKVNCore::Instance() {
  static TKVNCore core;
  return core;
}

TKVNCore::TKVNCore() : EditorColors(DefaultEditorColors()) {
  if (QCoreApplication::instance()) ProgramFolder = DetermineProgramFolder();
}

int TKVNCore::AddNotifyHandler(TNotifyHandler handler) {
  FNotifyHandlers.emplace_back(FNextHandlerId, std::move(handler));
  return FNextHandlerId++;
}

void TKVNCore::RemoveNotifyHandler(int id) {
  std::erase_if(FNotifyHandlers, [id](const auto& h) { return h.first == id; });
}

void TKVNCore::Notify(int code, const QVariantList& args) {
  // A handler may remove itself while being called: walk a copy.
  auto handlers = FNotifyHandlers;
  for (auto& h : handlers) h.second(code, args);
}

void WriteLog(const QString& message) {
  qDebug().noquote() << message;
  QString line = QDateTime::currentDateTime().toString("[dd-MM-yyyy][HH:mm:ss] - ") + message;
  KVNCore().EventLog.append(line);
  KVNCore().Notify(kvnEventLogLine, {line});
}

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
  if (folder.isEmpty() && QCoreApplication::instance()) folder = QCoreApplication::applicationDirPath();
  if (folder.isEmpty()) folder = QDir::currentPath();
  folder = QDir(folder).absolutePath();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

namespace {

QString LastFilesPath() {
  return ProgramFolder() + QStringLiteral("LastFiles.dat");
}
QString LastProjectsPath() {
  return ProgramFolder() + QStringLiteral("LastProjects.dat");
}

void LoadRecentList(const QString& path, QStringList& list) {
  QStringList lines;
  list.clear();
  if (!ReadTextFileLines(path, lines)) return;
  // Blank lines are no paths; the reopen menus would show them as empty entries.
  for (const QString& l : lines)
    if (!l.trimmed().isEmpty()) list.append(l);
}

int CoreUseCount = 0;

}  // namespace

void LoadRecentLists() {
  LoadRecentList(LastFilesPath(), KVNCore().RecentFiles);
  LoadRecentList(LastProjectsPath(), KVNCore().RecentProjects);
}

void SaveRecentLists() {
  WriteTextFileLines(LastFilesPath(), KVNCore().RecentFiles);
  WriteTextFileLines(LastProjectsPath(), KVNCore().RecentProjects);
}

void CoreStartup() {
  if (CoreUseCount++ > 0) return;
  TKVNCore& core = KVNCore();
  // 1. Where the data files live.
  core.ProgramFolder = DetermineProgramFolder();
  // 2. The event log.
  core.EventLog.clear();
  WriteLog(QStringLiteral("Korvane - v1.5 firing up!"));
  // 3. The current project starts as never saved.
#ifdef KVN_HAS_PROJECT
  core.Project.NeverSaved = true;
#endif
  // 4. Recent lists.
  LoadRecentLists();
  // 5. Code templates; a file that cannot be read leaves the list empty.
#ifdef KVN_HAS_TEMPLATES
  try {
    core.Templates.LoadTemplates();
  } catch (const std::exception&) {
    core.Templates.Clear();
  }
#endif
  // 6. The media player's playlist state, mixer and tag reader are created here.
  // 7. Settings.
  core.Settings = TKVNSettings();
  core.EditorColors = DefaultEditorColors();
  LoadSettings(core.Settings, core.EditorColors);
  // 8. The code tooltip table (empty when its file cannot be read).
#ifdef KVN_HAS_CODETIPS
  core.CodeTips.LoadCodeTips();
#endif
  // 9.
  WriteLog(QStringLiteral("Initialization done..."));
}

void CoreShutdown() {
  if (CoreUseCount == 0 || --CoreUseCount > 0) return;
  TKVNCore& core = KVNCore();
  WriteLog(QStringLiteral("Going down..."));
#ifdef KVN_HAS_CODETIPS
  core.CodeTips.Lines.clear();
#endif
  SaveRecentLists();
  core.RecentFiles.clear();
  core.RecentProjects.clear();
  // The media player's fade and stop events are detached and its mixer and tag reader
  // freed here.
  core.Settings = TKVNSettings();
  WriteLog(QStringLiteral("Finalization done... Process terminating..."));
}
