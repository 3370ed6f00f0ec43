#pragma once
// Base of every child window in the IDE's frame. Ctrl+Tab and Ctrl+Shift+Tab inside a
// child go to the frame's "Next window" and "Previous window" commands, so that the
// keys and the menu switch windows the same way.
#include <QWidget>

class QAction;
class QMenu;

namespace korvane {

class TKVNMDIForm : public QWidget {
  Q_OBJECT
 public:
  explicit TKVNMDIForm(QWidget* parent = nullptr);

  // The name the frame's tab strip and window switching use for this window; viewers
  // name their document here (see ChildTitleOf in ChildWindows.h).
  virtual QString ChildTitle() const { return windowTitle(); }
  // A menu of the window's own that the frame shows in its menu bar while the window is
  // the active child; none by default.
  virtual QMenu* MergedMenu() const { return nullptr; }
  // The window's own enabled command for a key (modifiers | key code), or nullptr: the
  // frame lets it go before a command of its own with the same key.
  QAction* KeyAction(int combinedKey) const;

 protected:
  // Hands the key to the frame's window-switch command; true when a frame took it.
  bool SwitchWindow(bool next);
};

}  // namespace korvane
