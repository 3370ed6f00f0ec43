#pragma once
// Controls and steps the graphics windows share: the picture area, colour panels, the 0-7
// component numbers, the file dialogs, the bitmap export, the palette choices and menu entries
// that stand for an action under another caption.
#include <QFrame>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QRect>
#include <array>
#include <functional>

#include "ide/msxgfx/MSXGraphics.h"

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;

namespace korvane {

class TMainActions;

// Shows a bitmap stretched to the area's size, with an optional frame drawn by inverting what
// lies under it.
class TPictureArea : public QWidget {
 public:
  explicit TPictureArea(QWidget* parent = nullptr);
  void SetBitmap(const QImage& bitmap);
  const QImage& Bitmap() const { return FBitmap; }
  // Changes one pixel of the shown bitmap and repaints only that pixel.
  void SetBitmapPixel(int x, int y, uint8_t index);
  void SetFrame(const QRect& frame, int penWidth);
  void HideFrame();
  bool FrameVisible() const { return FFrameVisible; }
  QRect Frame() const { return FFrame; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FBitmap;
  QRect FFrame;
  int FPenWidth = 0;
  bool FFrameVisible = false;
};

// A panel filled with one colour that reports mouse presses.
class TColorPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TColorPanel(QWidget* parent = nullptr);
  void SetColor(QColor color);
  QColor Color() const { return FColor; }

 signals:
  void Pressed(Qt::MouseButton button, QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor FColor = Qt::black;
};

// One palette component 0 to 7 as a number: a left press adds 1, a right press subtracts 1,
// wrapping between 7 and 0. The click lock (one per window, shared by its numbers) is set by a
// press and cleared by the release, so holding a button steps only once.
class TComponentPanel : public QLabel {
  Q_OBJECT
 public:
  TComponentPanel(bool& clickLock, QWidget* parent = nullptr);
  int Value() const { return FValue; }
  void SetValue(int value);

 signals:
  void Changed(int value);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool& FClickLock;
  int FValue = 0;
};

// The component stepped once: +1 or -1, wrapping between 7 and 0.
int StepComponent(int value, int step);

// The picture and palette open dialogs; an empty path when cancelled.
QString AskPictureFile(QWidget* parent, TMSXTool tool);
QString AskPaletteFile(QWidget* parent);
// "Export image...": asks for a name (BMP, PNG also offered) and writes the bitmap at its own
// size; a failed write is told in an "Error" box and keeps any old file.
void ExportBitmap(QWidget* parent, const QImage& bitmap);
// Writes a bitmap as BMP, or PNG for a ".png" name; false with the reason when it failed.
bool WriteBitmapFile(const QImage& bitmap, const QString& path, QString* error);

// Puts the palette on the clipboard as two ".dw" lines and says so.
void CopyPaletteToClipboard(const TMSXPalette& palette, QWidget* owner);

// The three status panels of a graphics window: position (of the given width), zoom and a third
// stretching one.
QStatusBar* CreateGraphicsStatusBar(QWidget* parent, std::array<QLabel*, 3>& panels, int positionWidth);

// A tool bar of text buttons: each shows its label and drops down its menu when it has one;
// an entry without an action is a separator.
struct TToolButtonDef {
  QAction* Action = nullptr;
  QString Label;
  QMenu* DropDown = nullptr;
};
QToolBar* CreateGraphicsToolBar(QWidget* parent, const char* name, const QList<TToolButtonDef>& buttons);

// Closes the child window a form sits in (or the form when it stands alone).
void CloseToolWindow(QWidget* form);

// A menu entry standing for `target` under its own caption and hint, enabled with it. It
// takes `key` itself when the target has no key; otherwise it only shows the key.
QAction* AddMenuEntry(QMenu* menu, QAction* target, const QString& caption, const QKeySequence& key,
                      const QString& hint, QWidget* keyScope);

// "Palette 1" to "Palette 8" (actions mntmPalette1 to mntmPalette8): enabled while the palette
// set is loaded, the selected one checked; choosing an unchecked one runs `choose` with its
// index 0 to 7.
void RegisterPaletteChoices(TMainActions& actions, const TMSXGraphicsTool& tool,
                            const std::function<void(int index)>& choose);

// Tells the shared loaders' messages in "Information" boxes owned by a window.
class TWindowNotifier : public TMSXToolNotifier {
 public:
  explicit TWindowNotifier(QWidget* owner) : FOwner(owner) {}
  void ShowInformation(const QString& text) override;

 private:
  QWidget* FOwner;
};

}  // namespace korvane
