#pragma once
// The print progress window: the page being printed, the time elapsed, estimated and
// remaining, a progress bar, and "&Cancel", the only way to close it.
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace korvane {

// What the window shows for a page report (page and count 0 while unknown).
struct TPrintProgressTexts {
  QString Page, Elapsed, Estimated, Remaining;
  int Maximum = 0;  // 0: leave the bar's maximum as it is
  int Position = 0;
  bool RestartClock = false;
};
TPrintProgressTexts PrintProgressTexts(int page, int count, qint64 elapsedMs);
// Format("%.2d:%.2d", minutes, seconds) of the whole seconds of ms.
QString ProgressClock(qint64 ms);

class TfrmPrintProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPrintProgress(QWidget* owner = nullptr);

  QLabel* lblPage = nullptr;
  QLabel* lblElapsed = nullptr;
  QLabel* lblEstimated = nullptr;
  QLabel* lblRemaining = nullptr;
  QProgressBar* prgrsbrPages = nullptr;
  QPushButton* btnCancel = nullptr;
  QTimer* tmrRefresh = nullptr;

  // A page is being printed: shows it and lets pending events run (so "&Cancel" answers).
  void Report(int page, int count);
  bool Cancelled() const { return FCancelled; }
  // The clock the times are measured by; tests replace it.
  std::function<qint64()> Elapsed;

 public slots:
  // Escape and the title bar cannot close the window: only "&Cancel" ends the print.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();

  QElapsedTimer FClock;
  int FPage = 0;
  int FCount = 0;
  bool FCancelled = false;
};

}  // namespace korvane
