#pragma once
// Answers the file dialogs a window shows while a test drives it: each answer is the text
// typed into the name field (several files as "a" "b"), or empty to cancel. Keeps each
// dialog's title, folder and proposed name.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <deque>

class FileDialogAnswerer : public QObject {
 public:
  explicit FileDialogAnswerer(std::deque<QString> answers) : FAnswers(std::move(answers)) {
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      Titles << dialog->windowTitle();
      Folders << dialog->directory().absolutePath();
      Proposals << (edit ? edit->text() : QString());
      const QString answer = FAnswers.empty() ? QString() : FAnswers.front();
      if (!FAnswers.empty()) FAnswers.pop_front();
      if (answer.isEmpty() || !edit) {
        dialog->reject();
        return;
      }
      edit->setText(answer);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    FTimer.start(30);
  }
  QStringList Titles;
  QStringList Folders;
  QStringList Proposals;

 private:
  QTimer FTimer;
  std::deque<QString> FAnswers;
};
