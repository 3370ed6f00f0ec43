/*
 * Runs the emulator's assembler on a source text inside a modal dialog, one slice of lines per
 * tick of a zero-interval timer, so the event loop keeps handling the buttons in between. Slice
 * shows the lines read and steps the assembler; once the assembler reports the end, Finish stops
 * the timer and fills the summary and the message list. The dialog ends with done(), giving
 * Cancelled, Assembled or EditFile according to the button and to whether the run had finished.
 */
#include "emulator/shell/FormAssemble.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmox {

namespace {

// Lines given to the assembler per timer tick; "Busy..." is updated only between slices.
constexpr int kLinesPerSlice = 20000;

}  // namespace

TfrmAssemble::TfrmAssemble(const QString& fileName, std::string source, TSourceAssembler& assembler,
                           QWidget* parent)
    : QDialog(parent), FAssembler(assembler) {
  setObjectName("frmAssemble");
  setWindowTitle("Assemble file...");
  lblTitle = new QLabel("Assemblig File:", this);
  lblFile = new QLabel(fileName, this);
  lblFile->setObjectName("lblFile");
  lblState = new QLabel("Busy...", this);
  lblState->setObjectName("lblState");
  lstErrors = new QListWidget(this);
  lstErrors->setObjectName("lstErrors");
  chkSymbols = new QCheckBox("Write a symbol file (.SYM) beside the source", this);
  chkSymbols->setObjectName("chkSymbols");
  btnEdit = new QPushButton("Edit File", this);
  btnEdit->setObjectName("btnEdit");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  // Enter closes (or cancels); the editor only on purpose.
  btnEdit->setAutoDefault(false);
  // Cancel is the default button, so Enter cancels while busy and closes the summary afterwards.
  btnCancel->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnEdit);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTitle);
  layout->addWidget(lblFile);
  layout->addWidget(lblState);
  layout->addWidget(lstErrors, 1);
  layout->addWidget(chkSymbols);
  layout->addLayout(buttons);
  resize(460, 300);
  connect(btnEdit, &QPushButton::clicked, this, [this] { done(EditFile); });
  // Cancel stops a run (nothing reaches memory); afterwards it closes the summary.
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    FTimer.stop();
    // The timer is stopped first so no slice runs after the dialog has ended.
    done(FFinished ? Assembled : Cancelled);
  });
  // The clock starts before Begin, so the seconds shown cover the whole run.
  FClock.start();
  FAssembler.Begin(std::move(source));
  // A zero interval fires whenever the event loop is idle, so the first slice runs once exec() has
  // started the loop.
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, &TfrmAssemble::Slice);
  FTimer.start();
}

void TfrmAssemble::Slice() {
  // A timeout already queued, or RunToEnd, can reach here after Finish; the check keeps the
  // assembler from being stepped again.
  if (FFinished) return;
  // The count shown is the one before this slice runs.
  lblState->setText(QString("Busy... %1 lines").arg(FAssembler.LinesRead()));
  // Step returns true once the whole source is read.
  if (FAssembler.Step(kLinesPerSlice)) Finish();
}

void TfrmAssemble::RunToEnd() {
  while (!FFinished) Slice();
}

// Informational messages come before the errors in the list. With SetCloseWhenClean(true) and no
// errors the dialog ends by itself as Assembled; when errors remain it stays open for Close or
// Edit File.
void TfrmAssemble::Finish() {
  FFinished = true;
  FTimer.stop();
  const double seconds = FClock.elapsed() / 1000.0;
  lblState->setText(QString::number(FAssembler.LinesRead()) + " Lines, " +
                    QString::number(FAssembler.ErrorCount()) + " Errors, " +
                    QString::number(seconds, 'f', 2) + " Seconds");
  for (const std::string& message : FAssembler.Messages())
    lstErrors->addItem(QString::fromStdString(message));
  for (const std::string& error : FAssembler.Errors()) lstErrors->addItem(QString::fromStdString(error));
  // Nothing is left to cancel: the button closes the summary.
  btnCancel->setText("Close");
  if (FCloseWhenClean && FAssembler.ErrorCount() == 0) done(Assembled);
}

}  // namespace velmox
