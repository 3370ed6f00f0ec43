#pragma once
// Tokenizer for Z80 assembly lines in the TASM dialect. One line in, a run of
// (start, length, kind, attribute) tokens out; no state is kept between lines.
// Works on 8-bit text (UTF-8 bytes of an editor line are fine: every byte >= 128 is a
// one-byte symbol), so positions are byte offsets into the line.
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ide/base/KVNSettings.h"

namespace korvane {

// Token kinds; the numbers are what TokenKind() returns.
enum TtkTokenKind : int {
  tkBinNumber = 0,
  tkComment = 1,
  tkDefinition = 2,
  tkHexNumber = 3,
  tkIdentifier = 4,
  tkKey = 5,
  tkNull = 6,  // end of line
  tkNumber = 7,
  tkSpace = 8,
  tkString = 9,
  tkSymbol = 10,
};
constexpr int kTokenKindCount = 11;

// Font style bits, as stored in the colour records.
enum TFontStyleBits : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// One text attribute: colours are Windows values 0x00BBGGRR, kColorNone = editor default.
struct TSynHighlighterAttributes {
  QString Name;
  uint32_t Foreground = kColorNone;
  uint32_t Background = kColorNone;
  uint8_t Style = 0;
};

// Roles the editor may ask a default attribute for.
enum TSynHighlighterRole {
  shrComment,
  shrIdentifier,
  shrKeyword,
  shrString,
  shrWhitespace,
  shrSymbol,
  shrOther
};

class TZ80ASMSyn {
 public:
  TZ80ASMSyn();

  TSynHighlighterAttributes BinNumberAttri;
  TSynHighlighterAttributes CommentAttri;
  TSynHighlighterAttributes DefinitionAttri;
  TSynHighlighterAttributes HexNumberAttri;
  TSynHighlighterAttributes IdentifierAttri;
  TSynHighlighterAttributes KeyAttri;
  TSynHighlighterAttributes NumberAttri;
  TSynHighlighterAttributes SpaceAttri;
  TSynHighlighterAttributes StringAttri;

  QString DefaultFilter = "All files (*.*)|*.*";

  // Replaces the attributes from the eight colour records (slot order of the settings).
  void ApplyEditorColors(const TEditorColors& colors);

  const TSynHighlighterAttributes* GetDefaultAttribute(TSynHighlighterRole role) const;
  // Characters that make up a word for selection and word moves.
  static const char* IdentChars() {
    return "._0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  }
  static bool IsIdentChar(unsigned char c);
  static QString GetLanguageName() { return QString(); }

  // Takes the line (without its line break), sets the position to 0, reads the first token.
  void SetLine(std::string_view line, int lineNumber = 0);
  void SetLine(const QString& line, int lineNumber = 0);
  bool GetEol() const { return FTokenID == tkNull; }
  void Next();
  std::string_view GetTokenView() const { return {FLine.data() + FTokenPos, size_t(FRun - FTokenPos)}; }
  QString GetToken() const;
  const TSynHighlighterAttributes* GetTokenAttribute() const;
  int GetTokenKind() const { return FTokenID; }
  int GetTokenPos() const { return FTokenPos; }
  int GetTokenLen() const { return FRun - FTokenPos; }
  int LineNumber() const { return FLineNumber; }

 private:
  using TProcTableProc = void (TZ80ASMSyn::*)();

  void NullProc();
  void SpaceProc();
  void StringProc();
  void DirectiveProc();
  void HexProc();
  void BinProc();
  void NumberProc();
  void IdentProc();
  void CommentProc();
  void SymbolProc();
  int KeyHash(const char* p);
  bool KeyComp(const char* key) const;
  TtkTokenKind IdentKind(const char* p);

  std::string FLine;  // always NUL-terminated (std::string keeps data()[size()] == 0)
  const char* FLinePtr = "";
  int FLineNumber = 0;
  int FRun = 0;
  int FTokenPos = 0;
  int FStringLen = 0;
  int FNumberStop = -1;  // first blank or line end after the last number that began with 0
  const char* FToIdent = nullptr;
  TtkTokenKind FTokenID = tkNull;
};

}  // namespace korvane
