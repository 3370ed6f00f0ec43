/*
 * Checks a typed line number and asks for one in a small dialog. CheckLineNumber parses the
 * trimmed text and requires 1 to maximum, giving a message otherwise; the dialog's accept shows
 * that message and stays open, and stores the line only when it is good.
 */
#include "ide/search/FormGoToLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/base/KVNDialogs.h"
#include "ide/search/DialogButtons.h"

namespace korvane {

TLineNumberCheck CheckLineNumber(const QString& text, int maximum) {
  bool ok = false;
  // toInt wants a whole number: "12a" and "" give the first message, while " 7 " is trimmed to 7.
  const int line = text.trimmed().toInt(&ok);
  if (!ok)
    return {0, QStringLiteral("Please enter a VALID numeric value between 1 and ") +
                   QString::number(maximum) + QStringLiteral("...")};
  // With maximum 50, "0" and "51" give this range message; Line stays 0 on either error.
  if (line < 1 || line > maximum)
    return {0, QStringLiteral("Enter a number from 1 through ") + QString::number(maximum) +
                   QStringLiteral("...")};
  return {line, {}};
}

TfrmGoToLine::TfrmGoToLine(int current, int maximum, QWidget* parent) : QDialog(parent), FMaximum(maximum) {
  setObjectName(QStringLiteral("frmGoToLine"));
  setWindowTitle(QStringLiteral("Go to line number..."));
  auto* layout = new QVBoxLayout(this);
  edtLineNumber = new QLineEdit(QString::number(current), this);
  edtLineNumber->setObjectName(QStringLiteral("edtLineNumber"));
  auto* label = new QLabel(QStringLiteral("&Enter new line number:"), this);
  label->setBuddy(edtLineNumber);
  layout->addWidget(label);
  layout->addWidget(edtLineNumber);
  const TDialogButtons buttons =
      AddDialogButtons(*this, layout, QStringLiteral("OK"), QStringLiteral("&Cancel"));
  btnOK = buttons.OK;
  btnCancel = buttons.Cancel;
  edtLineNumber->selectAll();
  edtLineNumber->setFocus();
}

void TfrmGoToLine::accept() {
  const TLineNumberCheck check = CheckLineNumber(edtLineNumber->text(), FMaximum);
  if (!check.Error.isEmpty()) {
    ShowError(check.Error, this);
    // The bad text is selected so typing replaces it.
    edtLineNumber->selectAll();
    edtLineNumber->setFocus();
    return;
  }
  FLine = check.Line;
  QDialog::accept();
}

}  // namespace korvane
