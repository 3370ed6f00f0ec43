/*
 * Implements the controls and helper steps shared by the graphics tool windows. The picture area
 * keeps its own copy of a bitmap, stretches it over the widget and can draw an inverting frame
 * over it. Colour panels and component numbers only report presses through signals, and the
 * component numbers of one window share a single click lock. The command helpers build a window's
 * action table (its own commands first, then the shared ones), scope their keys to that window and
 * attach handlers. Every handler, palette choice and opened menu ends in an update pass, so
 * enabled and checked states follow the tool's state. Zoom in (acnZoomIn) is not in the shared
 * table, so a window must supply it in its own list before RegisterZoomCommands looks it up.
 */
#include "ide/msxgfx/GraphicsToolParts.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <cstring>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNTextFile.h"

namespace korvane {

// ---- picture area ---------------------------------------------------------------------------

TPictureArea::TPictureArea(QWidget* parent) : QWidget(parent) {
  // paintEvent covers every pixel itself, either with the image or with the window fill, so Qt can
  // skip clearing the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse moves are delivered even when no button is held.
  setMouseTracking(true);
}

void TPictureArea::SetBitmap(const QImage& bitmap) {
  FBitmap = bitmap;
  update();
}

void TPictureArea::SetBitmapPixel(int x, int y, uint8_t index) {
  // Coordinates outside the bitmap, or a null bitmap, are ignored.
  if (!FBitmap.valid(x, y)) return;
  FBitmap.setPixel(x, y, index);
  // The scale factors map bitmap pixels to widget pixels. For example, a 16-pixel-wide bitmap in a
  // 256-wide area gives sx = 16, so pixel 3 repaints x 48 to 64. toAlignedRect rounds outward, so
  // a fractional scale still covers the whole pixel.
  const double sx = double(width()) / FBitmap.width(), sy = double(height()) / FBitmap.height();
  update(QRectF(x * sx, y * sy, sx, sy).toAlignedRect());
}

void TPictureArea::SetFrame(const QRect& frame, int penWidth) {
  // An unchanged frame that is already visible causes no repaint.
  if (FFrameVisible && frame == FFrame && penWidth == FPenWidth) return;
  FFrame = frame;
  FPenWidth = penWidth;
  FFrameVisible = true;
  update();
}

void TPictureArea::HideFrame() {
  if (!FFrameVisible) return;
  FFrameVisible = false;
  update();
}

void TPictureArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // With no bitmap the area must fill itself, because the opaque-paint attribute stops Qt from
  // clearing it.
  if (FBitmap.isNull()) {
    p.fillRect(rect(), palette().window());
    return;
  }
  p.drawImage(rect(), FBitmap);
  if (!FFrameVisible) return;
  // An inverting pen keeps the frame visible on any colour.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // The width is raised to at least 1 so the inset below is never zero.
  const int w = qMax(1, FPenWidth);
  QPen pen(Qt::white, w);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The pen lies inside the frame, so the frame covers exactly the selected pixels.
  const double inset = w / 2.0;
  // For example, a frame at 0,0 of 32 x 32 with pen 2 draws the rectangle 1,1 of 30 x 30; the
  // 2-pixel stroke then spans 0 to 2 and 30 to 32, exactly the frame's edges.
  p.drawRect(QRectF(FFrame.left() + inset, FFrame.top() + inset, FFrame.width() - w, FFrame.height() - w));
}

// ---- colour panel ---------------------------------------------------------------------------

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(1);
}

void TColorPanel::SetColor(QColor color) {
  // An equal colour skips the repaint.
  if (color == FColor) return;
  FColor = color;
  update();
}

void TColorPanel::paintEvent(QPaintEvent* event) {
  {
    QPainter p(this);
    p.fillRect(contentsRect(), FColor);
  }
  QFrame::paintEvent(event);
}

void TColorPanel::mousePressEvent(QMouseEvent* event) {
  // Every button is reported; the receiver decides what each one means.
  emit Pressed(event->button(), event->globalPosition().toPoint());
}

// ---- component numbers ----------------------------------------------------------------------

int StepComponent(int value, int step) {
  // C++ keeps the sign in %, so adding 8 again brings negatives into range. For example, 0 - 1
  // gives -1 % 8 = -1, then (-1 + 8) % 8 = 7; 7 + 1 gives 0. A step of 0 only wraps the value, so
  // 10 becomes 2 and -3 becomes 5.
  return ((value + step) % 8 + 8) % 8;
}

TComponentPanel::TComponentPanel(bool& clickLock, QWidget* parent) : QLabel(parent), FClickLock(clickLock) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAlignment(Qt::AlignCenter);
  QFont f = font();
  f.setBold(true);
  setFont(f);
  setText(QStringLiteral("0"));
}

void TComponentPanel::SetValue(int value) {
  // Step 0 folds any value into 0 to 7; SetValue emits no Changed, so values set by code raise no
  // signal.
  FValue = StepComponent(value, 0);
  setText(QString::number(FValue));
}

void TComponentPanel::mousePressEvent(QMouseEvent* event) {
  // While any number of this window is held down, none of them steps.
  if (FClickLock) return;
  int step = 0;
  if (event->button() == Qt::LeftButton) step = 1;
  if (event->button() == Qt::RightButton) step = -1;
  // Buttons other than left and right neither step nor set the lock.
  if (step == 0) return;
  FClickLock = true;
  SetValue(StepComponent(FValue, step));
  emit Changed(FValue);
}

void TComponentPanel::mouseReleaseEvent(QMouseEvent*) {
  // The release goes to the panel that took the press, so the lock is cleared even if the pointer
  // has left it.
  FClickLock = false;
}

// ---- dialogs and export ---------------------------------------------------------------------

namespace {

QString AskOpen(QWidget* parent, const QString& title, const QList<TMSXFileFilter>& filters) {
  QFileDialog dialog(parent, title);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(MSXNameFilters(filters));
  // A cancelled dialog, or one with nothing selected, returns an empty path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

QString AskPictureFile(QWidget* parent, TMSXTool tool) {
  return AskOpen(parent, kOpenImageTitle, MSXImageFileFilters(tool));
}

QString AskPaletteFile(QWidget* parent) {
  return AskOpen(parent, kImportPaletteTitle, MSXPaletteFileFilters());
}

bool WriteBitmapFile(const QImage& bitmap, const QString& path, QString* error) {
  // Only a ".png" suffix, in any case, picks PNG; any other suffix, or none, writes BMP.
  const bool png = QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
  QBuffer encoded;
  // The picture is encoded in memory first, so an encoding failure never touches the file.
  encoded.open(QIODevice::WriteOnly);
  if (bitmap.isNull() || !bitmap.save(&encoded, png ? "PNG" : "BMP")) {
    if (error) *error = QStringLiteral("the picture could not be encoded");
    return false;
  }
  // The old file stays whole unless the new one was written completely.
  return SaveFileBytes(path, encoded.data(), error);
}

void ExportBitmap(QWidget* parent, const QImage& bitmap) {
  const QString bmpFilter = QStringLiteral("Bitmap files (*.bmp)");
  const QString pngFilter = QStringLiteral("PNG files (*.png)");
  QFileDialog dialog(parent, QStringLiteral("Export image..."));
  dialog.setObjectName(QStringLiteral("dlgExport"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({bmpFilter, pngFilter});
  dialog.setDefaultSuffix(QStringLiteral("bmp"));
  // Keeping the default suffix in step with the chosen filter means a name typed without an
  // extension gets the matching one, and WriteBitmapFile picks its format from that suffix.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, pngFilter](const QString& f) {
    dialog.setDefaultSuffix(f == pngFilter ? QStringLiteral("png") : QStringLiteral("bmp"));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  QString reason;
  if (!WriteBitmapFile(bitmap, path, &reason))
    ShowError(QStringLiteral("Could not write the image (") + path + QStringLiteral("): ") + reason, parent);
}

void CopyPaletteToClipboard(const TMSXPalette& palette, QWidget* owner) {
  QGuiApplication::clipboard()->setText(PaletteToAsmText(palette));
  ShowInformation(QStringLiteral("Palette information copied to clipboard...\r(use Paste (CTRL + V) in any "
                                 "editable field in any application to paste it)"),
                  owner);
}

// ---- window parts ---------------------------------------------------------------------------

QStatusBar* CreateGraphicsStatusBar(QWidget* parent, std::array<QLabel*, 3>& panels, int positionWidth) {
  auto* bar = new QStatusBar(parent);
  bar->setSizeGripEnabled(false);
  const char* names[3] = {"pnlPosition", "pnlZoom", "pnlInfo"};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QString::fromLatin1(names[i]));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // The position panel gets the caller's width and the zoom panel a fixed 100; the third gets
    // stretch factor 1 and takes the rest.
    if (i == 0) panel->setFixedWidth(positionWidth);
    if (i == 1) panel->setFixedWidth(100);
    bar->addWidget(panel, i == 2 ? 1 : 0);
    panels[size_t(i)] = panel;
  }
  return bar;
}

QToolBar* CreateGraphicsToolBar(QWidget* parent, const char* name, const QList<TToolButtonDef>& buttons) {
  auto* bar = new QToolBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const TToolButtonDef& b : buttons) {
    // An entry with no action becomes a separator; its label and drop-down are ignored.
    if (!b.Action) {
      bar->addSeparator();
      continue;
    }
    // With text-only buttons the tool bar shows the icon text, so the label replaces the action's
    // caption only there.
    b.Action->setIconText(b.Label);
    bar->addAction(b.Action);
    // qobject_cast returns null if the widget is not a tool button, and then no menu is attached.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(b.Action));
    if (button && b.DropDown) {
      button->setMenu(b.DropDown);
      // The main part of the button triggers the action and the arrow opens the menu.
      button->setPopupMode(QToolButton::MenuButtonPopup);
    }
  }
  return bar;
}

void CloseToolWindow(QWidget* form) {
  // A form inside an MDI child closes the child, so its frame goes too.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
    sub->close();
  else
    form->close();
}

QAction* AddMenuEntry(QMenu* menu, QAction* target, const QString& caption, const QKeySequence& key,
                      const QString& hint, QWidget* keyScope) {
  auto* entry = new QAction(menu);
  const TSplitHint h = SplitHint(hint);
  entry->setToolTip(h.Short);
  entry->setStatusTip(h.Long);
  // The key is scoped to keyScope and its children, like the window's other commands.
  if (target->shortcut().isEmpty() && !key.isEmpty()) {
    entry->setText(caption);
    entry->setShortcut(key);
    entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    keyScope->addAction(entry);
  } else {
    // Two actions with one key would cancel each other out: the target keeps it.
    entry->setText(caption + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
  }
  // The entry starts with the target's state, then follows it through enabledChanged and forwards
  // each trigger to it.
  entry->setEnabled(target->isEnabled());
  QObject::connect(target, &QAction::enabledChanged, entry, &QAction::setEnabled);
  QObject::connect(entry, &QAction::triggered, target, &QAction::trigger);
  menu->addAction(entry);
  return entry;
}

std::vector<TActionDef> WithSharedGraphicsCommands(std::initializer_list<TActionDef> own) {
  constexpr auto kCtrl = Qt::CTRL;
  std::vector<TActionDef> table(own);
  const std::vector<TActionDef> shared = {
      {"acnZoomOut", "Zoom out on image", kCtrl | Qt::Key_U, "Zoom out|Zooms out on the image on screen..."},
      {"acnDefaultSize", "Zoom to default size", kCtrl | Qt::Key_D,
       "Zoom to default size|Returns to the default image size (Zoom x1)..."},
      {"acnCopyPalette",
       "Copy palette to clipboard",
       {},
       "Copy to clipboard|Copy the selected palette to the clipboard, to use in your sources..."},
      {"mntmPalette1", "Palette 1", kCtrl | Qt::Key_1, ""},
      {"mntmPalette2", "Palette 2", kCtrl | Qt::Key_2, ""},
      {"mntmPalette3", "Palette 3", kCtrl | Qt::Key_3, ""},
      {"mntmPalette4", "Palette 4", kCtrl | Qt::Key_4, ""},
      {"mntmPalette5", "Palette 5", kCtrl | Qt::Key_5, ""},
      {"mntmPalette6", "Palette 6", kCtrl | Qt::Key_6, ""},
      {"mntmPalette7", "Palette 7", kCtrl | Qt::Key_7, ""},
      {"mntmPalette8", "Palette 8", kCtrl | Qt::Key_8, ""},
  };
  table.insert(table.end(), shared.begin(), shared.end());
  return table;
}

std::unique_ptr<TMainActions> CreateWindowActions(QWidget* window, const std::vector<TActionDef>& table) {
  auto actions = std::make_unique<TMainActions>(window, table);
  for (const TActionDef& def : table)
    actions->Action(QString::fromLatin1(def.Name))->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  return actions;
}

void OnWindowCommand(TMainActions& actions, const char* name, std::function<void()> handler) {
  // The update runs after the handler, so enabled and checked states reflect what the handler
  // changed.
  actions.OnTrigger(QString::fromLatin1(name), [&actions, handler = std::move(handler)] {
    handler();
    actions.Update();
  });
}

void AddMenuCommands(QMenu* menu, TMainActions& actions, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    // "-" is compared by content, not by pointer.
    if (!std::strcmp(n, "-"))
      menu->addSeparator();
    else
      menu->addAction(actions.Action(QString::fromLatin1(n)));
  }
}

void UpdateWhenOpened(QMenu* menu, TMainActions& actions) {
  // Updating when the menu opens catches state changes made outside any command.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [&actions] { actions.Update(); });
}

bool ImportPaletteFile(TMSXGraphicsTool& tool, const QString& path, TMSXPalette& target, QWidget* owner) {
  try {
    // A false result means the file was read but is not a palette. An EKVNException is shown with
    // its own message; other exceptions pass on to the caller.
    if (tool.ImportPalette(path, target)) return true;
    ShowError(QStringLiteral("Not a palette file (") + path + u')', owner);
  } catch (const EKVNException& e) {
    ShowError(e.Message(), owner);
  }
  return false;
}

void RegisterPaletteChoices(TMainActions& actions, TMSXGraphicsTool& tool, TMSXPalette& shown,
                            const std::function<void()>& redraw) {
  for (int i = 0; i < 8; ++i) {
    const QString name = QStringLiteral("mntmPalette%1").arg(i + 1);
    actions.Action(name)->setCheckable(true);
    actions.OnTrigger(name, [&actions, &tool, &shown, redraw, i] {
      // Choosing the already selected palette changes nothing. The redraw runs while
      // SelectedPalette still holds the previous index.
      if (tool.SelectedPalette != i) {
        shown = tool.PaletteSet[size_t(i)];
        redraw();
        tool.SelectedPalette = i;
      }
      // The toolkit toggled the check; the selection decides it.
      actions.Update();
    });
  }
  actions.AddUpdateRule([&actions, &tool] {
    for (int i = 0; i < 8; ++i) {
      const QString name = QStringLiteral("mntmPalette%1").arg(i + 1);
      // All eight choices stay disabled until the palette set is loaded.
      actions.Enable(name, tool.PaletteSetLoaded());
      actions.Check(name, tool.SelectedPalette == i);
    }
  });
}

void RegisterZoomCommands(TMainActions& actions, const TZoomControl& zoom) {
  // The zoom functions are copied into each closure. Bounds are not checked here; the update rule
  // disables a step at the limit instead. For example, with Maximum 16, zoom in is disabled at 16.
  OnWindowCommand(actions, "acnZoomIn", [zoom] { zoom.SetZoom(zoom.Zoom() + 1); });
  OnWindowCommand(actions, "acnZoomOut", [zoom] { zoom.SetZoom(zoom.Zoom() - 1); });
  OnWindowCommand(actions, "acnDefaultSize", [zoom] { zoom.SetZoom(1); });
  actions.AddUpdateRule([&actions, zoom] {
    const bool shown = zoom.Shown();
    const int z = zoom.Zoom();
    actions.Enable(QStringLiteral("acnZoomIn"), shown && z < zoom.Maximum);
    actions.Enable(QStringLiteral("acnZoomOut"), shown && z > zoom.Minimum);
    actions.Enable(QStringLiteral("acnDefaultSize"), shown && z != 1);
  });
}

void TWindowNotifier::ShowInformation(const QString& text) {
  // The qualified name calls the free function instead of recursing into this member.
  korvane::ShowInformation(text, FOwner);
}

}  // namespace korvane
