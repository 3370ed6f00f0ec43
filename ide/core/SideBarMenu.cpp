#include "ide/core/SideBarMenu.h"

#include <QLinearGradient>
#include <QPainter>

namespace korvane {

TSideBarMenu::TSideBarMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  // The items start right of the bar.
  setContentsMargins(kBarWidth, 0, 0, 0);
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
  QFont f(QStringLiteral("Verdana"), 19);
  f.setBold(true);
  f.setItalic(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.translate(0, 0);
  p.rotate(-90);
  const QRect text(-height() + 4, 0, height() - 8, kBarWidth);
  p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Korvane"));
}

}  // namespace korvane
