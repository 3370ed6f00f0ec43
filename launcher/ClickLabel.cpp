/*
 * A label that shows a pointing-hand cursor and emits clicked when the left button is released
 * inside it.
 */
#include "launcher/ClickLabel.h"

#include <QMouseEvent>

namespace launcher {

TClickLabel::TClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(event);
}

}  // namespace launcher
