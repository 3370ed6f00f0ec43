#pragma once
// The palette editor: a modal dialog that edits the 16 entries of the image viewer's custom
// palette, one component at a time (left press +1, right press -1, wrapping between 7 and 0),
// and applies it to the viewer's picture.
#include <QDialog>
#include <QWidget>
#include <array>

#include "ide/msxgfx/MSXGraphics.h"

class QAction;
class QLabel;
class QPushButton;

namespace korvane {

class TColorPanel;
class TComponentPanel;

// The window that opened the editor: it gives the palette its picture is shown with and takes
// the applied palette as its custom palette.
class IPaletteEditorOwner {
 public:
  virtual ~IPaletteEditorOwner() = default;
  virtual TMSXPalette PictureShownPalette() const = 0;
  // The custom palette and the picture's palette become this one, the selected palette
  // becomes the custom one, and the picture is redrawn.
  virtual void ApplyCustomPalette(const TMSXPalette& palette) = 0;
};

// A vertical bar 0 to 7 in one colour.
class TComponentGauge : public QWidget {
 public:
  TComponentGauge(QColor color, QWidget* parent = nullptr);
  void SetValue(int value);
  int Value() const { return FValue; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor FColor;
  int FValue = 0;
};

class TfrmPalEdit : public QDialog {
 public:
  TfrmPalEdit(IPaletteEditorOwner& owner, const TMSXPalette& palette, QWidget* parent = nullptr);

  const TMSXPalette& Palette() const { return FPalette; }
  int CurrentIndex() const { return FCurrent; }
  bool Modified() const { return FModified; }

  // The dialog's controls, named as the form names them.
  std::array<TColorPanel*, 16> pnlColors{};
  QLabel* pnlIndex = nullptr;
  std::array<TComponentPanel*, 3> pnlComponents{};  // R, G, B
  std::array<TComponentGauge*, 3> gauges{};
  QPushButton* btnCopyFromImage = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnApply = nullptr;
  QAction* acnApply = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowEntry(int index);
  void PaintPanels();
  void ComponentChanged(int component, int value);
  void SetModified(bool modified);
  void Apply();

  IPaletteEditorOwner& FOwner;
  TMSXPalette FPalette;
  int FCurrent = 0;
  bool FModified = true;
  bool FClickLock = false;
};

}  // namespace korvane
