#pragma once
// The properties of one project file: where its binary goes and whether "Build project"
// assembles it.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvane {

class TfrmChangePFile : public QDialog {
  Q_OBJECT
 public:
  TfrmChangePFile(const QString& source, const QString& destination, bool build, QWidget* parent = nullptr);

  QLineEdit* edtSource = nullptr;
  QLineEdit* edtDestination = nullptr;
  QToolButton* btnBrowse = nullptr;
  QCheckBox* chkbxBuild = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  QString Destination() const;
  bool Build() const;
  // The save dialog of the browse button; a choice replaces the destination.
  void BrowseDestination();
};

}  // namespace korvane
