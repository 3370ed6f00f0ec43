#pragma once
// The IDE's core: the one object that owns everything that lives for the whole run
// (settings, event log, recent lists, and the objects each subsystem adds below).
// Reach it through KVNCore(); the free functions are the short forms the code uses.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <vector>

#include "ide/build/CompilerOutput.h"
#include "ide/core/KVNSettings.h"
#include "ide/editor/CodeTips.h"
#include "ide/editor/SourceScanner.h"
#include "ide/editor/Templates.h"
#include "ide/projects/Project.h"

// Plug-in notification codes sent through the core's notification point.
enum TKVNNotification {
  kvnFileSaved = 1000,
  kvnProjectSaved = 1001,
  kvnFileAssembling = 1002,
  kvnFileAssembled = 1003,
  kvnBuildStarting = 1004,
  kvnBuildFinished = 1005,
  kvnEventLogLine = 1007,
};

class TKVNCore {
 public:
  using TNotifyHandler = std::function<void(int code, const QVariantList& args)>;

  static TKVNCore& Instance();

  // Folder of the running program with a trailing '/'; tests point it elsewhere.
  QString ProgramFolder;
  QStringList EventLog;
  QStringList RecentFiles;
  QStringList RecentProjects;
  TKVNSettings Settings;
  TEditorColors EditorColors;

  // The main window while it exists: settings take its bounds from it, and child
  // windows find their frame through it.
  QPointer<QWidget> MainWindow;

  // --- objects owned for the whole run by the other subsystems are added here ---
  TEditInfoTable EditInfos;  // file information of included sources
  TCodeTips CodeTips;
  TTemplates Templates;
  TProject Project;                // the current project
  TCompilerOutput CompilerOutput;  // results of the last compile or build

  // The notification point: the plug-in host (and tests) subscribe; the core and the
  // subsystems send. Returns an id for RemoveNotifyHandler.
  int AddNotifyHandler(TNotifyHandler handler);
  void RemoveNotifyHandler(int id);
  void Notify(int code, const QVariantList& args = {});

 private:
  TKVNCore();
  std::vector<std::pair<int, TNotifyHandler>> FNotifyHandlers;
  int FNextHandlerId = 1;
};

inline TKVNCore& KVNCore() {
  return TKVNCore::Instance();
}
inline const QString& ProgramFolder() {
  return KVNCore().ProgramFolder;
}
inline TKVNSettings& KVNSettings() {
  return KVNCore().Settings;
}

// Appends "[dd-mm-yyyy][hh:nn:ss] - " + message to the event log, writes the bare message
// to the debug output, and hands the stamped line to the notification point (1007).
void WriteLog(const QString& message);
// Moves path to the top of list (case-insensitive match), adding it when absent.
void NoteRecent(QStringList& list, const QString& path);

// The folder the IDE runs from, with a trailing '/': the program's own folder, or the
// folder named by KORVANE_PROGRAM_FOLDER (tests and portable set-ups use it).
QString DetermineProgramFolder();

// The recent lists' files beside the program. A list whose file cannot be read starts
// empty; a failed save is ignored and the other list is still written.
void LoadRecentLists();
void SaveRecentLists();

// Bring the core up before any window and take it down after the last one. Both run
// their steps once: nested calls only count.
void CoreStartup();
void CoreShutdown();
