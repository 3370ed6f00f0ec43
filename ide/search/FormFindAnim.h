#pragma once
// "Searching...": the small window that shows a find in files at work (the phrase, the file
// being scanned and the hits so far) and lets the user cancel it.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace korvane {

class TFindInFiles;

class TfrmFindAnim : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFindAnim(const QString& phrase, QWidget* parent = nullptr);

  QWidget* Animation = nullptr;
  QLabel* lblPhrase = nullptr;
  QLabel* lblFileName = nullptr;
  QLabel* lblFound = nullptr;
  QLabel* lblScanning = nullptr;
  QPushButton* btnCancel = nullptr;

  // Starts the search on its own thread and shows its progress until it ends; the rest of
  // the program is closed to input meanwhile. False when the user cancelled.
  bool Run(TFindInFiles& search);

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void ShowProgress();

  TFindInFiles* FSearch = nullptr;
  QTimer* FPoll = nullptr;
  bool FCancelled = false;
};

}  // namespace korvane
