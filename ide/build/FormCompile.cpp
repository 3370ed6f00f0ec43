/*
 * The modal compile window that both drives and shows one compile or build run. The constructor
 * builds the labels, one row per file in the order given (so a row index is a file index), the
 * progress bar and three timers. The first show queues Work, which runs a TCompileDriver with this
 * window as its view, so during Run the driver reports through the ICompileView methods below and
 * reads the cancel flags. FBusy is true from that show until Run returns, and while it is set
 * closing, Escape and the button's accept path are all held back. RunCompile is the entry point
 * that wraps a whole run: check, dialog, refresh.
 */
#include "ide/build/FormCompile.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ide/base/KVNServices.h"
#include "ide/projects/Project.h"

namespace korvane {

namespace {

// Four spinner frames; tmrSpinner cycles FSpinner through 0..3, but the label only changes when
// ProcessMessages draws the current frame.
const char kSpinner[] = "|/-\\";

// Bold captions for the left column of the grid.
QLabel* CaptionLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

// Draws the 16x16 icon of a row state; any number other than the three named ones, including
// ciWaiting, gets the grey ring.
QIcon TfrmCompile::StateImage(int image) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (image) {
    case ciAssembling: {  // a blue arrow: being assembled
      QPainterPath arrow;
      arrow.moveTo(4, 2);
      arrow.lineTo(13, 8);
      arrow.lineTo(4, 14);
      arrow.closeSubpath();
      p.fillPath(arrow, QColor(0, 90, 200));
      break;
    }
    case ciNoErrors:  // a green tick
      p.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
      break;
    case ciErrors:  // a red cross
      p.setPen(QPen(QColor(210, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    default:  // a grey ring: waiting
      p.setPen(QPen(QColor(128, 128, 128), 1.5));
      p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
      break;
  }
  return QIcon(pixmap);
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
// maximise buttons; closing during a run is also refused by closeEvent and reject.
TfrmCompile::TfrmCompile(const TBuildContext& context, const QStringList& files, ICompileHost* host,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FContext(context),
      FFiles(files),
      FHost(host) {
  setObjectName("frmCompile");
  setWindowTitle("Compiling... Please wait...");
  setModal(true);

  const TProject& project = context.Project;
  // A project with no entries shows "[No Project]" even when it has a file name.
  lblProject = new QLabel(project.Count() == 0 ? QStringLiteral("[No Project]") : project.FileName, this);
  lblCurrent = new QLabel(this);
  lblErrors = new QLabel("0", this);
  lblStatus = new QLabel(this);
  lblTime = new QLabel("0:00", this);
  lblSpinner = new QLabel(QString(QChar(kSpinner[0])), this);
  for (QLabel* l : {lblProject, lblCurrent, lblStatus}) l->setTextInteractionFlags(Qt::NoTextInteraction);
  lblCurrent->setMinimumWidth(300);
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  mono.setBold(true);
  lblSpinner->setFont(mono);
  lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblSpinner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* grid = new QGridLayout;
  grid->addWidget(CaptionLabel("Project:", this), 0, 0);
  grid->addWidget(lblProject, 0, 1);
  grid->addWidget(lblTime, 0, 2);
  grid->addWidget(CaptionLabel("Current:", this), 1, 0);
  grid->addWidget(lblCurrent, 1, 1);
  grid->addWidget(lblSpinner, 1, 2);
  grid->addWidget(CaptionLabel("Errors:", this), 2, 0);
  grid->addWidget(lblErrors, 2, 1);
  grid->addWidget(CaptionLabel("Status:", this), 3, 0);
  grid->addWidget(lblStatus, 3, 1, 1, 2);
  grid->setColumnStretch(1, 1);

  lstvwFiles = new QTreeWidget(this);
  lstvwFiles->setColumnCount(2);
  lstvwFiles->setHeaderLabels({"Filename", "Errors"});
  lstvwFiles->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  lstvwFiles->setColumnWidth(0, 300);
  lstvwFiles->setRootIsDecorated(false);
  lstvwFiles->setSelectionMode(QAbstractItemView::SingleSelection);
  lstvwFiles->setMinimumHeight(120);
  // Rows follow the order of files, so ShowFileState and RowImage can address a file by its index;
  // each row starts waiting with "[N/A]".
  for (const auto& f : files) {
    auto* item = new QTreeWidgetItem(lstvwFiles, {f, "[N/A]"});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setIcon(0, StateImage(ciWaiting));
    // The state number is kept in the item so RowImage can read it back.
    item->setData(0, Qt::UserRole, int(ciWaiting));
  }

  prgrsbrProgress = new QProgressBar(this);
  // An empty run shows 0% rather than the busy animation of an empty range.
  prgrsbrProgress->setRange(0, std::max(1, int(files.size())));
  prgrsbrProgress->setValue(0);
  prgrsbrProgress->setFormat("Progress: %p%");
  prgrsbrProgress->setTextVisible(true);

  btnCancel = new QPushButton("Cancel!", this);
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmCompile::btnCancelClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(lstvwFiles, 1);
  layout->addWidget(prgrsbrProgress);
  layout->addLayout(buttons);
  resize(460, 330);

  // The clock starts at construction, not at the first show; tmrTime refreshes the label twice a
  // second until RunEnded stops it.
  FStarted.start();
  tmrTime = new QTimer(this);
  tmrTime->setInterval(500);
  connect(tmrTime, &QTimer::timeout, this, &TfrmCompile::UpdateTime);
  tmrTime->start();
  tmrSpinner = new QTimer(this);
  tmrSpinner->setInterval(100);
  // Only the frame index moves here; it is painted in ProcessMessages, so the spinner stands still
  // whenever the driver stops calling it.
  connect(tmrSpinner, &QTimer::timeout, this, [this] { FSpinner = (FSpinner + 1) % 4; });
  tmrSpinner->start();
  // Started by Work after a run that needs no error display: the window then closes itself half a
  // second later.
  tmrClose = new QTimer(this);
  tmrClose->setInterval(500);
  tmrClose->setSingleShot(true);
  connect(tmrClose, &QTimer::timeout, this, &QDialog::accept);
}

// FStartedWork makes sure a window shown again never starts a second run.
void TfrmCompile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FStartedWork) return;
  FStartedWork = true;
  FBusy = true;  // from now on the window cannot be closed until the run ends
  // Run once the window is on screen, inside its own modal loop.
  QTimer::singleShot(0, this, &TfrmCompile::Work);
}

// The driver lives only for this call and reports into this window while Run executes. If Run
// throws, the window is first made closable again (FBusy cleared, button shown as OK) and the
// exception is passed on.
void TfrmCompile::Work() {
  TCompileDriver driver(FContext, *this, FHost);
  try {
    FResult = driver.Run(FFiles);
  } catch (...) {
    FBusy = false;
    btnCancel->setText("&OK");
    throw;
  }
  FBusy = false;
  tmrSpinner->stop();
  // The window stays open with a red status only for errors in a run of more than one file: 3
  // files with 5 errors shows "Done: There are errors... (5)" and an OK button, while 1 file with
  // 2 errors, or any error-free or cancelled run without errors, starts the close timer.
  if (driver.TotalErrors() > 0 && FFiles.size() > 1) {
    lblStatus->setText("Done: There are errors... (" + QString::number(driver.TotalErrors()) + ")");
    lblStatus->setStyleSheet("color: red; font-weight: bold;");
    btnCancel->setText("&OK");
  } else {
    tmrClose->start();
  }
  // The host sees the result while the window is still up, including during the half second before
  // the timer closes it.
  if (FHost) FHost->ShowCompileResult(FResult);
  // Only the error branch above reaches this with the OK caption, since the exception branch
  // rethrows.
  if (btnCancel->text() == "&OK") {
    // Return closes the window: the button is its default and has the focus (taken last, so
    // nothing the result display does can keep it).
    btnCancel->setDefault(true);
    activateWindow();
    btnCancel->setFocus(Qt::OtherFocusReason);
  }
}

// Once the run has ended the button is an OK that accepts. During a run it asks first;
// FCancelQuestion keeps a second click from opening a second question while the first one's event
// loop runs, and a Yes only sets the flag the driver reads through CancelRequested.
void TfrmCompile::btnCancelClick() {
  if (!FBusy) {
    accept();
    return;
  }
  if (FCancelQuestion) return;
  FCancelQuestion = true;
  auto answer =
      QMessageBox::question(this, "Confirmation", "Are you sure you want to cancel the whole operation?",
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  FCancelQuestion = false;
  if (answer == QMessageBox::Yes) FCancelRequested = true;
}

// Minutes and seconds of the elapsed time: 125400 ms gives 2 and 5, shown as "2:05".
void TfrmCompile::UpdateTime() {
  qint64 ms = FStarted.elapsed();
  lblTime->setText(QString::asprintf("%.1d:%.2d", int(ms / 60000), int((ms % 60000) / 1000)));
}

// Both the close request and Escape (reject) are ignored while the run is busy.
void TfrmCompile::closeEvent(QCloseEvent* event) {
  if (FBusy)
    event->ignore();
  else
    QDialog::closeEvent(event);
}

void TfrmCompile::reject() {
  if (!FBusy) QDialog::reject();
}

// --- ICompileView ---

void TfrmCompile::ShowStatus(const QString& text) {
  lblStatus->setText(text);
}
void TfrmCompile::ShowCurrent(const QString& path) {
  lblCurrent->setText(path);
}
void TfrmCompile::ShowErrorTotal(int total) {
  lblErrors->setText(QString::number(total));
}
void TfrmCompile::ShowProgress(int position) {
  prgrsbrProgress->setValue(position);
}

// A row index outside the list is ignored, and an empty errorsText keeps whatever the column
// showed before. The row being assembled is made current and scrolled into view.
void TfrmCompile::ShowFileState(int index, int image, const QString& errorsText) {
  QTreeWidgetItem* item = lstvwFiles->topLevelItem(index);
  if (!item) return;
  item->setIcon(0, StateImage(image));
  item->setData(0, Qt::UserRole, image);
  if (!errorsText.isEmpty()) item->setText(1, errorsText);
  if (image == ciAssembling) {
    lstvwFiles->setCurrentItem(item);
    lstvwFiles->scrollToItem(item);
  }
}

// Draws the spinner frame, then lets pending events run: this is where the timers, the Cancel
// button and repaints get served while Run is busy.
void TfrmCompile::ProcessMessages() {
  lblSpinner->setText(QString(QChar(kSpinner[FSpinner])));
  QCoreApplication::processEvents();
}

// Stops the clock and writes the final time once, so the label shows the run's whole duration.
void TfrmCompile::RunEnded() {
  tmrTime->stop();
  UpdateTime();
}

// Returns -1 for an index with no row.
int TfrmCompile::RowImage(int index) const {
  QTreeWidgetItem* item = lstvwFiles->topLevelItem(index);
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// --- the entry point of "Compile" and "Build project" ---

bool RunCompile(const TBuildContext& context, const QStringList& files, ICompileHost* host, QWidget* parent) {
  // With no assembler no window opens and the run counts as failed; carriage returns of the
  // message become line feeds for the message box.
  if (AssemblerMissing(context.Services.Settings)) {
    QMessageBox::critical(parent, "Error", MissingAssemblerMessage().replace(u'\r', u'\n'));
    return false;
  }
  if (host) host->HideErrorPanes();
  bool successful = false;
  {
    // The window is destroyed at the end of this block, before the host refreshes its output view;
    // a run that never assigned a result leaves the default Cancelled, which counts as not
    // successful.
    TfrmCompile frmCompile(context, files, host, parent);
    frmCompile.exec();
    successful = frmCompile.Result() == TCompileResult::Successful;
  }
  if (host) host->RefreshLastOutput();
  return successful;
}

}  // namespace korvane
