#pragma once
// Base of every child window in the IDE's frame. Ctrl+Tab and Ctrl+Shift+Tab inside a
// child go to the frame's "Next window" and "Previous window" commands, so that the
// keys and the menu switch windows the same way.
#include <QWidget>

class TKVNMDIForm : public QWidget {
  Q_OBJECT
 public:
  explicit TKVNMDIForm(QWidget* parent = nullptr);

 protected:
  // Hands the key to the frame's window-switch command; true when a frame took it.
  bool SwitchWindow(bool next);
};
