#pragma once
// The base services every part of the IDE uses for the whole run: where the program's data
// files live, the event log, the recent lists, the settings with their editor colours and
// the notification point the plug-ins listen to. One object holds them; the program entry
// owns it (inside the core object) and hands it down.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "ide/base/KVNSettings.h"

namespace korvane {

// Plug-in notification codes sent through the notification point.
enum TKVNNotification {
  kvnFileSaved = 1000,
  kvnProjectSaved = 1001,
  kvnFileAssembling = 1002,
  kvnFileAssembled = 1003,
  kvnBuildStarting = 1004,
  kvnBuildFinished = 1005,
  kvnEventLogLine = 1007,
};

// The notification point: the plug-in host (and tests) subscribe, the IDE's parts send.
class TKVNNotifier {
 public:
  using THandler = std::function<void(int code, const QVariantList& args)>;
  // Returns an id for RemoveNotifyHandler.
  int AddNotifyHandler(THandler handler);
  void RemoveNotifyHandler(int id);
  void Notify(int code, const QVariantList& args = {});

 private:
  std::vector<std::pair<int, THandler>> FHandlers;
  int FNextId = 1;
};

// The in-memory event log.
class TEventLog {
 public:
  explicit TEventLog(TKVNNotifier& notifier) : FNotifier(notifier) {}
  // Appends "[dd-mm-yyyy][hh:nn:ss] - " + message, writes the bare message to standard error
  // when echoing, and hands the stamped line to the notification point (1007).
  void WriteLog(const QString& message);
  const QStringList& Lines() const { return FLines; }
  void Clear() { FLines.clear(); }
  // Off by default: a run prints its log only when asked (korvane --verbose, or
  // KORVANE_VERBOSE set to anything but 0).
  void SetEcho(bool on) { FEcho = on; }
  bool Echo() const { return FEcho; }

 private:
  TKVNNotifier& FNotifier;
  QStringList FLines;
  bool FEcho = false;
};

struct TKVNServices {
  // Folder of the running program with a trailing '/'; tests point it elsewhere.
  QString ProgramFolder;
  TKVNNotifier Notifier;
  TEventLog EventLog{Notifier};
  QStringList RecentFiles;
  QStringList RecentProjects;
  TKVNSettings Settings;
  TEditorColors EditorColors = DefaultEditorColors();

  TKVNServices() = default;
  TKVNServices(const TKVNServices&) = delete;
  TKVNServices& operator=(const TKVNServices&) = delete;
};

// Moves path to the top of list (case-insensitive match), adding it when absent.
void NoteRecent(QStringList& list, const QString& path);

// The folder the IDE runs from, with a trailing '/': the program's own folder, or the
// folder named by KORVANE_PROGRAM_FOLDER (tests and portable set-ups use it).
QString DetermineProgramFolder();

// The recent lists' files, beside the program or in the user's folder for lists (see
// KVNFolders.h). A list whose file cannot be read starts
// empty; a failed save is ignored and the other list is still written.
void LoadRecentLists(TKVNServices& services);
void SaveRecentLists(const TKVNServices& services);

}  // namespace korvane
