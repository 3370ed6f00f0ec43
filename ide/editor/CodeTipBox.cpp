/*
 * Shows a code tip in a frameless tooltip-style label that takes no focus and is deleted when
 * closed. The constructor fixes an 8 point Courier New font and the tooltip colours, and ShowTip
 * fills, sizes, places and shows the box in that order.
 */
#include "ide/editor/CodeTipBox.h"

#include <QFontMetrics>

#include "ide/editor/CodeCompletion.h"

namespace korvane {

TCodeTipBox::TCodeTipBox(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("CodeTipBox"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  QFont f(QStringLiteral("Courier New"), 8);
  f.setStyleHint(QFont::Monospace);
  setFont(f);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
  setPalette(pal);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
}

void TCodeTipBox::ShowTip(const QString& tip, const QPoint& globalPos) {
  FTip = tip;
  // The label shows LF-separated lines, while FTip, which Tip() returns, keeps the CR form.
  setText(QString(tip).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  const QSize size = CodeTipBoxSize(tip, QFontMetrics(font()));
  // Never smaller than the label lays its lines out: a long tip keeps its last lines.
  resize(QSize(size.width() + 2 * frameWidth(), size.height() + 2 * frameWidth()).expandedTo(sizeHint()));
  move(globalPos);
  show();
}

}  // namespace korvane
