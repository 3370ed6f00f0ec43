#pragma once
// How the main window looks: the pictures of its commands, its fonts and colours, and the
// status bar panel that lays out tabbed text.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <cstdint>

class QStyle;

namespace korvane {

class TMainActions;

// A Windows colour value 0x00BBGGRR as a colour.
QColor FromWinColor(uint32_t c);
QFont VerdanaFont(int points, bool bold = false);

// The toolbar pictures: the style's own where it has one, small drawings otherwise.
void SetMainActionIcons(TMainActions& actions, QStyle* style);

// A status bar panel that lays out tabbed text as the platform's status panels did: the
// text before the first tab on the left, the next part centred, the part after a second
// tab on the right ("Position: 1, 1\t\t(108)").
class TStatusPanel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvane
