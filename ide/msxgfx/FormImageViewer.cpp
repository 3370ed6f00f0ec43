/*
 * Builds and drives the image viewer child window. OpenImage loads through FTool into FPicture,
 * Draw renders it into imgImage, and SetZoom sizes that widget for the zoom and pixel shape. Mouse
 * and wheel events on the picture and on the scroll area's viewport come through eventFilter and
 * become position readouts, a Shift selection, zoom commands or scrolling. FPictureShown gates
 * most commands, and UpdateActions re-runs the update rule after each change of state.
 */
#include "ide/msxgfx/FormImageViewer.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/msxgfx/MSXGraphicsCommands.h"
#include "ide/msxgfx/ViewerGeometry.h"

namespace korvane {

namespace {

constexpr auto kCtrl = Qt::CTRL;

const std::vector<TActionDef>& ImageViewerActionTable() {
  static const std::vector<TActionDef> table = WithSharedGraphicsCommands({
      {"acnLoadImage", "Load image...", Qt::Key_Enter, "Load image|Opens an image..."},
      {"acnExportImage", "Export image...", kCtrl | Qt::Key_S, "Export image|Save the image on screen..."},
      {"acnZoomIn", "Zoom in on image", kCtrl | Qt::Key_I, "Zoom in|Zooms in at the image on screen..."},
      {"acnImportPalette", "Import palette", kCtrl | Qt::Key_P,
       "Imports a palette from a PL5, PL7 or GE5 file..."},
      {"acnCustomPalette", "&Custom palette (editor)", kCtrl | Qt::Key_9, ""},
      {"acnCloseViewer", "&Close", {}, "Close this window"},
  });
  return table;
}

const QString kMsgSelectionCopied = QStringLiteral(
    "Selection information copied to clipboard...\r(use Paste (CTRL + V) in any editable field in any "
    "application to paste it)");

}  // namespace

// FTool is built from FState's flag and FNotifier, so FState and FNotifier must stay declared
// before FTool in the class, because members are initialised in declaration order. The custom
// palette starts as the default MSX palette.
TfrmImageViewer::TfrmImageViewer(std::shared_ptr<TMSXGraphicsState> state, QWidget* parent)
    : TKVNMDIForm(parent),
      FState(std::move(state)),
      FTool(TMSXTool::ImageViewer, FState->ImageViewerPaletteSetLoaded, FNotifier),
      FPicture(std::make_unique<TMSXImage>()),
      FCustomPalette(DefaultMSXPalette) {
  setObjectName(QStringLiteral("frmImageViewer"));
  setWindowTitle(QStringLiteral("Image Viewer"));
  resize(600, 460);
  // Menus come before the toolbar: CreateMenus makes pmnZoomIn, pmnZoomOut and pmnPalette, which
  // the toolbar attaches as drop-down menus, and both look actions up by name in FActions.
  CreateActions();
  CreateMenus();

  tlbrImage = CreateGraphicsToolBar(this, "tlbrImage",
                                    {{Action("acnLoadImage"), QStringLiteral("Load image")},
                                     {Action("acnExportImage"), QStringLiteral("Export image")},
                                     {},
                                     {Action("acnZoomIn"), QStringLiteral("Zoom in"), pmnZoomIn},
                                     {Action("acnZoomOut"), QStringLiteral("Zoom out"), pmnZoomOut},
                                     {Action("acnDefaultSize"), QStringLiteral("Zoom x1")},
                                     {},
                                     {Action("acnCopyPalette"), QStringLiteral("Copy palette"), pmnPalette}});
  scrlbxImage = new QScrollArea(this);
  scrlbxImage->setObjectName(QStringLiteral("scrlbxImage"));
  imgImage = new TPictureArea;
  imgImage->setObjectName(QStringLiteral("imgImage"));
  imgImage->resize(0, 0);
  scrlbxImage->setWidget(imgImage);
  // Tracking on the viewport lets plain moves outside the picture reach eventFilter, which clears
  // the readouts there.
  scrlbxImage->viewport()->setMouseTracking(true);
  scrlbxImage->viewport()->installEventFilter(this);
  imgImage->installEventFilter(this);
  QStatusBar* status = CreateGraphicsStatusBar(this, StatusPanels, 130);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tlbrImage);
  layout->addWidget(scrlbxImage, 1);
  layout->addWidget(status);
  // Rules are registered only now because their lambdas use imgImage, the zoom steps and the
  // panels; the first update leaves the picture commands disabled, as no picture is shown yet.
  RegisterRules();
  UpdateActions();
}

TfrmImageViewer::~TfrmImageViewer() = default;

QAction* TfrmImageViewer::Action(const QString& name) const {
  return FActions->Action(name);
}

QString TfrmImageViewer::ChildTitle() const {
  if (FFileName.isEmpty()) return QStringLiteral("Image viewer");
  return QStringLiteral("Image: ") + QFileInfo(FFileName).fileName();
}

void TfrmImageViewer::CreateActions() {
  FActions = CreateWindowActions(this, ImageViewerActionTable());
  Action("acnCustomPalette")->setCheckable(true);
  for (int n = 1; n <= 8; ++n) {
    auto* step = new QAction(QStringLiteral("Zoom x%1").arg(n), this);
    step->setObjectName(QStringLiteral("mntmZoom%1").arg(n));
    step->setCheckable(true);
    connect(step, &QAction::triggered, this, [this, n] { ChooseZoomStep(n); });
    FZoomSteps[size_t(n - 1)] = step;
  }
}

void TfrmImageViewer::CreateMenus() {
  TMainActions& a = *FActions;
  mnImageViewer = new QMenu(QStringLiteral("Image viewer"), this);
  mnImageViewer->setObjectName(QStringLiteral("mnImageViewer"));
  AddMenuCommands(mnImageViewer, a,
                  {"acnLoadImage", "acnExportImage", "acnImportPalette", "-", "acnZoomIn", "acnZoomOut",
                   "acnDefaultSize", "-", "acnCopyPalette", "acnCustomPalette", "-", "acnCloseViewer"});
  pmnZoomIn = new QMenu(this);
  pmnZoomIn->setObjectName(QStringLiteral("pmnZoomIn"));
  pmnZoomOut = new QMenu(this);
  pmnZoomOut->setObjectName(QStringLiteral("pmnZoomOut"));
  for (int n = 0; n < 8; ++n) {
    pmnZoomIn->addAction(FZoomSteps[size_t(n)]);
    pmnZoomOut->addAction(FZoomSteps[size_t(7 - n)]);
  }
  pmnPalette = new QMenu(this);
  pmnPalette->setObjectName(QStringLiteral("pmnPalette"));
  AddMenuCommands(
      pmnPalette, a,
      {"mntmPalette1", "mntmPalette2", "mntmPalette3", "mntmPalette4", "mntmPalette5", "mntmPalette6",
       "mntmPalette7", "mntmPalette8", "-", "acnCustomPalette", "acnImportPalette"});
  for (QMenu* menu : {mnImageViewer, pmnZoomIn, pmnZoomOut, pmnPalette}) UpdateWhenOpened(menu, a);
}

void TfrmImageViewer::RegisterRules() {
  TMainActions& a = *FActions;
  OnWindowCommand(a, "acnLoadImage", [this] { LoadImageDialog(); });
  OnWindowCommand(a, "acnExportImage", [this] { ExportBitmap(this, imgImage->Bitmap()); });
  OnWindowCommand(a, "acnCopyPalette", [this] { CopyPaletteToClipboard(FPicture->Palette, this); });
  OnWindowCommand(a, "acnImportPalette", [this] { ImportPaletteDialog(); });
  OnWindowCommand(a, "acnCustomPalette", [this] { OpenPaletteEditor(); });
  OnWindowCommand(a, "acnCloseViewer", [this] { CloseToolWindow(this); });
  // Zoom in, zoom out and default size are wired by the shared helper, given the current zoom,
  // SetZoom, whether a picture is shown, and the zoom bounds.
  RegisterZoomCommands(a, {[this] { return FZoom; }, [this](int z) { SetZoom(z); },
                           [this] { return FPictureShown; }, kViewerMinZoom, kViewerMaxZoom});
  RegisterPaletteChoices(a, FTool, FPicture->Palette, [this] { Draw(); });
  // Example: with a picture shown and FZoom 3, step x3 is checked and disabled while the other
  // seven are enabled and unchecked; before any picture every step is disabled.
  a.AddUpdateRule([this, &a] {
    const bool shown = FPictureShown;
    a.Enable("acnExportImage", shown);
    a.Enable("acnCopyPalette", shown);
    a.Enable("acnImportPalette", shown);
    a.Enable("acnCustomPalette", shown);
    a.Check("acnCustomPalette", FTool.SelectedPalette == 9);
    for (int n = 1; n <= 8; ++n) {
      QAction* step = FZoomSteps[size_t(n - 1)];
      step->setEnabled(shown && n != FZoom);
      step->setChecked(n == FZoom);
    }
  });
}

void TfrmImageViewer::UpdateActions() {
  FActions->Update();
}

// ---- loading, palettes, drawing -------------------------------------------------------------

void TfrmImageViewer::LoadImageDialog() {
  const QString path = AskPictureFile(this, TMSXTool::ImageViewer);
  if (!path.isEmpty()) OpenImage(path);
}

void TfrmImageViewer::OpenImage(const QString& path) {
  const TMSXImageFormat format = MSXImageFormatOf(path);
  // Checked before loading, so a file of an unknown kind leaves the shown picture and zoom as they
  // were.
  if (format == TMSXImageFormat::None) {
    ShowError(QStringLiteral("Not a picture the image viewer reads (") + path + u')', this);
    return;
  }
  try {
    FTool.LoadImageWithPalette(path, *FPicture);
  } catch (const EKVNException& e) {
    // The shown picture stays as it was (its geometry included).
    ShowError(e.Message(), this);
    UpdateActions();
    return;
  }
  // Screen 7 pictures use wide pixels, which ViewerAreaSize and the point and frame helpers take
  // as a parameter; an old selection is dropped because its corners belong to the previous
  // picture.
  FWidePixels = IsScreen7Format(format);
  FFileName = path;
  FSelecting = false;
  setWindowTitle(QStringLiteral("Image Viewer - ") + path);
  Draw();
  // A first load, while FZoom is still kViewerNoZoom, starts at zoom 2; later loads keep the zoom
  // chosen before, and SetZoom resizes the area to the new picture.
  SetZoom(FZoom == kViewerNoZoom ? 2 : FZoom);
}

void TfrmImageViewer::ImportPaletteDialog() {
  const QString path = AskPaletteFile(this);
  if (!path.isEmpty()) OpenPalette(path);
}

void TfrmImageViewer::OpenPalette(const QString& path) {
  if (!ImportPaletteFile(FTool, path, FPicture->Palette, this)) return;
  Draw();
  UpdateActions();
}

void TfrmImageViewer::Draw() {
  // Renders the whole picture with its current palette but does not resize the area; the size
  // comes only from SetZoom.
  imgImage->SetBitmap(RenderMSXImage(*FPicture));
  FPictureShown = true;
}

void TfrmImageViewer::ApplyCustomPalette(const TMSXPalette& palette) {
  FCustomPalette = palette;
  FPicture->Palette = palette;
  // 9 is the selection the update rule reads as the custom palette, so acnCustomPalette shows
  // checked after this.
  FTool.SelectedPalette = 9;
  Draw();
  UpdateActions();
}

void TfrmImageViewer::OpenPaletteEditor() {
  if (!FPictureShown) return;
  // The editor works on a copy of FCustomPalette and calls ApplyCustomPalette on each Apply, so a
  // later Cancel does not undo palettes already applied.
  TfrmPalEdit editor(*this, FCustomPalette, this);
  editor.exec();
}

// ---- zoom -----------------------------------------------------------------------------------

void TfrmImageViewer::SetZoom(int zoom) {
  // Clamped to the viewer's bounds; ShowSelection then redraws the frame at the new scale, or
  // drops the selection below zoom 2.
  FZoom = qBound(kViewerMinZoom, zoom, kViewerMaxZoom);
  imgImage->resize(ViewerAreaSize(FPicture->Width, FPicture->Height, FZoom, FWidePixels));
  StatusPanels[1]->setText(ViewerZoomText(FZoom));
  ShowSelection();
  UpdateActions();
}

void TfrmImageViewer::ChooseZoomStep(int step) {
  // The update runs even when nothing changes, because triggering a checkable step toggles its
  // check; the rule sets the checks back to match FZoom.
  if (FPictureShown && step != FZoom) SetZoom(step);
  UpdateActions();
}

// ---- mouse ----------------------------------------------------------------------------------

bool TfrmImageViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgImage) {
    // Handled here, so that they do not go on to the scrolling area as moves outside the picture.
    if (event->type() == QEvent::MouseMove) {
      auto* e = static_cast<QMouseEvent*>(event);
      PictureMouseMove(e->position().toPoint(), e->modifiers());
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(event);
      PictureMousePress(e->button(), e->modifiers());
      return true;
    }
    if (event->type() == QEvent::Wheel) return WheelTurned(static_cast<QWheelEvent*>(event));
  } else if (watched == scrlbxImage->viewport()) {
    // Moves over the picture are consumed above, so a move reaching the viewport lies outside the
    // picture; the selection panel is left as it is.
    if (event->type() == QEvent::MouseMove) {
      // Outside the picture there is nothing to read out.
      StatusPanels[0]->clear();
      StatusPanels[1]->clear();
    } else if (event->type() == QEvent::Wheel) {
      return WheelTurned(static_cast<QWheelEvent*>(event));
    }
  }
  return TKVNMDIForm::eventFilter(watched, event);
}

void TfrmImageViewer::PictureMouseMove(QPoint point, Qt::KeyboardModifiers modifiers) {
  if (!FPictureShown || !imgImage->rect().contains(point)) return;
  const QPoint pixel = ViewerPointToPixel(point, FZoom, FWidePixels);
  StatusPanels[0]->setText(PixelPositionText(pixel));
  const bool shift = modifiers & Qt::ShiftModifier;
  // Selecting needs zoom 2 or more with Shift held: the first such move sets both corners to the
  // pixel, later ones move only FEnd, and a move without Shift ends it. Example: Shift moves over
  // (10,4) then (20,9) give anchor (10,4) and end (20,9).
  if (FZoom < 2 || !shift) {
    FSelecting = false;
  } else if (!FSelecting) {
    FAnchor = FEnd = pixel;
    FSelecting = true;
  } else {
    FEnd = pixel;
  }
  ShowSelection();
}

void TfrmImageViewer::ShowSelection() {
  // Also reached from SetZoom, so zooming below 2 clears FSelecting, the frame and the selection
  // panel.
  if (FSelecting && FZoom >= 2) {
    imgImage->SetFrame(ViewerSelectionFrame(FAnchor, FEnd, FZoom, FWidePixels),
                       ViewerSelectionPenWidth(FZoom, FWidePixels));
    StatusPanels[2]->setText(SelectionText(FAnchor, FEnd));
  } else {
    FSelecting = false;
    imgImage->HideFrame();
    StatusPanels[2]->clear();
  }
}

void TfrmImageViewer::PictureMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (!FPictureShown) return;
  if (modifiers & Qt::ControlModifier) {
    // Ctrl clicks trigger the zoom actions rather than calling SetZoom, so the actions' enabled
    // state at the zoom limits decides; other buttons do nothing.
    QAction* zoom = button == Qt::LeftButton    ? Action("acnZoomIn")
                    : button == Qt::RightButton ? Action("acnZoomOut")
                                                : nullptr;
    if (zoom && zoom->isEnabled()) zoom->trigger();
    return;
  }
  // Shift with a right press copies only while the selection panel's text starts with "Selected";
  // ShowSelection clears that panel whenever no selection is shown.
  if (button == Qt::RightButton && (modifiers & Qt::ShiftModifier) &&
      StatusPanels[2]->text().startsWith(QLatin1String("Selected"))) {
    QGuiApplication::clipboard()->setText(SelectionClipboardText(FAnchor, FEnd));
    ShowInformation(kMsgSelectionCopied, this);
  }
}

bool TfrmImageViewer::WheelTurned(QWheelEvent* event) {
  int delta = event->angleDelta().y();
  // Some systems turn a Shift + wheel into a sideways turn.
  if (delta == 0) delta = event->angleDelta().x();
  if (delta == 0) return false;
  const bool towardUser = delta < 0;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  // Shift with the wheel zooms through the actions, so their enabled state decides; the event is
  // consumed even when the action is disabled.
  if (modifiers & Qt::ShiftModifier) {
    QAction* zoom = Action(towardUser ? "acnZoomOut" : "acnZoomIn");
    if (zoom->isEnabled()) zoom->trigger();
    return true;
  }
  QScrollBar* bar = (modifiers & Qt::ControlModifier) ? scrlbxImage->horizontalScrollBar()
                                                      : scrlbxImage->verticalScrollBar();
  // Ctrl scrolls sideways, otherwise vertically, with uneven steps: from 100, a notch toward the
  // user goes to 124 and a notch away goes to 84.
  bar->setValue(bar->value() + (towardUser ? 24 : -16));
  return true;
}

}  // namespace korvane
