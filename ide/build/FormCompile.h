#pragma once
// The modal compile window: shows a run's files with their state, the running error total,
// the status, elapsed time and a spinner, and lets the user cancel. The run itself starts
// when the window is first shown.
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QStringList>
#include <array>

#include "ide/build/CompileDriver.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace korvane {

class TfrmCompile : public QDialog, public ICompileView {
  Q_OBJECT
 public:
  TfrmCompile(const TBuildContext& context, const QStringList& files, ICompileHost* host,
              QWidget* parent = nullptr);

  TCompileResult Result() const { return FResult; }
  bool Busy() const { return FBusy; }

  // The window's controls, named as the form names them.
  QLabel* lblProject;
  QLabel* lblCurrent;
  QLabel* lblErrors;
  QLabel* lblStatus;
  QLabel* lblTime;
  QLabel* lblSpinner;
  QTreeWidget* lstvwFiles;
  QProgressBar* prgrsbrProgress;
  QPushButton* btnCancel;
  QTimer* tmrTime;
  QTimer* tmrSpinner;
  QTimer* tmrClose;

  // ICompileView
  void ShowStatus(const QString& text) override;
  void ShowCurrent(const QString& path) override;
  void ShowErrorTotal(int total) override;
  void ShowProgress(int position) override;
  void ShowFileState(int index, int image, const QString& errorsText) override;
  void ProcessMessages() override;
  bool CancelRequested() const override { return FCancelRequested; }
  bool CancelQuestionShowing() const override { return FCancelQuestion; }
  void RunEnded() override;

  // The row's state image number (0 waiting, 1 being assembled, 2 no errors, 3 errors).
  int RowImage(int index) const;
  static QIcon StateImage(int image);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Work();
  void btnCancelClick();
  void UpdateTime();

  TBuildContext FContext;
  QStringList FFiles;
  ICompileHost* FHost;
  QElapsedTimer FStarted;
  TCompileResult FResult = TCompileResult::Cancelled;
  bool FStartedWork = false;
  bool FBusy = false;
  bool FCancelRequested = false;
  bool FCancelQuestion = false;
  int FSpinner = 0;
};

}  // namespace korvane
