/*
 * Base widget for the debugger panes. It paints a title bar and the rows a subclass builds, and
 * turns keys and mouse clicks into the subclass's PaneKey, Clicked and Activate. The widget's
 * first cell row is the title, so painted rows and clicked rows are offset by one cell height.
 * Subclasses call Moved after changing their cursor, which repaints and emits CursorMoved.
 */
#include "emulator/shell/DebugPane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velmox {

TDebugPane::TDebugPane(const QString& title, TDebugSession& session, QWidget* parent)
    : QWidget(parent), FSession(session), FTitle(title) {
  // Strong focus lets a click or Tab give the pane the keys. The title and cursor colours depend
  // on the focus.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(120, 60);
}

void TDebugPane::SetPaneFont(const TPaneFont* font) {
  FFont = font;
  update();
}

int TDebugPane::VisibleRows() const {
  // The title takes one row. A 140-pixel pane with 14-pixel cells shows 9 rows, and never fewer
  // than 1.
  return std::max(1, height() / CellHeight() - 1);
}

QStringList TDebugPane::Texts() const {
  QStringList texts;
  for (const TPaneRow& row : Rows()) texts << row.Text;
  return texts;
}

QString TDebugPane::Hex(unsigned value, int digits) {
  // Pads to at least the given digits: Hex(0xC3F, 4) gives "0C3F". Longer values are not cut.
  return QString("%1").arg(value, digits, 16, QChar('0')).toUpper();
}

void TDebugPane::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Shifted keys, and keys PaneKey declines, are ignored so that they reach the parent view, which
  // handles Shift+arrows.
  if (event->modifiers() & Qt::ShiftModifier) {
    event->ignore();
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    Activate();
  } else if (!PaneKey(key, event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
  }
}

void TDebugPane::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const int row = RowAt(event->pos());
  // The column is the x position in whole cells, counted from the widget's left edge.
  if (row >= 0) Clicked(row, event->pos().x() / CellWidth());
}

void TDebugPane::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
  Activate();
}

int TDebugPane::RowAt(const QPoint& p) const {
  return p.y() / CellHeight() - 1;
}

void TDebugPane::Moved() {
  update();
  emit CursorMoved();
}

void TDebugPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = CellWidth(), h = CellHeight();
  painter.fillRect(rect(), TPaneColors::Back());
  painter.fillRect(0, 0, width(), h, hasFocus() ? TPaneColors::TitleActive() : TPaneColors::Title());
  // Without a font, only the background and the title bar are drawn.
  if (!FFont) return;
  FFont->Draw(painter, w / 2, 0, FTitle, Qt::white);
  const std::vector<TPaneRow> rows = BuildRows(VisibleRows());
  for (size_t i = 0; i < rows.size(); ++i) {
    const TPaneRow& row = rows[i];
    const int y = int(i + 1) * h;
    if (row.Back.isValid()) painter.fillRect(0, y, width(), h, row.Back);
    if (row.CursorFrom >= 0) {
      const QColor cursor = hasFocus() ? TPaneColors::Cursor() : TPaneColors::CursorIdle();
      // A length of 0 marks the whole row, one cell more than the width holds.
      const int length = row.CursorLength > 0 ? row.CursorLength : width() / w + 1;
      // The half-cell offset matches the indent the text is drawn with.
      painter.fillRect(row.CursorFrom * w + w / 2, y, length * w, h, cursor);
    }
    FFont->Draw(painter, w / 2, y, row.Text, row.Fore.isValid() ? row.Fore : TPaneColors::Text());
  }
}

void TDebugPane::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // A repaint is needed because the title and cursor colours follow the focus. Focused lets the
  // view note this pane as active.
  update();
  emit Focused();
}

void TDebugPane::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace velmox
