/*
 * Every 20 ms a timer looks for a modal message box, records its caption and text, and clicks the
 * next queued button, using Ok once the queue is empty. A box without that button is rejected.
 * Both lists grow in the order the boxes appear.
 */
#pragma once
// Answers the message boxes a window shows while a test drives it, and keeps their texts.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>

class MessageBoxAnswerer : public QObject {
 public:
  explicit MessageBoxAnswerer(std::deque<QMessageBox::StandardButton> answers = {})
      : FAnswers(std::move(answers)) {
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      Captions << box->windowTitle();
      Texts << box->text();
      QMessageBox::StandardButton answer = QMessageBox::Ok;
      if (!FAnswers.empty()) {
        answer = FAnswers.front();
        FAnswers.pop_front();
      }
      if (QAbstractButton* b = box->button(answer))
        b->click();
      else
        box->reject();
    });
    FTimer.start(20);
  }
  QStringList Captions;
  QStringList Texts;

 private:
  QTimer FTimer;
  std::deque<QMessageBox::StandardButton> FAnswers;
};
