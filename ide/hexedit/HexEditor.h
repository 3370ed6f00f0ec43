#pragma once
// THexEditor, the byte grid of the hex editor window: offsets, the hexadecimal columns and
// the character column, a cursor that types into either column, selection with keys and
// mouse, insert and overwrite, unlimited undo and redo, and reading and writing the file.
// Only the rows on screen are ever read from the data, so large files cost nothing to show.
#include <QAbstractScrollArea>
#include <QColor>

#include "ide/hexedit/HexData.h"

namespace korvane {

class TCharTranslation;

// Caret shapes, numbered as the View menu sets them.
enum THexCaretStyle { hcFullBlock = 0, hcLeftLine = 1, hcBottomLine = 2 };

struct THexColors {
  QColor Background;
  QColor CursorBack;
  QColor CursorText;
  QColor ChangedBack;
  QColor ChangedText;
  QColor CursorFrame;
  QColor Offset;
  QColor OddColumn;
  QColor EvenColumn;
};

class THexEditor : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit THexEditor(QWidget* parent = nullptr);

  // --- data and file ---
  // Empty data under a display name; the undo history starts empty.
  void CreateEmptyFile(const QString& name);
  bool LoadFromFile(const QString& path, QString* error = nullptr);
  // Writes the data; the old file stays as the backup (see BackupExtension) when there is one.
  bool SaveToFile(const QString& path, QString* error = nullptr);
  QString FileName() const { return FFileName; }
  qint64 DataSize() const { return FData.Size(); }
  const THexData& Data() const { return FData; }
  bool Modified() const { return FData.Modified(); }
  // Extension of the backup kept of a file saved over (".bak"); empty keeps none.
  QString BackupExtension;

  // --- cursor and selection ---
  qint64 CursorPos() const { return FCursor; }
  // Selected bytes: lower and higher end (both selected) and their count; -1 and 0 without.
  qint64 SelStart() const;
  qint64 SelEnd() const;
  qint64 SelCount() const;
  QByteArray GetBytes(qint64 pos, qint64 count) const { return FData.Bytes(pos, count); }
  // Moves the cursor to pos, or by pos when relative; false (nothing moved) when the target
  // lies outside the data.
  bool Seek(qint64 pos, bool relative = false);
  // Selects the bytes from low to high, both included; the cursor goes after them.
  void Select(qint64 low, qint64 high);
  bool InCharColumn() const { return FCharColumn; }
  void SetInCharColumn(bool on);

  // --- editing ---
  bool CanEdit() const { return !FReadOnlyFile; }
  // The size may change: neither read-only nor locked.
  bool CanResize() const { return !FReadOnlyFile && !FLockedSize; }
  void DeleteSelection();
  // Inserts at the cursor, replacing the selection; with a locked size it overwrites instead
  // (as far as the data reaches). The cursor goes after the bytes.
  void InsertBytes(const QByteArray& bytes);
  bool CanUndo() const { return FData.CanUndo(); }
  bool CanRedo() const { return FData.CanRedo(); }
  void Undo();
  void Redo();
  // First position in [from, to) of bytes, or -1; ignoreCase compares through the
  // character translation.
  qint64 Find(const QByteArray& bytes, qint64 from, qint64 to, bool ignoreCase) const;

  // --- modes ---
  bool InsertMode() const { return FInsertMode; }
  void SetInsertMode(bool on);
  bool AllowInsertMode() const { return FAllowInsertMode; }
  void SetAllowInsertMode(bool on);
  bool ReadOnlyFile() const { return FReadOnlyFile; }
  // Can only be switched on; a new or loaded file switches it off again.
  void SetReadOnlyFile();
  bool LockedSize() const { return FLockedSize; }
  void SetLockedSize(bool on);

  // --- display ---
  int BytesPerLine() const { return FBytesPerLine; }
  void SetBytesPerLine(int n);
  int BytesPerColumn() const { return FBytesPerColumn; }
  void SetBytesPerColumn(int n);
  int CaretStyle() const { return FCaretStyle; }
  void SetCaretStyle(int style);
  // The caret follows the mode: a left line while inserting, a full block while overwriting.
  bool AutoCaret() const { return FAutoCaret; }
  void SetAutoCaret(bool on);
  int OffsetDisplay() const { return FOffsetDisplay; }
  void SetOffsetDisplay(int display);
  // Text between an offset and its row's data.
  QString OffsetSeparator = QStringLiteral(":");
  int Translation() const { return FTranslation; }
  void SetTranslation(int translation);
  const TCharTranslation& CharTranslation() const;
  bool GridLines() const { return FGrid; }
  void SetGridLines(bool on);
  // A ruler row naming each column's byte above the data, the cursor's column marked.
  bool ShowMarkers() const { return FMarkers; }
  void SetShowMarkers(bool on);
  // Each byte's low digit shown (and typed) first.
  bool SwapNibbles() const { return FSwapNibbles; }
  void SetSwapNibbles(bool on);
  // Blanks and other white space in the character column show as a middle dot.
  bool MaskWhiteSpace() const { return FMaskWhiteSpace; }
  void SetMaskWhiteSpace(bool on);
  void SetEditorFont(const QFont& font);
  bool FocusFrame = true;
  THexColors Colors;

  // Where a byte's cell is drawn in the viewport, in the hex or the character column.
  QRectF CellRect(qint64 pos, bool charColumn) const;
  // Rows of data (with the row after the last byte, where typing appends).
  qint64 RowCount() const;
  qint64 TopRow() const;

 signals:
  // The cursor, the selection, the content or a mode changed.
  void StateChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct THit {
    qint64 Pos;
    bool CharColumn;
    int Nibble;
  };
  void Changed(bool contentChanged = false);
  // A file or empty data came in: named so, writable, the cursor at its start.
  void NewContent(const QString& name);
  void UpdateScrollBars();
  void EnsureCursorVisible();
  void MoveCursor(qint64 pos, bool extend);
  // The cursor at pos (clipped), no selection, the next digit the byte's first.
  void PlaceCursor(qint64 pos, bool contentChanged);
  bool KeyMovement(QKeyEvent* event);
  void TypeOverSelection();
  bool TypeHexDigit(int digit);
  bool TypeCharacter(QChar c);
  void EraseKey(bool backwards);
  // Puts bytes at pos over count bytes as one step; false when the file may not change so.
  bool Edit(qint64 pos, qint64 count, const QByteArray& bytes);
  THit HitTest(const QPoint& point) const;
  int EffectiveCaretStyle() const;
  int RowHeight() const;
  // A character cell's width: fractional, as the font lays out its text.
  qreal CharWidth() const;
  int HeaderHeight() const;
  // Left edges, in pixels from the content's left, of the hex and the character column.
  qreal HexLeft() const;
  qreal HexCellX(int byteInRow) const;
  qreal CharLeft() const;
  int ContentWidth() const;
  void PaintHeader(QPainter& p, int top);
  void PaintRow(QPainter& p, qint64 row, int y, const uint8_t* bytes, const uint8_t* changed, int count);
  void PaintCaret(QPainter& p, qreal x, int y, qreal width);

  THexData FData;
  QString FFileName;
  qint64 FCursor = 0;
  qint64 FAnchor = -1;  // other end of the selection, -1 without one
  int FNibble = 0;      // digit of the cursor byte typed next in the hex column
  bool FCharColumn = false;
  bool FInsertMode = false;
  bool FAllowInsertMode = true;
  bool FReadOnlyFile = false;
  bool FLockedSize = false;
  int FBytesPerLine = 16;
  int FBytesPerColumn = 1;
  int FCaretStyle = hcFullBlock;
  bool FAutoCaret = false;
  int FOffsetDisplay = 0;
  int FTranslation = 0;
  bool FGrid = false;
  bool FMarkers = false;
  bool FSwapNibbles = false;
  bool FMaskWhiteSpace = false;
  qint64 FMousePressed = -1;  // byte a mouse selection started on
};

}  // namespace korvane
