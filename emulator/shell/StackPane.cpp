/*
 * Lists the stack as 16-bit words from SP upward. FFirst (the top visible row) and FCursor are
 * both counted in words from SP, so the rows follow SP as it moves.
 */
#include "emulator/shell/StackPane.h"

namespace velmox {

TStackPane::TStackPane(TDebugSession& session, QWidget* parent) : TDebugPane("Stack", session, parent) {
  setObjectName("paneStack");
}

uint16_t TStackPane::SelectedAddress() const {
  // Addresses wrap at 16 bits: SP FFF0h with the cursor at word 10 gives 0004h.
  return uint16_t(FSession.Machine.CPU.Regs.SP + 2 * FCursor);
}

void TStackPane::Reset() {
  FFirst = FCursor = 0;
  update();
}

std::vector<TPaneRow> TStackPane::BuildRows(int count) const {
  std::vector<TPaneRow> rows;
  const uint16_t sp = FSession.Machine.CPU.Regs.SP;
  for (int i = 0; i < count; ++i) {
    const int index = FFirst + i;
    const uint16_t at = uint16_t(sp + 2 * index);
    const uint16_t word = FSession.ReadWord(at);
    TPaneRow row;
    row.Text = QString("%1 %2 %3")
                   .arg(index ? QString("+%1").arg(2 * index, 2, 16, QChar('0')).toUpper() : "sp ",
                        Hex(at, 4), Hex(word, 4));
    // The word is looked up as an address, so a return address shows its label.
    if (const std::string* label = FSession.Symbols.NameAt(word))
      row.Text += " " + QString::fromStdString(*label);
    if (index == FCursor) row.CursorFrom = 0;
    rows.push_back(row);
  }
  return rows;
}

bool TStackPane::PaneKey(int key, bool) {
  switch (key) {
    case Qt::Key_Up:
      FCursor = std::max(0, FCursor - 1);
      break;
    case Qt::Key_Down:
      // 7FFFh words are FFFEh bytes, so the cursor can reach every word of the 64 KiB space.
      FCursor = std::min(0x7FFF, FCursor + 1);
      break;
    case Qt::Key_PageUp:
      FCursor = std::max(0, FCursor - VisibleRows());
      break;
    case Qt::Key_PageDown:
      FCursor = std::min(0x7FFF, FCursor + VisibleRows());
      break;
    default:
      return false;
  }
  // FFirst follows the cursor: with 10 visible rows from 0, moving to word 10 makes word 1 the
  // first row.
  if (FCursor < FFirst) FFirst = FCursor;
  if (FCursor >= FFirst + VisibleRows()) FFirst = FCursor - VisibleRows() + 1;
  Moved();
  return true;
}

void TStackPane::Clicked(int row, int) {
  FCursor = FFirst + row;
  Moved();
}

}  // namespace velmox
