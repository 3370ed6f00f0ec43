#pragma once
// A label that reports a left click on it, so the option labels can toggle their boxes.
#include <QLabel>

namespace launcher {

class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TClickLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace launcher
