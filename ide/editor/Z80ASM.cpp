/*
 * Splits one line of TASM-style Z80 assembly into tokens for highlighting. SetLine copies the line
 * and reads the first token. Each Next call picks a scanning routine through a 256-entry table
 * indexed by the byte at FRun; that routine sets FTokenID and moves FRun past the token, so every
 * token spans FTokenPos up to FRun. Identifiers are checked against the directive keywords through
 * a letter-sum hash into a small bucket table that is built once. Scanning stops at the NUL byte
 * after the line, which GetEol reports as tkNull.
 */
#include "ide/editor/Z80ASM.h"

#include <cstring>

namespace korvane {

namespace {

// The tables are built once, before the first highlighter exists.
struct TCharTables {
  // Both cases of a letter get the same value, so keyword matching ignores case; digits and '.'
  // add nothing to a hash.
  std::array<uint8_t, 256> Hash{};  // A-Z/a-z: 1..26, '_': 31, else 0
  std::array<bool, 256> Ident{};    // identifier characters
  // Keywords by hash index; up to three per index.
  std::array<std::array<const char*, 3>, 106> Keys{};

  TCharTables() {
    for (int c = 0; c < 256; ++c) {
      if (c >= 'A' && c <= 'Z')
        Hash[c] = uint8_t(c - 'A' + 1);
      else if (c >= 'a' && c <= 'z')
        Hash[c] = uint8_t(c - 'a' + 1);
      else if (c == '_')
        Hash[c] = 31;
      Ident[c] =
          c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    // Fills one bucket; unused slots stay null, and IdentKind stops at the first null slot.
    auto add = [this](int hash, const char* a, const char* b = nullptr, const char* c = nullptr) {
      Keys[hash] = {a, b, c};
    };
    // Each index is the sum of the keyword's letter values: ".db" is 4+2 = 6, while ".ds" (4+19)
    // and ".end" (5+14+4) both give 23 and share a bucket.
    add(6, ".db");
    add(22, ".chk");
    add(23, ".ds", ".end");
    add(27, ".dw");
    add(29, ".page");
    add(39, ".fill");
    add(40, ".org");
    add(43, ".eject", ".block", ".equ");
    add(52, ".byte");
    add(57, ".sym");
    add(58, ".nopage");
    add(60, ".list");
    add(66, ".title");
    add(69, ".text");
    add(89, ".addinstr", ".nolist");
    add(98, ".export");
    add(103, ".lsfirst");
    add(104, ".msfirst");
    add(105, ".locallabelchar");
  }
};

const TCharTables& Tables() {
  static const TCharTables tables;
  return tables;
}
// Binding this reference builds the tables while this file's statics are initialised, instead of
// on the first lookup.
const TCharTables& kTablesAtStart = Tables();

// SetLine's text carries no line breaks, but the NUL after it ends every scanning loop.
inline bool IsLineEnd(char c) {
  return c == 0 || c == '\n' || c == '\r';
}

}  // namespace

TZ80ASMSyn::TZ80ASMSyn() {
  BinNumberAttri.Name = "Binary Number";
  CommentAttri.Name = "Comment";
  DefinitionAttri.Name = "Definition";
  HexNumberAttri.Name = "Hexadecimal Number";
  IdentifierAttri.Name = "Identifier";
  KeyAttri.Name = "Reserved word";
  NumberAttri.Name = "Number";
  SpaceAttri.Name = "Space";
  StringAttri.Name = "String";
  ApplyEditorColors(DefaultEditorColors());
  // Points the scanner at an empty NUL-terminated string, so a Next before any SetLine yields
  // tkNull at once.
  FLinePtr = FLine.c_str();
}

// Record i goes to attrs[i] in this fixed order; SpaceAttri is not among them and keeps its
// defaults. Masking with 0x0F keeps only the four font style bits.
void TZ80ASMSyn::ApplyEditorColors(const TEditorColors& colors) {
  TSynHighlighterAttributes* attrs[8] = {&BinNumberAttri,  &CommentAttri,   &NumberAttri, &IdentifierAttri,
                                         &DefinitionAttri, &HexNumberAttri, &KeyAttri,    &StringAttri};
  for (int i = 0; i < 8; ++i) {
    const TEditorColor& c = colors[i];
    attrs[i]->Foreground = c.UseDefaultFG ? kColorNone : c.Foreground;
    attrs[i]->Background = c.UseDefaultBG ? kColorNone : c.Background;
    attrs[i]->Style = c.Style & 0x0F;
  }
}

// shrSymbol, shrOther and any other role get no attribute.
const TSynHighlighterAttributes* TZ80ASMSyn::GetDefaultAttribute(TSynHighlighterRole role) const {
  switch (role) {
    case shrComment:
      return &CommentAttri;
    case shrIdentifier:
      return &IdentifierAttri;
    case shrKeyword:
      return &KeyAttri;
    case shrString:
      return &StringAttri;
    case shrWhitespace:
      return &SpaceAttri;
    default:
      return nullptr;
  }
}

bool TZ80ASMSyn::IsIdentChar(unsigned char c) {
  return Tables().Ident[c];
}

// FLinePtr is taken again after assign, because assign may move the buffer. FNumberStop is reset
// so that a stop found on the previous line is never reused.
void TZ80ASMSyn::SetLine(std::string_view line, int lineNumber) {
  FLine.assign(line.data(), line.size());
  FLinePtr = FLine.c_str();
  FLineNumber = lineNumber;
  FRun = 0;
  FNumberStop = -1;
  Next();
}

void TZ80ASMSyn::SetLine(const QString& line, int lineNumber) {
  // toLatin1 gives one byte per UTF-16 unit, so token positions equal QString indices.
  QByteArray bytes = line.toLatin1();
  SetLine(std::string_view(bytes.constData(), size_t(bytes.size())), lineNumber);
}

QString TZ80ASMSyn::GetToken() const {
  auto v = GetTokenView();
  return QString::fromLatin1(v.data(), qsizetype(v.size()));
}

const TSynHighlighterAttributes* TZ80ASMSyn::GetTokenAttribute() const {
  switch (FTokenID) {
    case tkBinNumber:
      return &BinNumberAttri;
    case tkComment:
      return &CommentAttri;
    case tkDefinition:
      return &DefinitionAttri;
    case tkHexNumber:
      return &HexNumberAttri;
    case tkIdentifier:
    // Symbols share the identifier attribute; tkNull falls to the default branch and gets none.
    case tkSymbol:
      return &IdentifierAttri;
    case tkKey:
      return &KeyAttri;
    case tkNumber:
      return &NumberAttri;
    case tkSpace:
      return &SpaceAttri;
    case tkString:
      return &StringAttri;
    default:
      return nullptr;
  }
}

void TZ80ASMSyn::Next() {
  // One procedure per leading character, chosen through a 256-entry table.
  static const auto procTable = [] {
    std::array<TProcTableProc, 256> t{};
    for (int c = 0; c < 256; ++c) {
      if (c == 0)
        t[c] = &TZ80ASMSyn::NullProc;
      else if (c <= 32)
        t[c] = &TZ80ASMSyn::SpaceProc;
      else if (c == '"')
        t[c] = &TZ80ASMSyn::StringProc;
      else if (c == '#')
        t[c] = &TZ80ASMSyn::DirectiveProc;
      else if (c == '$')
        t[c] = &TZ80ASMSyn::HexProc;
      else if (c == '%')
        t[c] = &TZ80ASMSyn::BinProc;
      else if (c >= '0' && c <= '9')
        t[c] = &TZ80ASMSyn::NumberProc;
      else if (c == '.' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        t[c] = &TZ80ASMSyn::IdentProc;
      else if (c == ';')
        t[c] = &TZ80ASMSyn::CommentProc;
      else
        t[c] = &TZ80ASMSyn::SymbolProc;
    }
    return t;
  }();
  // At the NUL, NullProc leaves FRun where it is, so the token is empty and further Next calls
  // stay at the end.
  FTokenPos = FRun;
  (this->*procTable[uint8_t(FLinePtr[FRun])])();
}

void TZ80ASMSyn::NullProc() {
  FTokenID = tkNull;
}

// Every byte from 1 to 32, tabs and control characters included, joins one space token.
void TZ80ASMSyn::SpaceProc() {
  FTokenID = tkSpace;
  do ++FRun;
  while (uint8_t(FLinePtr[FRun]) >= 1 && uint8_t(FLinePtr[FRun]) <= 32);
}

// There is no escape sequence: the first quote after the opening one ends the token and is part of
// it. An unclosed string runs to the end of the line.
void TZ80ASMSyn::StringProc() {
  FTokenID = tkString;
  ++FRun;
  while (!IsLineEnd(FLinePtr[FRun])) {
    if (FLinePtr[FRun] == '"') {
      ++FRun;
      break;
    }
    ++FRun;
  }
}

// A '$' with no hex digit after it is a one-byte hex token; '%' behaves the same way in BinProc.
void TZ80ASMSyn::HexProc() {
  FTokenID = tkHexNumber;
  ++FRun;
  for (;;) {
    char c = FLinePtr[FRun];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
      ++FRun;
    else
      break;
  }
}

void TZ80ASMSyn::BinProc() {
  FTokenID = tkBinNumber;
  ++FRun;
  while (FLinePtr[FRun] == '0' || FLinePtr[FRun] == '1') ++FRun;
}

void TZ80ASMSyn::NumberProc() {
  FTokenID = tkNumber;
  const char* p = FLinePtr;
  if (p[FRun] != '0') {
    while (p[FRun] >= '0' && p[FRun] <= '9') ++FRun;
    return;
  }
  // A leading 0 may carry an H or B suffix: the last character before the next blank
  // (or the end of the line) decides what the token is.
  const int start = FRun;
  // Every number of one blank-free run shares the same stop: finding it once keeps a long
  // run such as 0ffh,0ffh,... linear instead of rescanning it for every number.
  if (FNumberStop <= FRun) {
    FNumberStop = FRun;
    while (!IsLineEnd(p[FNumberStop]) && p[FNumberStop] != ' ') ++FNumberStop;
  }
  const int stop = FNumberStop;
  const char last = p[stop - 1];
  // The last character before stop is itself the suffix, so the search finds one no later than
  // stop-1 and the result never passes stop.
  auto throughFirst = [&](char upper, char lower) {
    int i = start;
    while (i < stop && p[i] != upper && p[i] != lower) ++i;
    return i + 1;
  };
  // In "0ffh,0ffh" the stop is 9 (line end) and last is 'h', so the first number ends after index
  // 3; the second, at index 5, reuses stop 9 and ends after index 8.
  if (last == 'H' || last == 'h') {
    FTokenID = tkHexNumber;
    FRun = throughFirst('H', 'h');
  } else if (last == 'B' || last == 'b') {
    FTokenID = tkBinNumber;
    FRun = throughFirst('B', 'b');
  } else {
    // With no H or B suffix, the token takes the whole run up to the stop.
    FRun = stop;
  }
}

// Sums Hash over the run of identifier characters and records its length and start for KeyComp:
// ".end" gives 23 with FStringLen 4.
int TZ80ASMSyn::KeyHash(const char* p) {
  const auto& t = Tables();
  int hash = 0;
  const char* s = p;
  while (t.Ident[uint8_t(*s)]) hash += t.Hash[uint8_t(*s++)];
  FStringLen = int(s - p);
  FToIdent = p;
  return hash;
}

bool TZ80ASMSyn::KeyComp(const char* key) const {
  const auto& t = Tables();
  // Comparing lengths first rejects words that merely share a hash.
  if (int(std::strlen(key)) != FStringLen) return false;
  for (int i = 0; i < FStringLen; ++i)
    if (t.Hash[uint8_t(FToIdent[i])] != t.Hash[uint8_t(key[i])]) return false;
  return true;
}

TtkTokenKind TZ80ASMSyn::IdentKind(const char* p) {
  const int hash = KeyHash(p);
  // Sums above 105 lie outside Keys, so such words can only be identifiers.
  if (hash > 105) return tkIdentifier;
  for (const char* key : Tables().Keys[hash]) {
    if (!key) break;
    if (KeyComp(key)) return tkKey;
  }
  return tkIdentifier;
}

void TZ80ASMSyn::IdentProc() {
  FTokenID = IdentKind(FLinePtr + FRun);
  // FStringLen is at least 1 here, because the table sends only identifier characters to
  // IdentProc.
  FRun += FStringLen;
}

void TZ80ASMSyn::CommentProc() {
  FTokenID = tkComment;
  do ++FRun;
  while (!IsLineEnd(FLinePtr[FRun]));
}

void TZ80ASMSyn::SymbolProc() {
  FTokenID = tkSymbol;
  ++FRun;
}

void TZ80ASMSyn::DirectiveProc() {
  FTokenID = tkSymbol;
  const char* p = FLinePtr;
  const int start = FRun;
  ++FRun;
  // A '#' at the end of the line is a one-byte symbol; '#' plus one character is a two-byte
  // symbol. A two-byte symbol is also what remains when no directive matches below.
  if (IsLineEnd(p[FRun])) return;
  ++FRun;
  if (IsLineEnd(p[FRun])) return;
  // Case-insensitive prefix test of the text right after the '#'.
  auto startsWith = [&](const char* word) {
    const char* s = p + start + 1;
    for (; *word; ++word, ++s) {
      char c = *s;
      if (c >= 'a' && c <= 'z') c = char(c - 32);
      if (c != *word) return false;
    }
    return true;
  };
  // "IF" also matches IFDEF and the like; these take the rest of the line up to a ';' comment.
  if (startsWith("INCLUDE") || startsWith("IF")) {
    FTokenID = tkDefinition;
    while (!IsLineEnd(p[FRun]) && p[FRun] != ';') ++FRun;
  } else if (startsWith("DEFINE")) {
    FTokenID = tkDefinition;
    // Each length is '#' plus the word, so "#define X" colours 7 bytes and leaves " X" to the next
    // tokens.
    FRun = start + 7;
  } else if (startsWith("DEFCONT")) {
    FTokenID = tkDefinition;
    FRun = start + 8;
  } else if (startsWith("ELSE")) {
    FTokenID = tkDefinition;
    FRun = start + 5;
  } else if (startsWith("ENDIF")) {
    FTokenID = tkDefinition;
    FRun = start + 6;
  }
}

}  // namespace korvane
