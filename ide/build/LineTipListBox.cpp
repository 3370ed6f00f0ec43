/*
 * A list box that shows a line's full text as a tooltip only when the line is wider than the
 * visible area; the tooltip event is handled here, not by the base class.
 */
#include "ide/build/LineTipListBox.h"

#include <QHelpEvent>
#include <QToolTip>

namespace korvane {

TLineTipListBox::TLineTipListBox(QWidget* parent) : QListWidget(parent) {
  QFont f(QStringLiteral("Courier New"), 8);
  f.setStyleHint(QFont::Monospace);
  setFont(f);
  setUniformItemSizes(true);
}

// The width is measured with the list's own font, so the tip appears exactly when the text runs
// past the viewport's right edge.
QString TLineTipListBox::LineTipAt(const QPoint& viewportPos) const {
  const QListWidgetItem* item = itemAt(viewportPos);
  if (!item) return QString();
  const int textWidth = fontMetrics().horizontalAdvance(item->text());
  return textWidth > viewport()->width() ? item->text() : QString();
}

// Tooltip events are consumed: with no tip any tooltip still up is hidden, else the tip stays for
// up to 50 seconds.
bool TLineTipListBox::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString tip = LineTipAt(help->pos());
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), tip, viewport(), QRect(), 50000);
  return true;
}

}  // namespace korvane
