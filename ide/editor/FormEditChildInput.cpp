// The editor window's keyboard, mouse and hover hints: the keys the window handles before
// its control (caret moves, completion, templates, bookmarks, block modes, ...), Ctrl+click
// jumps and the hints over operands and include names.
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolTip>

#include "ide/base/KVNFolders.h"
#include "ide/editor/CodeCompletion.h"
#include "ide/editor/CodeTipBox.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormCompletionList.h"
#include "ide/editor/FormEditChild.h"

namespace korvane {

// ---------------------------------------------------------------- keyboard

namespace {
// Home and End are left out here; callers that also mean them test for them beside this call.
bool IsMoveKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
         key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// A subset of IsMoveKey without Left and Right, the keys that go to MoveCaretVertically or to the
// completion list's rows.
bool IsVerticalKey(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// Digit of Ctrl+[Shift+]0..9: keyboards report the shifted symbol with Shift held, and
// layouts whose digit row types other symbols (French, German with Shift...) report those;
// the digit row's physical keys (X key codes 10-19 for 1..9, 0) settle it.
int DigitOfKey(int key, quint32 scanCode = 0) {
  // A digit key code gives its digit directly, so the unshifted row of a US-like layout never
  // reaches the scan-code test.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
  // Scan codes 10 to 19 map to 1..9 then 0: code 10 gives (10-9)%10 = 1, code 19 gives 10%10 = 0.
  if (scanCode >= 10 && scanCode <= 19) return int(scanCode - 9) % 10;
  // The index of a matching symbol is taken as the digit, so Key_Exclam gives 1 and Key_ParenRight
  // gives 0.
  static const int shifted[10] = {
      Qt::Key_ParenRight, Qt::Key_Exclam,      Qt::Key_At,        Qt::Key_NumberSign, Qt::Key_Dollar,
      Qt::Key_Percent,    Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,   Qt::Key_ParenLeft};
  for (int i = 0; i < 10; ++i)
    if (shifted[i] == key) return i;
  // -1 means the key is no digit, and KeyForCommand then goes on to its other Ctrl commands.
  return -1;
}

// Shift with a movement key in column mode stretches the column block.
unsigned int ColumnExtendMessage(int key) {
  // Covers the movement keys plus Home and End; Home goes to the line's first non-blank (VCHOME)
  // rather than column 0.
  switch (key) {
    case Qt::Key_Left:
      return QsciScintilla::SCI_CHARLEFTRECTEXTEND;
    case Qt::Key_Right:
      return QsciScintilla::SCI_CHARRIGHTRECTEXTEND;
    case Qt::Key_Up:
      return QsciScintilla::SCI_LINEUPRECTEXTEND;
    case Qt::Key_Down:
      return QsciScintilla::SCI_LINEDOWNRECTEXTEND;
    case Qt::Key_PageUp:
      return QsciScintilla::SCI_PAGEUPRECTEXTEND;
    case Qt::Key_PageDown:
      return QsciScintilla::SCI_PAGEDOWNRECTEXTEND;
    case Qt::Key_Home:
      return QsciScintilla::SCI_VCHOMERECTEXTEND;
    case Qt::Key_End:
      return QsciScintilla::SCI_LINEENDRECTEXTEND;
    // 0 tells KeyForSelectionMode that the key stretches nothing, so the key is passed on.
    default:
      return 0;
  }
}

// The editor's Ctrl (and Ctrl+Shift) key commands.
struct TCtrlKeyCommand {
  int Key;
  bool Shift;
  void (*Run)(TSynEdit& edit);
};
// Searched top down for the first entry whose key and Shift state both match, so Ctrl+Y deletes
// the line while Ctrl+Shift+Y deletes to the line's end.
const TCtrlKeyCommand kCtrlKeyCommands[] = {
    {Qt::Key_I, true, [](TSynEdit& e) { e.IndentLines(true); }},
    {Qt::Key_U, true, [](TSynEdit& e) { e.IndentLines(false); }},
    {Qt::Key_Y, true, [](TSynEdit& e) { e.SendScintilla(QsciScintilla::SCI_DELLINERIGHT); }},
    {Qt::Key_N, true, [](TSynEdit& e) { e.SetSelectionMode(QsciScintilla::SC_SEL_STREAM); }},
    {Qt::Key_C, true, [](TSynEdit& e) { e.SetSelectionMode(QsciScintilla::SC_SEL_RECTANGLE); }},
    {Qt::Key_L, true, [](TSynEdit& e) { e.SetSelectionMode(QsciScintilla::SC_SEL_LINES); }},
    {Qt::Key_B, true, [](TSynEdit& e) { e.GotoMatchingBracket(); }},
    {Qt::Key_Y, false, [](TSynEdit& e) { e.SendScintilla(QsciScintilla::SCI_LINEDELETE); }},
    {Qt::Key_T, false, [](TSynEdit& e) { e.SendScintilla(QsciScintilla::SCI_DELWORDRIGHT); }},
    {Qt::Key_Backspace, false, [](TSynEdit& e) { e.SendScintilla(QsciScintilla::SCI_DELWORDLEFT); }},
    {Qt::Key_N, false, [](TSynEdit& e) { e.InsertLineBelowCaret(); }},
    {Qt::Key_M, false, [](TSynEdit& e) { e.SendScintilla(QsciScintilla::SCI_NEWLINE); }},
};
}  // namespace

// Each handler below returns true when it used the key up, and the control then never sees it.
bool TfrmEditChild::EditorKeyPress(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;

  ResetCaptionColors();
  // A tip opened by a Ctrl hover survives keys; any other code tip closes on the first key.
  if (FCodeTipBox && !FCtrlAtMouseMove) CloseCodeTip();
  if (IsMoveKey(key)) StatusBar->hide();
  // Backspace, Escape and Enter while the bar is shown belong to the incremental search.
  const bool searchKey =
      key == Qt::Key_Backspace || key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
  // Only plain keys count, and they are used up even when no IncrementalSearchKey callback is set.
  if (searchKey && !mods && StatusBar->isVisibleTo(this)) {
    if (IncrementalSearchKey)
      IncrementalSearchKey(key == Qt::Key_Backspace ? QStringLiteral("\b")
                           : key == Qt::Key_Escape  ? QStringLiteral("\x1b")
                                                    : QStringLiteral("\r"));
    return true;
  }
  // Order matters: selection mode first, then caret moves, completion, typing and Ctrl commands;
  // the first that returns true stops the chain.
  if (KeyForSelectionMode(key, mods) || KeyForCaretMove(key, mods) || KeyForCompletion(key, mods) ||
      KeyForTyping(key, mods) || KeyForCommand(e))
    return true;
  // Typed characters go to the incremental search first while its bar is shown.
  return !e->text().isEmpty() && e->text()[0].isPrint() && !(mods & Qt::ControlModifier) &&
         StatusBar->isVisibleTo(this) && IncrementalSearchKey && IncrementalSearchKey(e->text());
}

bool TfrmEditChild::KeyForSelectionMode(int key, Qt::KeyboardModifiers mods) {
  const bool shift = mods & Qt::ShiftModifier;
  // A plain movement key leaves a column or line block as a plain move.
  const bool caretKey = IsMoveKey(key) || key == Qt::Key_Home || key == Qt::Key_End;
  // Mode 0 is stream mode; a column or line block is switched back to stream before the control
  // performs the move.
  if (caretKey && !shift && SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE) != 0) {
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE, long(QsciScintilla::SC_SEL_STREAM));
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE, long(QsciScintilla::SC_SEL_STREAM));
  }
  // Column mode: Shift with a movement key stretches a column block.
  const bool plainShift = shift && !(mods & (Qt::ControlModifier | Qt::AltModifier));
  // Anything but Shift alone, or any mode but column mode, falls through to the later handlers.
  if (!plainShift || SynEdit->SelectionMode() != QsciScintilla::SC_SEL_RECTANGLE) return false;
  const unsigned int msg = ColumnExtendMessage(key);
  if (!msg) return false;
  SynEdit->SendScintilla(msg);
  return true;
}

bool TfrmEditChild::KeyForCaretMove(int key, Qt::KeyboardModifiers mods) {
  if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const bool shift = mods & Qt::ShiftModifier;
  // Only Left is handed to the control here; whether it is used up is the control's answer.
  if (key == Qt::Key_Left) return SynEdit->CaretLeftAtLineStart(shift);
  if (!IsVerticalKey(key)) return false;
  // When the control moved the caret itself, the position text and the completion list's match are
  // brought up to date.
  if (SynEdit->MoveCaretVertically(key, shift)) {
    UpdatePosition();
    MatchCompletionToCaret();
    return true;
  }
  // Otherwise, with a completion list open, the vertical keys move its selection instead of the
  // caret.
  if (!CompletionList()) return false;
  MoveSelectionInList(key);
  return true;
}

bool TfrmEditChild::KeyForCompletion(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  // Tested before the plain Ctrl+Space branch, which ignores Shift and would otherwise catch
  // Ctrl+Shift+Space.
  if (key == Qt::Key_Space && ctrl && (mods & Qt::ShiftModifier)) {
    ShowCodeTip();
    return true;
  }
  TfrmCompletionList* list = CompletionList();
  if (key == Qt::Key_Space && ctrl && !(mods & Qt::AltModifier)) {
    // A second Ctrl+Space while the list is open is used up without doing anything.
    if (!list) OpenCompletionList();
    return true;
  }
  if (!list) return false;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QListWidgetItem* current = list->currentItem();
    // Only a current item that is also selected replaces the word at the caret; Enter with nothing
    // selected just closes the list and inserts no line break.
    if (current && current->isSelected()) SynEdit->ReplaceWordAtCaret(CompletionInsertText(current->text()));
    CloseCompletionList();
    return true;
  }
  if (key == Qt::Key_Escape) {
    CloseCompletionList();
    return true;
  }
  if (key == Qt::Key_Space) CloseCompletionList();  // the blank is still typed
  return false;
}

bool TfrmEditChild::KeyForTyping(int key, Qt::KeyboardModifiers mods) {
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
  // Enter is used up only when auto-indent is on and AutoIndentEnter handled it; otherwise the
  // control inserts the break itself.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ctrl && !(mods & Qt::AltModifier))
    return FContext.Services.Settings.AutoIndent && SynEdit->AutoIndentEnter();
  // Tab always inserts one tab character, replacing any selection.
  if (key == Qt::Key_Tab && !mods) {
    SynEdit->replaceSelectedText(QStringLiteral("\t"));
    return true;
  }
  // Shift+Tab is commonly reported as Backtab; both forms reach BackTab.
  if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift && !ctrl)) {
    SynEdit->BackTab();
    return true;
  }
  return false;
}

bool TfrmEditChild::KeyForCommand(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier,
             alt = mods & Qt::AltModifier;
  // Alt+Backspace goes back to the position saved by a Ctrl+click label jump; with Shift it
  // redoes.
  if (alt && !ctrl && key == Qt::Key_Backspace) {
    if (shift)
      SynEdit->redo();
    else
      ReturnToLastPosition();  // reaches the editor only when the frame has no such command
    return true;
  }
  // Everything after this needs Ctrl without Alt.
  if (!ctrl || alt) return false;
  // Checked before J and the table, so Ctrl+digit always means bookmarks: Shift sets one, plain
  // Ctrl goes to it.
  const int digit = DigitOfKey(key, e->nativeScanCode());
  if (digit >= 0) {
    if (shift)
      SynEdit->SetBookmark(digit);
    else
      SynEdit->GotoBookmark(digit);
    return true;
  }
  if (key == Qt::Key_J && !shift) {  // reaches the editor when the action's shortcut did not
    InsertTemplate();
    return true;
  }
  for (const TCtrlKeyCommand& c : kCtrlKeyCommands)
    if (c.Key == key && c.Shift == shift) {
      c.Run(*SynEdit);
      return true;
    }
  return false;
}

void TfrmEditChild::MoveSelectionInList(int key) {
  TfrmCompletionList* list = CompletionList();
  // An empty list or an absent one leaves the key unused here, though KeyForCaretMove still
  // reports it as used up.
  if (!list || list->count() == 0) return;
  // currentRow is -1 with no current item, so Down or Up then lands on row 0.
  int row = list->currentRow();
  const int last = list->count() - 1;
  switch (key) {
    case Qt::Key_Down:
      row = std::min(last, row + 1);
      break;
    case Qt::Key_Up:
      row = std::max(0, row - 1);
      break;
    case Qt::Key_PageDown:
      // Clamped to the last row: with 20 items, row 18 and 8 items per page, min(19, 26) gives 19.
      row = std::min(last, row + list->ItemsPerPage());
      break;
    case Qt::Key_PageUp:
      row = std::max(0, row - list->ItemsPerPage());
      break;
    default:
      return;
  }
  // Clearing first, then ClearAndSelect, leaves exactly one selected row.
  list->clearSelection();
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(row));
}

void TfrmEditChild::MatchCompletionToCaret() {
  TfrmCompletionList* list = CompletionList();
  if (!list) return;
  // MatchCompletionItem returns the index of the item for the word at the caret, or a negative
  // value when none matches.
  const int m = MatchCompletionItem(list->Items, WordAtCaret(CaretLineText(), CaretColumn()));
  if (m >= 0 && !list->item(m)->isSelected()) list->SelectOnly(m);
}

// Runs after the key was handled, so the control's stretched selection is widened to whole lines
// only in line mode with Shift.
void TfrmEditChild::EditorKeyPressDone(QKeyEvent* e) {
  // Line mode: a selection stretched by the keyboard covers whole lines.
  if (SynEdit->SelectionMode() != QsciScintilla::SC_SEL_LINES || !(e->modifiers() & Qt::ShiftModifier))
    return;
  if (IsMoveKey(e->key()) || e->key() == Qt::Key_Home || e->key() == Qt::Key_End)
    if (SynEdit->hasSelectedText()) SynEdit->ApplySelectionMode();
}

void TfrmEditChild::EditorKeyRelease(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  // Overwrite is toggled on release and only for a bare Insert, keeping FOverwrite and the
  // control's mode in step.
  if (key == Qt::Key_Insert && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    FOverwrite = !FOverwrite;
    SynEdit->setOverwriteMode(FOverwrite);
    emit OverwriteChanged(FOverwrite);
    return;
  }
  // Vertical keys skip the match, so a row picked in the list with Up, Down, PageUp or PageDown is
  // not replaced by the word at the caret.
  if (IsVerticalKey(key)) return;
  MatchCompletionToCaret();
}

// ---------------------------------------------------------------- mouse and hints

void TfrmEditChild::UpdateHover(const QPoint& p, bool ctrl) {
  QWidget* view = SynEdit->viewport();
  FCtrlAtMouseMove = ctrl;
  // A hand cursor while a label hint is up and Ctrl is held shows that a click will jump.
  if (FLabelHintShown && ctrl) view->setCursor(Qt::PointingHandCursor);
  // The file fields describe the hover text of the movement before. Only a quoted name
  // can name a file.
  if (FHoverText.size() > 2 && FHoverText.startsWith(QLatin1Char('"')) &&
      FHoverText.endsWith(QLatin1Char('"'))) {
    // The size above 2 rules out an empty pair of quotes: "a" has size 3. The name is resolved
    // against the document's folder and the include folders.
    FHoverFile = HoverFileOf(
        FHoverText, FDocument->Folder(),
        IncludeFolders(FContext.Services.Settings.DefaultProjectLocation, FContext.Services.ProgramFolder));
    FHoverFileExists = QFileInfo(FHoverFile).isFile();
    if (FHoverFileExists) view->setCursor(ctrl ? Qt::PointingHandCursor : Qt::IBeamCursor);
  } else {
    FHoverFile.clear();
    FHoverFileExists = false;
  }
  QString text;
  // The CLOSE variant returns -1 when the point is not near any character, which leaves the hover
  // text empty.
  const long pos =
      SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE, long(p.x()), long(p.y()));
  if (pos >= 0) {
    int line, index;
    SynEdit->lineIndexFromPosition(int(pos), &line, &index);
    THoverSelection sel;
    sel.HasSelection = SynEdit->hasSelectedText();
    sel.MouseOnCaretLine = line == CaretLine();
    // HoverTextAt gets a 1-based caret column: caret index 4 is passed as 5.
    sel.CaretColumn = CaretColumn() + 1;
    if (sel.HasSelection && sel.MouseOnCaretLine) {  // only then can the selection be the hover text
      sel.SelectedText = SynEdit->selectedText();
      sel.SelectionLength = int(sel.SelectedText.size());
    }
    text = HoverTextAt(SynEdit->LineText(line), index, sel);
  }
  // When the text under the mouse changes, a hand cursor left over from the previous operand is
  // reset.
  if (text != FHoverText) view->setCursor(Qt::IBeamCursor);
  FHoverText = text;
}

void TfrmEditChild::EditorMouseMove(QMouseEvent* e) {
  const QString before = FHoverText;
  UpdateHover(e->position().toPoint(), e->modifiers() & Qt::ControlModifier);
  // A hint that is showing follows the mouse to the next operand at once.
  if (QToolTip::isVisible() && FHoverText != before) {
    QHelpEvent help(QEvent::ToolTip, e->position().toPoint(), e->globalPosition().toPoint());
    EditorToolTip(&help);
  }
}

QString TfrmEditChild::EvaluateEditorHint() {
  TEditorHintSource source;
  source.HoverText = FHoverText;
  source.HoverFile = FHoverFile;
  source.HoverFileExists = FHoverFileExists;
  source.Lists = &FSource;
  // The dispatcher can rescan the source through this callback when it needs fresh label lists.
  source.Rescan = [this] { RescanSource(); };
  const THintDecision d = DispatchHint(QStringLiteral("EditChild"), &source, FContext.EditInfos);
  FLabelHintShown = d.Expression.LabelHintShown;
  // The jump line is -1 whenever no label hint is showing, so EditorMousePress does not jump.
  FLabelJumpLine = d.Expression.LabelHintShown ? d.Expression.LabelJumpLine : -1;
  if (!FLabelHintShown)
    SynEdit->viewport()->setCursor(Qt::IBeamCursor);
  else if (FCtrlAtMouseMove)
    SynEdit->viewport()->setCursor(Qt::PointingHandCursor);
  return d.Show ? d.Text : QString();
}

bool TfrmEditChild::EditorToolTip(QHelpEvent* e) {
  UpdateHover(e->pos(), QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  const QString hint = EvaluateEditorHint();
  // An empty hint hides any tip and ignores the event, yet still returns true so that no other tip
  // appears.
  if (hint.isEmpty()) {
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  const QString html =
      QStringLiteral("<pre style=\"font-family:'Courier New',monospace; font-size:8pt; margin:0\">") +
      hint.toHtmlEscaped().replace(QLatin1Char('\r'), QLatin1Char('\n')) + QStringLiteral("</pre>");
  QToolTip::showText(e->globalPos(), html, SynEdit->viewport(), QRect(), 10000);
  return true;
}

bool TfrmEditChild::EditorMousePress(QMouseEvent* e) {
  CloseCompletionList();
  CloseCodeTip();
  ResetCaptionColors();
  // Only a Ctrl+left-click can jump; any other press just closes the popups and goes on to the
  // control.
  if (e->button() != Qt::LeftButton || !(e->modifiers() & Qt::ControlModifier)) return false;
  // An include name that exists wins over a label under the same click.
  if (FHoverFileExists) {
    // Ctrl+click on an include name: its window to the front, or the file opened.
    if (TfrmEditChild* target = ShowEditorOf(FHoverFile)) target->FocusEditor();
    return true;
  }
  if (FLabelJumpLine > 0 && FLabelHintShown) {
    SynEdit->viewport()->setCursor(Qt::ArrowCursor);
    const QPoint p = e->position().toPoint();
    // The clicked position, not the caret, is saved as the return point for Alt+Backspace.
    const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, long(p.x()), long(p.y()));
    int line, index;
    SynEdit->lineIndexFromPosition(int(pos), &line, &index);
    FReturnPos = {line, index, true};
    SelectLine(FLabelJumpLine - 1);
    return true;
  }
  return false;
}

void TfrmEditChild::EditorMouseRelease() {
  CloseCompletionList();
  CloseCodeTip();
  ResetCaptionColors();
}

}  // namespace korvane
