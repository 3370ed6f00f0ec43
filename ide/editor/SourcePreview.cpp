/*
 * Builds a read-only QScintilla view of a fixed Z80 sample whose look follows the settings handed
 * to it. The constructor installs the lexer and loads the sample. ApplySettings then pushes the
 * font and colours to both the widget and the lexer. SetControlChars stores two flags that
 * paintEvent reads to decide whether to draw over the painted text.
 */
#include "ide/editor/SourcePreview.h"

#include <QPainter>

#include "ide/editor/EditControl.h"
#include "ide/editor/Z80ASMLexer.h"

namespace korvane {

QStringList TSourcePreview::SampleLines() {
  return {QStringLiteral("; Syntax highlighting"),
          QStringLiteral("#define TestMacro(argument)\t\tcall Start"),
          QStringLiteral("#include \"macro's.asm\""),
          QStringLiteral(".org $e000 + %01010101"),
          QStringLiteral("Start:"),
          QStringLiteral("ld hl,Text"),
          QStringLiteral("ld de,$C000"),
          QStringLiteral("ld bc,TextEnd-Text"),
          QStringLiteral("ldir"),
          QStringLiteral("ret"),
          QStringLiteral("Text:"),
          QStringLiteral(".text \"This is a test!\""),
          QStringLiteral(".db 0"),
          QStringLiteral("TextEnd:"),
          QStringLiteral(".end")};
}

TSourcePreview::TSourcePreview(QWidget* parent) : QsciScintilla(parent) {
  Lexer = new TZ80ASMLexer(this);
  setLexer(Lexer);
  setEolMode(EolWindows);
  setUtf8(true);
  setMarginWidth(0, 0);
  setMarginWidth(1, 0);
  setCaretLineVisible(false);
  // The lines are joined with CR LF to match the Windows end-of-line mode set above.
  setText(SampleLines().join(QStringLiteral("\r\n")));
  setReadOnly(true);
}

void TSourcePreview::ApplySettings(const TKVNSettings& settings, const TEditorColors& colors) {
  const QFont font = EditorFont(settings, this->font());
  setFont(font);
  Lexer->ApplyFont(font);
  Lexer->ApplyColors(colors, settings.FontFC, settings.FontBC);
  setColor(TZ80ASMLexer::WinColor(settings.FontFC));
  setPaper(TZ80ASMLexer::WinColor(settings.FontBC));
  // This makes the lexer restyle the whole text with the colours just applied.
  recolor();
  viewport()->update();
}

void TSourcePreview::SetControlChars(bool spaces, bool tabs, bool eol) {
  FSpaces = spaces;
  FTabs = tabs;
  setEolVisibility(eol);
  viewport()->update();
}

void TSourcePreview::paintEvent(QPaintEvent* event) {
  QsciScintilla::paintEvent(event);
  // The extra painter is skipped when neither blanks nor tabs are to be shown; line ends are left
  // to Scintilla through setEolVisibility.
  if (!FSpaces && !FTabs) return;
  QPainter p(viewport());
  PaintControlChars(*this, p, FSpaces, FTabs);
}

}  // namespace korvane
