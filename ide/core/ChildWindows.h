#pragma once
// How the frame presents and switches its child windows: the tab strip of open windows
// ("Child tab style", "Tab button style"), Next/Previous window with wrap-around, and
// "Arrange to fit".
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QWidget;

namespace korvane {

class TDockPanels;
class TKVNSettings;

// Child window kinds whose title is not simply their caption.
enum class TChildKind {
  SourceEditor,
  ImageViewer,
  HexEditor,
  ListFileViewer,
  SearchResults,
  MediaPlayer,
  CompilerOutput,
  Other,
};

// The title a child of that kind shows in the tab strip; documentPath is the file the
// viewer shows (empty when none).
QString ChildTitleOf(TChildKind kind, const QString& caption, const QString& documentPath = QString());
// The title of a child window in the frame.
QString ChildTitle(const QMdiSubWindow* sub);

// "Arrange to fit" arithmetic, in the frame's pixels.
struct TArrangeToFitMetrics {
  int ClientWidth = 0;
  int ClientHeight = 0;
  int ChildCount = 0;
  int StatusBarHeight = 0;
  int ControlBarHeight = 0;
  int DockLeftWidth = 0;
  int DockRightWidth = 0;
  int DockUnderHeight = 0;
  int SplitterLeftWidth = 0;
  int SplitterRightWidth = 0;
};
enum class TArrangeToFitCheck { Ok, NoWindows, TooSmall };
TArrangeToFitCheck CheckArrangeToFit(int childCount, int clientWidth);
// The bounds every child gets: left 0, top 0 and this size. Rows of minimised icons
// (161 pixels wide, 24 high) are kept free below the windows.
QSize ArrangeToFitSize(const TArrangeToFitMetrics& m);

class TChildWindows : public QObject {
  Q_OBJECT
 public:
  TChildWindows(QMainWindow* frame, QMdiArea* mdiArea, TDockPanels* dock, const TKVNSettings& settings);

  // The bottom panel with the spacer and the tab strip.
  QWidget* pnlTabs = nullptr;
  QWidget* pnlSaveTabs = nullptr;
  QTabBar* tbcntrlFiles = nullptr;

  // Shows or hides the tab strip by "Child tab style" and the active child.
  void ApplyTabVisibility();
  // Shapes the tabs by "Tab button style".
  void ApplyTabStyle();
  // One tab per child window, from the least recently active to the active one.
  void RebuildTabs();
  // The tab strip's share of the idle pass: keeps the tabs and the selection current.
  void TabUpkeep();
  // The idle pass: tab visibility on a change of the active child's state, then upkeep.
  void IdleUpdate();

  // Activates the most recently active child with that title.
  void ActivateByTitle(const QString& title);
  void NextWindow();
  void PreviousWindow();
  void ArrangeToFit();

  // Child windows in the frame's order: the active one first.
  QList<QMdiSubWindow*> Children() const;
  QMdiSubWindow* ActiveChild() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ScheduleIdle();
  void Watch(QMdiSubWindow* sub);
  void SelectTab(int index);
  // The window title a tab stands for (its text escapes "&" so it shows as itself).
  QString TabTitle(int index) const;
  void SwitchTab(int step);
  TArrangeToFitMetrics Metrics() const;

  QMainWindow* FFrame;
  QMdiArea* FMdiArea;
  TDockPanels* FDock;
  const TKVNSettings& FSettings;  // tab strip style and visibility
  QTimer FIdle;
  int FTabsCount = 0;  // children seen by the last rebuild
  bool FHaveState = false;
  bool FHadActive = false;
  Qt::WindowStates FLastState;
  QPointer<QMdiSubWindow> FLastActive;
};

// Sets up the dock panels and the child-window handling on a frame whose central widget
// is its MDI area, and wires the frame's "Next window", "Previous window" and "Arrange to
// fit" commands (found by name) to them.
TChildWindows* InstallChildWindows(QMainWindow* frame, QMdiArea* mdiArea, const TKVNSettings& settings);

}  // namespace korvane
