/*
 * Shows the IDE's message boxes and builds two widgets that dialogs share. Each public Show or Ask
 * function passes its icon and fixed caption to Show, which normalises the line breaks, picks a
 * parent that can take input and runs the box modally. OkCancelButtons and DialogHeaderPanel
 * create widgets owned by the dialog or parent they are given.
 */
#include "ide/base/KVNDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {
QString Lines(QString text) {
  // CRLF is replaced before lone CR, so it becomes one break and not two: "a\r\nb" gives "a\nb".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

// Message boxes belong to the application: the owner or its main window when it takes
// input, else no parent (a box owned by a disabled window could not be answered).
QWidget* Owner(QWidget* owner) {
  if (!owner) return nullptr;
  if (owner->isEnabled()) return owner;
  // The top-level window is tried next; if it is disabled too, for example under another modal
  // dialog, the box gets no parent.
  QWidget* main = owner->window();
  return main && main->isEnabled() ? main : nullptr;
}

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                 QMessageBox::StandardButtons buttons, QWidget* owner) {
  QMessageBox box(icon, caption, Lines(text), buttons, Owner(owner));
  box.setObjectName(QStringLiteral("KVNMessageBox"));
  // exec blocks until the box is closed, and its result is the standard button that was pressed.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
}  // namespace

// The three notices differ only in icon and caption and offer only Ok, so they drop the answer.
void ShowError(const QString& text, QWidget* owner) {
  Show(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, owner);
}
void ShowInformation(const QString& text, QWidget* owner) {
  Show(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok, owner);
}
void ShowResult(const QString& text, QWidget* owner) {
  Show(QMessageBox::Information, QStringLiteral("Result"), text, QMessageBox::Ok, owner);
}
QMessageBox::StandardButton AskConfirmation(const QString& text, QMessageBox::StandardButtons buttons,
                                            QWidget* owner) {
  return Show(QMessageBox::Question, QStringLiteral("Confirmation"), text, buttons, owner);
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
  auto* buttons = new QDialogButtonBox(dialog);
  ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  // As the default button, it is pressed by Enter anywhere in the dialog.
  ok->setDefault(true);
  cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // The button roles make the box emit accepted or rejected; these connections close the dialog
  // with the matching result.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QWidget* DialogHeaderPanel(QWidget* parent, const QString& title, const QString& text) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("pnlHeader"));
  // Without auto fill, the white Window colour set below would not be painted behind the labels.
  panel->setAutoFillBackground(true);
  // Only the background and text colours are overridden, so the header reads black on white under
  // any style.
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);
  auto* layout = new QVBoxLayout(panel);
  auto* lblTitle = new QLabel(title, panel);
  lblTitle->setObjectName(QStringLiteral("lblHeaderTitle"));
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  auto* lblText = new QLabel(text, panel);
  lblText->setObjectName(QStringLiteral("lblHeaderText"));
  layout->addWidget(lblTitle);
  layout->addWidget(lblText);
  return panel;
}

}  // namespace korvane
