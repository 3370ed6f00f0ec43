#pragma once
// The splash window shown while the IDE starts: borderless, centred on the screen, with
// the product name and its version.
#include <QWidget>

class QLabel;

namespace korvane {

class TfrmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSplash(QWidget* parent = nullptr);

  QLabel* lblVersion = nullptr;

  // Shows the window centred on the primary screen and lets it paint at once.
  void ShowCentred();
  // Keeps the splash up for ms milliseconds. The user's input waits meanwhile, as it always
  // has; paint requests do not, so the splash is drawn whenever the window system maps or
  // uncovers it (which may be well after ShowCentred returned).
  void Wait(int ms);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvane
