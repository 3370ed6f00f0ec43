/*
 * Turns print progress into text and shows it in a dialog that only "&Cancel" can end.
 * PrintProgressTexts is a pure function that maps the current page, the page count and the elapsed
 * milliseconds to label texts and bar values, and Refresh applies the result. Report stores the
 * page and count sent by the printing loop, refreshes at once and pumps pending events. A 500 ms
 * timer refreshes in between so the clock keeps moving. The clock is restarted on every refresh
 * while the count is still unknown, so timing starts from the first refresh that has a count.
 */
#include "ide/printing/FormPrintProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "ide/base/KVNDialogs.h"

namespace korvane {

// Minutes are not wrapped at 60: 3 725 000 ms is 3725 s, which gives "62:05". Division truncates,
// so 999 ms shows "00:00".
QString ProgressClock(qint64 ms) {
  // Values of -1000 ms or less would give negative seconds, so they are clamped to 0.
  const qint64 seconds = std::max<qint64>(0, ms / 1000);
  return QStringLiteral("%1:%2")
      .arg(seconds / 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TPrintProgressTexts PrintProgressTexts(int page, int count, qint64 elapsedMs) {
  TPrintProgressTexts t;
  t.Position = page;
  // A count of 0 or less means the pages are still being counted, so the bar maximum stays 0 and
  // is left unchanged.
  if (count <= 0) {
    t.Page = QStringLiteral("Initializing print job...");
    t.Elapsed = ProgressClock(0);
    t.Estimated = t.Remaining = QStringLiteral("??:??");
    t.RestartClock = true;
    return t;
  }
  t.Maximum = count;
  t.Page = QStringLiteral("Printing page %1 of %2...").arg(page).arg(count);
  t.Elapsed = ProgressClock(elapsedMs);
  if (page > 0) {
    // Linear extrapolation from the pages done so far. Page 3 of 10 after 45 000 ms gives 150 000
    // ms, shown as "02:30", with 105 000 ms ("01:45") remaining. Requiring page > 0 avoids
    // dividing by zero.
    const qint64 estimated = std::llround(double(elapsedMs) / page * count);
    t.Estimated = ProgressClock(estimated);
    t.Remaining = ProgressClock(estimated - elapsedMs);
  } else {
    t.Estimated = QStringLiteral("??:??");
    t.Remaining = QStringLiteral("Can't detirmine");
  }
  return t;
}

TfrmPrintProgress::TfrmPrintProgress(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmPrintProgress"));
  setWindowTitle(QStringLiteral("Korvane"));
  // Works together with the ignored closeEvent and the empty reject() so that the window cannot be
  // dismissed.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(
      DialogHeaderPanel(this, QStringLiteral("Printing in progress"),
                        QStringLiteral("Please wait whilst your document is being printed...")));
  auto* body = new QGridLayout;
  body->setContentsMargins(12, 6, 12, 0);
  lblPage = new QLabel(this);
  lblPage->setObjectName(QStringLiteral("lblPage"));
  body->addWidget(lblPage, 0, 0, 1, 2);
  auto row = [this, body](int r, const QString& caption, const char* name) {
    body->addWidget(new QLabel(caption, this), r, 0);
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromUtf8(name));
    body->addWidget(value, r, 1);
    return value;
  };
  lblElapsed = row(1, QStringLiteral("Time elapsed:"), "lblElapsed");
  lblEstimated = row(2, QStringLiteral("Time estimated:"), "lblEstimated");
  lblRemaining = row(3, QStringLiteral("Time remaining:"), "lblRemaining");
  prgrsbrPages = new QProgressBar(this);
  prgrsbrPages->setObjectName(QStringLiteral("prgrsbrPages"));
  prgrsbrPages->setFormat(QStringLiteral("%p%"));
  // A 0..1 range with value 0 shows 0% until the first known count sets the real maximum.
  prgrsbrPages->setRange(0, 1);
  prgrsbrPages->setValue(0);
  body->addWidget(prgrsbrPages, 4, 0, 1, 2);
  layout->addLayout(body);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnCancel);
  buttons->setContentsMargins(12, 0, 12, 0);
  layout->addLayout(buttons);
  // The click only raises a flag, which the printing loop polls through Cancelled(). Disabling the
  // button makes further clicks do nothing.
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    FCancelled = true;
    btnCancel->setEnabled(false);
  });

  // This must be set before the first Refresh below, because Refresh calls it.
  Elapsed = [this] { return FClock.elapsed(); };
  FClock.start();
  tmrRefresh = new QTimer(this);
  tmrRefresh->setInterval(500);
  connect(tmrRefresh, &QTimer::timeout, this, &TfrmPrintProgress::Refresh);
  tmrRefresh->start();
  // Fills the "Initializing" texts before sizeHint() is taken, so the fixed height allows for
  // them.
  Refresh();
  setFixedSize(360, sizeHint().height());
}

void TfrmPrintProgress::Report(int page, int count) {
  FPage = page;
  FCount = count;
  Refresh();
  // Printing runs synchronously, so without this the Cancel click and the refresh timer would not
  // be handled until the print ends.
  QCoreApplication::processEvents();
}

void TfrmPrintProgress::Refresh() {
  const TPrintProgressTexts t = PrintProgressTexts(FPage, FCount, Elapsed());
  if (t.RestartClock) FClock.restart();
  lblPage->setText(t.Page);
  lblElapsed->setText(t.Elapsed);
  lblEstimated->setText(t.Estimated);
  lblRemaining->setText(t.Remaining);
  if (t.Maximum > 0) prgrsbrPages->setMaximum(t.Maximum);
  // QProgressBar ignores values outside its range. Clamping keeps the bar full when, for example,
  // page 12 is reported against a count of 10.
  prgrsbrPages->setValue(std::min(t.Position, prgrsbrPages->maximum()));
}

void TfrmPrintProgress::closeEvent(QCloseEvent* event) {
  // Ignoring the event also blocks closes that bypass reject(), such as a close request from the
  // window manager.
  event->ignore();
}

}  // namespace korvane
