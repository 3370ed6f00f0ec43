/*
 * Holds the four debugger panes in a splitter above a status line and carries out the debugger
 * commands on them. FActive is the pane that last had the focus or asked for an edit, and it
 * decides which cursor a command uses. Pane signals are routed here: edits and focus update
 * FActive, and cursor moves refresh the status line and, with FDataFollows on, move the data pane.
 * Runs are prepared through the session and started by the host. Starting is called before each
 * trace or run, and Stopped shows the CPU afterwards.
 */
#include "emulator/shell/DebuggerView.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <numeric>

#include "emulator/shell/VelmoxCommands.h"

namespace velmox {

namespace {

constexpr const char* kHuh = "Huh?";
constexpr const char* kNotSupported = "Not supported yet - live for tomorrow!";
constexpr const char* kGotoPrompt = "Goto address (nnnn or label; empty: undo follow):";

QString Hex4(unsigned v) {
  return TDebugPane::Hex(v & 0xFFFF, 4);
}

}  // namespace

TDebuggerView::TDebuggerView(TDebugSession& session, const TVelmoxOptions& options, IUserDialogs& dialogs,
                             IDebuggerHost& host, QWidget* parent)
    : QWidget(parent), FSession(session), FOptions(options), FDialogs(dialogs), FHost(host) {
  setObjectName("viewDebugger");
  FCode = new TCodePane(session, this);
  FRegisters = new TRegisterPane(session, this);
  FStack = new TStackPane(session, this);
  FData = new TDataPane(session, this);
  FStatus = new QLabel(this);
  FStatus->setObjectName("lblStatusLine");
  FStatus->setFrameShape(QFrame::StyledPanel);
  // The code pane is active from the start, so commands have a target before any pane takes the
  // focus.
  FActive = FCode;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // The status label is added first. Arrange later inserts the splitter at index 0, so the panes
  // sit above the status line.
  layout->addWidget(FStatus);
  for (TDebugPane* pane : {static_cast<TDebugPane*>(FCode), static_cast<TDebugPane*>(FRegisters),
                           static_cast<TDebugPane*>(FStack), static_cast<TDebugPane*>(FData)}) {
    connect(pane, &TDebugPane::CommandRequested, this, [this](int id) { FHost.RunCommand(id); });
    // The pane is noted before Edit runs, because Edit picks its prompt from FActive.
    connect(pane, &TDebugPane::EditRequested, this, [this, pane] {
      NoteActive(pane);
      Edit();
    });
    connect(pane, &TDebugPane::Focused, this, [this, pane] { NoteActive(pane); });
  }
  connect(FCode, &TDebugPane::CursorMoved, this, &TDebuggerView::CodeCursorMoved);
  connect(FRegisters, &TDebugPane::CursorMoved, this, &TDebuggerView::RegisterCursorMoved);
  connect(FData, &TDebugPane::CursorMoved, this, &TDebuggerView::UpdateStatus);
  // At construction there is no character set yet, so an empty one is passed.
  ApplyOptions({});
}

TDebuggerView::~TDebuggerView() = default;

// ---------------------------------------------------------------------------------------------
// Layout and looks

void TDebuggerView::ApplyOptions(const std::vector<uint8_t>& charset) {
  // Replacing FFont frees the previous font, so every pane is pointed at the new one straight
  // away.
  FFont = std::make_unique<TPaneFont>(TPaneFont::TKind(FOptions.Choice(TOptionId::DebugFont)), charset);
  for (TDebugPane* pane : {static_cast<TDebugPane*>(FCode), static_cast<TDebugPane*>(FRegisters),
                           static_cast<TDebugPane*>(FStack), static_cast<TDebugPane*>(FData)})
    pane->SetPaneFont(FFont.get());
  // The side panes are as wide as their rows.
  FRegisters->setMinimumWidth(FFont->CellWidth() * 19);
  FStack->setMinimumWidth(FFont->CellWidth() * 15);
  QFont status("Courier New");
  status.setStyleHint(QFont::TypeWriter);
  // For example, 14-pixel cells give an 11-pixel status font; it is never below 10.
  status.setPixelSize(std::max(10, FFont->CellHeight() - 3));
  FStatus->setFont(status);
  Arrange(FOptions.Choice(TOptionId::Arrange));
  UpdateStatus();
}

// "oldstyle": code beside registers over stack, data below; "vertical": one column.
void TDebuggerView::Arrange(int arrangement) {
  // FArrangement starts at -1, so the first call always builds a splitter; later calls rebuild
  // only on a change.
  if (arrangement == FArrangement) return;
  FArrangement = arrangement;
  // Adding the panes to the new splitter moves them out of the old one, so deleteLater below
  // removes only the old, empty splitters.
  auto* outer = new QSplitter(Qt::Vertical, this);
  outer->setObjectName("splitPanes");
  outer->setChildrenCollapsible(false);
  if (arrangement == 0) {
    auto* top = new QSplitter(Qt::Horizontal, outer);
    auto* side = new QSplitter(Qt::Vertical, top);
    top->addWidget(FCode);
    top->addWidget(side);
    side->addWidget(FRegisters);
    side->addWidget(FStack);
    outer->addWidget(top);
    outer->addWidget(FData);
    // Sizes in proportion: the code pane wide, registers taller than the stack, data a third.
    top->setSizes({3000, 1000});
    side->setSizes({1300, 1000});
    outer->setSizes({2000, 1000});
  } else {
    for (QWidget* pane : {static_cast<QWidget*>(FRegisters), static_cast<QWidget*>(FCode),
                          static_cast<QWidget*>(FStack), static_cast<QWidget*>(FData)})
      outer->addWidget(pane);
    // These are proportions; setSizes scales them to the space there is.
    outer->setSizes({900, 2000, 600, 1200});
  }
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, outer, 1);
  if (FOuter) FOuter->deleteLater();
  FOuter = outer;
}

void TDebuggerView::SetDataHeight(int height) {
  QList<int> sizes = FOuter->sizes();
  const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
  // Nothing changes when there are fewer than two parts or the height would leave the other parts
  // no room.
  if (sizes.size() < 2 || total <= height) return;
  // The data pane is the last part; the others share the rest as they stand.
  const int rest = total - height, before = total - sizes.back();
  for (int i = 0; i + 1 < sizes.size(); ++i)
    sizes[i] = before ? sizes[i] * rest / before : rest / (sizes.size() - 1);
  sizes.back() = height;
  FOuter->setSizes(sizes);
}

TDebugPane* TDebuggerView::ActivePane() const {
  return FActive;
}

void TDebuggerView::NoteActive(TDebugPane* pane) {
  FActive = pane;
  UpdateStatus();
}

void TDebuggerView::FocusPane(TDebugPane* pane) {
  NoteActive(pane);
  pane->setFocus();
}

// The nearest pane lying wholly on that side of the active one.
void TDebuggerView::MoveBetweenPanes(int key) {
  // Rectangles are mapped into the view's coordinates so that panes in nested splitters can be
  // compared.
  const auto area = [this](QWidget* w) { return QRect(w->mapTo(this, QPoint(0, 0)), w->size()); };
  const QRect from = area(FActive);
  TDebugPane* best = nullptr;
  int bestDistance = 0;
  for (TDebugPane* pane : {static_cast<TDebugPane*>(FCode), static_cast<TDebugPane*>(FRegisters),
                           static_cast<TDebugPane*>(FStack), static_cast<TDebugPane*>(FData)}) {
    if (pane == FActive) continue;
    const QRect to = area(pane);
    const bool beyond = (key == Qt::Key_Left && to.right() < from.left()) ||
                        (key == Qt::Key_Right && to.left() > from.right()) ||
                        (key == Qt::Key_Up && to.bottom() < from.top()) ||
                        (key == Qt::Key_Down && to.top() > from.bottom());
    // Only panes wholly beyond the active pane's edge qualify. Ties keep the first in the order
    // code, registers, stack, data.
    const int distance = (to.center() - from.center()).manhattanLength();
    if (beyond && (!best || distance < bestDistance)) {
      best = pane;
      bestDistance = distance;
    }
  }
  if (best) FocusPane(best);
}

void TDebuggerView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  // Only Shift alone qualifies, so Ctrl+Shift+arrow goes on to the parent.
  if (arrow && event->modifiers() == Qt::ShiftModifier) {
    MoveBetweenPanes(key);
    return;
  }
  event->ignore();
}

// ---------------------------------------------------------------------------------------------
// State

void TDebuggerView::Refresh() {
  for (QWidget* pane : {static_cast<QWidget*>(FCode), static_cast<QWidget*>(FRegisters),
                        static_cast<QWidget*>(FStack), static_cast<QWidget*>(FData)})
    pane->update();
  UpdateStatus();
}

void TDebuggerView::Starting() {
  FRegisters->Remember();
}

void TDebuggerView::Stopped(const QString& why) {
  FMessage = why;
  // The session ends the run before the code pane moves to PC and the stack pane resets. Refresh
  // then repaints with the new state.
  FSession.RunEnded();
  FCode->ShowAddress(FSession.Machine.CPU.Regs.PC);
  FStack->Reset();
  Refresh();
}

void TDebuggerView::SetStatus(const QString& text) {
  FMessage = text;
  UpdateStatus();
}

void TDebuggerView::UpdateStatus() {
  // The status address is the data cursor while the data pane is active, otherwise the code
  // cursor.
  const uint16_t at = FActive == FData ? FData->Cursor() : FCode->Cursor();
  // FMessage stays on the line until SetStatus or Stopped replaces it.
  QString text = FMessage.isEmpty() ? QString() : FMessage + "  |  ";
  text += QString::fromStdString(FSession.Machine.BankName(at)) + ":" + Hex4(at);
  if (const std::string* label = FSession.Symbols.NameAt(at)) text += " " + QString::fromStdString(*label);
  const size_t breakpoints = FSession.Breakpoints.Entries().size();
  // One gives "1 breakpoint", three give "3 breakpoints".
  if (breakpoints) text += QString("  |  %1 breakpoint%2").arg(breakpoints).arg(breakpoints == 1 ? "" : "s");
  if (FDataFollows) text += "  |  Scroll Lock";
  FStatus->setText(text);
}

void TDebuggerView::CodeCursorMoved() {
  if (FDataFollows) FData->ShowAddress(FCode->Cursor());
  UpdateStatus();
}

void TDebuggerView::RegisterCursorMoved() {
  if (FDataFollows) FData->ShowAddress(FRegisters->SelectedValue());
}

bool TDebuggerView::Ask(const QString& prompt, QString& text) {
  return FDialogs.Ask(this, prompt, text);
}

void TDebuggerView::Tell(const QString& text) {
  FDialogs.Message(this, QMessageBox::Information, "Velmox", text);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool TDebuggerView::RunCommand(int id) {
  switch (id) {
    case kCmdFollow:
      Follow();
      break;
    case kCmdUndoFollow:
      UndoFollow();
      break;
    case kCmdSearch:
    case kCmdContinueSearch:
      Search(id == kCmdContinueSearch);
      break;
    case kCmdGoto:
      Goto();
      break;
    case kCmdDataFollows:
      FDataFollows = !FDataFollows;
      // Turning following on moves the data pane to the code cursor at once.
      if (FDataFollows) CodeCursorMoved();
      UpdateStatus();
      break;
    case kCmdRun:
      RunTo(std::nullopt);
      break;
    case kCmdTrace:
      Trace();
      break;
    case kCmdRunToNextLine:
      RunTo(FSession.NextLine(FCode->Cursor()));
      break;
    case kCmdStepOver:
      RunTo(FSession.NextLine(FSession.Machine.CPU.Regs.PC));
      break;
    case kCmdRunToCursor:
      RunTo(FCode->Cursor());
      break;
    case kCmdJumpToCursor:
      FSession.Machine.CPU.Regs.PC = FCode->Cursor();
      // Clearing Halted lets the next run or trace start at the new PC instead of staying halted.
      FSession.Machine.CPU.Halted = 0;
      Refresh();
      break;
    case kCmdUnassigned:
      Tell(kNotSupported);
      break;
    case kCmdToggleBreakpoint:
      ToggleBreakpoint();
      break;
    case kCmdClearBreakpoints:
      FSession.Breakpoints.ClearAll();
      SetStatus("All breakpoints cleared");
      Refresh();
      break;
    case kCmdToggleDatazone:
      ToggleDatazone();
      break;
    case kCmdAssembleIntoMemory:
      AssembleIntoMemory();
      break;
    case kCmdWatch:
      Watch();
      break;
    case kCmdWindowCode:
      FocusPane(FCode);
      break;
    case kCmdWindowRegisters:
      FocusPane(FRegisters);
      break;
    case kCmdWindowStack:
      FocusPane(FStack);
      break;
    case kCmdWindowData:
      FocusPane(FData);
      break;
    default:
      // False lets the caller handle commands that are not the view's.
      return false;
  }
  return true;
}

void TDebuggerView::Follow() {
  std::optional<uint16_t> target;
  if (FActive == FCode)
    target = FSession.FollowTarget(FCode->Cursor());
  else if (FActive == FRegisters)
    target = FRegisters->SelectedValue();
  else if (FActive == FStack)
    target = FStack->SelectedValue();
  else
    target = FSession.ReadWord(FData->Cursor());
  if (!target) {
    SetStatus("Nothing to follow here");
    return;
  }
  // The code cursor is pushed before moving, so UndoFollow returns to it.
  FSession.PushFollow(FCode->Cursor());
  FCode->ShowAddress(*target);
  FocusPane(FCode);
}

void TDebuggerView::UndoFollow() {
  const std::optional<uint16_t> back = FSession.PopFollow();
  if (!back) {
    SetStatus("Nothing to undo");
    return;
  }
  FCode->ShowAddress(*back);
  FocusPane(FCode);
}

void TDebuggerView::Search(bool again) {
  // A first search, or a repeat with no text yet, prompts with the last text. Cancel or empty text
  // stops.
  if (!again || FSearchText.isEmpty()) {
    QString text = FSearchText;
    if (!Ask("Search for:", text) || text.isEmpty()) return;
    FSearchText = text;
  }
  if (FActive == FData) {
    std::vector<uint8_t> bytes;
    if (!FSession.ParseBytes(FSearchText.toStdString(), bytes)) {
      // Text that does not parse as bytes is searched as its Latin-1 characters.
      const QByteArray raw = FSearchText.toLatin1();
      bytes.assign(raw.begin(), raw.end());
    }
    if (const auto at = FSession.SearchBytes(FData->Cursor(), bytes)) {
      // A hit in the data pane moves that pane without changing the focus; a hit in the code also
      // focuses the code pane.
      FData->ShowAddress(*at);
      return;
    }
  } else if (const auto at = FSession.SearchCode(FCode->Cursor(), FSearchText.toStdString())) {
    FCode->ShowAddress(*at);
    FocusPane(FCode);
    return;
  }
  Tell("Not found");
}

void TDebuggerView::Goto() {
  QString text;
  if (!Ask(kGotoPrompt, text)) return;
  // Whitespace alone means undoing the last follow.
  if (text.trimmed().isEmpty()) {
    UndoFollow();
    return;
  }
  const std::optional<int32_t> at = FSession.Evaluate(text.toStdString());
  if (!at) {
    Tell(kHuh);
    return;
  }
  if (FActive == FData) {
    // The value keeps only its low 16 bits: 0x1C000 shows C000 and -1 shows FFFF. Data pane moves
    // push no follow entry.
    FData->ShowAddress(uint16_t(*at));
    return;
  }
  FSession.PushFollow(FCode->Cursor());
  FCode->ShowAddress(uint16_t(*at));
  FocusPane(FCode);
}

void TDebuggerView::Trace() {
  Starting();
  const bool stopped = FSession.Trace();
  Stopped(stopped ? "Stopped: HALT with interrupts off" : "Traced");
}

void TDebuggerView::RunTo(std::optional<uint16_t> target) {
  Starting();
  // When the session refuses a run, the reason shown is whether PC already sits at the target.
  if (!FSession.PrepareRun(target)) {
    Stopped(target && FSession.Machine.CPU.Regs.PC == *target ? "Arrived at " + Hex4(*target) : "Stopped");
    return;
  }
  // The host runs the emulation with the CPU as PrepareRun left it.
  FHost.RunEmulation();
}

void TDebuggerView::ToggleBreakpoint() {
  QString error;
  if (!ToggleBreakpointAt(FCode->Cursor(), &error)) Tell(error);
}

bool TDebuggerView::ToggleBreakpointAt(uint16_t at, QString* error) {
  // Full and Empty fail without a refresh; both other outcomes set the status and repaint.
  switch (FSession.Breakpoints.Toggle(at)) {
    case TBreakpointToggle::Full:
      if (error) *error = "Memory full";
      return false;
    case TBreakpointToggle::Empty:
      if (error) *error = "No memory at " + Hex4(at) + " to hold a breakpoint";
      return false;
    case TBreakpointToggle::Added:
      SetStatus("Breakpoint set at " + Hex4(at));
      break;
    case TBreakpointToggle::Removed:
      SetStatus("Breakpoint removed at " + Hex4(at));
      break;
  }
  Refresh();
  return true;
}

bool TDebuggerView::ToggleBreakpointAt(const QString& address, QString* error) {
  const std::optional<int32_t> at = FSession.Evaluate(address.toStdString());
  if (!at) {
    if (error) *error = kHuh;
    return false;
  }
  return ToggleBreakpointAt(uint16_t(*at), error);
}

void TDebuggerView::ToggleDatazone() {
  const uint16_t at = FCode->Cursor();
  // The zone starts at the code cursor. Its format and end come from the options, and memory is
  // read through the session.
  const TZoneResult result = FSession.Datazones.Toggle(
      at, TZoneFormat(FOptions.Choice(TOptionId::DatazoneFormat)),
      TZoneEnd(FOptions.Choice(TOptionId::DatazoneEnd)), [this](uint16_t a) { return FSession.Read(a); });
  switch (result) {
    case TZoneResult::ZoneInZone:
    // These two outcomes are shown in a dialog and leave the panes as they are.
    case TZoneResult::BadSize:
      Tell(TDatazones::Message(result));
      return;
    case TZoneResult::StartMarked:
      SetStatus("Datazone starts at " + Hex4(at) + "; Ctrl+D on its last line ends it");
      break;
    case TZoneResult::Added:
      SetStatus("Datazone added");
      break;
    case TZoneResult::Removed:
      SetStatus("Datazone removed");
      break;
  }
  Refresh();
}

void TDebuggerView::AssembleIntoMemory() {
  if (FActive != FCode) {
    Tell("Go to CODE-win first, please");
    return;
  }
  const uint16_t at = FCode->Cursor();
  // The prompt starts with the current line's text, with its runs of whitespace collapsed.
  QString text = QString::fromStdString(FSession.Line(at).Text).simplified();
  if (!Ask("Enter instruction to assemble", text)) return;
  int length = 0;
  std::string error;
  if (!FSession.AssembleAt(at, text.toStdString(), length, error)) {
    // The assembler's reason goes to the status line, next to the short dialog.
    SetStatus(QString::fromStdString(error));
    Tell("Parameter Fail");
    return;
  }
  // On success, the cursor moves past the bytes just written.
  FCode->ShowAddress(uint16_t(at + length));
  Refresh();
}

void TDebuggerView::Watch() {
  QString text = Hex4(FActive == FData ? FData->Cursor() : FCode->Cursor());
  // Entering an address that is already watched removes it.
  if (!Ask("Watch address (a watched one is removed):", text)) return;
  const std::optional<int32_t> at = FSession.Evaluate(text.toStdString());
  if (!at) {
    Tell(kHuh);
    return;
  }
  if (!FSession.ToggleWatch(uint16_t(*at))) Tell("Memory full");
  Refresh();
}

void TDebuggerView::Edit() {
  if (FActive == FRegisters) {
    // The prompt starts as "NAME=XXXX" with the selected register's current value.
    QString text = FRegisters->SelectedName() + "=" + Hex4(FRegisters->SelectedValue());
    if (!Ask("Set register (RR=n):", text)) return;
    if (!FSession.SetRegister(text.toStdString())) Tell(kHuh);
  } else if (FActive == FStack) {
    QString text = Hex4(FStack->SelectedValue());
    if (!Ask("Enter new value:", text)) return;
    const std::optional<int32_t> v = FSession.Evaluate(text.toStdString());
    // Values from -0x8000 to 0xFFFF are taken, so a negative entry is stored as its 16-bit two's
    // complement.
    if (!v || *v < -0x8000 || *v > 0xFFFF) {
      Tell(kHuh);
      return;
    }
    const uint16_t at = FStack->SelectedAddress();
    // The word is stored low byte first: 0x1234 writes 34 at the address and 12 after it, and -1
    // writes FF twice.
    FSession.Write(at, uint8_t(*v));
    FSession.Write(uint16_t(at + 1), uint8_t(*v >> 8));
  } else {
    EditMemory(FActive == FData ? FData->Cursor() : FCode->Cursor());
  }
  Refresh();
}

void TDebuggerView::EditMemory(uint16_t address) {
  // The prompt starts with the current byte as two upper-case hex digits.
  QString text = QString("%1").arg(FSession.Read(address), 2, 16, QChar('0')).toUpper();
  if (!Ask("Enter new value:", text)) return;
  std::vector<uint8_t> bytes;
  if (!FSession.ParseBytes(text.toStdString(), bytes)) {
    Tell(kHuh);
    return;
  }
  // Several bytes are written in a row, wrapping at 64K: two bytes at FFFF go to FFFF and 0000.
  for (size_t i = 0; i < bytes.size(); ++i) FSession.Write(uint16_t(address + i), bytes[i]);
  // The data cursor moves past the written bytes, to 0001 in that case.
  if (FActive == FData) FData->ShowAddress(uint16_t(address + bytes.size()));
}

}  // namespace velmox
