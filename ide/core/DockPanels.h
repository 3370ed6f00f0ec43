#pragma once
// The frame's three dock panels and their splitters. Only the project manager may dock:
// any window flagged with FlagAsProjectManager is accepted, every other window is refused
// with a message in the status bar. The panels also carry the frame's layout: dock row
// (left panel, MDI client area, right panel), the bottom area for the tab strip, and the
// bottom panel above the status bar.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QRubberBand;
class QVBoxLayout;

namespace korvane {

// Marks a window as the project manager, the one window the frame lets dock.
void FlagAsProjectManager(QWidget* window, bool flag = true);
bool IsProjectManager(const QWidget* window);
// The size the window takes in a dock panel: its width for the left and right panels,
// its height for the bottom panel. Set while it is dragged over a panel.
int DockedSize(const QWidget* window);
void SetDockedSize(QWidget* window, int size);

// A splitter that resizes one dock panel: dragging it changes the panel's width (left,
// right) or height (bottom).
class TDockSplitter : public QWidget {
  Q_OBJECT
 public:
  enum TSide { Left, Right, Under };
  TDockSplitter(TSide side, QWidget* panel, QWidget* parent);
  static constexpr int kThickness = 4;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TSide FSide;
  QWidget* FPanel;
  QPoint FStart;
  int FStartSize = -1;
};

class TDockPanels : public QObject {
  Q_OBJECT
 public:
  // Takes the frame's central MDI area into its own layout.
  TDockPanels(QMainWindow* frame, QMdiArea* mdiArea);

  QWidget* Client = nullptr;  // the frame's central widget
  QWidget* pnlDockLeft = nullptr;
  QWidget* pnlDockRight = nullptr;
  QWidget* pnlDockUnder = nullptr;
  TDockSplitter* splDockLeft = nullptr;
  TDockSplitter* splDockRight = nullptr;
  TDockSplitter* splDockUnder = nullptr;
  // Above the bottom splitter; the tab strip lives here.
  QVBoxLayout* BottomLayout = nullptr;

  // Where docking messages go: the status bar's last panel. Without a sink they are shown
  // as the status bar's message.
  std::function<void(const QString&)> StatusText;

  // Width of the left/right panel, height of the bottom panel.
  int PanelSize(const QWidget* panel) const;
  void SetPanelSize(QWidget* panel, int size);
  TDockSplitter* SplitterOf(const QWidget* panel) const;
  // The dock panel under a screen position; a closed panel answers in a narrow strip
  // along its edge of the client area. nullptr over no panel.
  QWidget* PanelAt(const QPoint& globalPos) const;
  // The band of toolbars between the menu and the client area, in screen coordinates.
  QRect ControlBarRect() const;

  // A window dragged to globalPos: true when it may dock there (then the dock rectangle
  // is previewed). Shows the docking messages.
  bool DragOver(QWidget* window, const QPoint& globalPos);
  // The drag ended at globalPos: docks the window when DragOver accepts; true if docked.
  bool DragDrop(QWidget* window, const QPoint& globalPos);
  void DragCancel();
  // The preview of the last accepted DragOver (empty when none shows).
  QRect PreviewRect() const;

  // Docks the window into a panel at its docked size (a project file restores the
  // manager this way). Refuses any window that is not the project manager.
  bool Dock(QWidget* window, QWidget* panel);
  // Floats a docked window again at its undocked size, its top-left at globalPos (or where
  // it was before docking when globalPos is null). Closes the panel it left.
  void Undock(QWidget* window, const QPoint& globalPos = QPoint());
  // The panel holding the window, or nullptr while it floats.
  QWidget* HostPanel(const QWidget* window) const;
  // "pnlDockLeft", "pnlDockRight", "pnlDockUnder", or "nil" while it floats.
  QString DockName(const QWidget* window) const;
  // The panel named so, or nullptr.
  QWidget* PanelByName(const QString& name) const;

  // Child windows dragged by their title bar are refused over the panels.
  void WatchChild(QMdiSubWindow* sub);

  // Finds the dock panels of a frame.
  static TDockPanels* OfWindow(QWidget* frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowStatus(const QString& text);
  void ClosePanel(QWidget* panel);
  QRect DockRect(QWidget* window, QWidget* panel) const;

  QMainWindow* FFrame;
  QMdiArea* FMdiArea;
  QRubberBand* FPreview = nullptr;
  QPointer<QMdiSubWindow> FChildDrag;  // a child window being moved by its title bar
};

// Lets a window be dragged into the frame's dock panels by a grip (its caption area, a
// toolbar...). A drag that ends over no panel floats the window at the pointer.
void InstallDockDrag(TDockPanels* dock, QWidget* window, QWidget* grip);

}  // namespace korvane
