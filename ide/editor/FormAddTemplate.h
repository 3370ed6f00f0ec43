#pragma once
// The name and description of a code template, for a new one ("Add Code Template") or one
// being renamed ("Edit Code Template"). Neither may be left blank.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korvane {

class TfrmAddTemplate : public QDialog {
  Q_OBJECT
 public:
  TfrmAddTemplate(const QString& caption, QWidget* parent = nullptr);

  QLineEdit* edtName = nullptr;
  QLineEdit* edtDescription = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // As typed, not trimmed.
  QString Name() const;
  QString Description() const;

  // Refuses a blank name or description with an error box.
  void accept() override;
};

}  // namespace korvane
