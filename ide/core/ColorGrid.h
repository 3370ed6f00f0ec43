#pragma once
// The grid of the sixteen standard colours on the settings dialog's colour page: a left
// click picks the foreground, a right click the background. Either choice can be switched
// off (while the element uses the editor's default colour there).
#include <QWidget>
#include <array>
#include <cstdint>

namespace korvane {

class TColorGrid : public QWidget {
  Q_OBJECT
 public:
  // The sixteen colours as Windows colour values (0x00BBGGRR), in grid order.
  static const std::array<uint32_t, 16> kColors;
  // The grid index of a colour, or -1 when it is none of the sixteen.
  static int IndexOf(uint32_t color);

  explicit TColorGrid(QWidget* parent = nullptr);

  int ForegroundIndex() const { return FForeground; }
  int BackgroundIndex() const { return FBackground; }
  // Set without telling ColorPicked.
  void SetForegroundIndex(int index);
  void SetBackgroundIndex(int index);
  void SetForegroundEnabled(bool on);
  void SetBackgroundEnabled(bool on);
  bool ForegroundEnabled() const { return FForegroundEnabled; }
  bool BackgroundEnabled() const { return FBackgroundEnabled; }
  // The cell of an index, in the grid's own coordinates.
  QRect CellRect(int index) const;

  QSize sizeHint() const override;

 signals:
  // The user picked a colour.
  void ColorPicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int FForeground = -1;
  int FBackground = -1;
  bool FForegroundEnabled = true;
  bool FBackgroundEnabled = true;
};

}  // namespace korvane
