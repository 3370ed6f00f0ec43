#pragma once
// The About box: program name, version and makers, shown modally by "&About...".
#include <QDialog>

class QLabel;
class QPushButton;

namespace korvane {

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent = nullptr);

  QLabel* lblVersion = nullptr;
  QPushButton* btnOK = nullptr;
};

}  // namespace korvane
