#pragma once
// The recovery dialog: shown when the same error repeats within a second. It describes the
// IDE's state for a report to the makers and asks what to do: save and shut down, shut down,
// save and go on, or just go on.
#include <QDialog>
#include <QStringList>
#include <QUrl>

#include "ide/core/ExceptionReport.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korvane {

class TfrmRecovery : public QDialog {
  Q_OBJECT
 public:
  TfrmRecovery(const QStringList& description, QWidget* parent = nullptr);

  QLabel* lblTitle = nullptr;
  QLabel* lblSubTitle = nullptr;
  QPlainTextEdit* memDescription = nullptr;
  QLabel* lblEMail = nullptr;
  QLabel* lblSupport = nullptr;
  QComboBox* cmbbxAction = nullptr;
  QPushButton* btnOK = nullptr;

  // The action chosen in the list.
  TRecoveryAction Action() const;

  // Where the two links lead.
  static QUrl ReportMailUrl(const QString& description);
  static QUrl SupportUrl();
};

}  // namespace korvane
