#pragma once
// The progress dialog of "Assemble File": the file's name under "Assemblig File:", "Busy..." while
// the emulator's assembler reads it (a slice of lines at a time, so "Cancel" is heard), then the
// count of lines, errors and seconds and the error list. "Edit File" opens the source in the
// editor at the first error.
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "emulator/debugger/SourceAssembler.h"

namespace velmox {

class TfrmAssemble : public QDialog {
  Q_OBJECT
 public:
  // How the dialog ended: cancelled while busy, closed after the run (with or without errors), or
  // "Edit File".
  enum TResult { Cancelled = 0, Assembled = 1, EditFile = 2 };

  // Assembles source (read from the file name shown) with the assembler given; starts at once.
  TfrmAssemble(const QString& fileName, std::string source, TSourceAssembler& assembler,
               QWidget* parent = nullptr);

  bool Finished() const { return FFinished; }
  // The dialog closes by itself when the file assembles without errors (Rebuild and Run).
  void SetCloseWhenClean(bool close) { FCloseWhenClean = close; }
  // Runs the remaining slices without waiting for the timer (tests).
  void RunToEnd();

  QLabel* lblTitle;
  QLabel* lblFile;
  QLabel* lblState;
  QListWidget* lstErrors;
  QCheckBox* chkSymbols;
  QPushButton* btnEdit;
  QPushButton* btnCancel;

 private:
  void Slice();
  void Finish();

  TSourceAssembler& FAssembler;
  QTimer FTimer;
  QElapsedTimer FClock;
  bool FFinished = false;
  bool FCloseWhenClean = false;
};

}  // namespace velmox
