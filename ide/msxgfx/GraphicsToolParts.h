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
#include <initializer_list>
#include <memory>
#include <vector>

#include "ide/msxgfx/MSXGraphics.h"

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;

namespace korvane {

class TMainActions;
struct TActionDef;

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

// A window's own commands followed by those both graphics windows have alike: "Zoom out on
// image", "Zoom to default size", "Copy palette to clipboard" and "Palette 1" to "Palette 8".
std::vector<TActionDef> WithSharedGraphicsCommands(std::initializer_list<TActionDef> own);

// The commands of a tool window from its table: their keys work while the window (or a
// control in it) has the focus, not in the frame's other windows.
std::unique_ptr<TMainActions> CreateWindowActions(QWidget* window, const std::vector<TActionDef>& table);
// A command's handler, followed by an update pass of the window's commands.
void OnWindowCommand(TMainActions& actions, const char* name, std::function<void()> handler);
// Adds the named commands to a menu ("-" a separator).
void AddMenuCommands(QMenu* menu, TMainActions& actions, std::initializer_list<const char*> names);
// The window's commands are brought up to date whenever the menu opens.
void UpdateWhenOpened(QMenu* menu, TMainActions& actions);

// Imports a palette file (.PL5, .PL7 or .GE5) into `target` as "Import palette" does; errors
// and other files are told in "Error" boxes. True when the window should redraw.
bool ImportPaletteFile(TMSXGraphicsTool& tool, const QString& path, TMSXPalette& target, QWidget* owner);

// "Palette 1" to "Palette 8" (actions mntmPalette1 to mntmPalette8): enabled while the palette
// set is loaded, the selected one checked. Choosing an unchecked one makes `shown` that palette
// of the set, redraws and selects it.
void RegisterPaletteChoices(TMainActions& actions, TMSXGraphicsTool& tool, TMSXPalette& shown,
                            const std::function<void()>& redraw);

// "Zoom in" (acnZoomIn), "Zoom out" (acnZoomOut) and "Zoom to default size" (acnDefaultSize):
// one step up or down between `minimum` and `maximum`, or 1; enabled while a picture is shown
// and the step is possible.
struct TZoomControl {
  std::function<int()> Zoom;
  std::function<void(int)> SetZoom;
  std::function<bool()> Shown;
  int Minimum = 1;
  int Maximum = 1;
};
void RegisterZoomCommands(TMainActions& actions, const TZoomControl& zoom);

// Tells the shared loaders' messages in "Information" boxes owned by a window.
class TWindowNotifier : public TMSXToolNotifier {
 public:
  explicit TWindowNotifier(QWidget* owner) : FOwner(owner) {}
  void ShowInformation(const QString& text) override;

 private:
  QWidget* FOwner;
};

}  // namespace korvane
