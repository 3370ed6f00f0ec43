#include "ide/core/SideBarMenu.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace korvane {

namespace {

QFont CaptionFont() {
  QFont f(QStringLiteral("Verdana"), 19);
  f.setBold(true);
  f.setItalic(true);
  return f;
}

const QString kCaption = QStringLiteral("Korvane");
constexpr int kCaptionMargin = 4;

}  // namespace

TSideBarMenu::TSideBarMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  // The items start right of the bar.
  setContentsMargins(kBarWidth, 0, 0, 0);
  // A menu of one or two entries is still tall enough for the whole caption.
  setMinimumHeight(CaptionExtent());
}

int TSideBarMenu::CaptionExtent() {
  return QFontMetrics(CaptionFont()).horizontalAdvance(kCaption) + 2 * kCaptionMargin;
}

void TSideBarMenu::mouseMoveEvent(QMouseEvent* event) {
  QMenu::mouseMoveEvent(event);
  QAction* a = actionAt(event->position().toPoint());
  // To the window that owns the menu: a hint sent to the popup itself would stop there.
  if (a && !a->isEnabled() && !a->isSeparator() && !a->statusTip().isEmpty())
    a->showStatusText(parentWidget() ? parentWidget() : this);
}

void TSideBarMenu::paintEvent(QPaintEvent* event) {
  QMenu::paintEvent(event);
  QPainter p(this);
  const QRect bar(0, 0, kBarWidth, height());
  QLinearGradient g(bar.topLeft(), bar.bottomLeft());
  g.setColorAt(0, QColor(0x10, 0x24, 0x6a));
  g.setColorAt(1, QColor(0x4a, 0x7a, 0xc8));
  p.fillRect(bar, g);
  // The caption reads bottom to top, starting at the top end of the bar.
  p.setFont(CaptionFont());
  p.setPen(Qt::white);
  p.rotate(-90);
  const QRect text(-height() + kCaptionMargin, 0, height() - 2 * kCaptionMargin, kBarWidth);
  p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, kCaption);
}

}  // namespace korvane
