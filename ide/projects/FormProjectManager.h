#pragma once
// The project manager: the current project's files with their folders, destinations and
// build flags, and the commands to add, remove, reorder, compile and build them. It floats
// above the main window as a tool window or sits in one of the main window's dock panels
// (the main window moves it there by its grip).
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
class QTreeView;

namespace korvane {

class IProjectManagerHost;
class TProject;
class TProjectFilesModel;

class TfrmProjectManager : public QWidget {
  Q_OBJECT
 public:
  TfrmProjectManager(TProject& project, IProjectManagerHost& host, QWidget* parent = nullptr);
  ~TfrmProjectManager() override;

  // The strip along the top by which the window is dragged into and out of a dock panel.
  QWidget* pnlGrip = nullptr;
  QToolButton* btnClose = nullptr;
  // The two rows of command buttons.
  QWidget* tlbrTop = nullptr;
  QWidget* tlbrBottom = nullptr;
  QTreeView* lstvwFiles = nullptr;
  QMenu* pmnFiles = nullptr;
  QStatusBar* stsbrManager = nullptr;

  QAction* acnNew = nullptr;
  QAction* acnAddToProject = nullptr;
  QAction* acnRemove = nullptr;
  QAction* acnProperties = nullptr;
  QAction* acnCompile = nullptr;
  QAction* acnBuildProject = nullptr;
  QAction* acnMoveTop = nullptr;
  QAction* acnMoveUp = nullptr;
  QAction* acnMoveDown = nullptr;
  QAction* acnMoveBottom = nullptr;

  // Rebuilds the list from the project, keeping the selected row and the scroll position;
  // select >= 0 selects that row instead.
  void RefreshProjectList(int select = -1);
  // Rows selected, in list order.
  QList<int> SelectedRows() const;
  void SelectRow(int row);
  // Enable rules of the window's commands.
  void UpdateActions();

  // What the commands do (also reachable by their keys and buttons).
  void AddFiles();
  void RemoveSelected();
  void EditProperties();
  void OpenRow(int row);
  void MoveSelected(QAction* which);

 protected:
  bool event(QEvent* event) override;

 private:
  void CreateActions();
  void CreateControls();
  int SingleSelectedRow() const;

  TProject& FProject;
  IProjectManagerHost& FHost;
  TProjectFilesModel* FModel = nullptr;
  int FSelectedRow = -1;
};

}  // namespace korvane
