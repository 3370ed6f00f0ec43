#pragma once
// A menu with a vertical side bar captioned "Korvane", the main menu's decoration.
#include <QMenu>

namespace korvane {

class TSideBarMenu : public QMenu {
  Q_OBJECT
 public:
  TSideBarMenu(const QString& title, QWidget* parent = nullptr);
  static constexpr int kBarWidth = 30;
  // The length the bar's caption needs along the menu's height.
  static int CaptionExtent();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The menu shows no hint for a disabled entry by itself; ours say why they are disabled.
  void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace korvane
