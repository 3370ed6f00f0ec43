/*
 * Draws a vertical level meter: SetMaximum and SetValue keep the value within 0 .. maximum and ask
 * for a repaint, and paintEvent draws the lowered frame, then fills fixed gradient bands from the
 * bottom up to the value's height.
 */
#include "ide/media/LevelMeter.h"

#include <QPainter>
#include <algorithm>

namespace korvane {

TLevelMeter::TLevelMeter(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLevelMeter::SetMaximum(int maximum) {
  // At least 1, so the division in paintEvent never divides by zero; the current value is then
  // clamped again to the new range.
  FMaximum = std::max(1, maximum);
  SetValue(FValue);
  // Called even when SetValue returned early, because a new maximum changes the filled height of
  // an unchanged value.
  update();
}

void TLevelMeter::SetValue(int value) {
  value = std::clamp(value, 0, FMaximum);
  if (value == FValue) return;
  FValue = value;
  update();
}

void TLevelMeter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect all = rect();
  p.fillRect(all, Qt::black);
  // The lowered edge: dark above and left, light below and right.
  p.setPen(QColor(64, 64, 64));
  p.drawLine(all.topLeft(), all.topRight());
  p.drawLine(all.topLeft(), all.bottomLeft());
  p.setPen(QColor(160, 160, 160));
  p.drawLine(all.bottomLeft(), all.bottomRight());
  p.drawLine(all.topRight(), all.bottomRight());

  const QRect inside = all.adjusted(1, 1, -1, -1);
  const int height = inside.height();
  // Example: an inside height of 100, value 64 and maximum 128 give 50 filled pixels.
  const int filled = height * FValue / FMaximum;
  if (filled <= 0) return;
  const QColor from(255, 255, 0), to(128, 128, 0);
  // Each band keeps its place: a higher level uncovers more of the same gradient.
  for (int step = 0; step < kSteps; ++step) {
    const int bandBottom = height * step / kSteps;
    // With 236 bands over 100 pixels many bands round to nothing and are skipped; the first band
    // starting at or above the filled height ends the loop.
    const int bandTop = std::min(filled, height * (step + 1) / kSteps);
    if (bandTop <= bandBottom) {
      if (bandBottom >= filled) break;
      continue;
    }
    // The colour follows the band index, not the level, so step 0 is (255,255,0) and step 235 is
    // (128,128,0) at any level.
    const QColor c(from.red() + (to.red() - from.red()) * step / (kSteps - 1),
                   from.green() + (to.green() - from.green()) * step / (kSteps - 1), 0);
    // Bands count upward from the bottom, while Qt's y grows downward, hence bottom() + 1 -
    // bandTop.
    p.fillRect(QRect(inside.left(), inside.bottom() + 1 - bandTop, inside.width(), bandTop - bandBottom), c);
  }
}

}  // namespace korvane
