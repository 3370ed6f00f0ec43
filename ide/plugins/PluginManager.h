#pragma once
// The plug-in manager: loads plug-in libraries (see korvane_plugin.h), keeps the loaded
// plug-ins in load order, forwards the IDE's notifications to them and answers their
// queries through the host. No widgets: the menu and the information window sit on top.
#include <QLibrary>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ide/base/KVNException.h"
#include "ide/plugins/korvane_plugin.h"

namespace korvane {

struct TKVNServices;

// Why a library was not taken (the message names the library's path).
class EPluginLoadError : public EKVNException {
 public:
  using EKVNException::EKVNException;
};

// What plug-ins may ask of the IDE beyond the services (the main window implements it).
class IPluginHost {
 public:
  virtual ~IPluginHost() = default;
  virtual qint64 MillisecondsSinceStart() const = 0;
  virtual QString ActiveFileName() const = 0;
  virtual QString ProjectFileName() const = 0;
  // True when an editor window took the text.
  virtual bool InsertTextInActiveEditor(const QString& text) = 0;
  virtual void ShowPluginMessage(const QString& caption, const QString& text) = 0;
};

struct TPluginCommand {
  QString Caption;
  QString Hint;
  std::function<void()> Execute;
};

// One loaded plug-in and its library.
class TPlugin {
 public:
  TPlugin(std::unique_ptr<QLibrary> library, const KvnPlugin& abi, QString path);
  ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  const QString& Name() const { return FName; }
  const QString& Author() const { return FAuthor; }
  const QString& Copyright() const { return FCopyright; }
  const QString& Description() const { return FDescription; }
  // The library's file name without folder, and its full path.
  const QString& FileName() const { return FFileName; }
  const QString& Path() const { return FPath; }
  const std::vector<TPluginCommand>& Commands() const { return FCommands; }

  // The plug-in's own operations; an exception thrown by the plug-in counts as failure.
  bool Initialize(const KvnHostApi* host);
  void Configure();
  bool CanConfigure() const { return FAbi.Configure != nullptr; }
  void Notify(int code, const QString& text);
  // Tells the plug-in it is about to go and unloads its library.
  void Unload();

 private:
  std::unique_ptr<QLibrary> FLibrary;
  KvnPlugin FAbi;
  QString FName, FAuthor, FCopyright, FDescription, FFileName, FPath;
  std::vector<TPluginCommand> FCommands;
  bool FFinalized = false;
};

class TPluginManager {
 public:
  // services: the notification point the plug-ins listen to, the event log and the program
  // folder they may ask for.
  explicit TPluginManager(TKVNServices& services);
  ~TPluginManager();
  TPluginManager(const TPluginManager&) = delete;
  TPluginManager& operator=(const TPluginManager&) = delete;

  // The answerer of the plug-ins' queries (none: they get empty answers).
  void SetHost(IPluginHost* host) { FHost = host; }
  // The table of queries every plug-in is handed.
  const KvnHostApi& HostApi() const { return FApi; }

  // The library extension the start-up scan looks for.
  static QString Extension() { return QStringLiteral("so"); }
  // A program that loads a library in a process of its own and calls its registration
  // (korvane-plugin-check). Set, a library that crashes, hangs or throws there is refused
  // before it is loaded into the IDE.
  QString CheckProgram;

  // Loads one library by its path. Raises EPluginLoadError when the library cannot be
  // loaded, has no RegisterPlugin, does not pass the check, speaks another version of the
  // contract or fails its initialization. A library that registers nothing or a name that
  // is loaded already is unloaded again without an error. True when a plug-in was added.
  bool LoadPlugin(const QString& path);
  // Each command of a plug-in being added, reported before LoadPlugin returns.
  std::function<void(const TPluginCommand& command)> OnNewCommand;

  int Count() const { return int(FPlugins.size()); }
  TPlugin& Plugin(int index) const { return *FPlugins[size_t(index)]; }

  // Calls every plug-in's initialization once more (after all are loaded).
  void InitializeAll();
  // Unloads every plug-in, the last loaded first.
  void UnloadAll();

 private:
  void CheckInOwnProcess(const QString& path) const;
  void Forward(int code, const QString& text);

  TKVNServices& FServices;
  IPluginHost* FHost = nullptr;
  KvnHostApi FApi{};
  std::vector<std::unique_ptr<TPlugin>> FPlugins;
  int FNotifyId = 0;
  bool FForwarding = false;
};

}  // namespace korvane
