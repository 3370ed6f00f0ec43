#pragma once
// The editor control of an editor window: the text view with the window's own editing
// commands (caret moves that keep the screen column, block selection modes, bookmarks,
// Shift+Tab back to the previous tab stop, ...). Keys, mouse events, hints and painting go
// to the window first.
#include <Qsci/qsciscintilla.h>

#include <QString>

#include "ide/editor/EditDocument.h"

namespace korvane {

class TfrmEditChild;
class TKVNSettings;

// The editor font the settings ask for ("Font Name", "Font Size", "Font Style"), built on base.
QFont EditorFont(const TKVNSettings& settings, const QFont& base);

// Draws the blanks and tabs of an editor control's visible lines over its text.
void PaintControlChars(QsciScintilla& edit, QPainter& painter, bool spaces, bool tabs);

class TSynEdit : public QsciScintilla, public ITextBuffer {
 public:
  TSynEdit(TfrmEditChild* owner, QWidget* parent);

  // Marker numbers in the gutter: bookmarks 0-9, the error mark 12 (the window adds 13-15 for
  // breakpoints and the emulator's stop).
  static constexpr int kErrorMarker = 12;

  // A line without its line break.
  QString LineText(int line) const;
  int CaretLine() const;    // 0-based
  int CaretColumn() const;  // 0-based character index
  // The screen column of a character index in a line (tabs expanded).
  int ScreenColumn(const QString& line, int index) const;
  // Selects the whole line (0-based), the caret at its start.
  void SelectLine(int line);
  // "Position: column, line\t\t(code)".
  QString PositionText() const;
  // Character indexes with every line break counted as two characters.
  int CharIndexOfPosition(int pos) const;
  int PositionOfCharIndex(int index) const;
  TLineEnd LineEnd() const;
  QString LineBreak() const { return LineBreakOf(LineEnd()); }

  // ITextBuffer: the document's text.
  QByteArray Bytes() const override;
  void SetBytes(const QByteArray& bytes, TTextEncoding encoding, TLineEnd lineEnd) override;
  bool Modified() const override { return isModified(); }
  void SetModified(bool modified) override { setModified(modified); }

  // Left at a line's start goes to the end of the line above; false when it does not apply.
  bool CaretLeftAtLineStart(bool shift);
  // Up, Down, Page Up and Page Down keep the screen column (into virtual space); false at
  // the first or last line.
  bool MoveCaretVertically(int key, bool shift);
  // Enter keeps the indent of the line and continues "#define" lines; false when the line
  // needs nothing of that.
  bool AutoIndentEnter();
  // Ctrl+N: a line break at the caret, the caret stays where it is.
  void InsertLineBelowCaret();
  // Shift+Tab: the caret moves back to the previous tab stop.
  void BackTab();
  // Ctrl+Shift+I / U on the selected lines (or the caret line).
  void IndentLines(bool indent);
  // Ctrl+Shift+B: onto the bracket matching the one at (or just before) the caret.
  void GotoMatchingBracket();
  void SetBookmark(int n);
  void GotoBookmark(int n);
  // Normal, column or line selection (Ctrl+Shift+N, C, L): the control's SC_SEL_ values.
  int SelectionMode() const { return FSelectionMode; }
  void SetSelectionMode(int mode);
  // Converts the selection to the chosen mode.
  void ApplySelectionMode();
  // Replaces the word around the caret (a chosen completion entry).
  void ReplaceWordAtCaret(const QString& text);
  // Puts template code (CR LF text, the first '|' marks the caret) in place of the
  // positions from..to, with the document's own line ends.
  void InsertTemplateCode(const QString& code, int from, int to);
  // The editor font the settings ask for ("Font Name", "Font Size", "Font Style"), built on base.
  QFont EditorFont(const TKVNSettings& settings, const QFont& base);

  // Draws the blanks and tabs of the visible lines.
  void PaintControlChars(QPainter& painter, bool spaces, bool tabs);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool viewportEvent(QEvent* e) override;

 private:
  long Send(unsigned int msg, unsigned long w = 0, long l = 0) const { return SendScintilla(msg, w, l); }

  TfrmEditChild* FOwner;
  int FSelectionMode = 0;
  int FBookmarkHandles[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int FBookmarkColumns[10] = {};
};

}  // namespace korvane
