/*
 * Implements the editor control on QScintilla. Key, mouse, tooltip and context-menu events go
 * through the owning window, which may take a key press, a mouse press or a tooltip away from the
 * control. Painting adds blank and tab marks after the control has drawn. The editing commands
 * work through Scintilla messages on byte positions and on character indexes within lines: caret
 * moves that keep a screen column, auto-indent, template insertion, bookmarks kept as marker
 * handles and selection modes.
 */
#include "ide/editor/EditControl.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ide/base/KVNSettings.h"
#include "ide/editor/CodeCompletion.h"
#include "ide/editor/FormEditChild.h"
#include "ide/editor/Templates.h"

namespace korvane {

// Copies base and overrides family and size (at least 1 point). Only the four style names, matched
// case-insensitively, change bold and italic; any other style keeps base's.
QFont EditorFont(const TKVNSettings& s, const QFont& base) {
  QFont font = base;
  font.setFamily(s.FontName);
  font.setPointSize(std::max(1, s.FontSize));
  font.setStyleHint(QFont::Monospace);
  const QString style = s.FontStyle.toUpper();
  if (style == QLatin1String("REGULAR")) {
    font.setBold(false);
    font.setItalic(false);
  } else if (style == QLatin1String("BOLD")) {
    font.setBold(true);
    font.setItalic(false);
  } else if (style == QLatin1String("ITALIC")) {
    font.setBold(false);
    font.setItalic(true);
  } else if (style == QLatin1String("BOLD ITALIC")) {
    font.setBold(true);
    font.setItalic(true);
  }
  return font;
}

TSynEdit::TSynEdit(TfrmEditChild* owner, QWidget* parent) : QsciScintilla(parent), FOwner(owner) {}

// ---------------------------------------------------------------- events to the window first

void TSynEdit::keyPressEvent(QKeyEvent* e) {
  // The window sees the key first and returns true when it has handled it, in which case the
  // control skips the key; EditorKeyPressDone runs either way.
  if (!FOwner->EditorKeyPress(e))
    QsciScintilla::keyPressEvent(e);
  else
    e->accept();
  FOwner->EditorKeyPressDone(e);
}

// Here the control goes first, and the window hears of the release afterwards.
void TSynEdit::keyReleaseEvent(QKeyEvent* e) {
  QsciScintilla::keyReleaseEvent(e);
  FOwner->EditorKeyRelease(e);
}

void TSynEdit::mousePressEvent(QMouseEvent* e) {
  // A press the window takes never reaches the control, so it moves no caret and starts no
  // selection.
  if (FOwner->EditorMousePress(e)) {
    e->accept();
    return;
  }
  QsciScintilla::mousePressEvent(e);
}

void TSynEdit::mouseReleaseEvent(QMouseEvent* e) {
  FOwner->EditorMouseRelease();
  QsciScintilla::mouseReleaseEvent(e);
}

void TSynEdit::mouseMoveEvent(QMouseEvent* e) {
  FOwner->EditorMouseMove(e);
  QsciScintilla::mouseMoveEvent(e);
}

void TSynEdit::paintEvent(QPaintEvent* e) {
  QsciScintilla::paintEvent(e);
  // The marks are drawn on top of the finished text, so the control's own paint must run first.
  if (FOwner->ShowSpaces() || FOwner->ShowTabs()) {
    QPainter p(viewport());
    PaintControlChars(p, FOwner->ShowSpaces(), FOwner->ShowTabs());
  }
}

void TSynEdit::contextMenuEvent(QContextMenuEvent* e) {
  FOwner->ShowEditorMenu(e->globalPos());
}

bool TSynEdit::viewportEvent(QEvent* e) {
  // Tooltips are answered by the window alone, and its result becomes the event's handled flag.
  if (e->type() == QEvent::ToolTip) return FOwner->EditorToolTip(static_cast<QHelpEvent*>(e));
  return QsciScintilla::viewportEvent(e);
}

// ---------------------------------------------------------------- text and positions

QString TSynEdit::LineText(int line) const {
  // text(line) keeps the line break; the loop strips CR LF, LF and CR alike.
  QString t = text(line);
  while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
  return t;
}

int TSynEdit::CaretLine() const {
  int line, index;
  getCursorPosition(&line, &index);
  return line;
}

int TSynEdit::CaretColumn() const {
  int line, index;
  getCursorPosition(&line, &index);
  return index;
}

int TSynEdit::ScreenColumn(const QString& line, int index) const {
  const int tab = std::max(1, tabWidth());
  int col = 0;
  // A tab jumps to the next multiple of the tab width, e.g. with width 4 and "a\tb" at index 2:
  // 'a' gives 1 and the tab gives 4. Indexes past the line's end count only the existing
  // characters.
  for (int i = 0; i < index && i < line.size(); ++i)
    col = line[i] == QLatin1Char('\t') ? (col / tab + 1) * tab : col + 1;
  return col;
}

TLineEnd TSynEdit::LineEnd() const {
  switch (eolMode()) {
    case EolUnix:
      return TLineEnd::Lf;
    case EolMac:
      return TLineEnd::Cr;
    case EolWindows:
      break;
  }
  return TLineEnd::CrLf;
}

QByteArray TSynEdit::Bytes() const {
  const long length = SendScintilla(SCI_GETLENGTH);
  const char* data = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
  return data ? QByteArray(data, length) : QByteArray();
}

void TSynEdit::SetBytes(const QByteArray& bytes, TTextEncoding encoding, TLineEnd lineEnd) {
  setUtf8(encoding == TTextEncoding::Utf8);
  setEolMode(lineEnd == TLineEnd::Lf ? EolUnix : lineEnd == TLineEnd::Cr ? EolMac : EolWindows);
  // Through the control's byte interface so that no byte (a NUL included) is lost.
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
  // Loading the text leaves no undo step back to the old text, and the window is told only once
  // the caret is at the start.
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_GOTOPOS, 0L);
  FOwner->TextReplaced();
}

void TSynEdit::SelectLine(int line) {
  if (line < 0 || line >= lines()) return;
  const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(line));
  // Anchor at the line's end, caret at its start.
  SendScintilla(SCI_SETSEL, end, start);
  SendScintilla(SCI_SCROLLCARET);
}

QString TSynEdit::PositionText() const {
  // The column counts virtual space beyond the line end. The code is the character under the
  // caret, or 13 when another line follows, or 48 on the last line; e.g. a caret after "ab" on the
  // first of two lines gives "Position: 3, 1\t\t(13)".
  const long virt = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const int line = CaretLine(), index = CaretColumn();
  int code;
  const QString text = LineText(line);
  if (virt == 0 && index < text.size())
    code = text[index].unicode();
  else if (line + 1 >= lines())
    code = 48;
  else
    code = 13;
  return QStringLiteral("Position: %1, %2\t\t(%3)").arg(index + int(virt) + 1).arg(line + 1).arg(code);
}

int TSynEdit::CharIndexOfPosition(int pos) const {
  const long line = SendScintilla(SCI_LINEFROMPOSITION, long(pos));
  const long chars = SendScintilla(SCI_COUNTCHARACTERS, 0UL, long(pos));
  const int eolLength = eolMode() == EolWindows ? 2 : 1;
  return int(chars + line * (2 - eolLength));
}

int TSynEdit::PositionOfCharIndex(int index) const {
  const int count = lines();
  // Walks the lines, taking off each line's characters plus two for its break; e.g. with lines
  // "ab" and "cd", index 4 lands at 'c', index 3 (inside the break) at the end of "ab", and an
  // index past the last line at that line's end.
  for (int line = 0; line < count; ++line) {
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(line));
    const long chars = SendScintilla(SCI_COUNTCHARACTERS, start, end);
    if (index <= chars || line + 1 == count)
      return int(SendScintilla(SCI_POSITIONRELATIVE, start, long(std::min<long>(index, chars))));
    index -= int(chars) + 2;
    if (index < 0) return int(end);
  }
  return 0;
}

// ---------------------------------------------------------------- caret moves

bool TSynEdit::CaretLeftAtLineStart(bool shift) {
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  const long virt = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
  // Applies only to a caret at the very start of a line below the first, without virtual space;
  // otherwise false leaves the key to the caller.
  if (virt != 0 || line == 0 || pos != SendScintilla(SCI_POSITIONFROMLINE, line)) return false;
  const long target = SendScintilla(SCI_GETLINEENDPOSITION, line - 1);
  if (shift) {
    const long anchor = SendScintilla(SCI_GETANCHOR);
    SendScintilla(SCI_SETSEL, anchor, target);
  } else {
    SendScintilla(SCI_SETEMPTYSELECTION, target);
  }
  SendScintilla(SCI_SCROLLCARET);
  return true;
}

bool TSynEdit::MoveCaretVertically(int key, bool shift) {
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  const long virt = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const int count = lines();
  int line, index;
  lineIndexFromPosition(int(pos), &line, &index);
  const int page = std::max(1, int(SendScintilla(SCI_LINESONSCREEN)));
  int step = 0;
  switch (key) {
    case Qt::Key_Down:
      if (line + 1 < count) step = 1;
      break;
    case Qt::Key_Up:
      if (line >= 1) step = -1;
      break;
    // Page keys move only when a whole page fits: Page Down needs at least page lines below, and
    // Page Up needs more than page lines above; otherwise the result is false.
    case Qt::Key_PageDown:
      if (count - 1 - line >= page) step = page;
      break;
    case Qt::Key_PageUp:
      if (line > page) step = -page;
      break;
    default:
      break;
  }
  if (step == 0) return false;
  // The target column includes virtual space. On the new line the index walks right until it
  // reaches that column, the rest becoming virtual space, or left until it no longer passes it;
  // e.g. with tab width 4, column 6 onto "\tx" ends after 'x' with 1 virtual column.
  const int column = ScreenColumn(LineText(line), index) + int(virt);
  const int newLine = line + step;
  const QString t = LineText(newLine);
  int i = std::min<int>(index, int(t.size()));
  int newVirt = 0;
  if (ScreenColumn(t, i) < column) {
    while (i < t.size() && ScreenColumn(t, i) < column) ++i;
    const int reached = ScreenColumn(t, i);
    if (reached < column) newVirt = column - reached;
  } else {
    while (i > 0 && ScreenColumn(t, i) > column) --i;
  }
  const long target = positionFromLineIndex(newLine, i);
  // Shift keeps the anchor and its virtual space, so the selection grows; a plain move empties the
  // selection at the target.
  if (shift) {
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long anchorVirt = SendScintilla(SCI_GETSELECTIONNANCHORVIRTUALSPACE, 0UL);
    SendScintilla(SCI_SETSEL, anchor, target);
    SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, anchorVirt);
  } else {
    SendScintilla(SCI_SETEMPTYSELECTION, target);
    SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, long(newVirt));
  }
  SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, long(newVirt));
  // Page keys also scroll the view by the same step as the caret.
  if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) SendScintilla(SCI_LINESCROLL, 0UL, long(step));
  SendScintilla(SCI_SCROLLCARET);
  // Records the new x as the preferred column for the control's later moves.
  SendScintilla(SCI_CHOOSECARETX);
  return true;
}

void TSynEdit::BackTab() {
  const QString text = LineText(CaretLine());
  const long virt = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const int index = CaretColumn();
  const int tab = std::max(1, tabWidth());
  const int col = ScreenColumn(text, index) + int(virt);
  if (col == 0) return;
  // The previous tab stop strictly left of the column, e.g. with width 4 column 6 goes to 4 and
  // column 4 goes to 0.
  const int target = (col - 1) / tab * tab;
  // When the caret is in virtual space and the text ends at or before the stop, only the virtual
  // space shrinks.
  if (virt > 0 && ScreenColumn(text, index) <= target) {
    SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, long(target - ScreenColumn(text, index)));
    SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, long(target - ScreenColumn(text, index)));
    return;
  }
  // Steps back until the caret is at or left of the stop; a tab spanning the stop puts the caret
  // before that tab.
  int i = std::min<int>(index, int(text.size()));
  while (i > 0 && ScreenColumn(text, i) > target) --i;
  setCursorPosition(CaretLine(), i);
}

void TSynEdit::GotoMatchingBracket() {
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  long match = SendScintilla(SCI_BRACEMATCH, pos, 0L);
  if (match < 0 && pos > 0) match = SendScintilla(SCI_BRACEMATCH, pos - 1, 0L);
  if (match >= 0) {
    SendScintilla(SCI_GOTOPOS, match);
    SendScintilla(SCI_CHOOSECARETX);
  }
}

// ---------------------------------------------------------------- typing

bool TSynEdit::AutoIndentEnter() {
  const long virt = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const int line = CaretLine(), index = CaretColumn();
  // At column 0 there is nothing to carry over, so the control's plain Enter runs.
  if (index == 0 && virt == 0) return false;
  const QString lineText = LineText(line);
  const QString t = lineText.left(index + 1);
  if (t.isEmpty()) return false;
  const QString eol = LineBreak();
  QString insert;
  if (t[0].unicode() <= ' ') {
    int n = 0;
    while (n < t.size() && t[n].unicode() <= ' ') ++n;
    insert = eol + t.left(n);
  } else if (t.startsWith(QLatin1String("#DEFINE"), Qt::CaseInsensitive)) {
    int n = 7;
    while (n < t.size() && (t[n] == QLatin1Char(' ') || t[n] == QLatin1Char('\t'))) ++n;
    QString w = t.mid(7, n - 7);
    if (w.isEmpty()) w = QStringLiteral(" ");
    if (w.size() > 1 && w.endsWith(QLatin1String("  "))) w.chop(2);
    insert = eol + QStringLiteral("#defcont") + w + QStringLiteral("\\ ");
  } else if (t.startsWith(QLatin1String("#DEFCONT"), Qt::CaseInsensitive)) {
    const qsizetype bs = t.indexOf(QLatin1Char('\\'));
    // Copies the line up to its first backslash and adds a blank; a line without a backslash gets
    // a default continuation.
    insert = eol + (bs >= 0 ? t.left(bs + 1) + QLatin1Char(' ') : QStringLiteral("#defcont\t\\ "));
  } else {
    return false;
  }
  // The break and its prefix replace any selection as one undo step.
  beginUndoAction();
  replaceSelectedText(insert);
  endUndoAction();
  return true;
}

void TSynEdit::InsertLineBelowCaret() {
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  const QByteArray eol = LineBreak().toLatin1();
  SendScintilla(SCI_INSERTTEXT, pos, eol.constData());
  // The break goes in at the caret, and the caret is put back before it.
  SendScintilla(SCI_SETEMPTYSELECTION, pos);
}

void TSynEdit::IndentLines(bool in) {
  int l1, i1, l2, i2;
  getSelection(&l1, &i1, &l2, &i2);
  // Without a selection the caret line is used; a selection ending at column 0 of a later line
  // leaves that line out.
  if (l1 < 0) l1 = l2 = CaretLine();
  if (l2 > l1 && i2 == 0) --l2;
  beginUndoAction();
  for (int l = l1; l <= l2; ++l) {
    if (in)
      indent(l);
    else
      unindent(l);
  }
  endUndoAction();
}

void TSynEdit::ReplaceWordAtCaret(const QString& text) {
  const int line = CaretLine();
  const QString lineText = LineText(line);
  int start = 0, end = 0;
  ReplaceRangeAtCaret(lineText, CaretColumn(), start, end);
  beginUndoAction();
  setSelection(line, start, line, end);
  replaceSelectedText(text);
  setCursorPosition(line, start + int(text.size()));
  endUndoAction();
}

void TSynEdit::InsertTemplateCode(const QString& rawCode, int selectFrom, int selectTo) {
  int caret = 0;
  QString code = TemplateCodeWithoutCaret(rawCode, &caret);
  // Template code is CR LF text; it goes in with the document's own line ends.
  const QString eol = LineBreak();
  // Each CR LF, CR and LF first becomes a placeholder, so a CR LF turns into one document break
  // and breaks already written are not converted again.
  auto toDoc = [&eol](QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String("\x01"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\x01'));
    s.replace(QLatin1Char('\n'), QLatin1Char('\x01'));
    return s.replace(QLatin1Char('\x01'), eol);
  };
  const QString before = toDoc(code.left(caret));
  code = toDoc(code);
  beginUndoAction();
  SendScintilla(SCI_SETSEL, long(selectFrom), long(selectTo));
  replaceSelectedText(code);
  const long start = std::min(selectFrom, selectTo);
  // The caret goes that many characters past the start of the replaced range, counted in
  // characters so that UTF-8 text lands right; e.g. a caret after "a\r\n" in an LF document ends
  // up 2 characters in.
  const long target = SendScintilla(SCI_POSITIONRELATIVE, start, long(before.size()));
  SendScintilla(SCI_SETEMPTYSELECTION, target);
  endUndoAction();
  SendScintilla(SCI_SCROLLCARET);
}

// ---------------------------------------------------------------- bookmarks and selection modes

void TSynEdit::SetBookmark(int n) {
  const int line = CaretLine();
  // Marker handles follow their lines as the text changes, and -1 means unset.
  const int old = FBookmarkHandles[n] >= 0 ? markerLine(FBookmarkHandles[n]) : -1;
  if (FBookmarkHandles[n] >= 0) markerDeleteHandle(FBookmarkHandles[n]);
  FBookmarkHandles[n] = -1;
  // Setting a bookmark again on its own line clears it.
  if (old != line) FBookmarkHandles[n] = markerAdd(line, n);
  FBookmarkColumns[n] = CaretColumn();
}

void TSynEdit::GotoBookmark(int n) {
  if (FBookmarkHandles[n] < 0) return;
  const int line = markerLine(FBookmarkHandles[n]);
  if (line < 0) return;
  // Back to the column it was set at, or the line's end when the line got shorter.
  setCursorPosition(line, std::min<int>(FBookmarkColumns[n], int(LineText(line).size())));
  SendScintilla(SCI_SCROLLCARET);
}

void TSynEdit::SetSelectionMode(int mode) {
  FSelectionMode = mode;
  ApplySelectionMode();
}

void TSynEdit::ApplySelectionMode() {
  // The control's own mode switch is sticky (plain caret moves then stretch the selection
  // too); switching twice converts the selection and leaves plain moves plain.
  if (!hasSelectedText() || SendScintilla(SCI_GETSELECTIONMODE) == FSelectionMode) return;
  SendScintilla(SCI_SETSELECTIONMODE, long(FSelectionMode));
  SendScintilla(SCI_SETSELECTIONMODE, long(FSelectionMode));
}

// ---------------------------------------------------------------- control characters

void TSynEdit::PaintControlChars(QPainter& p, bool spaces, bool tabs) {
  korvane::PaintControlChars(*this, p, spaces, tabs);
}

void PaintControlChars(QsciScintilla& edit, QPainter& p, bool spaces, bool tabs) {
  auto send = [&edit](unsigned int msg, unsigned long w = 0, long l = 0) {
    return edit.SendScintilla(msg, w, l);
  };
  int textLeft = 0;
  for (int m = 0; m < 5; ++m) textLeft += edit.marginWidth(m);
  p.setClipRect(QRect(textLeft, 0, edit.viewport()->width() - textLeft, edit.viewport()->height()));
  const QColor color(140, 140, 160);
  p.setPen(QPen(color, 1));
  p.setBrush(color);
  p.setRenderHint(QPainter::Antialiasing, false);
  const long firstVisible = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
  // One extra row covers a partly visible line at the bottom; visible rows are mapped to document
  // lines so that folded lines are skipped.
  const long onScreen = send(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
  const long lineCount = send(QsciScintillaBase::SCI_GETLINECOUNT);
  const int height = int(send(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
  for (long v = firstVisible; v < firstVisible + onScreen; ++v) {
    const long line = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, v);
    if (line >= lineCount) break;
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    // The line's bytes in place; unlike the whole text this does not move the gap.
    const char* text = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    if (!text) continue;
    for (long pos = start; pos < end; ++pos) {
      // A blank and a tab are single bytes in both UTF-8 and Latin-1, so the bytes can be tested
      // directly.
      const char c = text[pos - start];
      if (c != ' ' && c != '\t') continue;
      if ((c == ' ' && !spaces) || (c == '\t' && !tabs)) continue;
      const int x = int(send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
      const int y = int(send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
      const int x2 = int(send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos + 1));
      const int mid = y + height / 2;
      if (c == ' ') {
        // A blank is drawn as a 2x2 square in the middle of its cell, and a tab as an arrow at
        // least 2 pixels long pointing at its right end.
        const int cx = (x + x2) / 2;
        p.drawRect(cx - 1, mid - 1, 2, 2);
      } else {
        const int l = x + 2, r = std::max(x + 4, x2 - 3);
        p.drawLine(l, mid, r, mid);
        p.drawLine(r, mid, r - 3, mid - 3);
        p.drawLine(r, mid, r - 3, mid + 3);
      }
    }
  }
}

}  // namespace korvane
