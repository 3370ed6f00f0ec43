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
};

}  // namespace korvane
