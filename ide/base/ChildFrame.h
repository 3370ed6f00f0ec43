#pragma once
// What a window kind needs from the frame that holds the child windows: adding a window,
// bringing one to the front, and the ones that are open. The main window implements it.
#include <QList>

class QWidget;

namespace korvane {

class IChildFrame {
 public:
  virtual ~IChildFrame() = default;
  // Adds a window as a child of the frame (freed when closed), shows and activates it.
  virtual void AddChildWindow(QWidget* child) = 0;
  // Brings a child to the front: restored when minimised, activated and focused.
  virtual void ShowChildWindow(QWidget* child) = 0;
  // The child windows, in the order they were opened.
  virtual QList<QWidget*> ChildWidgets() const = 0;
};

}  // namespace korvane
