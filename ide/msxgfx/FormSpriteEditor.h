#pragma once
// The sprite editor: a child window in which one MSX2 sprite of 8 x 8 or 16 x 16 pixels is
// painted with the 16 colours of a palette (or left transparent), split into the hardware
// sprites it needs, and copied into sources as pattern and colour `.db` lines.
#include <QPoint>
#include <array>
#include <memory>

#include "ide/base/KVNMDIForm.h"
#include "ide/msxgfx/GraphicsToolParts.h"
#include "ide/msxgfx/MSXGraphics.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

namespace korvane {

class TKVNSettings;
class TMainActions;
struct TMSXGraphicsState;

class TfrmSpriteEdit : public TKVNMDIForm {
  Q_OBJECT
 public:
  TfrmSpriteEdit(const TKVNSettings& settings, std::shared_ptr<TMSXGraphicsState> state,
                 QWidget* parent = nullptr);
  ~TfrmSpriteEdit() override;

  QMenu* MergedMenu() const override { return mnSpriteEditor; }

  // "Import image" after its dialog: the top-left corner of a screen 5 picture.
  void ImportImage(const QString& path);
  // "Import palette..." after its dialog.
  void OpenPalette(const QString& path);
  // The size list's choice: 0 "8*8 sprite", 1 "16*16 sprite" (acted on even when unchanged).
  void ChooseSize(int index);
  void SetZoom(int zoom);

  const TMSXImage& Sprite() const { return *FSprite; }
  const TMSXPalette& ShownPalette() const { return FShownPalette; }
  int CurrentColor() const { return FCurrentColor; }
  int SelectedPalette() const { return FTool.SelectedPalette; }
  int Zoom() const { return FZoom; }
  TMainActions& Actions() const { return *FActions; }
  QAction* Action(const QString& name) const;
  // Opens the colour chooser for colour `index` (0 to 15) 8 pixels right of and below a
  // screen point; when it closes its numbers become that palette entry.
  void EditColor(int index, QPoint globalPos);

  // The window's controls, named as the form names them.
  QToolBar* tlbrSprite = nullptr;
  QToolBar* tlbrSpriteTools = nullptr;
  QComboBox* cmbbxSize = nullptr;
  QScrollArea* scrlbxSprite = nullptr;
  TPictureArea* imgSprite = nullptr;
  std::array<TColorPanel*, 17> pnlColors{};  // 0 to 15, and 16 transparent
  TColorPanel* pnlCurrentColor = nullptr;
  std::array<QLabel*, 3> StatusPanels{};  // position, zoom, empty
  QMenu* mnSpriteEditor = nullptr;
  QMenu* pmnPalette = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  QWidget* CreateColorButtons();
  void RegisterRules();
  void Redraw();
  void RepaintColorButtons();
  void ColorPressed(int index, Qt::MouseButton button, QPoint globalPos);
  void SpriteMouse(QPoint point, Qt::MouseButtons buttons);
  void ImportImageDialog();
  void ImportPaletteDialog();
  void ShowSpriteInformation();
  void CopySprite();
  void UpdateActions();

  const TKVNSettings& FSettings;
  std::shared_ptr<TMSXGraphicsState> FState;
  TWindowNotifier FNotifier{this};
  TMSXGraphicsTool FTool;
  std::unique_ptr<TMSXImage> FSprite;
  TMSXPalette FShownPalette;
  std::unique_ptr<TMainActions> FActions;
  int FCurrentColor = 0;
  int FZoom = 16;
  bool FSpriteShown = false;
};

}  // namespace korvane
