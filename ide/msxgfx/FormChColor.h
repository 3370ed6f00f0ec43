#pragma once
// "Change Color": a small modal tool window with the R, G and B numbers of one sprite colour.
// A left press adds 1, a right press subtracts 1 (wrapping between 7 and 0); every change is
// reported at once so the caller can recolour its button. Esc or Enter closes it.
#include <QDialog>
#include <array>
#include <functional>

#include "ide/msxgfx/MSXGraphics.h"

namespace korvane {

class TComponentPanel;

class TfrmChColor : public QDialog {
 public:
  explicit TfrmChColor(QWidget* parent = nullptr);

  void SetColor(const TMSXColor& color);
  TMSXColor Color() const;
  // Run on every change with the three numbers.
  std::function<void(const TMSXColor&)> OnChange;

  std::array<TComponentPanel*, 3> pnlComponents{};  // R, G, B, left to right

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool FClickLock = false;
};

}  // namespace korvane
