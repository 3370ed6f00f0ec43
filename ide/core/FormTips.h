#pragma once
// The tips dialog ("Tips & Tricks"): one tip at a time, with a check box that decides
// whether it shows at start-up.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

namespace korvane {

class TfrmTips : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTips(QWidget* parent = nullptr);

  static const QStringList& Tips();
  void ShowTip(int index);  // wraps around in both directions
  int CurrentTip() const { return FIndex; }

  QLabel* lblHeader = nullptr;
  QLabel* lblTip = nullptr;
  QCheckBox* chkbxShowOnStartup = nullptr;
  QPushButton* btnPrevious = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnClose = nullptr;

 private:
  int FIndex = 0;
};

}  // namespace korvane
