#pragma once
// What the four debugger panes (code, registers/flags, stack, data) share: a title bar, rows of
// fixed-pitch text in the chosen debug font, a cursor that is bright while the pane has the focus,
// and the colours.
#include <QColor>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "emulator/debugger/DebugSession.h"
#include "emulator/shell/PaneFont.h"

namespace velmox {

struct TPaneRow {
  QString Text;
  QColor Fore;
  QColor Back;
  int CursorFrom = -1;  // the cursor's columns on this row, -1 none
  int CursorLength = 0;
};

// The panes' colours.
struct TPaneColors {
  static QColor Back() { return QColor(0, 0, 0x80); }
  static QColor Text() { return QColor(0xD0, 0xD0, 0xD0); }
  static QColor Title() { return QColor(0x40, 0x40, 0x40); }
  static QColor TitleActive() { return QColor(0, 0x80, 0x80); }
  static QColor Cursor() { return QColor(0, 0xA0, 0xA0); }
  static QColor CursorIdle() { return QColor(0x50, 0x50, 0x70); }
  static QColor Pc() { return QColor(0xFF, 0xFF, 0x40); }
  static QColor Breakpoint() { return QColor(0x90, 0, 0); }
  static QColor Label() { return QColor(0x60, 0xFF, 0x60); }
  static QColor Changed() { return QColor(0xFF, 0x70, 0x70); }
};

class TDebugPane : public QWidget {
  Q_OBJECT
 public:
  TDebugPane(const QString& title, TDebugSession& session, QWidget* parent = nullptr);

  void SetPaneFont(const TPaneFont* font);
  const QString& Title() const { return FTitle; }
  // Rows of text below the title bar that fit.
  int VisibleRows() const;
  // The rows as shown, and their texts (what a user reads).
  std::vector<TPaneRow> Rows() const { return BuildRows(VisibleRows()); }
  QStringList Texts() const;
  // "0C3F" style hexadecimal, as the panes write numbers.
  static QString Hex(unsigned value, int digits);

 signals:
  // A command of the main window (the code pane's popup menu, Enter in the code pane).
  void CommandRequested(int id);
  // Enter on a register, a stack word or a data byte; "Change Value" in the code pane.
  void EditRequested();
  void CursorMoved();
  void Focused();

 protected:
  virtual std::vector<TPaneRow> BuildRows(int count) const = 0;
  // A key of the pane's own; false leaves it to the window (the commands). Shift+cursor keys never
  // come here (they move between the panes), nor Enter, which activates.
  virtual bool PaneKey(int key, bool ctrl) = 0;
  // A click on a row (0: the first below the title) and column.
  virtual void Clicked(int row, int column) = 0;
  // Enter and double click: an edit of what is under the cursor.
  virtual void Activate() { emit EditRequested(); }
  void keyPressEvent(QKeyEvent* event) final;
  void mousePressEvent(QMouseEvent* event) final;
  void mouseDoubleClickEvent(QMouseEvent* event) final;
  // The row under a point of the widget, -1 on the title.
  int RowAt(const QPoint& p) const;
  int CellWidth() const { return FFont ? FFont->CellWidth() : 8; }
  int CellHeight() const { return FFont ? FFont->CellHeight() : 14; }
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void Moved();

  TDebugSession& FSession;

 private:
  QString FTitle;
  const TPaneFont* FFont = nullptr;
};

}  // namespace velmox
