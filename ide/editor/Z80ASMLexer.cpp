/*
 * Serves the editor control's restyle requests through a TZ80ASMSyn, one line at a time, and uses
 * the token kind itself as the style number. Because of this, style numbers and the description
 * names both follow the TtkTokenKind order. Each style's look is built from the highlighter's
 * attributes, a base font and fallback font and paper colours. RefreshStyles turns these into
 * styles; ApplyColors and ApplyFont call it, and after changing an attribute directly it must be
 * called again.
 */
#include "ide/editor/Z80ASMLexer.h"

#include <Qsci/qsciscintilla.h>

namespace korvane {

TZ80ASMLexer::TZ80ASMLexer(QObject* parent) : QsciLexerCustom(parent), FBaseFont("Courier New", 10) {
  RefreshStyles();
}

const char* TZ80ASMLexer::language() const {
  return "";
}

// Indexed by style, which is the token kind, so this order must match TtkTokenKind.
QString TZ80ASMLexer::description(int style) const {
  static const char* const names[kTokenKindCount] = {
      "Binary Number", "Comment",       "Definition",  "Hexadecimal Number",
      "Identifier",    "Reserved word", "End of line", "Number",
      "Space",         "String",        "Symbol"};
  if (style < 0 || style >= kTokenKindCount) return QString();
  return QString::fromLatin1(names[style]);
}

const char* TZ80ASMLexer::wordCharacters() const {
  return TZ80ASMSyn::IdentChars();
}

const TSynHighlighterAttributes* TZ80ASMLexer::AttributeOfStyle(int style) const {
  switch (style) {
    case tkBinNumber:
      return &FSyn.BinNumberAttri;
    case tkComment:
      return &FSyn.CommentAttri;
    case tkDefinition:
      return &FSyn.DefinitionAttri;
    case tkHexNumber:
      return &FSyn.HexNumberAttri;
    case tkIdentifier:
    case tkSymbol:
      return &FSyn.IdentifierAttri;
    case tkKey:
      return &FSyn.KeyAttri;
    case tkNumber:
      return &FSyn.NumberAttri;
    case tkSpace:
      return &FSyn.SpaceAttri;
    case tkString:
      return &FSyn.StringAttri;
    default:
      return nullptr;
  }
}

void TZ80ASMLexer::ApplyColors(const TEditorColors& colors, uint32_t fontColor, uint32_t paperColor) {
  FSyn.ApplyEditorColors(colors);
  FFontColor = fontColor;
  FPaperColor = paperColor;
  RefreshStyles();
}

void TZ80ASMLexer::ApplyFont(const QFont& font) {
  FBaseFont = font;
  RefreshStyles();
}

void TZ80ASMLexer::RefreshStyles() {
  // Colours are 0x00BBGGRR, so 0x0000FF becomes pure red.
  const QColor fc = WinColor(FFontColor), bc = WinColor(FPaperColor);
  setDefaultColor(fc);
  setDefaultPaper(bc);
  setDefaultFont(FBaseFont);
  // Style 6 (tkNull) has no attribute and keeps the base font and fallback colours.
  for (int style = 0; style < kTokenKindCount; ++style) {
    const TSynHighlighterAttributes* a = AttributeOfStyle(style);
    QFont f = FBaseFont;
    QColor fg = fc, bg = bc;
    if (a) {
      if (a->Foreground != kColorNone) fg = WinColor(a->Foreground);
      if (a->Background != kColorNone) bg = WinColor(a->Background);
      f.setBold(a->Style & fsBold);
      f.setItalic(a->Style & fsItalic);
      f.setUnderline(a->Style & fsUnderline);
      f.setStrikeOut(a->Style & fsStrikeOut);
    }
    setColor(fg, style);
    setPaper(bg, style);
    setFont(f, style);
  }
}

// Starting from a line start is needed because SetLine always begins a line at position 0 with no
// carried state.
void TZ80ASMLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed || end <= start) return;
  // Always restart at a line start: the highlighter has no state across lines.
  const int line = int(ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, long(start)));
  start = int(ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line)));
  const QByteArray text = ed->bytes(start, end);
  // bytes() returns the range plus a NUL terminator.
  const int len = std::min<int>(end - start, std::max<int>(0, int(text.size()) - 1));
  const char* p = text.constData();
  startStyling(start);
  int pos = 0;
  while (pos < len) {
    int eol = pos;
    while (eol < len && p[eol] != '\r' && p[eol] != '\n') ++eol;
    FSyn.SetLine(std::string_view(p + pos, size_t(eol - pos)));
    int styled = 0;
    while (!FSyn.GetEol()) {
      setStyling(FSyn.GetTokenLen(), FSyn.GetTokenKind());
      styled += FSyn.GetTokenLen();
      FSyn.Next();
    }
    // A NUL inside the line ends tokenising; the rest keeps the plain style.
    int rest = eol - pos - styled;
    int brk = 0;
    // CR LF counts as two break bytes, while a lone CR or LF counts as one; "\n\r" is taken as one
    // break followed by an empty line.
    while (eol + brk < len && (p[eol + brk] == '\r' || p[eol + brk] == '\n') && brk < 2) {
      if (brk == 1 && !(p[eol] == '\r' && p[eol + 1] == '\n')) break;
      ++brk;
    }
    // For "nop\r\n" the token covers 3 bytes, then the 2 break bytes are styled tkSpace, keeping
    // styling contiguous with startStyling's position.
    if (rest + brk > 0) setStyling(rest + brk, tkSpace);
    pos = eol + brk;
  }
}

}  // namespace korvane
