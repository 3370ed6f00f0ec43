#pragma once
// A list box of output lines in "Courier New" 8 points: a line wider than the box shows its
// whole text as a tooltip that stays up long enough to be read.
#include <QListWidget>

namespace korvane {

class TLineTipListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TLineTipListBox(QWidget* parent = nullptr);
  // The tooltip for a point of the viewport: the line's text when it does not fit, else empty.
  QString LineTipAt(const QPoint& viewportPos) const;

 protected:
  bool viewportEvent(QEvent* event) override;
};

}  // namespace korvane
