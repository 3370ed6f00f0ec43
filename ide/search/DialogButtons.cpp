/*
 * Builds the OK and Cancel button box a search dialog ends with, ties its roles to accepting and
 * rejecting the dialog, and returns both buttons to the caller.
 */
#include "ide/search/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace korvane {

TDialogButtons AddDialogButtons(QDialog& dialog, QBoxLayout* layout, const QString& ok,
                                const QString& cancel) {
  // The box is parented to the dialog, which deletes it; the returned pointers stay valid as long
  // as the dialog lives.
  auto* buttons = new QDialogButtonBox(&dialog);
  TDialogButtons b;
  b.OK = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  b.OK->setObjectName(QStringLiteral("btnOK"));
  b.OK->setDefault(true);
  b.Cancel = buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  b.Cancel->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  return b;
}

}  // namespace korvane
