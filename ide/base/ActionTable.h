#pragma once
// The main window's commands as one table of actions: each command has a caption, hint,
// shortcut, a handler and an enable rule that is evaluated whenever the application is
// idle. The main window creates the table; every folder of the IDE registers the handlers
// and rules of its own commands into it (see Register...Commands in each folder).
#include <QHash>
#include <QKeySequence>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace korvane {

// One command of the main window: its object name, caption, shortcut and hint. The hint's
// text before "|" is the tooltip, the text after it goes to the status bar (a hint without
// "|" serves both).
struct TActionDef {
  const char* Name;
  const char* Caption;
  QKeySequence Shortcut;
  const char* Hint;
};

struct TSplitHint {
  QString Short;
  QString Long;
};
TSplitHint SplitHint(const QString& hint);

// The hint of a command whose window is not built yet.
QString NotAvailableHint(const QString& caption);

// A caption built from a path, a window caption or editor text: a "&" in it is a character,
// not the mark of the next letter as a menu's access key.
QString LiteralCaption(QString text);
// The text such a caption was built from.
QString FromLiteralCaption(QString text);

class TMainActions {
 public:
  // Creates one action per definition, in table order, owned by window and added to it so
  // that the keys work while menus and toolbars are hidden.
  TMainActions(QWidget* window, const std::vector<TActionDef>& table);

  QAction* Action(const QString& name) const { return FActions.value(name); }
  // Adds an action made elsewhere (a hidden menu entry sharing a key) under its object name.
  void Add(QAction* action);

  // The command's handler, run when it is triggered.
  void OnTrigger(const QString& name, std::function<void()> handler);
  // For a command whose handler is connected elsewhere (a toolbar's own toggle).
  void MarkHandled(const QString& name) { FHandled.insert(name); }
  // A command nobody handles yet belongs to a window that is not built: every update pass
  // keeps it disabled, with a hint that says so, whatever its enable rule says.
  bool Available(const QString& name) const { return FHandled.contains(name); }
  // A rule of the update pass: it sets the enable state, check and caption of its commands.
  void AddUpdateRule(std::function<void()> rule);
  // Run after every update pass (the main window's status bar).
  std::function<void()> OnUpdated;
  // One update pass now; or once the current event is handled (several requests, one pass).
  void Update();
  void ScheduleUpdate();

  // Changes only what differs, so an idle pass costs no repaints.
  void Enable(const QString& name, bool on);
  void Check(const QString& name, bool on);
  void SetCaption(const QString& name, const QString& caption);
  void SetHint(const QString& name, const QString& hint);

  // The commands whose keys work in the whole window, by their key (modifiers | key code);
  // built once every command has its final shortcut context.
  void IndexWindowKeys();
  QAction* WindowKeyAction(int combinedKey) const { return FKeyActions.value(combinedKey); }

 private:
  QWidget* FWindow;
  QHash<QString, QAction*> FActions;
  QHash<int, QAction*> FKeyActions;
  QSet<QString> FHandled;
  std::vector<std::function<void()>> FRules;
  bool FUpdateScheduled = false;
};

}  // namespace korvane
