/*
 * Shows emulator memory as rows of a four-digit address, hex bytes and a character column, which
 * the base pane paints from BuildRows. FTop is the first byte on screen and FCursor the selected
 * byte, and both wrap within 16 bits. Keys, clicks and ShowAddress change them and finish with
 * Moved. The row width depends on the pane's pixel width, so every scroll step rereads
 * BytesPerRow.
 */
#include "emulator/shell/DataPane.h"

namespace velmox {

namespace {

constexpr int kAddressColumns = 5;  // "C000 "

}  // namespace

TDataPane::TDataPane(TDebugSession& session, QWidget* parent) : TDebugPane("Data", session, parent) {
  setObjectName("paneData");
}

// Sixteen bytes need 5 + 16 * 3 + 16 = 69 columns plus 2 spare. With 8-pixel cells, a width of 568
// gives 71 columns and sixteen bytes, while 560 gives 70 and eight.
int TDataPane::BytesPerRow() const {
  // "C000 " + 3 columns and 1 character per byte.
  return width() / CellWidth() >= kAddressColumns + 16 * 4 + 2 ? 16 : 8;
}

std::vector<TPaneRow> TDataPane::BuildRows(int count) const {
  std::vector<TPaneRow> rows;
  const int perRow = BytesPerRow();
  for (int i = 0; i < count; ++i) {
    const uint16_t at = uint16_t(FTop + i * perRow);
    TPaneRow row;
    row.Text = Hex(at, 4) + " ";
    QString chars;
    for (int k = 0; k < perRow; ++k) {
      const uint16_t a = uint16_t(at + k);
      const uint8_t b = FSession.Read(a);
      row.Text += Hex(b, 2) + " ";
      // Only printable ASCII is shown as itself; every other byte shows as a dot.
      chars += b >= 0x20 && b < 0x7F ? QChar(b) : QChar('.');
      if (a == FCursor) {
        // Only the hex pair is marked, not the character. Byte k starts at column 5 + 3k, so byte
        // 2 starts at column 11.
        row.CursorFrom = kAddressColumns + 3 * k;
        row.CursorLength = 2;
      }
    }
    row.Text += chars;
    rows.push_back(row);
  }
  return rows;
}

void TDataPane::ShowAddress(uint16_t address) {
  FCursor = address;
  const int span = VisibleRows() * BytesPerRow();
  // An address before FTop wraps to a large 16-bit difference, so it also counts as off screen. An
  // off-screen cursor is put on the top row.
  if (uint16_t(FCursor - FTop) >= span) FTop = address;
  Moved();
}

// View and cursor move by the same amount, so the cursor keeps its place on screen.
// Ctrl+Left/Right shifts the rows by one byte; the page keys shift them by a screenful.
void TDataPane::MoveTop(int bytes) {
  FTop = uint16_t(FTop + bytes);
  FCursor = uint16_t(FCursor + bytes);
  Moved();
}

void TDataPane::MoveCursor(int bytes) {
  FCursor = uint16_t(FCursor + bytes);
  const int perRow = BytesPerRow();
  const int span = VisibleRows() * perRow;
  if (uint16_t(FCursor - FTop) >= span) {
    // Scroll by whole rows in the direction moved.
    if (bytes < 0)
      FTop = uint16_t(FTop - ((uint16_t(FTop - FCursor) + perRow - 1) / perRow) * perRow);
    else
      FTop = uint16_t(FTop + ((uint16_t(FCursor - FTop) - span) / perRow + 1) * perRow);
  }
  Moved();
}

bool TDataPane::PaneKey(int key, bool ctrl) {
  const int perRow = BytesPerRow();
  switch (key) {
    case Qt::Key_Up:
      MoveCursor(-perRow);
      return true;
    case Qt::Key_Down:
      MoveCursor(perRow);
      return true;
    // The cursor keys move the byte cursor here (Follow is in the menu).
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int step = key == Qt::Key_Left ? -1 : 1;
      if (ctrl)
        MoveTop(step);
      else
        MoveCursor(step);
      return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      MoveTop((key == Qt::Key_PageUp ? -1 : 1) * perRow * VisibleRows());
      return true;
    default:
      return false;
  }
}

void TDataPane::Clicked(int row, int column) {
  column -= kAddressColumns;
  const int perRow = BytesPerRow();
  // Columns past the hex area map into the character column. With eight per row, column 26 after
  // the address gives byte 2. A click on the address gives a negative column and is rejected
  // below.
  const int k = column < perRow * 3 ? column / 3 : column - perRow * 3;
  if (column < 0 || k >= perRow) return;
  FCursor = uint16_t(FTop + row * perRow + k);
  Moved();
}

}  // namespace velmox
