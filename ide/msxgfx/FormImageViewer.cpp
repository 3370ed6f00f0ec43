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
#include <cstring>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/msxgfx/MSXGraphicsCommands.h"
#include "ide/msxgfx/ViewerGeometry.h"

namespace korvane {

namespace {

constexpr auto kCtrl = Qt::CTRL;

const std::vector<TActionDef>& ImageViewerActionTable() {
  static const std::vector<TActionDef> table = {
      {"acnLoadImage", "Load image...", Qt::Key_Enter, "Load image|Opens an image..."},
      {"acnExportImage", "Export image...", kCtrl | Qt::Key_S, "Export image|Save the image on screen..."},
      {"acnZoomIn", "Zoom in on image", kCtrl | Qt::Key_I, "Zoom in|Zooms in at the image on screen..."},
      {"acnZoomOut", "Zoom out on image", kCtrl | Qt::Key_U, "Zoom out|Zooms out on the image on screen..."},
      {"acnDefaultSize", "Zoom to default size", kCtrl | Qt::Key_D,
       "Zoom to default size|Returns to the default image size (Zoom x1)..."},
      {"acnCopyPalette",
       "Copy palette to clipboard",
       {},
       "Copy to clipboard|Copy the selected palette to the clipboard, to use in your sources..."},
      {"acnImportPalette", "Import palette", kCtrl | Qt::Key_P,
       "Imports a palette from a PL5, PL7 or GE5 file..."},
      {"acnCustomPalette", "&Custom palette (editor)", kCtrl | Qt::Key_9, ""},
      {"acnCloseViewer", "&Close", {}, "Close this window"},
      {"mntmPalette1", "Palette 1", kCtrl | Qt::Key_1, ""},
      {"mntmPalette2", "Palette 2", kCtrl | Qt::Key_2, ""},
      {"mntmPalette3", "Palette 3", kCtrl | Qt::Key_3, ""},
      {"mntmPalette4", "Palette 4", kCtrl | Qt::Key_4, ""},
      {"mntmPalette5", "Palette 5", kCtrl | Qt::Key_5, ""},
      {"mntmPalette6", "Palette 6", kCtrl | Qt::Key_6, ""},
      {"mntmPalette7", "Palette 7", kCtrl | Qt::Key_7, ""},
      {"mntmPalette8", "Palette 8", kCtrl | Qt::Key_8, ""},
  };
  return table;
}

const QString kMsgSelectionCopied = QStringLiteral(
    "Selection information copied to clipboard...\r(use Paste (CTRL + V) in any editable field in any "
    "application to paste it)");

}  // namespace

TfrmImageViewer::TfrmImageViewer(std::shared_ptr<TMSXGraphicsState> state, QWidget* parent)
    : TKVNMDIForm(parent),
      FState(std::move(state)),
      FTool(TMSXTool::ImageViewer, FState->ImageViewerPaletteSetLoaded, FNotifier),
      FPicture(std::make_unique<TMSXImage>()),
      FCustomPalette(DefaultMSXPalette) {
  setObjectName(QStringLiteral("frmImageViewer"));
  setWindowTitle(QStringLiteral("Image Viewer"));
  resize(600, 460);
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
  FActions = std::make_unique<TMainActions>(this, ImageViewerActionTable());
  // The keys work while the window (or a control in it) has the focus, not in other windows.
  for (const TActionDef& def : ImageViewerActionTable())
    Action(QString::fromLatin1(def.Name))->setShortcutContext(Qt::WidgetWithChildrenShortcut);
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
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      if (!std::strcmp(n, "-"))
        menu->addSeparator();
      else
        menu->addAction(Action(QString::fromLatin1(n)));
    }
    connect(menu, &QMenu::aboutToShow, this, &TfrmImageViewer::UpdateActions);
  };
  mnImageViewer = new QMenu(QStringLiteral("Image viewer"), this);
  mnImageViewer->setObjectName(QStringLiteral("mnImageViewer"));
  add(mnImageViewer, {"acnLoadImage", "acnExportImage", "acnImportPalette", "-", "acnZoomIn", "acnZoomOut",
                      "acnDefaultSize", "-", "acnCopyPalette", "acnCustomPalette", "-", "acnCloseViewer"});
  pmnZoomIn = new QMenu(this);
  pmnZoomIn->setObjectName(QStringLiteral("pmnZoomIn"));
  pmnZoomOut = new QMenu(this);
  pmnZoomOut->setObjectName(QStringLiteral("pmnZoomOut"));
  for (int n = 0; n < 8; ++n) {
    pmnZoomIn->addAction(FZoomSteps[size_t(n)]);
    pmnZoomOut->addAction(FZoomSteps[size_t(7 - n)]);
  }
  add(pmnZoomIn, {});
  add(pmnZoomOut, {});
  pmnPalette = new QMenu(this);
  pmnPalette->setObjectName(QStringLiteral("pmnPalette"));
  add(pmnPalette,
      {"mntmPalette1", "mntmPalette2", "mntmPalette3", "mntmPalette4", "mntmPalette5", "mntmPalette6",
       "mntmPalette7", "mntmPalette8", "-", "acnCustomPalette", "acnImportPalette"});
}

void TfrmImageViewer::RegisterRules() {
  TMainActions& a = *FActions;
  auto on = [this, &a](const char* name, std::function<void()> handler) {
    a.OnTrigger(QString::fromLatin1(name), [this, handler] {
      handler();
      UpdateActions();
    });
  };
  on("acnLoadImage", [this] { LoadImageDialog(); });
  on("acnExportImage", [this] { ExportBitmap(this, imgImage->Bitmap()); });
  on("acnZoomIn", [this] { SetZoom(FZoom + 1); });
  on("acnZoomOut", [this] { SetZoom(FZoom - 1); });
  on("acnDefaultSize", [this] { SetZoom(1); });
  on("acnCopyPalette", [this] { CopyPalette(); });
  on("acnImportPalette", [this] { ImportPaletteDialog(); });
  on("acnCustomPalette", [this] { OpenPaletteEditor(); });
  on("acnCloseViewer", [this] { CloseToolWindow(this); });
  RegisterPaletteChoices(a, FTool, [this](int index) {
    FPicture->Palette = FTool.PaletteSet[size_t(index)];
    Draw();
    FTool.SelectedPalette = index;
  });
  a.AddUpdateRule([this, &a] {
    const bool shown = FPictureShown;
    a.Enable("acnExportImage", shown);
    a.Enable("acnZoomIn", shown && FZoom < kViewerMaxZoom);
    a.Enable("acnZoomOut", shown && FZoom > kViewerMinZoom);
    a.Enable("acnDefaultSize", shown && FZoom != 1);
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
  FWidePixels = IsScreen7Format(format);
  FFileName = path;
  FSelecting = false;
  setWindowTitle(QStringLiteral("Image Viewer - ") + path);
  Draw();
  SetZoom(FZoom == kViewerNoZoom ? 2 : FZoom);
}

void TfrmImageViewer::ImportPaletteDialog() {
  const QString path = AskPaletteFile(this);
  if (!path.isEmpty()) OpenPalette(path);
}

void TfrmImageViewer::OpenPalette(const QString& path) {
  try {
    if (!FTool.ImportPalette(path, FPicture->Palette)) {
      ShowError(QStringLiteral("Not a palette the image viewer reads (") + path + u')', this);
      return;
    }
  } catch (const EKVNException& e) {
    ShowError(e.Message(), this);
    return;
  }
  Draw();
  UpdateActions();
}

void TfrmImageViewer::Draw() {
  imgImage->SetBitmap(RenderMSXImage(*FPicture));
  FPictureShown = true;
}

void TfrmImageViewer::ApplyCustomPalette(const TMSXPalette& palette) {
  FCustomPalette = palette;
  FPicture->Palette = palette;
  FTool.SelectedPalette = 9;
  Draw();
  UpdateActions();
}

void TfrmImageViewer::OpenPaletteEditor() {
  if (!FPictureShown) return;
  TfrmPalEdit editor(*this, FCustomPalette, this);
  editor.exec();
}

void TfrmImageViewer::CopyPalette() {
  CopyPaletteToClipboard(FPicture->Palette, this);
}

// ---- zoom -----------------------------------------------------------------------------------

void TfrmImageViewer::SetZoom(int zoom) {
  FZoom = qBound(kViewerMinZoom, zoom, kViewerMaxZoom);
  imgImage->resize(ViewerAreaSize(FPicture->Width, FPicture->Height, FZoom, FWidePixels));
  StatusPanels[1]->setText(ViewerZoomText(FZoom));
  ShowSelection();
  UpdateActions();
}

void TfrmImageViewer::ChooseZoomStep(int step) {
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
    QAction* zoom = button == Qt::LeftButton    ? Action("acnZoomIn")
                    : button == Qt::RightButton ? Action("acnZoomOut")
                                                : nullptr;
    if (zoom && zoom->isEnabled()) zoom->trigger();
    return;
  }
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
  if (modifiers & Qt::ShiftModifier) {
    QAction* zoom = Action(towardUser ? "acnZoomOut" : "acnZoomIn");
    if (zoom->isEnabled()) zoom->trigger();
    return true;
  }
  QScrollBar* bar = (modifiers & Qt::ControlModifier) ? scrlbxImage->horizontalScrollBar()
                                                      : scrlbxImage->verticalScrollBar();
  bar->setValue(bar->value() + (towardUser ? 24 : -16));
  return true;
}

}  // namespace korvane
