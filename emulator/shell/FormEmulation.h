#pragma once
// The emulation window: the MSX picture scaled to the window with its aspect kept and sharp
// pixels, the keyboard into the MSX while emulating (hotkeys first), full screen, and dropped
// files. While emulation is stopped its keys are the main window's commands.
#include <QImage>
#include <QMimeData>
#include <QWidget>
#include <unordered_map>

#include "emulator/shell/HostKeys.h"
#include "emulator/shell/Hotkeys.h"
#include "emulator/shell/VelmoxContext.h"

namespace velmox {

// What the emulation window asks of the main window.
class IEmulationHost {
 public:
  virtual ~IEmulationHost() = default;
  // A hotkey of emulation mode; the whoosh also reports its release.
  virtual void EmulationHotkey(THotkey hotkey, bool pressed) = 0;
  // A key while emulation is stopped: the command it is the hotkey of (a key code, see CommandKey).
  virtual void CommandKey(int id) = 0;
  virtual void FileDropped(const QString& path) = 0;
};

class TfrmEmulation : public QWidget {
  Q_OBJECT
 public:
  TfrmEmulation(TVelmoxContext& context, IEmulationHost& host, QWidget* parent = nullptr);

  // Takes the emulator's newest picture when a frame was drawn (or always with force) and
  // repaints.
  void UpdatePicture(bool force = false);
  const QImage& Picture() const { return FPicture; }
  // Where the picture lies in the window: as large as fits, centred, aspect kept.
  QRect PictureRect() const;
  // The window size for "Gamezoom" 1x1 or 2x2.
  static QSize ZoomSize(int zoom);
  // The keyboard country the MSX keys are read for (the setup's table, resolved).
  void SetKeyCountry(TKeyCountry country) { FKeys.SetCountry(country); }
  void ToggleFullScreen();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;  // Tab belongs to the MSX
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;  // stops emulation; Run shows the window again

 private:
  static int PressKeyOf(const QKeyEvent* event);

  TVelmoxContext& FContext;
  IEmulationHost& FHost;
  THostKeyMap FKeys;
  QImage FPicture;
  // The MSX key each held host key pressed, so its release lets go of the same key whatever
  // the modifiers did meanwhile.
  std::unordered_map<int, TMSXKey> FHeld;
};

// The image files a drop or the insert dialog takes.
bool IsInsertableImage(const QString& path);
// The image a drag brings (one local file of those kinds), or empty.
QString DraggedImage(const QMimeData* data);

}  // namespace velmox
