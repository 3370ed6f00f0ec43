#pragma once
// Tunewell, the player window: the playlist, the current track's path, position, length and
// progress, and the player's commands. Closing it leaves the music and the list as they are.
#include <QList>

#include "ide/base/KVNMDIForm.h"
#include "ide/media/TWLList.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableWidget;
class QTimer;
class QToolBar;

namespace korvane {

class IMediaHost;

class TfrmTWL : public TKVNMDIForm, public ITWLView {
  Q_OBJECT
 public:
  TfrmTWL(TTWLList& list, IMediaHost& host, QWidget* parent = nullptr);
  ~TfrmTWL() override;

  QString ChildTitle() const override;

  QToolBar* tlbrTWL = nullptr;
  QGroupBox* grpCurrent = nullptr;
  QLineEdit* edtFile = nullptr;
  QLineEdit* edtPosition = nullptr;
  QLineEdit* edtLength = nullptr;
  QProgressBar* prgrsPosition = nullptr;
  // Column 0 "Playlist", column 1 the hidden "Directory" with each entry's path.
  QTableWidget* lstvwPlaylist = nullptr;
  QMenu* pmnPlaylist = nullptr;
  QTimer* tmrClock = nullptr;

  QAction* actnFirst = nullptr;
  QAction* actnPrevious = nullptr;
  QAction* actnNext = nullptr;
  QAction* actnLast = nullptr;
  QAction* actnPlay = nullptr;
  QAction* actnStop = nullptr;
  QAction* actnPause = nullptr;
  QAction* actnOpen = nullptr;
  QAction* actnRemoveSelected = nullptr;

  void RefreshView(bool rebuild) override;
  // Enable rules of the window's commands.
  void UpdateActions();
  // Rows selected, in list order.
  QList<int> SelectedRows() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateControls();
  void PlaySelected();
  // Next, previous, first and last: playing on when a track plays.
  void Step(void (TTWLList::*operation)(bool));
  void OpenFiles();
  void RemoveSelected();
  void ClockTick();
  void ShowPosition();
  void SetPositionBlink(bool off);
  // Runs an operation; an error goes to the IDE's general error report.
  template <class F>
  void Guarded(F operation);

  TTWLList& FList;
  IMediaHost& FHost;
  bool FBlinkOff = false;
};

}  // namespace korvane
