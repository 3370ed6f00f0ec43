/*
 * Implements the code pane over a disassembly that the debug session can only step forward or back
 * one line at a time. The visible layout is rebuilt from FTop on each query: Shown walks lines
 * from the top and inserts a label row before each named address. Cursor moves, clicks and
 * visibility checks all go through that list. FTop and FCursor are plain addresses, kept in step
 * by NextLine and PreviousLine, and each move ends with Moved.
 */
#include "emulator/shell/CodePane.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "emulator/shell/VelmoxCommands.h"

namespace velmox {

namespace {

constexpr int kMarkColumns = 2;  // "> " for PC, "* " for a breakpoint

}  // namespace

TCodePane::TCodePane(TDebugSession& session, QWidget* parent) : TDebugPane("Code", session, parent) {
  setObjectName("paneCode");
  FMenu = new QMenu(this);
  const std::pair<const char*, int> items[] = {{"Run to Cursor", kCmdRunToCursor},
                                               {"Jump to Cursor", kCmdJumpToCursor},
                                               {"Follow", kCmdFollow},
                                               {"Undo Follow", kCmdUndoFollow},
                                               {"Change Instruction", kCmdAssembleIntoMemory},
                                               {"Change Value", 0},
                                               {"Goto ...", kCmdGoto},
                                               {"Toggle Break", kCmdToggleBreakpoint}};
  // An id of 0 marks Change Value, which the pane handles as an edit rather than as a window
  // command.
  for (const auto& [caption, id] : items) {
    QAction* a = FMenu->addAction(caption);
    if (id)
      connect(a, &QAction::triggered, this, [this, id = id] { emit CommandRequested(id); });
    else
      connect(a, &QAction::triggered, this, [this] { emit EditRequested(); });
  }
}

std::vector<TCodePane::TShown> TCodePane::Shown(int count) const {
  std::vector<TShown> shown;
  uint16_t at = FTop;
  bool headerDone = false;
  while (int(shown.size()) < count) {
    // headerDone stops the label from repeating: after the label row is pushed, the loop comes
    // round to the same address and this time yields its instruction line.
    if (!headerDone && FSession.Symbols.NameAt(at)) {
      shown.push_back({at, true});
      headerDone = true;
      continue;
    }
    shown.push_back({at, false});
    at = FSession.NextLine(at);
    headerDone = false;
  }
  return shown;
}

bool TCodePane::IsShown(uint16_t address) const {
  // Label rows are skipped, so an address counts as shown only through its instruction line. The
  // visible list is rebuilt on every call.
  for (const TShown& s : Shown(VisibleRows()))
    if (!s.Header && s.Address == address) return true;
  return false;
}

std::vector<TPaneRow> TCodePane::BuildRows(int count) const {
  std::vector<TPaneRow> rows;
  const uint16_t pc = FSession.Machine.CPU.Regs.PC;
  for (const TShown& s : Shown(count)) {
    TPaneRow row;
    const TCodeLine line = FSession.Line(s.Address);
    if (s.Header) {
      row.Text = QString(kMarkColumns, ' ') + QString::fromStdString(line.Label) + ":";
      row.Fore = TPaneColors::Label();
      rows.push_back(row);
      continue;
    }
    // The PC mark wins over the breakpoint mark when both apply, but the breakpoint background is
    // still drawn.
    const QString mark = s.Address == pc ? "> " : line.Breakpoint ? "* " : "  ";
    row.Text = mark + QString::fromStdString(TDebugSession::FormatLine(line));
    if (line.Breakpoint) row.Back = TPaneColors::Breakpoint();
    if (s.Address == pc) row.Fore = TPaneColors::Pc();
    if (s.Address == FCursor) row.CursorFrom = 0;
    rows.push_back(row);
  }
  return rows;
}

void TCodePane::ShowAddress(uint16_t address) {
  FCursor = address;
  // An address already on screen leaves the view where it is. Any other address becomes the top
  // line.
  if (!IsShown(address)) FTop = address;
  Moved();
}

void TCodePane::MoveTop(int bytes) {
  // Moving by single bytes can start the disassembly inside an instruction. The uint16_t
  // arithmetic wraps, e.g. FTop 0 moved by -1 gives FFFF.
  FTop = uint16_t(FTop + bytes);
  FCursor = uint16_t(FCursor + bytes);
  Moved();
}

void TCodePane::CursorDown(int lines) {
  for (int i = 0; i < lines; ++i) {
    FCursor = FSession.NextLine(FCursor);
    // Scrolls one line at a time until the cursor's instruction row is visible. The guard gives up
    // after more steps than there are rows and puts the cursor line at the top.
    for (int guard = 0; !IsShown(FCursor); ++guard) {
      if (guard > VisibleRows()) {  // too few rows for the label and its line together
        FTop = FCursor;
        break;
      }
      FTop = FSession.NextLine(FTop);
    }
  }
  Moved();
}

void TCodePane::CursorUp(int lines) {
  for (int i = 0; i < lines; ++i) {
    // When the cursor is on the top line, the view scrolls back first so the cursor stays on
    // screen.
    if (FCursor == FTop) FTop = FSession.PreviousLine(FTop);
    FCursor = FSession.PreviousLine(FCursor);
    // If stepping back still leaves the cursor off screen, it becomes the top line.
    if (!IsShown(FCursor)) FTop = FCursor;
  }
  Moved();
}

bool TCodePane::PaneKey(int key, bool ctrl) {
  switch (key) {
    case Qt::Key_Up:
      CursorUp(1);
      return true;
    case Qt::Key_Down:
      CursorDown(1);
      return true;
    case Qt::Key_PageUp:
      // A page moves one row fewer than the visible rows, and always at least one.
      CursorUp(std::max(1, VisibleRows() - 1));
      return true;
    case Qt::Key_PageDown:
      CursorDown(std::max(1, VisibleRows() - 1));
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      // Without Ctrl these are Follow and Undo Follow, the window's commands.
      if (!ctrl) return false;
      MoveTop(key == Qt::Key_Left ? -1 : 1);
      return true;
    default:
      return false;
  }
}

void TCodePane::Clicked(int row, int) {
  const std::vector<TShown> shown = Shown(VisibleRows());
  // A click below the last row is ignored. A label row puts the cursor on the address it heads.
  if (row >= int(shown.size())) return;
  FCursor = shown[size_t(row)].Address;
  Moved();
}

void TCodePane::Activate() {
  emit CommandRequested(kCmdAssembleIntoMemory);
}

void TCodePane::contextMenuEvent(QContextMenuEvent* event) {
  FMenu->popup(event->globalPos());
}

void TCodePane::wheelEvent(QWheelEvent* event) {
  // Each 40 units of wheel delta scroll one line, so a 120-unit notch moves three. Only the top
  // moves, not the cursor, and Moved is not called.
  const int steps = event->angleDelta().y() / 40;
  if (steps > 0)
    for (int i = 0; i < steps; ++i) FTop = FSession.PreviousLine(FTop);
  else
    for (int i = 0; i < -steps; ++i) FTop = FSession.NextLine(FTop);
  update();
}

}  // namespace velmox
