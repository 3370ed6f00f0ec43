#pragma once
// "Go to line number...": asks for a line of the active editor.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korvane {

// A typed line number checked against the text's line count: the line (from 1), or the
// message to show.
struct TLineNumberCheck {
  int Line = 0;
  QString Error;  // empty when Line is good
};
TLineNumberCheck CheckLineNumber(const QString& text, int maximum);

class TfrmGoToLine : public QDialog {
  Q_OBJECT
 public:
  // current: the caret's line (from 1); maximum: the number of lines.
  TfrmGoToLine(int current, int maximum, QWidget* parent = nullptr);

  QLineEdit* edtLineNumber = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // The accepted line (from 1).
  int Line() const { return FLine; }

 protected:
  // A bad number shows its message and keeps the dialog open.
  void accept() override;

 private:
  int FMaximum;
  int FLine = 0;
};

}  // namespace korvane
