/*
 * Builds and shows the start-up splash. The constructor lays out white labels over a background
 * that paintEvent draws itself. ShowCentred places the window and paints it at once, and Wait
 * keeps it up for a while.
 */
#include "ide/core/FormSplash.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmSplash"));
  // Closing only hides the window; the object stays for its owner to delete.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(420, 240);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 24, 28, 18);

  auto* maker = new QLabel(QStringLiteral("Brackwater"), this);
  QFont f(QStringLiteral("Verdana"), 10);
  f.setItalic(true);
  maker->setFont(f);

  auto* product = new QLabel(QStringLiteral("Korvane"), this);
  QFont pf(QStringLiteral("Verdana"), 34, QFont::Bold);
  product->setFont(pf);

  auto* what = new QLabel(QStringLiteral("Z80 assembly development for MSX"), this);
  what->setFont(QFont(QStringLiteral("Verdana"), 9));

  lblVersion = new QLabel(QStringLiteral("Version 1.5"), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblVersion->setFont(QFont(QStringLiteral("Verdana"), 9, QFont::Bold));
  lblVersion->setAlignment(Qt::AlignRight | Qt::AlignBottom);

  for (QLabel* l : {maker, product, what, lblVersion}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
  }
  layout->addWidget(maker);
  layout->addWidget(product);
  layout->addWidget(what);
  layout->addStretch(1);
  layout->addWidget(lblVersion);
}

// Centres on the primary screen's full geometry: on a 1920 by 1080 screen, the centre (959,539)
// minus the window's (209,119) gives the position (750,420). Without a primary screen the window
// stays where it is.
void TfrmSplash::ShowCentred() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.center() - rect().center());
  }
  show();
  raise();
  // Paint now: the caller waits without running the event loop.
  repaint();
  // repaint paints at once, and processEvents then handles pending events such as the window being
  // mapped.
  QApplication::processEvents();
}

void TfrmSplash::Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  // A local loop that ends when the single-shot timer fires; input events are held back meanwhile,
  // while other events run.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TfrmSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, width(), height());
  g.setColorAt(0.0, QColor(0x10, 0x20, 0x60));
  g.setColorAt(1.0, QColor(0x00, 0x70, 0x90));
  p.fillRect(rect(), g);
  // A row of pixel blocks in the MSX palette's spirit, along the bottom edge.
  static const QColor blocks[] = {
      QColor(0x3E, 0xB8, 0x49), QColor(0x74, 0xD0, 0x7D), QColor(0x59, 0x55, 0xE0),
      QColor(0x80, 0x76, 0xF1), QColor(0xB9, 0x5E, 0x51), QColor(0x65, 0xDB, 0xEF),
      QColor(0xDB, 0x65, 0x59), QColor(0xFF, 0x89, 0x7D), QColor(0xCC, 0xC3, 0x5E)};
  const int size = 12;
  // Nine 12-pixel squares, 16 pixels apart from x 28, with their tops 30 pixels above the bottom
  // edge; the last one starts at x 156.
  for (int i = 0; i < 9; ++i) p.fillRect(28 + i * (size + 4), height() - 30, size, size, blocks[i]);
  p.setPen(QColor(255, 255, 255, 120));
  // The outline is shrunk by one pixel so that its right and bottom edges fall inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace korvane
