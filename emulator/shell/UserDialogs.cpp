/*
 * Implements the dialog interface with Qt's modal standard dialogs; each call blocks until the
 * user closes the dialog.
 */
#include "emulator/shell/UserDialogs.h"

#include <QFileDialog>
#include <QInputDialog>

namespace velmox {

QString TQtDialogs::OpenFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) {
  return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString TQtDialogs::SaveFile(QWidget* parent, const QString& title, const QString& path,
                             const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, path, filter);
}

bool TQtDialogs::Ask(QWidget* parent, const QString& prompt, QString& text) {
  bool ok = false;
  const QString answer = QInputDialog::getText(parent, "Velmox", prompt, QLineEdit::Normal, text, &ok);
  // On cancel, text keeps the value the caller passed in, which was also shown as the prefilled
  // answer.
  if (ok) text = answer;
  return ok;
}

void TQtDialogs::Message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                         const QString& text) {
  // CR LF is replaced first, so each pair becomes one newline rather than two; any lone CR left
  // then becomes a newline.
  QMessageBox box(icon, caption, QString(text).replace("\r\n", "\n").replace('\r', '\n'), QMessageBox::Ok,
                  parent);
  box.exec();
}

}  // namespace velmox
