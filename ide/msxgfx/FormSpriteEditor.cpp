/*
 * Builds the sprite editor child window and edits one sprite, an 8 x 8 or 16 x 16 TMSXImage in
 * FSprite. Redraw is the central refresh: it renders the sprite into imgSprite, re-applies the
 * zoom, copies the sprite's palette into FShownPalette and repaints the 17 colour buttons from
 * that copy. Painting goes through eventFilter to SpriteMouse, which writes FSprite's pixels and
 * patches single pixels of the shown bitmap without a full redraw. Importing a picture or a
 * palette, resizing, and editing a colour all end in Redraw.
 */
#include "ide/msxgfx/FormSpriteEditor.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNSettings.h"
#include "ide/msxgfx/FormChColor.h"
#include "ide/msxgfx/MSXGraphicsCommands.h"
#include "ide/msxgfx/SpriteLayers.h"

namespace korvane {

namespace {

constexpr auto kCtrl = Qt::CTRL;
// Zoom range: a 16 x 16 sprite at zoom 32 fills 512 x 512 pixels.
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 32;

const std::vector<TActionDef>& SpriteEditorActionTable() {
  static const std::vector<TActionDef> table = WithSharedGraphicsCommands({
      {"acnImportImage", "Import image", Qt::Key_Enter, "Load an image|Opens an image..."},
      {"acnExport", "Export to image..", kCtrl | Qt::Key_S, "Export|Export image on screen..."},
      {"acnZoomIn", "Zoom in on sprite", kCtrl | Qt::Key_I, "Zoom in|Zooms in at the image on screen..."},
      {"acnImportPalette", "Import palette...", kCtrl | Qt::Key_P,
       "Imports a palette from a PL5, PL7 or GE5 file..."},
      {"acnClear", "Clear sprite", {}, "Clear sprite|Clear the sprite!"},
      {"acnCopySprite",
       "Copy sprite to clipboard",
       {},
       "Copy sprite to clipboard|Copies the sprite (with color info) to the clipboard..."},
      {"acnSpriteInfo", "Sprite information", Qt::ALT | Qt::Key_I,
       "Sprite information|Gives sprite information..."},
      {"acnCloseSprite", "Close", {}, ""},
  });
  return table;
}

}  // namespace

TfrmSpriteEdit::TfrmSpriteEdit(const TKVNSettings& settings, std::shared_ptr<TMSXGraphicsState> state,
                               QWidget* parent)
    : TKVNMDIForm(parent),
      FSettings(settings),
      FState(std::move(state)),
      FTool(TMSXTool::SpriteEditor, FState->SpriteEditorPaletteSetLoaded, FNotifier),
      FSprite(std::make_unique<TMSXImage>()) {
  setObjectName(QStringLiteral("frmSpriteEdit"));
  setWindowTitle(QStringLiteral("Sprite Editor"));
  resize(560, 440);
  CreateActions();
  // Menus come before the toolbar, which attaches pmnPalette made in CreateMenus.
  CreateMenus();

  tlbrSprite =
      CreateGraphicsToolBar(this, "tlbrSprite",
                            {{Action("acnImportImage"), QStringLiteral("Import image")},
                             {Action("acnExport"), QStringLiteral("Export")},
                             {},
                             {Action("acnZoomIn"), QStringLiteral("Zoom in")},
                             {Action("acnZoomOut"), QStringLiteral("Zoom out")},
                             {},
                             {Action("acnCopyPalette"), QStringLiteral("Copy palette"), pmnPalette}});
  cmbbxSize = new QComboBox(tlbrSprite);
  cmbbxSize->setObjectName(QStringLiteral("cmbbxSize"));
  // Item 1 makes ChooseSize resize to 16, any other item to 8.
  cmbbxSize->addItems({kSprite8Caption, kSprite16Caption});
  cmbbxSize->setFocusPolicy(Qt::NoFocus);
  tlbrSprite->addSeparator();
  tlbrSprite->addWidget(cmbbxSize);
  // activated fires only on a user's choice, not when the index is set in code.
  connect(cmbbxSize, &QComboBox::activated, this, &TfrmSpriteEdit::ChooseSize);
  // Watched for Enter in the open list; see eventFilter.
  cmbbxSize->view()->installEventFilter(this);

  scrlbxSprite = new QScrollArea(this);
  scrlbxSprite->setObjectName(QStringLiteral("scrlbxSprite"));
  imgSprite = new TPictureArea;
  imgSprite->setObjectName(QStringLiteral("imgSprite"));
  imgSprite->installEventFilter(this);
  scrlbxSprite->setWidget(imgSprite);
  tlbrSpriteTools =
      CreateGraphicsToolBar(this, "tlbrSpriteTools",
                            {{Action("acnClear"), QStringLiteral("Clear sprite")},
                             {Action("acnCopySprite"), QStringLiteral("Copy sprite to clipboard")},
                             {Action("acnSpriteInfo"), QStringLiteral("Sprite information")}});
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  left->addWidget(scrlbxSprite, 1);
  left->addWidget(tlbrSpriteTools);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->addLayout(left, 1);
  middle->addWidget(CreateColorButtons());
  QStatusBar* status = CreateGraphicsStatusBar(this, StatusPanels, 170);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tlbrSprite);
  layout->addLayout(middle, 1);
  layout->addWidget(status);

  // Rules come before the first Redraw, because Redraw calls SetZoom, which runs UpdateActions and
  // so the rules.
  RegisterRules();
  // Start: an 8 x 8 transparent sprite in the default palette, painted with colour 0.
  FSprite->Width = FSprite->Height = 8;
  FillSprite(*FSprite, kSpriteTransparent);
  FSprite->Palette = DefaultMSXPalette;
  Redraw();
}

TfrmSpriteEdit::~TfrmSpriteEdit() = default;

QAction* TfrmSpriteEdit::Action(const QString& name) const {
  return FActions->Action(name);
}

void TfrmSpriteEdit::CreateActions() {
  FActions = CreateWindowActions(this, SpriteEditorActionTable());
}

void TfrmSpriteEdit::CreateMenus() {
  TMainActions& a = *FActions;
  // Adds a menu item for an existing action with a caption, key and hint of its own; acnCopySprite
  // is given Ctrl+C here, though the table gives it no key.
  auto entry = [this](const char* target, const char* caption, QKeySequence key, const char* hint) {
    AddMenuEntry(mnSpriteEditor, Action(QString::fromLatin1(target)), QString::fromUtf8(caption), key,
                 QString::fromUtf8(hint), this);
  };
  mnSpriteEditor = new QMenu(QStringLiteral("Sprite editor"), this);
  mnSpriteEditor->setObjectName(QStringLiteral("mnSpriteEditor"));
  AddMenuCommands(mnSpriteEditor, a, {"acnSpriteInfo", "acnClear", "-"});
  entry("acnCopySprite", "Copy sprite to clipboard (to use in your source)", kCtrl | Qt::Key_C,
        "Copy sprite to clipboard|Copies the sprite (with color info) to the clipboard...");
  entry("acnCopyPalette", "Copy palette to clipboard (to use in your source)", Qt::ALT | Qt::Key_C,
        "Copy to clipboard|Copy the selected palette to the clipboard, to use in your sources...");
  AddMenuCommands(mnSpriteEditor, a,
                  {"-", "acnZoomIn", "acnZoomOut", "acnDefaultSize", "-", "acnImportImage"});
  entry("acnExport", "Export to bitmap", kCtrl | Qt::Key_S, "Export image|Export image on screen...");
  entry("acnImportPalette", "Import palette...", kCtrl | Qt::Key_P,
        "Import palette|Imports a palette from a PL5, PL7 or GE5 file...");
  AddMenuCommands(mnSpriteEditor, a, {"-", "acnCloseSprite"});

  pmnPalette = new QMenu(this);
  pmnPalette->setObjectName(QStringLiteral("pmnPalette"));
  AddMenuCommands(pmnPalette, a,
                  {"mntmPalette1", "mntmPalette2", "mntmPalette3", "mntmPalette4", "mntmPalette5",
                   "mntmPalette6", "mntmPalette7", "mntmPalette8", "-", "acnImportPalette"});
  for (QMenu* menu : {mnSpriteEditor, pmnPalette}) UpdateWhenOpened(menu, a);
}

QWidget* TfrmSpriteEdit::CreateColorButtons() {
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("pnlColors"));
  auto* grid = new QGridLayout(box);
  grid->setSpacing(2);
  // Seventeen buttons: 0 to 15 hold the palette, so colour 5 is on row 2, column 1; index 16 is
  // the transparent one, spanning both columns of row 8. Rows 9 and 10 take the line and the
  // current colour, and row 11 stretches to push them all up.
  for (int i = 0; i <= 16; ++i) {
    auto* button = new TColorPanel(box);
    button->setObjectName(QStringLiteral("pnlColor%1").arg(i, 2, 10, QLatin1Char('0')));
    if (i < 16) {
      // Colour 2n on the left and 2n + 1 on the right of row n.
      button->setFixedSize(22, 22);
      grid->addWidget(button, i / 2, i % 2);
    } else {
      button->setFixedSize(46, 16);
      button->setToolTip(QStringLiteral("transparent"));
      grid->addWidget(button, 8, 0, 1, 2);
    }
    connect(button, &TColorPanel::Pressed, this,
            [this, i](Qt::MouseButton b, QPoint globalPos) { ColorPressed(i, b, globalPos); });
    pnlColors[size_t(i)] = button;
  }
  auto* line = new QFrame(box);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  grid->addWidget(line, 9, 0, 1, 2);
  pnlCurrentColor = new TColorPanel(box);
  pnlCurrentColor->setObjectName(QStringLiteral("pnlCurrentColor"));
  pnlCurrentColor->setFixedSize(46, 30);
  grid->addWidget(pnlCurrentColor, 10, 0, 1, 2);
  grid->setRowStretch(11, 1);
  return box;
}

void TfrmSpriteEdit::RegisterRules() {
  TMainActions& a = *FActions;
  OnWindowCommand(a, "acnImportImage", [this] { ImportImageDialog(); });
  OnWindowCommand(a, "acnExport", [this] { ExportBitmap(this, imgSprite->Bitmap()); });
  OnWindowCommand(a, "acnCopyPalette", [this] { CopyPaletteToClipboard(FSprite->Palette, this); });
  OnWindowCommand(a, "acnImportPalette", [this] { ImportPaletteDialog(); });
  OnWindowCommand(a, "acnClear", [this] {
    // Fills every pixel with the current colour index, then redraws in full.
    FillSprite(*FSprite, uint8_t(FCurrentColor));
    Redraw();
  });
  OnWindowCommand(a, "acnCopySprite", [this] { CopySprite(); });
  OnWindowCommand(a, "acnSpriteInfo", [this] { ShowSpriteInformation(); });
  OnWindowCommand(a, "acnCloseSprite", [this] { CloseToolWindow(this); });
  RegisterZoomCommands(a, {[this] { return FZoom; }, [this](int z) { SetZoom(z); },
                           [this] { return FSpriteShown; }, kMinZoom, kMaxZoom});
  RegisterPaletteChoices(a, FTool, FSprite->Palette, [this] { Redraw(); });
  a.AddUpdateRule([this, &a] {
    const bool shown = FSpriteShown;
    a.Enable("acnExport", shown);
    a.Enable("acnCopyPalette", shown);
    // Import palette stays available without a sprite once FTool has a palette set loaded.
    a.Enable("acnImportPalette", shown || FTool.PaletteSetLoaded());
  });
}

void TfrmSpriteEdit::UpdateActions() {
  FActions->Update();
}

// ---- drawing and zoom -----------------------------------------------------------------------

void TfrmSpriteEdit::Redraw() {
  imgSprite->SetBitmap(RenderSprite(*FSprite));
  FSpriteShown = true;
  // Re-applying the zoom resizes the area to the sprite's size, which ChooseSize and imports may
  // have changed.
  SetZoom(FZoom);
  FShownPalette = FSprite->Palette;
  RepaintColorButtons();
}

void TfrmSpriteEdit::RepaintColorButtons() {
  // Index 16 is the transparent button and shows kSpriteTransparentRgb, as does the current-colour
  // panel when 16 is current.
  auto colorOf = [this](int index) {
    return index < 16 ? QColor::fromRgb(MSXColorToRgb(FShownPalette[size_t(index)]))
                      : QColor::fromRgb(kSpriteTransparentRgb);
  };
  for (int i = 0; i <= 16; ++i) pnlColors[size_t(i)]->SetColor(colorOf(i));
  pnlCurrentColor->SetColor(colorOf(FCurrentColor));
}

void TfrmSpriteEdit::SetZoom(int zoom) {
  FZoom = qBound(kMinZoom, zoom, kMaxZoom);
  // Example: a 16 x 16 sprite at zoom 10 gives a 160 x 160 area.
  imgSprite->resize(FSprite->Width * FZoom, FSprite->Height * FZoom);
  StatusPanels[1]->setText(QStringLiteral("Zoom factor: ") + QString::number(FZoom));
  UpdateActions();
}

void TfrmSpriteEdit::ChooseSize(int index) {
  ResizeSprite(*FSprite, index == 1 ? 16 : 8);
  Redraw();
}

// ---- colours --------------------------------------------------------------------------------

void TfrmSpriteEdit::ColorPressed(int index, Qt::MouseButton button, QPoint globalPos) {
  // A left press on any of the 17 buttons makes it current; a right press edits colours 0 to 15
  // only, so the transparent button has no editor.
  if (button == Qt::LeftButton) {
    FCurrentColor = index;
    RepaintColorButtons();
  } else if (button == Qt::RightButton && index < 16) {
    EditColor(index, globalPos);
  }
}

void TfrmSpriteEdit::EditColor(int index, QPoint globalPos) {
  // Shown modal beside the press, 8 pixels right and down; OnChange recolours only that button
  // while it runs.
  TfrmChColor chooser(this);
  chooser.SetColor(FShownPalette[size_t(index)]);
  chooser.OnChange = [this, index](const TMSXColor& c) {
    pnlColors[size_t(index)]->SetColor(QColor::fromRgb(MSXColorToRgb(c)));
  };
  chooser.move(globalPos + QPoint(8, 8));
  chooser.exec();
  // However the chooser closes, its colour goes into both FShownPalette and the sprite's palette,
  // and Redraw refreshes all the buttons.
  const TMSXColor color = chooser.Color();
  FShownPalette[size_t(index)] = color;
  FSprite->Palette[size_t(index)] = color;
  Redraw();
}

// ---- painting -------------------------------------------------------------------------------

bool TfrmSpriteEdit::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the open size list chooses a size. The list closes on it without claiming the key,
  // which would then run "Import image" (Enter) as well: claim it here.
  if (watched == cmbbxSize->view() && event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Accepting ShortcutOverride makes Qt deliver Enter as a key press rather than fire the
    // shortcut; returning false still lets the list handle it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) event->accept();
    return false;
  }
  if (watched == imgSprite &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
    // A press counts as a move with the pressed button held.
    auto* e = static_cast<QMouseEvent*>(event);
    // Not consumed: the base filter still sees the event.
    SpriteMouse(e->position().toPoint(), e->buttons());
  }
  return TKVNMDIForm::eventFilter(watched, event);
}

void TfrmSpriteEdit::SpriteMouse(QPoint point, Qt::MouseButtons buttons) {
  if (!FSpriteShown || !imgSprite->rect().contains(point)) return;
  // Example: at zoom 10 the point (57, 23) is pixel (5, 2), at index 2 * 8 + 5 = 21 of an 8-wide
  // sprite. The containment check above keeps x and y inside the sprite.
  const int x = point.x() / FZoom, y = point.y() / FZoom;
  uint8_t& pixel = FSprite->Pixels[size_t(y) * FSprite->Width + x];
  // Right picks the pixel's colour before the left check, so with both buttons held the picked
  // colour equals the pixel and nothing is painted.
  if (buttons & Qt::RightButton) {
    FCurrentColor = pixel;
    RepaintColorButtons();
  }
  if ((buttons & Qt::LeftButton) && pixel != FCurrentColor) {
    pixel = uint8_t(FCurrentColor);
    // Only this pixel of the shown bitmap is patched; there is no full Redraw while painting.
    imgSprite->SetBitmapPixel(x, y, pixel);
  }
  StatusPanels[0]->setText(
      QString::asprintf("Position: %3.0f,%3.0f\t(%d)", double(x), double(y), int(pixel)));
}

// ---- pictures and palettes ------------------------------------------------------------------

void TfrmSpriteEdit::ImportImageDialog() {
  // The flag is cleared before the dialog opens, so a cancelled dialog still leaves it cleared.
  FTool.SetPaletteSetLoaded(false);
  const QString path = AskPictureFile(this, TMSXTool::SpriteEditor);
  if (!path.isEmpty()) ImportImage(path);
}

void TfrmSpriteEdit::ImportImage(const QString& path) {
  const TMSXImageFormat format = MSXImageFormatOf(path);
  // The picture is read into a temporary, so FSprite keeps its pixels when reading fails.
  auto picture = std::make_unique<TMSXImage>();
  bool read = false;
  try {
    if (format == TMSXImageFormat::Screen5Bload || format == TMSXImageFormat::Screen5Copy) {
      FTool.LoadImageWithPalette(path, *picture);
      // Screen 5 loads take entry 0 of FTool's palette set as the sprite's palette at once; the
      // GE5 branch sets no sprite palette here.
      FSprite->Palette = FTool.PaletteSet[0];
      read = true;
    } else if (format == TMSXImageFormat::GE5) {
      LoadGE5Image(path, *picture, TMSXTool::SpriteEditor);
      read = true;
    }
  } catch (const EKVNException& e) {
    ShowError(e.Message(), this);
    return;
  }
  // Runs before either outcome, so the update rules see the current state even when the file is
  // refused.
  SetZoom(FZoom);
  if (!read) {
    ShowError(QStringLiteral("Only screen 5 pictures (SR5, GL5, CC5, GE5) can be taken into a sprite (") +
                  path + u')',
              this);
    return;
  }
  const bool taken = TakeSpriteFromPicture(*picture, *FSprite);
  // The palette may have changed even when the picture is too small: show it.
  Redraw();
  if (!taken) ShowError(kMsgImageTooSmall, this);
}

void TfrmSpriteEdit::ImportPaletteDialog() {
  const QString path = AskPaletteFile(this);
  if (!path.isEmpty()) OpenPalette(path);
}

void TfrmSpriteEdit::OpenPalette(const QString& path) {
  // Redraws only when the import succeeds, which recolours the buttons from the new palette.
  if (ImportPaletteFile(FTool, path, FSprite->Palette, this)) Redraw();
}

// ---- information and clipboard --------------------------------------------------------------

void TfrmSpriteEdit::ShowSpriteInformation() {
  // The size in the text comes from the combo's caption, not from the sprite's width.
  ShowInformation(SpriteInformationText(cmbbxSize->currentText(), SpriteLayerCount(*FSprite)), this);
}

void TfrmSpriteEdit::CopySprite() {
  // A sprite with no layers asks first; only Yes goes on to copy.
  if (SpriteLayerCount(*FSprite) == 0 &&
      AskConfirmation(kMsgEmptySprite, QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
    return;
  // Pattern and colour numbers are written in the number systems chosen in the settings.
  QGuiApplication::clipboard()->setText(
      SpriteClipboardText(*FSprite, FSettings.SpritePatternNumberSystem, FSettings.SpriteColorNumberSystem));
  ShowInformation(SpriteCopiedText(FSprite->Width), window());
}

}  // namespace korvane
