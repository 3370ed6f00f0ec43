#pragma once
// Plays the user's part in the modal dialogs a command opens: each time a dialog or message
// box is shown, the next step of the script gets it (a dialog shown again is a new step).
// Message boxes are recorded; with no step left they are answered with their default
// button, and other dialogs are cancelled, so that a test never hangs.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

class ModalScript : public QObject {
 public:
  using TStep = std::function<void(QWidget*)>;
  explicit ModalScript(std::deque<TStep> steps = {}) : FSteps(std::move(steps)) {
    qApp->installEventFilter(this);
  }
  ~ModalScript() override { qApp->removeEventFilter(this); }

  void Add(TStep step) { FSteps.push_back(std::move(step)); }
  size_t Remaining() const { return FSteps.size(); }

  QStringList Titles;  // of every message box shown
  QStringList Texts;
  QStringList Dialogs;  // titles of the other dialogs, in order

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QDialog*>(watched);
    // The find-in-files progress window runs by itself.
    if (event->type() == QEvent::Show && w && w->isModal() && w->objectName() != "frmFindAnim") {
      QPointer<QDialog> dialog(w);
      QTimer::singleShot(0, this, [this, dialog] {
        if (dialog && dialog->isVisible()) Play(dialog);
      });
    }
    return false;
  }

 private:
  void Play(QDialog* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box) {
      Titles << box->windowTitle();
      Texts << box->text();
    } else {
      Dialogs << dialog->windowTitle();
    }
    if (FSteps.empty()) {
      if (box && box->defaultButton())
        box->defaultButton()->click();
      else
        dialog->reject();
      return;
    }
    TStep step = std::move(FSteps.front());
    FSteps.pop_front();
    step(dialog);
  }

  std::deque<TStep> FSteps;
};
