/*
 * Draws the Z80 registers as fixed text rows from one cell table, which also sets the cursor
 * order, clicks and the selected value. Each cell is a register pair reached by pointer to member,
 * with its row and column. Rows 0-7 are fixed, watch rows follow, and the list is cut to the rows
 * that fit.
 */
#include "emulator/shell/RegisterPane.h"

namespace velmox {

namespace {

struct TCell {
  const char* Name;
  uint16_t Z80Registers::*Pair;  // nullptr: IR
  int Row, Column;
};

// In reading order; the cursor moves through them.
const TCell kCells[] = {
    {"af", &Z80Registers::AF, 0, 0}, {"af'", &Z80Registers::AF_, 0, 1},
    {"bc", &Z80Registers::BC, 1, 0}, {"bc'", &Z80Registers::BC_, 1, 1},
    {"de", &Z80Registers::DE, 2, 0}, {"de'", &Z80Registers::DE_, 2, 1},
    {"hl", &Z80Registers::HL, 3, 0}, {"hl'", &Z80Registers::HL_, 3, 1},
    {"ix", &Z80Registers::IX, 4, 0}, {"iy", &Z80Registers::IY, 4, 1},
    {"sp", &Z80Registers::SP, 5, 0}, {"pc", &Z80Registers::PC, 5, 1},
    {"ir", nullptr, 6, 0},
};
constexpr int kCellCount = int(std::size(kCells));
constexpr int kCellWidth = 9;  // "af' 0044 "

// IR has no pair field and is read through IR() instead.
uint16_t ValueOf(const Z80Registers& r, const TCell& c) {
  return c.Pair ? r.*c.Pair : r.IR();
}

}  // namespace

TRegisterPane::TRegisterPane(TDebugSession& session, QWidget* parent)
    : TDebugPane("Registers/Flags", session, parent) {
  setObjectName("paneRegisters");
  // Starting from the current registers, nothing shows as changed until a run moves them.
  FBefore = session.Machine.CPU.Regs;
}

QString TRegisterPane::SelectedName() const {
  return kCells[FCursor].Name;
}

uint16_t TRegisterPane::SelectedValue() const {
  return ValueOf(FSession.Machine.CPU.Regs, kCells[FCursor]);
}

void TRegisterPane::Select(int index) {
  FCursor = std::clamp(index, 0, kCellCount - 1);
  Moved();
}

std::vector<TPaneRow> TRegisterPane::BuildRows(int count) const {
  const Z80Core& cpu = FSession.Machine.CPU;
  const Z80Registers& r = cpu.Regs;
  std::vector<TPaneRow> rows(8);
  bool changedRow[8] = {};
  for (int i = 0; i < kCellCount; ++i) {
    const TCell& c = kCells[i];
    QString& text = rows[size_t(c.Row)].Text;
    // Padding to Column * kCellWidth starts the right column at character 9: row 0 reads "af  0044
    // af' 0044 ".
    text = text.leftJustified(c.Column * kCellWidth, ' ');
    text += QString(c.Name).leftJustified(4, ' ') + Hex(ValueOf(r, c), 4) + " ";
    if (ValueOf(r, c) != ValueOf(FBefore, c)) changedRow[c.Row] = true;
    if (i == FCursor) {
      rows[size_t(c.Row)].CursorFrom = c.Column * kCellWidth;
      // The cursor covers the 8 characters of name and value, not the trailing space.
      rows[size_t(c.Row)].CursorLength = kCellWidth - 1;
    }
  }
  rows[6].Text = rows[6].Text.leftJustified(kCellWidth, ' ') +
                 QString("im %1 %2").arg(cpu.IM).arg(cpu.IFF ? "ei" : "di");
  static const char kFlags[] = "SZ5H3PNC";
  QString flags;
  // Bit 7 shows as 'S' down to bit 0 as 'C', and a clear bit shows '-': F = 44h gives "-Z---P--".
  for (int bit = 7; bit >= 0; --bit) flags += (r.F() >> (bit)) & 1 ? QChar(kFlags[7 - bit]) : QChar('-');
  rows[7].Text = "flags " + flags;
  if (r.F() != FBefore.F()) changedRow[7] = true;
  for (int i = 0; i < 8; ++i)
    if (changedRow[i]) rows[size_t(i)].Fore = TPaneColors::Changed();
  for (uint16_t w : FSession.Watches()) {
    QString text = "w " + Hex(w, 4);
    for (int k = 0; k < 4; ++k) text += " " + Hex(FSession.Read(uint16_t(w + k)), 2);
    if (const std::string* label = FSession.Symbols.NameAt(w)) text += " " + QString::fromStdString(*label);
    rows.push_back({text, TPaneColors::Label(), {}, -1, 0});
  }
  if (int(rows.size()) > count) rows.resize(size_t(count));
  return rows;
}

bool TRegisterPane::PaneKey(int key, bool) {
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  Select(FCursor + (key == Qt::Key_Up ? -1 : 1));
  return true;
}

void TRegisterPane::Clicked(int row, int column) {
  // A click in the first 9 characters picks the left cell, and further right the right one. A spot
  // with no cell, such as the right half of row 6 or the flags row, leaves the cursor where it
  // was.
  const int side = column >= kCellWidth ? 1 : 0;
  for (int i = 0; i < kCellCount; ++i)
    if (kCells[i].Row == row && kCells[i].Column == side) Select(i);
}

}  // namespace velmox
