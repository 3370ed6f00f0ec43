#pragma once
// The questions and messages the windows put to the user, behind one interface so that the
// windows' tests answer them without modal dialogs.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace velmox {

class IUserDialogs {
 public:
  virtual ~IUserDialogs() = default;
  // A file to open or to save; empty when the user cancelled.
  virtual QString OpenFile(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter) = 0;
  virtual QString SaveFile(QWidget* parent, const QString& title, const QString& path,
                           const QString& filter) = 0;
  // A one-line prompt; false when cancelled.
  virtual bool Ask(QWidget* parent, const QString& prompt, QString& text) = 0;
  virtual void Message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                       const QString& text) = 0;
};

// The standard dialogs.
class TQtDialogs : public IUserDialogs {
 public:
  QString OpenFile(QWidget* parent, const QString& title, const QString& folder,
                   const QString& filter) override;
  QString SaveFile(QWidget* parent, const QString& title, const QString& path,
                   const QString& filter) override;
  bool Ask(QWidget* parent, const QString& prompt, QString& text) override;
  void Message(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) override;
};

}  // namespace velmox
