#pragma once
// A vertical bar meter: black, with a lowered edge, filled from the bottom up by a gradient
// from yellow to olive.
#include <QWidget>

namespace korvane {

class TLevelMeter : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSteps = 236;  // bands of the gradient

  explicit TLevelMeter(QWidget* parent = nullptr);
  int Maximum() const { return FMaximum; }
  void SetMaximum(int maximum);
  int Value() const { return FValue; }
  // Clamped to 0 .. Maximum(); repaints only when it changed.
  void SetValue(int value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int FMaximum = 128;
  int FValue = 0;
};

}  // namespace korvane
