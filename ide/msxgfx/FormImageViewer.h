#pragma once
// The image viewer: a child window that shows one MSX screen 5 or screen 7 picture with a
// chosen palette, zoomed in whole steps, reads out pixel positions, measures a rectangle
// (Shift and the mouse), and copies the rectangle's coordinates or the palette into sources.
#include <QImage>
#include <QPoint>
#include <array>
#include <memory>

#include "ide/base/KVNMDIForm.h"
#include "ide/msxgfx/FormPalEdit.h"
#include "ide/msxgfx/GraphicsToolParts.h"
#include "ide/msxgfx/MSXGraphics.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

namespace korvane {

class TMainActions;
struct TMSXGraphicsState;

class TfrmImageViewer : public TKVNMDIForm, public IPaletteEditorOwner {
  Q_OBJECT
 public:
  explicit TfrmImageViewer(std::shared_ptr<TMSXGraphicsState> state, QWidget* parent = nullptr);
  ~TfrmImageViewer() override;

  QString ChildTitle() const override;
  QMenu* MergedMenu() const override { return mnImageViewer; }

  // Loads a picture as "Load image..." does after its dialog; errors are told in message boxes.
  void OpenImage(const QString& path);
  // Imports a palette as "Import palette" does after its dialog.
  void OpenPalette(const QString& path);
  void SetZoom(int zoom);

  const TMSXImage& Picture() const { return *FPicture; }
  const TMSXPalette& CustomPalette() const { return FCustomPalette; }
  int SelectedPalette() const { return FTool.SelectedPalette; }
  int Zoom() const { return FZoom; }
  bool PictureShown() const { return FPictureShown; }
  bool WidePixels() const { return FWidePixels; }
  TMainActions& Actions() const { return *FActions; }
  QAction* Action(const QString& name) const;

  // IPaletteEditorOwner
  TMSXPalette PictureShownPalette() const override { return FPicture->Palette; }
  void ApplyCustomPalette(const TMSXPalette& palette) override;

  // The window's controls, named as the form names them.
  QToolBar* tlbrImage = nullptr;
  QScrollArea* scrlbxImage = nullptr;
  TPictureArea* imgImage = nullptr;
  std::array<QLabel*, 3> StatusPanels{};  // position, zoom, selection
  QMenu* mnImageViewer = nullptr;
  QMenu* pmnZoomIn = nullptr;
  QMenu* pmnZoomOut = nullptr;
  QMenu* pmnPalette = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void RegisterRules();
  void LoadImageDialog();
  void ImportPaletteDialog();
  void Draw();
  void OpenPaletteEditor();
  void ChooseZoomStep(int step);
  void PictureMouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
  void PictureMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void ShowSelection();
  bool WheelTurned(QWheelEvent* event);
  void UpdateActions();

  std::shared_ptr<TMSXGraphicsState> FState;
  TWindowNotifier FNotifier{this};
  TMSXGraphicsTool FTool;
  std::unique_ptr<TMSXImage> FPicture;
  TMSXPalette FCustomPalette;
  std::unique_ptr<TMainActions> FActions;
  std::array<QAction*, 8> FZoomSteps{};
  QString FFileName;
  int FZoom = 999;
  bool FPictureShown = false;
  bool FWidePixels = false;
  bool FSelecting = false;
  QPoint FAnchor;  // picture pixels of the selection's corners
  QPoint FEnd;
};

}  // namespace korvane
