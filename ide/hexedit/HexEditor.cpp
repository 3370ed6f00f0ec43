/*
 * Draws the data of a THexData as rows of offset, hex digits and characters, and turns keys and
 * mouse input into cursor moves and edits. FCursor runs from 0 to the data size, and the end
 * position takes new bytes. FAnchor is -1 or the other end of a half-open selection, and FNibble
 * says which digit of the cursor byte the next hex key fills. Every state change ends in Changed,
 * which repaints and emits StateChanged. Cell positions are measured in character widths, and hit
 * testing, scrolling and painting all share HexCellX and CharLeft.
 */
#include "ide/hexedit/HexEditor.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>
#include <vector>

#include "ide/hexedit/HexFormat.h"

namespace korvane {

namespace {

constexpr int kMargin = 4;
const QChar kMaskedChar = u'.';
const QChar kWhiteSpaceMark = QChar(0x00B7);  // middle dot

const char kHexDigits[] = "0123456789ABCDEF";

bool IsWhiteSpaceByte(QChar c, uint8_t byte) {
  // Besides the four ASCII blanks, any byte whose translated character counts as a space is
  // treated as white space.
  return byte == 0x20 || byte == 0x09 || byte == 0x0A || byte == 0x0D || (!c.isNull() && c.isSpace());
}

}  // namespace

THexEditor::THexEditor(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("HexEditor"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  QFont f(QStringLiteral("Courier New"), 8);
  f.setStyleHint(QFont::Monospace);
  SetEditorFont(f);
  const QPalette pal = palette();
  // The nine colours fill the members of Colors in their order of declaration.
  Colors = {pal.color(QPalette::Base), QColor(128, 0, 0), Qt::white,
            QColor(255, 255, 196),     Qt::black,         Qt::black,
            QColor(128, 0, 0),         Qt::blue,          QColor(0, 0, 128)};
  // Starts with empty data and no file name, so the cursor and scroll bars are valid before any
  // load.
  CreateEmptyFile(QString());
}

// --- data and file ---

void THexEditor::CreateEmptyFile(const QString& name) {
  FData.Clear();
  NewContent(name);
}

bool THexEditor::LoadFromFile(const QString& path, QString* error) {
  if (!FData.LoadFile(path, error)) return false;
  NewContent(path);
  return true;
}

void THexEditor::NewContent(const QString& name) {
  FFileName = name;
  FReadOnlyFile = false;
  // New content always starts at the top with the cursor on byte 0, and any selection is dropped.
  verticalScrollBar()->setValue(0);
  PlaceCursor(0, true);
}

bool THexEditor::SaveToFile(const QString& path, QString* error) {
  QString backup;
  if (!BackupExtension.isEmpty() && QFileInfo(path).isFile()) {
    const QFileInfo fi(path);
    // The backup takes the last suffix's place: with BackupExtension ".bak", "dir/data.bin" is
    // backed up as "dir/data.bak". No backup is made when the file does not exist yet.
    backup = fi.path() + u'/' + fi.completeBaseName() + BackupExtension;
  }
  if (!FData.SaveFile(path, error, backup)) return false;
  FFileName = path;
  // Changed lets the window pick up the new modified state and name.
  Changed();
  return true;
}

// --- cursor and selection ---

qint64 THexEditor::SelStart() const {
  // The selection covers FAnchor up to FCursor, half-open in either direction. With anchor 5 and
  // cursor 2, SelStart is 2, SelEnd is 4 and SelCount is 3.
  return SelCount() > 0 ? std::min(FAnchor, FCursor) : -1;
}

qint64 THexEditor::SelEnd() const {
  return SelCount() > 0 ? std::max(FAnchor, FCursor) - 1 : -1;
}

qint64 THexEditor::SelCount() const {
  return FAnchor < 0 ? 0 : std::abs(FAnchor - FCursor);
}

bool THexEditor::Seek(qint64 pos, bool relative) {
  const qint64 target = relative ? FCursor + pos : pos;
  // The end position (the data size) is a valid target, so a jump can land just after the last
  // byte.
  if (target < 0 || target > FData.Size()) return false;
  PlaceCursor(target, false);
  return true;
}

void THexEditor::PlaceCursor(qint64 pos, bool contentChanged) {
  FCursor = std::clamp<qint64>(pos, 0, FData.Size());
  FAnchor = -1;
  FNibble = 0;
  EnsureCursorVisible();
  Changed(contentChanged);
}

void THexEditor::Select(qint64 low, qint64 high) {
  const qint64 size = FData.Size();
  low = std::clamp<qint64>(low, 0, size);
  // high may end at low - 1 to give an empty selection. Select(3, 7) sets anchor 3 and cursor 8 (5
  // bytes), while Select(3, 1) leaves the cursor at 3 with nothing selected.
  high = std::clamp<qint64>(high, low - 1, size - 1);
  FAnchor = low;
  FCursor = high + 1;
  FNibble = 0;
  EnsureCursorVisible();
  Changed();
}

void THexEditor::SetInCharColumn(bool on) {
  if (FCharColumn == on) return;
  FCharColumn = on;
  FNibble = 0;
  Changed();
}

void THexEditor::MoveCursor(qint64 pos, bool extend) {
  pos = std::clamp<qint64>(pos, 0, FData.Size());
  if (extend) {
    // Extending keeps an existing anchor, so repeated Shift moves grow the same selection.
    if (FAnchor < 0) FAnchor = FCursor;
  } else {
    FAnchor = -1;
  }
  FCursor = pos;
  FNibble = 0;
  EnsureCursorVisible();
  Changed();
}

// --- editing ---

bool THexEditor::Edit(qint64 pos, qint64 count, const QByteArray& bytes) {
  if (!CanEdit()) return false;
  // With the size locked, only replacements of equal length are accepted.
  if (FLockedSize && count != bytes.size()) return false;
  FData.Replace(pos, count, bytes);
  return true;
}

void THexEditor::DeleteSelection() {
  if (!CanResize() || SelCount() == 0) return;
  const qint64 low = SelStart();
  Edit(low, SelCount(), QByteArray());
  PlaceCursor(low, true);
}

void THexEditor::InsertBytes(const QByteArray& bytes) {
  if (!CanEdit() || bytes.isEmpty()) return;
  const qint64 at = SelCount() > 0 ? SelStart() : FCursor;
  qint64 end = at + bytes.size();
  if (FLockedSize) {
    // A locked size turns the insert into an overwrite that stops at the end. With 10 bytes, a
    // cursor at 8 and 4 bytes to insert, only 2 are written.
    const qint64 n = std::min<qint64>(bytes.size(), FData.Size() - at);
    if (n <= 0) return;
    Edit(at, n, bytes.left(n));
    end = at + n;
  } else {
    // Without a lock, the bytes replace the selection, or are inserted at the cursor when nothing
    // is selected.
    Edit(at, SelCount(), bytes);
  }
  PlaceCursor(end, true);
}

void THexEditor::Undo() {
  const qint64 pos = FData.Undo();
  if (pos >= 0) PlaceCursor(pos, true);
}

void THexEditor::Redo() {
  const qint64 pos = FData.Redo();
  if (pos >= 0) PlaceCursor(pos, true);
}

qint64 THexEditor::Find(const QByteArray& bytes, qint64 from, qint64 to, bool ignoreCase) const {
  return FData.Find(bytes, from, to, ignoreCase ? CharTranslation().Fold() : nullptr);
}

void THexEditor::TypeOverSelection() {
  // Inserting replaces the selection; overwriting starts at its first byte.
  if (SelCount() == 0) return;
  const qint64 low = SelStart();
  // In overwrite mode the selected bytes stay, and typing starts over them.
  if (FInsertMode && CanResize()) Edit(low, SelCount(), QByteArray());
  FCursor = low;
  FAnchor = -1;
  FNibble = 0;
}

bool THexEditor::TypeHexDigit(int digit) {
  if (!CanEdit()) return false;
  TypeOverSelection();
  const bool first = FNibble == 0;
  // The digit shown first is the high one, unless the nibbles are swapped.
  const bool high = first != FSwapNibbles;
  // A new byte is made only for the first digit in insert mode, or at the end of the data. The
  // second digit always rewrites the byte already there, so each digit is its own undo step.
  if (first && ((FInsertMode && CanResize()) || FCursor >= FData.Size())) {
    if (!CanResize()) return false;
    Edit(FCursor, 0, QByteArray(1, char(high ? digit << 4 : digit)));
  } else {
    if (FCursor >= FData.Size()) return false;
    const uint8_t old = FData.At(FCursor);
    // Overwriting 0x3A with a first digit of 7 gives 0x7A. A second digit of 2 then gives 0x72 and
    // moves the cursor on. With swapped nibbles the first digit goes into the low half.
    Edit(FCursor, 1, QByteArray(1, char(high ? (digit << 4 | (old & 0x0F)) : ((old & 0xF0) | digit))));
  }
  if (first) {
    FNibble = 1;
  } else {
    FNibble = 0;
    ++FCursor;
  }
  EnsureCursorVisible();
  Changed(true);
  return true;
}

bool THexEditor::TypeCharacter(QChar c) {
  const int byte = CharTranslation().ToByte(c);
  // ToByte returns a negative value for a character that the translation cannot map to a byte, and
  // such a key is ignored.
  if (!CanEdit() || byte < 0) return false;
  TypeOverSelection();
  const bool append = FCursor >= FData.Size();
  if ((FInsertMode || append) && !CanResize()) return false;
  // Overwrite replaces one byte, while insert mode and typing at the end add one.
  Edit(FCursor, FInsertMode || append ? 0 : 1, QByteArray(1, char(byte)));
  ++FCursor;
  FNibble = 0;
  EnsureCursorVisible();
  Changed(true);
  return true;
}

void THexEditor::EraseKey(bool backwards) {
  if (SelCount() > 0) {
    DeleteSelection();
    return;
  }
  if (!CanResize()) return;
  // Backspace removes the byte before the cursor, and Delete removes the byte under it. Either
  // does nothing at the ends of the data.
  const qint64 at = backwards ? FCursor - 1 : FCursor;
  if (at < 0 || at >= FData.Size()) return;
  Edit(at, 1, QByteArray());
  PlaceCursor(at, true);
}

// --- modes ---

void THexEditor::SetInsertMode(bool on) {
  // Insert mode is refused while it is disallowed or the size is locked, whatever the caller asks.
  on = on && FAllowInsertMode && !FLockedSize;
  if (FInsertMode == on) return;
  FInsertMode = on;
  Changed();
}

void THexEditor::SetAllowInsertMode(bool on) {
  FAllowInsertMode = on;
  if (!on) SetInsertMode(false);
}

void THexEditor::SetReadOnlyFile() {
  if (FReadOnlyFile) return;
  FReadOnlyFile = true;
  Changed();
}

void THexEditor::SetLockedSize(bool on) {
  FLockedSize = on;
  // Insert mode is cleared directly, because SetInsertMode would refuse no change once the lock is
  // on anyway.
  if (on) FInsertMode = false;
  Changed();
}

// --- display properties ---

void THexEditor::SetBytesPerLine(int n) {
  if (n <= 0 || n == FBytesPerLine) return;
  FBytesPerLine = n;
  // A column group never holds more bytes than a row.
  FBytesPerColumn = std::min(FBytesPerColumn, n);
  EnsureCursorVisible();
  Changed(true);
}

void THexEditor::SetBytesPerColumn(int n) {
  if (n <= 0 || n == FBytesPerColumn) return;
  FBytesPerColumn = std::min(n, FBytesPerLine);
  Changed(true);
}

void THexEditor::SetCaretStyle(int style) {
  FCaretStyle = std::clamp(style, int(hcFullBlock), int(hcBottomLine));
  Changed();
}

void THexEditor::SetAutoCaret(bool on) {
  FAutoCaret = on;
  Changed();
}

void THexEditor::SetOffsetDisplay(int display) {
  FOffsetDisplay = std::clamp(display, int(hoHex), int(hoNone));
  Changed(true);
}

void THexEditor::SetTranslation(int translation) {
  FTranslation = std::clamp(translation, int(htAnsi), int(htEbcdic));
  Changed();
}

const TCharTranslation& THexEditor::CharTranslation() const {
  return TCharTranslation::Of(FTranslation);
}

void THexEditor::SetGridLines(bool on) {
  FGrid = on;
  Changed();
}

void THexEditor::SetShowMarkers(bool on) {
  FMarkers = on;
  Changed(true);
}

void THexEditor::SetSwapNibbles(bool on) {
  FSwapNibbles = on;
  FNibble = 0;
  Changed();
}

void THexEditor::SetMaskWhiteSpace(bool on) {
  FMaskWhiteSpace = on;
  Changed();
}

void THexEditor::SetEditorFont(const QFont& font) {
  setFont(font);
  viewport()->setFont(font);
  Changed(true);
}

int THexEditor::EffectiveCaretStyle() const {
  // With the automatic caret, the caret style follows the typing mode: a left line for insert and
  // a block for overwrite.
  if (FAutoCaret) return FInsertMode ? hcLeftLine : hcFullBlock;
  return FCaretStyle;
}

// --- geometry ---

int THexEditor::RowHeight() const {
  // Two pixels are added to the font height, and PaintRow places the baseline one pixel below the
  // row top.
  return fontMetrics().height() + 2;
}

qreal THexEditor::CharWidth() const {
  return std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')));
}

int THexEditor::HeaderHeight() const {
  return FMarkers ? RowHeight() : 0;
}

qreal THexEditor::HexLeft() const {
  const int digits = OffsetDigits(FData.Size(), FOffsetDisplay);
  if (digits == 0) return kMargin;
  // The offset digits, the separator and one blank column come before the hex digits. When
  // OffsetDigits gives 0, no offset column is drawn.
  return kMargin + (digits + int(OffsetSeparator.size()) + 1) * CharWidth();
}

qreal THexEditor::HexCellX(int byteInRow) const {
  // Each byte takes two characters, and each finished group of FBytesPerColumn bytes adds one gap
  // character. With 4 bytes per column, byte 5 starts 11 characters in.
  return HexLeft() + (byteInRow * 2 + byteInRow / FBytesPerColumn) * CharWidth();
}

qreal THexEditor::CharLeft() const {
  // The characters start one blank column after the end of the last hex group.
  return HexCellX(FBytesPerLine) + CharWidth();
}

int THexEditor::ContentWidth() const {
  return qCeil(CharLeft() + FBytesPerLine * CharWidth()) + kMargin;
}

QRectF THexEditor::CellRect(qint64 pos, bool charColumn) const {
  const int column = int(pos % FBytesPerLine);
  const qreal x = charColumn ? CharLeft() + column * CharWidth() : HexCellX(column);
  const qreal y = HeaderHeight() + (pos / FBytesPerLine - TopRow()) * RowHeight();
  return QRectF(x - horizontalScrollBar()->value(), y, (charColumn ? 1 : 2) * CharWidth(), RowHeight());
}

qint64 THexEditor::RowCount() const {
  // There is always one more row than the full rows, so the end position has a row even when the
  // size is a multiple of the line length. With 32 bytes and 16 per line, the count is 3.
  return FData.Size() / FBytesPerLine + 1;
}

qint64 THexEditor::TopRow() const {
  return verticalScrollBar()->value();
}

void THexEditor::UpdateScrollBars() {
  const int visible = std::max(1, (viewport()->height() - HeaderHeight()) / RowHeight());
  QScrollBar* v = verticalScrollBar();
  // The scroll bar counts rows, and the count is capped to fit its int range.
  v->setRange(0, int(std::clamp<qint64>(RowCount() - visible, 0, INT_MAX)));
  v->setPageStep(visible);
  v->setSingleStep(1);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(qCeil(CharWidth()));
}

void THexEditor::EnsureCursorVisible() {
  UpdateScrollBars();
  const qint64 row = FCursor / FBytesPerLine;
  // The page step set by UpdateScrollBars just above serves as the number of visible rows, which
  // is why that call comes first.
  const int visible = verticalScrollBar()->pageStep();
  if (row < TopRow())
    verticalScrollBar()->setValue(int(row));
  else if (row >= TopRow() + visible)
    verticalScrollBar()->setValue(int(row - visible + 1));
  const int column = int(FCursor % FBytesPerLine);
  const int x = qFloor(FCharColumn ? CharLeft() + column * CharWidth() : HexCellX(column));
  // Three character widths to the right of the cursor's left edge are kept visible.
  const int right = qCeil(x + 3 * CharWidth());
  QScrollBar* h = horizontalScrollBar();
  if (x - kMargin < h->value())
    h->setValue(x - kMargin);
  else if (right > h->value() + viewport()->width())
    h->setValue(right - viewport()->width());
}

THexEditor::THit THexEditor::HitTest(const QPoint& point) const {
  const qreal x = point.x() + horizontalScrollBar()->value();
  const qint64 row =
      std::clamp<qint64>(TopRow() + (point.y() - HeaderHeight()) / RowHeight(), 0, RowCount() - 1);
  const qreal cw = CharWidth();
  // A click counts as the character column from half a character before it.
  THit hit{0, x >= CharLeft() - cw / 2, 0};
  int column = 0;
  if (hit.CharColumn) {
    column = std::clamp(int((x - CharLeft()) / cw), 0, FBytesPerLine - 1);
  } else {
    // The cell whose digits (and the gap after them) hold x.
    while (column + 1 < FBytesPerLine && x >= HexCellX(column + 1)) ++column;
    // The right half of a hex cell targets the second digit.
    hit.Nibble = x >= HexCellX(column) + cw ? 1 : 0;
  }
  // Clicks after the last byte land on the end position.
  hit.Pos = std::min(row * FBytesPerLine + column, FData.Size());
  return hit;
}

// --- events ---

void THexEditor::Changed(bool contentChanged) {
  // Scroll ranges are recomputed only when rows or widths may have changed.
  if (contentChanged) UpdateScrollBars();
  viewport()->update();
  emit StateChanged();
}

void THexEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void THexEditor::scrollContentsBy(int, int) {
  // Painting reads the scroll bar values itself, so a scroll only needs a repaint.
  viewport()->update();
}

void THexEditor::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void THexEditor::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

bool THexEditor::focusNextPrevChild(bool) {
  return false;  // Tab switches between the hex and the character column
}

bool THexEditor::KeyMovement(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  const qint64 line = FBytesPerLine;
  // A page is the visible row count times the line length, and at least one line.
  const qint64 page = std::max(1, verticalScrollBar()->pageStep()) * line;
  qint64 target;
  switch (event->key()) {
    case Qt::Key_Left:
      target = FCursor - 1;
      break;
    case Qt::Key_Right:
      target = FCursor + 1;
      break;
    case Qt::Key_Up:
      target = FCursor - line;
      break;
    case Qt::Key_Down:
      target = FCursor + line;
      break;
    case Qt::Key_PageUp:
      // The view scrolls by a page as well, so the cursor keeps its place on the screen.
      // MoveCursor then clamps the new position.
      verticalScrollBar()->setValue(int(std::max<qint64>(0, TopRow() - page / line)));
      target = FCursor - page;
      break;
    case Qt::Key_PageDown:
      verticalScrollBar()->setValue(int(std::min<qint64>(INT_MAX, TopRow() + page / line)));
      target = FCursor + page;
      break;
    case Qt::Key_Home:
      // With 16 bytes per line and the cursor at 37, Home goes to 32 and End to 47. End stops at
      // the data size on a short last row.
      target = control ? 0 : FCursor - FCursor % line;
      break;
    case Qt::Key_End:
      target = control ? FData.Size() : std::min(FCursor - FCursor % line + line - 1, FData.Size());
      break;
    default:
      return false;
  }
  // Up or Left near the start keeps the cursor still instead of jumping to byte 0. Down past the
  // end keeps it still too.
  if (target < 0 && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left)) target = FCursor;
  if (target > FData.Size() && event->key() == Qt::Key_Down) target = FCursor;
  MoveCursor(target, extend);
  return true;
}

void THexEditor::keyPressEvent(QKeyEvent* event) {
  // Movement keys are handled first, so Shift with the arrows extends the selection before any
  // other binding is checked.
  if (KeyMovement(event)) return;
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->matches(QKeySequence::Redo) || (mods == Qt::CTRL && event->key() == Qt::Key_Y)) {
    Redo();
    return;
  }
  if (event->matches(QKeySequence::Undo)) {
    Undo();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    if (FData.Size() > 0) Select(0, FData.Size() - 1);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      SetInCharColumn(!FCharColumn);
      EnsureCursorVisible();
      return;
    case Qt::Key_Insert:
      if (mods == Qt::NoModifier) SetInsertMode(!FInsertMode);
      return;
    case Qt::Key_Backspace:
      EraseKey(true);
      return;
    case Qt::Key_Delete:
      EraseKey(false);
      return;
    default:
      break;
  }
  const QString text = event->text();
  // Only a single printable character without Ctrl, Alt or Meta types. In the hex column, anything
  // other than 0–9 and a–f (in either case) is ignored.
  if (text.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
      text[0].isPrint()) {
    if (FCharColumn) {
      TypeCharacter(text[0]);
    } else {
      const int digit = QByteArray("0123456789abcdef").indexOf(char(text[0].toLower().toLatin1()));
      if (digit >= 0) TypeHexDigit(digit);
    }
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void THexEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const THit hit = HitTest(event->position().toPoint());
  FCharColumn = hit.CharColumn;
  // Shift-click extends the selection from the current cursor. It does not start a drag.
  if (event->modifiers() & Qt::ShiftModifier) {
    MoveCursor(hit.Pos, true);
    return;
  }
  FMousePressed = hit.Pos;
  MoveCursor(hit.Pos, false);
  // The nibble is set after MoveCursor, because MoveCursor resets it to 0.
  if (!FCharColumn) FNibble = hit.Nibble;
}

void THexEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || FMousePressed < 0) return;
  const qint64 at = HitTest(event->position().toPoint()).Pos;
  // A drag that has not yet left the pressed byte selects nothing.
  if (at == FMousePressed && FAnchor < 0) return;
  // Both the byte pressed and the byte under the mouse are selected.
  const qint64 size = FData.Size();
  if (at >= FMousePressed) {
    FAnchor = FMousePressed;
    FCursor = std::min(at + 1, size);
  } else {
    FAnchor = std::min(FMousePressed + 1, size);
    // Pressing on byte 5 and dragging to 2 gives anchor 6 and cursor 2, selecting bytes 2 to 5.
    // Dragging to 9 gives anchor 5 and cursor 10.
    FCursor = at;
  }
  FNibble = 0;
  EnsureCursorVisible();
  Changed();
}

// --- painting ---

void THexEditor::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), Colors.Background);
  p.setFont(font());
  p.translate(-horizontalScrollBar()->value(), 0);
  const int rh = RowHeight();
  // One extra row covers the part of a row cut off at the bottom.
  const int rows = (viewport()->height() - HeaderHeight()) / rh + 1;
  const qint64 top = TopRow();
  const qint64 first = top * FBytesPerLine;
  std::vector<uint8_t> bytes(size_t(rows) * size_t(FBytesPerLine));
  std::vector<uint8_t> changed(bytes.size());
  // All visible bytes and their changed flags are read with one call. count is shorter near the
  // end of the data.
  const qint64 count = FData.Read(first, qint64(bytes.size()), bytes.data(), changed.data());
  if (FMarkers) PaintHeader(p, 0);
  for (int r = 0; r < rows && top + r < RowCount(); ++r) {
    const qint64 rowStart = first + qint64(r) * FBytesPerLine;
    // This is the number of bytes in the row. It is 0 on the row that only holds the end position.
    const int inRow = int(std::clamp<qint64>(count - qint64(r) * FBytesPerLine, 0, FBytesPerLine));
    PaintRow(p, top + r, HeaderHeight() + r * rh, bytes.data() + (rowStart - first),
             changed.data() + (rowStart - first), inRow);
  }
  if (FGrid) {
    p.setPen(QColor(220, 220, 220));
    const int right = ContentWidth();
    for (int r = 0; r <= rows; ++r)
      p.drawLine(0, HeaderHeight() + r * rh - 1, right, HeaderHeight() + r * rh - 1);
    for (int c = FBytesPerColumn; c < FBytesPerLine; c += FBytesPerColumn) {
      // Group dividers sit in the middle of the gap character between groups.
      const qreal x = HexCellX(c) - CharWidth() / 2;
      p.drawLine(QPointF(x, 0), QPointF(x, viewport()->height()));
    }
    const qreal x = CharLeft() - CharWidth() / 2;
    p.drawLine(QPointF(x, 0), QPointF(x, viewport()->height()));
  }
  if (FocusFrame && hasFocus()) {
    // The focus frame is drawn at the viewport edges, without the horizontal scroll.
    p.resetTransform();
    QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
  }
}

void THexEditor::PaintHeader(QPainter& p, int top) {
  const int rh = RowHeight();
  const qreal cw = CharWidth();
  const int cursorColumn = int(FCursor % FBytesPerLine);
  p.fillRect(QRect(0, top, ContentWidth(), rh), palette().color(QPalette::Button));
  for (int i = 0; i < FBytesPerLine; ++i) {
    // Every column gets a two-digit hex number. Its character cell shows only the last digit.
    const QString number = QString::number(i, 16).toUpper().rightJustified(2, u'0');
    const bool mark = i == cursorColumn;
    const QRectF hexCell(HexCellX(i), top, 2 * cw, rh);
    const QRectF charCell(CharLeft() + i * cw, top, cw, rh);
    if (mark) {
      p.fillRect(hexCell, Colors.CursorBack);
      p.fillRect(charCell, Colors.CursorBack);
    }
    p.setPen(mark ? Colors.CursorText : Colors.Offset);
    p.drawText(hexCell, Qt::AlignLeft | Qt::AlignVCenter, number);
    p.drawText(charCell, Qt::AlignLeft | Qt::AlignVCenter, number.right(1));
  }
}

void THexEditor::PaintRow(QPainter& p, qint64 row, int y, const uint8_t* bytes, const uint8_t* changed,
                          int count) {
  const int rh = RowHeight();
  const qreal cw = CharWidth();
  const int baseline = y + 1 + fontMetrics().ascent();
  const qint64 rowStart = row * FBytesPerLine;
  const int digits = OffsetDigits(FData.Size(), FOffsetDisplay);
  if (digits > 0) {
    // The cursor's row is marked in the offset column only while markers are shown.
    const bool mark = FMarkers && FCursor / FBytesPerLine == row;
    const QString offset = OffsetText(rowStart, FOffsetDisplay, digits);
    if (mark) p.fillRect(QRectF(kMargin, y, digits * cw, rh), Colors.CursorBack);
    p.setPen(mark ? Colors.CursorText : Colors.Offset);
    p.drawText(QPointF(kMargin, baseline), offset);
    p.setPen(Colors.Offset);
    p.drawText(QPointF(kMargin + digits * cw, baseline), OffsetSeparator);
  }
  const TCharTranslation& translation = CharTranslation();
  const qint64 selLow = SelStart();
  const qint64 selHigh = SelEnd();
  const QColor selBack = palette().color(QPalette::Highlight);
  const QColor selText = palette().color(QPalette::HighlightedText);
  const QColor plainText = palette().color(QPalette::Text);
  // One text line per colour, blanks where other colours draw: with a fixed-pitch font a row
  // takes a handful of text draws instead of one per byte.
  const bool fixedPitch = QFontInfo(font()).fixedPitch();
  enum { kOdd, kEven, kPlain, kCursor, kChanged, kSelected, kKinds };
  const QColor inks[kKinds] = {Colors.OddColumn,  Colors.EvenColumn,  plainText,
                               Colors.CursorText, Colors.ChangedText, selText};
  // With 16 bytes per line and 4 per column, this is 36 characters.
  const int hexChars = (FBytesPerLine * 2 + FBytesPerLine / FBytesPerColumn);
  QString hexLines[kKinds], charLines[kKinds];
  for (int k = 0; k < kKinds; ++k) {
    hexLines[k] = QString(hexChars, u' ');
    charLines[k] = QString(FBytesPerLine, u' ');
  }
  for (int i = 0; i < count; ++i) {
    const qint64 pos = rowStart + i;
    const uint8_t b = bytes[i];
    const bool selected = selLow >= 0 && pos >= selLow && pos <= selHigh;
    const bool cursor = pos == FCursor;
    const QRectF hexCell(HexCellX(i), y, 2 * cw, rh);
    const QRectF charCell(CharLeft() + i * cw, y, cw, rh);
    // Hex digits alternate colours by column group.
    int hexKind = (i / FBytesPerColumn) % 2 == 0 ? kOdd : kEven;
    int charKind = kPlain;
    QColor back;
    // Selection wins over the cursor, and the cursor wins over changed bytes.
    if (selected) {
      back = selBack;
      hexKind = charKind = kSelected;
    } else if (cursor) {
      back = Colors.CursorBack;
      hexKind = charKind = kCursor;
    } else if (changed[i]) {
      back = Colors.ChangedBack;
      hexKind = charKind = kChanged;
    }
    if (back.isValid()) {
      // A selection runs on over the gap to the next selected byte of the row.
      const bool joined = selected && i + 1 < count && pos + 1 <= selHigh && (i + 1) % FBytesPerColumn == 0;
      p.fillRect(joined ? hexCell.adjusted(0, 0, cw, 0) : hexCell, back);
      p.fillRect(charCell, back);
    }
    const int high = FSwapNibbles ? b & 0x0F : b >> 4;
    const int low = FSwapNibbles ? b >> 4 : b & 0x0F;
    const int at = i * 2 + i / FBytesPerColumn;
    hexLines[hexKind][at] = QLatin1Char(kHexDigits[high]);
    hexLines[hexKind][at + 1] = QLatin1Char(kHexDigits[low]);
    const QChar c = translation.ToChar(b);
    // With masking on, white space is shown as a middle dot. Otherwise a character that is null or
    // a space is shown as '.', except the plain space byte, which stays blank.
    charLines[charKind][i] = FMaskWhiteSpace && IsWhiteSpaceByte(c, b) ? kWhiteSpaceMark
                             : c.isNull() || c.isSpace()               ? (b == 0x20 ? u' ' : kMaskedChar)
                                                                       : c;
  }
  for (int k = 0; k < kKinds; ++k) {
    p.setPen(inks[k]);
    if (fixedPitch) {
      // Lines with no characters of this kind are not drawn.
      if (!hexLines[k].trimmed().isEmpty()) p.drawText(QPointF(HexLeft(), baseline), hexLines[k]);
      if (!charLines[k].trimmed().isEmpty()) p.drawText(QPointF(CharLeft(), baseline), charLines[k]);
      continue;
    }
    // Without a fixed-pitch font, each character is placed in its own cell so the columns stay
    // aligned.
    for (int i = 0; i < hexChars; ++i)
      if (hexLines[k][i] != u' ') p.drawText(QPointF(HexLeft() + i * cw, baseline), QString(hexLines[k][i]));
    for (int i = 0; i < FBytesPerLine; ++i)
      if (charLines[k][i] != u' ')
        p.drawText(QPointF(CharLeft() + i * cw, baseline), QString(charLines[k][i]));
  }
  // The caret is drawn after the text, so it stays on top. In the hex column it moves right by one
  // character for the second digit.
  if (FCursor / FBytesPerLine == row) {
    const int column = int(FCursor % FBytesPerLine);
    if (FCharColumn)
      PaintCaret(p, CharLeft() + column * cw, y, cw);
    else
      PaintCaret(p, HexCellX(column) + FNibble * cw, y, cw);
  }
}

void THexEditor::PaintCaret(QPainter& p, qreal x, int y, qreal width) {
  const int rh = RowHeight();
  p.setPen(Colors.CursorFrame);
  const QRectF cell(x, y, width, rh);
  // Without focus, the caret is only an outline, whatever style is chosen.
  if (!hasFocus()) {
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    return;
  }
  switch (EffectiveCaretStyle()) {
    case hcLeftLine:
      p.fillRect(QRectF(x, y, 2, rh), Colors.CursorFrame);
      break;
    case hcBottomLine:
      p.fillRect(QRectF(x, y + rh - 2, width, 2), Colors.CursorFrame);
      break;
    default:
      // The block style is a double outline, so it does not hide the digit inside.
      p.drawRect(cell.adjusted(0, 0, -1, -1));
      p.drawRect(cell.adjusted(1, 1, -2, -2));
      break;
  }
}

}  // namespace korvane
