#pragma once
// The plug-ins' share of the main window: loading the libraries of the plug-ins folder into
// the "&Plug-Ins" menu (one entry a plug-in, its commands below it) and "Information", which
// opens the plug-in information window.
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace korvane {

class TEventLog;
class TMainActions;
class TPluginManager;

struct TPluginContext {
  TPluginManager& Manager;
  QWidget* Owner;  // of the information window
};

void RegisterPluginCommands(TMainActions& actions, const TPluginContext& context);

// The entries the start-up scan put into a menu.
class TPluginMenu {
 public:
  // Removes the entries made before, loads every "*.so" of folder (by name) and adds one entry
  // for each plug-in whose name begins with "KVN.": the 20 characters after the prefix, its
  // commands below it. A library that is not taken is logged and gets no entry.
  void Load(TPluginManager& manager, QMenu* menu, const QString& folder, TEventLog& log);
  // Removes the entries from the menu and frees them.
  void Clear();
  const QList<QMenu*>& Entries() const { return FEntries; }

 private:
  QList<QMenu*> FEntries;
};

// The caption of a plug-in's entry; empty for a name without the "KVN." prefix.
QString PluginMenuCaption(const QString& pluginName);

}  // namespace korvane
