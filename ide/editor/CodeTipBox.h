#pragma once
// The code tooltip box: a hint-style window under the caret holding the last code tip.
#include <QLabel>

namespace korvane {

class TCodeTipBox : public QLabel {
  Q_OBJECT
 public:
  explicit TCodeTipBox(QWidget* parent = nullptr);
  // Shows tip (lines separated by CR) with its top-left corner at globalPos.
  void ShowTip(const QString& tip, const QPoint& globalPos);
  QString Tip() const { return FTip; }

 private:
  QString FTip;
};

}  // namespace korvane
