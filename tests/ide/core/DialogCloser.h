#pragma once
// Closes the modal dialogs (other than message boxes) a window opens while a test drives
// it, keeping their titles in the order they came; a handler may work a dialog first.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

class DialogCloser : public QObject {
 public:
  explicit DialogCloser(std::function<void(QDialog*)> handler = {}) : FHandler(std::move(handler)) {
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || qobject_cast<QMessageBox*>(dialog) || !dialog->isVisible() || dialog == FBusy) return;
      FBusy = dialog;
      Titles << dialog->windowTitle();
      if (FHandler) FHandler(dialog);
      if (dialog == QApplication::activeModalWidget()) dialog->reject();
      FBusy = nullptr;
    });
    FTimer.start(25);
  }
  QStringList Titles;

 private:
  QTimer FTimer;
  std::function<void(QDialog*)> FHandler;
  QDialog* FBusy = nullptr;
};
