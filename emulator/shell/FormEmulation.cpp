/*
 * Copies the emulator's frames into an RGB image and paints them letterboxed. Keys go to the host
 * as commands while emulation is stopped; while it runs they become hotkeys or MSX keys. Each
 * press stores, in FHeld, the MSX key it produced under a physical-key id, so the matching release
 * lets go of the same key. Losing focus empties FHeld and releases every emulator key, and closing
 * a running window asks the host to pause. Drops are accepted only for a single local image file.
 */
#include "emulator/shell/FormEmulation.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include "emulator/shell/VelmoxCommands.h"

namespace velmox {

// Only the suffix after the last dot counts, lowercased: "GAME.DSK" passes, and so does
// "x.tar.zip" through "zip".
bool IsInsertableImage(const QString& path) {
  static const QStringList kSuffixes = {"rom", "dsk", "sna", "zip", "arj"};
  return kSuffixes.contains(QFileInfo(path).suffix().toLower());
}

QString DraggedImage(const QMimeData* data) {
  const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
  // More than one URL, a non-local URL or a wrong suffix gives an empty string, which callers
  // treat as "no image".
  if (urls.size() != 1 || !urls[0].isLocalFile() || !IsInsertableImage(urls[0].toLocalFile())) return {};
  return urls[0].toLocalFile();
}

TfrmEmulation::TfrmEmulation(TVelmoxContext& context, IEmulationHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), FContext(context), FHost(host) {
  setObjectName("frmEmulation");
  setWindowTitle("Velmox [paused]");
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  // paintEvent fills every pixel itself (bars plus picture), so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(TVDP::kPictureWidth / 4, TVDP::kPictureHeight / 4);
  resize(ZoomSize(FContext.Options.Choice(TOptionId::Gamezoom)));
  FPicture = QImage(TVDP::kPictureWidth, TVDP::kPictureHeight, QImage::Format_RGB32);
  // Forced, because a new frame may not be pending yet and the new image has not been filled.
  UpdatePicture(true);
}

QSize TfrmEmulation::ZoomSize(int zoom) {
  // Only zoom 1 doubles both sides; any other value gives the picture's own size.
  return QSize(TVDP::kPictureWidth, TVDP::kPictureHeight) * (zoom == 1 ? 2 : 1);
}

void TfrmEmulation::UpdatePicture(bool force) {
  // With no new frame and no force, neither the image nor the window changes.
  if (!FContext.Emulator.TakeNewFrame() && !force) return;
  // The palette indices through the colour table, straight into the window's image.
  const TVDP& vdp = FContext.Emulator.VDP;
  const auto& colours = vdp.ColorTable();
  for (int y = 0; y < TVDP::kPictureHeight; ++y) {
    const uint8_t* src = vdp.Picture() + size_t(y) * TVDP::kPictureWidth;
    // A Format_RGB32 scanline holds one 32-bit QRgb per pixel, so each palette byte maps straight
    // to one colour word.
    auto* dst = reinterpret_cast<QRgb*>(FPicture.scanLine(y));
    for (int x = 0; x < TVDP::kPictureWidth; ++x) dst[x] = colours[src[x]];
  }
  update();
}

QRect TfrmEmulation::PictureRect() const {
  const QSize fit = QSize(TVDP::kPictureWidth, TVDP::kPictureHeight).scaled(size(), Qt::KeepAspectRatio);
  // Integer halving puts any odd leftover pixel on the right or bottom edge.
  return QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
}

void TfrmEmulation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect target = PictureRect();
  // Black bars where the window's shape differs from the picture's.
  const QRegion bars = QRegion(rect()).subtracted(target);
  for (const QRect& r : bars) painter.fillRect(r, Qt::black);
  // Scaling without smoothing keeps each MSX pixel a hard-edged block.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, FPicture);
}

void TfrmEmulation::ToggleFullScreen() {
  if (isFullScreen())
    showNormal();
  else
    showFullScreen();
}

int TfrmEmulation::PressKeyOf(const QKeyEvent* event) {
  // A nonzero scan code names the physical key whatever the modifiers. Without one, the key code
  // plus the keypad flag keeps keypad keys apart from main-row keys with the same code.
  if (event->nativeScanCode()) return int(event->nativeScanCode());
  return event->key() | ((event->modifiers() & Qt::KeypadModifier) ? int(Qt::KeypadModifier) : 0);
}

void TfrmEmulation::keyPressEvent(QKeyEvent* event) {
  const int command = CommandKey(event->key(), event->modifiers());
  // Checked before the running test, so full screen toggles in either mode; auto-repeat is ignored
  // so a held key does not flicker the window.
  if (command == kCmdFullScreen) {
    if (!event->isAutoRepeat()) ToggleFullScreen();
    return;
  }
  TEmulator& emu = FContext.Emulator;
  if (!emu.Running()) {
    FHost.CommandKey(command);
    return;
  }
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool keypad = mods & Qt::KeypadModifier;
  const THotkey hotkey = EmulationHotkey(event->key(), keypad, mods & Qt::AltModifier,
                                         mods & Qt::ControlModifier, FContext.Options);
  // Hotkeys win over MSX keys and are reported once per press; only the whoosh reports its
  // release, from keyReleaseEvent.
  if (hotkey != THotkey::None) {
    if (!event->isAutoRepeat()) FHost.EmulationHotkey(hotkey, true);
    return;
  }
  if (event->isAutoRepeat()) return;  // the MSX repeats held keys itself
  const TMSXKey key = FKeys.Map(event->key(), keypad);
  if (key == TMSXKey::None) return;
  // A repeated press of the same physical key overwrites its entry.
  FHeld[PressKeyOf(event)] = key;
  emu.KeyDown(key);
}

void TfrmEmulation::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  // The whoosh release is recognised only on keypad plus, and only while the options map that key
  // to Whoosh; it never reaches FHeld.
  if (keypad && event->key() == Qt::Key_Plus &&
      EmulationHotkey(Qt::Key_Plus, true, false, false, FContext.Options) == THotkey::Whoosh) {
    FHost.EmulationHotkey(THotkey::Whoosh, false);
    return;
  }
  const auto it = FHeld.find(PressKeyOf(event));
  // Keys taken as hotkeys or commands, or left unmapped, have no entry, so their releases are
  // ignored.
  if (it == FHeld.end()) return;
  FContext.Emulator.KeyUp(it->second);
  FHeld.erase(it);
}

void TfrmEmulation::focusOutEvent(QFocusEvent* event) {
  // Keys let go while another window has the keyboard never arrive here.
  FHeld.clear();
  FContext.Emulator.ReleaseKeys();
  // The whoosh release would be lost in the same way, so it is switched off here too.
  FContext.Emulator.SetWhoosh(false);
  QWidget::focusOutEvent(event);
}

bool TfrmEmulation::focusNextPrevChild(bool) {
  // Returning false keeps Tab and Backtab as key events instead of focus moves.
  return false;
}

void TfrmEmulation::dragEnterEvent(QDragEnterEvent* event) {
  // Leaving the drag unaccepted shows the drop as refused.
  if (!DraggedImage(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmEmulation::dropEvent(QDropEvent* event) {
  const QString path = DraggedImage(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  FHost.FileDropped(path);
}

void TfrmEmulation::closeEvent(QCloseEvent* event) {
  if (FContext.Emulator.Running()) FHost.EmulationHotkey(THotkey::Pause, true);
  QWidget::closeEvent(event);
}

}  // namespace velmox
