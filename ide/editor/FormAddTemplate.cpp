/*
 * Builds a modal dialog with two labelled line edits and OK/Cancel buttons; the overridden accept
 * keeps it open until both fields hold more than blanks, and Name and Description read the fields'
 * current text.
 */
#include "ide/editor/FormAddTemplate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ide/base/KVNDialogs.h"

namespace korvane {

TfrmAddTemplate::TfrmAddTemplate(const QString& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddTemplate"));
  setWindowTitle(caption);
  setModal(true);
  auto* form = new QFormLayout(this);
  edtName = new QLineEdit(this);
  edtName->setObjectName(QStringLiteral("edtName"));
  edtDescription = new QLineEdit(this);
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  // The '&' in each label, together with setBuddy, gives an Alt shortcut that moves the focus to
  // that field.
  auto* nameLabel = new QLabel(QStringLiteral("&Shortcut name:"), this);
  nameLabel->setBuddy(edtName);
  auto* descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
  descriptionLabel->setBuddy(edtDescription);
  form->addRow(nameLabel, edtName);
  form->addRow(descriptionLabel, edtDescription);

  form->addRow(OkCancelButtons(this, btnOK, btnCancel));
  resize(360, sizeHint().height());
}

QString TfrmAddTemplate::Name() const {
  return edtName->text();
}

QString TfrmAddTemplate::Description() const {
  return edtDescription->text();
}

void TfrmAddTemplate::accept() {
  // The name is checked first, so with both fields blank only its error shows; trimming is used
  // only for the check, and the dialog stays open after an error.
  if (Name().trimmed().isEmpty()) {
    ShowError(QStringLiteral("You have to fill in a shortcut name!"), this);
    return;
  }
  if (Description().trimmed().isEmpty()) {
    ShowError(QStringLiteral("You have to fill in a description!"), this);
    return;
  }
  QDialog::accept();
}

}  // namespace korvane
