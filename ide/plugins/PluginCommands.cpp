/*
 * Connects the plug-in manager to the main window. RegisterPluginCommands wires the information
 * command. TPluginMenu::Load scans a folder, has the manager load each library, and keeps one
 * submenu for each accepted plug-in. While a library loads, the manager's OnNewCommand hook adds
 * its commands to a submenu made beforehand. The submenus collect in FEntries and are attached to
 * the menu only after the scan.
 */
#include "ide/plugins/PluginCommands.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QRandomGenerator>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNServices.h"
#include "ide/plugins/FormPluginInfo.h"
#include "ide/plugins/PluginManager.h"

namespace korvane {

namespace {

// "mntmCPS" followed by the tick count and a random number below 65535.
QString UniqueEntryName() {
  return QStringLiteral("mntmCPS") + QString::number(QDateTime::currentMSecsSinceEpoch()) +
         QString::number(QRandomGenerator::global()->bounded(65535));
}

}  // namespace

QString PluginMenuCaption(const QString& pluginName) {
  static const QString prefix = QStringLiteral("KVN.");
  if (!pluginName.startsWith(prefix)) return {};
  // The caption takes at most 20 characters after the prefix: "KVN.Disassembler" gives
  // "Disassembler", while the name "KVN." alone gives an empty caption and therefore no entry.
  return pluginName.mid(prefix.size(), 20);
}

void RegisterPluginCommands(TMainActions& actions, const TPluginContext& context) {
  actions.OnTrigger("mntmPluginInformation", [context] {
    TfrmPluginInfo info(context.Manager, context.Owner);
    info.exec();
  });
  // The rule captures actions by reference, so the action table must outlive it.
  actions.AddUpdateRule([&actions] { actions.Enable("mntmPluginInformation", true); });
}

void TPluginMenu::Load(TPluginManager& manager, QMenu* menu, const QString& folder, TEventLog& log) {
  Clear();
  const QDir dir(folder);
  const QStringList names =
      dir.entryList({QStringLiteral("*.") + TPluginManager::Extension()}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    const QString path = dir.absoluteFilePath(name);
    auto* entry = new QMenu(QStringLiteral("[TEMP]"), menu);
    entry->setObjectName(UniqueEntryName());
    entry->menuAction()->setObjectName(entry->objectName());
    // The hook is set before LoadPlugin so the new plug-in's commands land in this entry; each
    // action is parented to the entry and goes away with it.
    manager.OnNewCommand = [entry](const TPluginCommand& command) {
      QAction* a = entry->addAction(command.Caption);
      a->setObjectName(UniqueEntryName());
      a->setStatusTip(command.Hint);
      QObject::connect(a, &QAction::triggered, a, command.Execute);
    };
    bool added = false;
    try {
      added = manager.LoadPlugin(path);
    } catch (const EPluginLoadError& e) {
      log.WriteLog(QStringLiteral("Plug-in skipped: ") + e.Message());
    }
    // The hook is cleared, even after a caught load error, so a later load never adds actions to
    // an entry that is deleted below.
    manager.OnNewCommand = nullptr;
    // Only a plug-in this library added names the entry: a library that registered nothing
    // or repeated a loaded name gets none.
    QString caption;
    if (added) {
      // LoadPlugin appends the new plug-in, so the last one in the manager is the one this library
      // added.
      const QString pluginName = manager.Plugin(manager.Count() - 1).Name();
      log.WriteLog(QStringLiteral("Plug-in '") + pluginName + QStringLiteral("' loaded from ") + name +
                   QStringLiteral("..."));
      caption = PluginMenuCaption(pluginName);
    }
    if (caption.isEmpty()) {
      delete entry;
      continue;
    }
    entry->setTitle(LiteralCaption(caption));
    FEntries << entry;
  }
  for (QMenu* entry : FEntries) menu->addMenu(entry);
}

void TPluginMenu::Clear() {
  qDeleteAll(FEntries);
  FEntries.clear();
}

}  // namespace korvane
