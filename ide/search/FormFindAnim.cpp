/*
 * Shows a small modal tool window while a find in files runs and lets the user cancel it. Run
 * starts the search, then runs a local event loop that a 10 ms timer quits only once the search
 * reports done, while a 40 ms timer copies the search's progress into the labels. Cancelling only
 * asks the search to stop, so the window stays until the search's thread has finished. A painted
 * widget moves a magnifying glass over a page meanwhile.
 */
#include "ide/search/FormFindAnim.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ide/search/FindInFiles.h"

namespace korvane {

namespace {

// A magnifying glass passing over a page of text while the search runs.
class TSearchAnimation : public QWidget {
 public:
  explicit TSearchAnimation(QWidget* parent) : QWidget(parent) {
    setFixedSize(48, 48);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
      // 32 steps of 60 ms each: about 1.9 seconds for the glass to go down the page and back up.
      FStep = (FStep + 1) % 32;
      update();
    });
    timer->start(60);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect page(6, 4, 30, 40);
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setPen(QPen(Qt::gray, 2));
    // The page spans y 4 to 43, so ruled lines fall at 11, 17, 23, 29 and 35, from x 11 to 30.
    for (int y = page.top() + 7; y < page.bottom() - 3; y += 6)
      p.drawLine(page.left() + 5, y, page.right() - 5, y);
    // The glass goes down the page and back up.
    const int t = FStep < 16 ? FStep : 31 - FStep;
    // t runs 0 to 15 and back; x steps through four columns 5 pixels apart while y moves 1.6
    // pixels a step: at t = 15 the centre is (6+8+15, 4+8+24) = (29, 36).
    const QPointF centre(page.left() + 8 + (t % 4) * 5, page.top() + 8 + t * 1.6);
    p.setPen(QPen(QColor(0, 0, 128), 3));
    p.drawLine(centre + QPointF(5, 5), centre + QPointF(11, 11));
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(160, 200, 255, 140));
    p.drawEllipse(centre, 7, 7);
  }

 private:
  int FStep = 0;
};

}  // namespace

TfrmFindAnim::TfrmFindAnim(const QString& phrase, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmFindAnim"));
  setWindowTitle(QStringLiteral("Searching..."));
  setWindowModality(Qt::ApplicationModal);
  auto* grid = new QGridLayout(this);
  Animation = new TSearchAnimation(this);
  grid->addWidget(Animation, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(new QLabel(QStringLiteral("Phrase:"), this), 0, 1);
  lblPhrase = new QLabel(phrase, this);
  lblPhrase->setObjectName(QStringLiteral("lblPhrase"));
  lblPhrase->setTextFormat(Qt::PlainText);
  grid->addWidget(lblPhrase, 0, 2);
  lblFileName = new QLabel(this);
  lblFileName->setObjectName(QStringLiteral("lblFileName"));
  lblFileName->setTextFormat(Qt::PlainText);
  // A fixed width keeps the dialog from resizing per file, and ShowProgress elides the name to
  // this width.
  lblFileName->setFixedWidth(300);
  grid->addWidget(lblFileName, 1, 1, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Found:"), this), 2, 1);
  lblFound = new QLabel(QStringLiteral("0"), this);
  lblFound->setObjectName(QStringLiteral("lblFound"));
  grid->addWidget(lblFound, 2, 2);
  lblScanning = new QLabel(QStringLiteral("Scanning file..."), this);
  lblScanning->setObjectName(QStringLiteral("lblScanning"));
  lblScanning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(lblScanning, 3, 0, 1, 3);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  grid->addWidget(btnCancel, 4, 2, Qt::AlignRight);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmFindAnim::reject);
  // The dialog takes its layout's size and cannot be resized.
  grid->setSizeConstraint(QLayout::SetFixedSize);
  // Started only by Run, so labels are updated only while a search is attached.
  FPoll = new QTimer(this);
  FPoll->setInterval(40);
  connect(FPoll, &QTimer::timeout, this, &TfrmFindAnim::ShowProgress);
}

void TfrmFindAnim::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // 5 pixels from the screen's right edge, 100 above its bottom.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen->availableGeometry();
  const QSize size = frameGeometry().size();
  // right() + 1 is the first pixel past the area: with an area 1920 wide from 0 and a frame 400
  // wide, x = 1920 − 5 − 400 = 1515.
  move(area.right() + 1 - 5 - size.width(), area.bottom() + 1 - 100 - size.height());
}

void TfrmFindAnim::reject() {
  // Escape, Cancel and the window manager's close all stop the search; the window goes
  // once the search has let go of the file it was reading.
  FCancelled = true;
  // QDialog::reject is not called, so the window stays shown; Run's loop ends only when the search
  // reports done.
  if (FSearch) FSearch->Cancel();
  // Disabled so that the cancel cannot be given twice.
  btnCancel->setEnabled(false);
}

void TfrmFindAnim::ShowProgress() {
  if (!FSearch) return;
  const TFindInFiles::TProgress p = FSearch->Progress();
  // A long path keeps its start and its file name.
  const QString file = p.FileName.isEmpty()
                           ? QString()
                           : lblFileName->fontMetrics().elidedText(u'"' + p.FileName + u'"', Qt::ElideMiddle,
                                                                   lblFileName->width());
  // Set only when changed, to spare a relayout every 40 ms.
  if (lblFileName->text() != file) lblFileName->setText(file);
  lblFound->setText(QString::number(p.Hits));
  lblScanning->setVisible(p.Scanning);
}

bool TfrmFindAnim::Run(TFindInFiles& search) {
  FSearch = &search;
  FCancelled = false;
  show();
  QEventLoop loop;
  QTimer done;
  // The loop checks Done rather than FCancelled, so a cancel still waits for the thread.
  connect(&done, &QTimer::timeout, &loop, [&loop, &search] {
    if (search.Done()) loop.quit();
  });
  search.Start();
  done.start(10);
  FPoll->start();
  // Shows the state at once instead of after the first 40 ms tick; the call after the loop shows
  // the final count.
  ShowProgress();
  loop.exec();
  FPoll->stop();
  ShowProgress();
  hide();
  FSearch = nullptr;
  // FCancelled is cleared at the start of each Run, so this reflects this search only.
  return !FCancelled;
}

}  // namespace korvane
