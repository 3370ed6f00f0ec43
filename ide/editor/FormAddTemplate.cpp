#include "ide/editor/FormAddTemplate.h"

#include <QFormLayout>
#include <QHBoxLayout>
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
  auto* nameLabel = new QLabel(QStringLiteral("&Shortcut name:"), this);
  nameLabel->setBuddy(edtName);
  auto* descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
  descriptionLabel->setBuddy(edtDescription);
  form->addRow(nameLabel, edtName);
  form->addRow(descriptionLabel, edtDescription);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QPushButton::clicked, this, &TfrmAddTemplate::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  form->addRow(buttons);
  resize(360, sizeHint().height());
}

QString TfrmAddTemplate::Name() const {
  return edtName->text();
}

QString TfrmAddTemplate::Description() const {
  return edtDescription->text();
}

void TfrmAddTemplate::accept() {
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
