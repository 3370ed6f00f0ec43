/*
 * Tests the Z80 assembler highlighter TZ80ASMSyn and the QScintilla lexer built on it.
 * TokenizeWith drives the highlighter as an editor loop does: SetLine, then it reads each token's
 * text and kind and calls Next until GetEol, collecting the pairs. Tables of lines with their
 * expected tokens check how lines split, both with a fresh highlighter and with one reused across
 * lines. Other tests cover how editor colour settings map onto attributes and how the lexer styles
 * a real editor document.
 */
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QStringPrint.h"
#include "ide/editor/Z80ASM.h"
#include "ide/editor/Z80ASMLexer.h"

using namespace korvane;

namespace {

// One token's text and kind; the defaulted == lets whole vectors compare, and << prints them in
// failure messages.
struct Tok {
  std::string Text;
  int Kind;
  bool operator==(const Tok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{\"" << t.Text << "\"," << t.Kind << "}";
}

std::vector<Tok> TokenizeWith(TZ80ASMSyn& syn, const std::string& line) {
  std::vector<Tok> out;
  syn.SetLine(line);
  int guard = 0;
  // The guard stops after 9999 tokens, so a highlighter whose Next never reaches the line end
  // fails the test instead of hanging it.
  while (!syn.GetEol() && ++guard < 10000) {
    out.push_back({std::string(syn.GetTokenView()), syn.GetTokenKind()});
    syn.Next();
  }
  return out;
}

std::vector<Tok> Tokenize(const std::string& line) {
  TZ80ASMSyn syn;
  return TokenizeWith(syn, line);
}

// One-letter aliases for the token kinds keep the tables below short.
constexpr int B = tkBinNumber, C = tkComment, D = tkDefinition, H = tkHexNumber, I = tkIdentifier, K = tkKey,
              N = tkNumber, S = tkSpace, Q = tkString, Y = tkSymbol;

struct Case {
  std::string Line;
  std::vector<Tok> Tokens;
};

}  // namespace

TEST(Z80ASMSyn, TokenTable) {
  // A directive keyword must be the whole word, so ".orgx" and "a.db" stay identifiers. #include
  // and #IFDEF lines form one definition token up to the comment, and only double quotes start a
  // string.
  const std::vector<Case> cases = {
      {"start:  ld  a,$FF ; load",
       {{"start", I},
        {":", Y},
        {"  ", S},
        {"ld", I},
        {"  ", S},
        {"a", I},
        {",", Y},
        {"$FF", H},
        {" ", S},
        {"; load", C}}},
      {".ORG $9000-7", {{".ORG", K}, {" ", S}, {"$9000", H}, {"-", Y}, {"7", N}}},
      {".orgx", {{".orgx", I}}},
      {"a.db", {{"a.db", I}}},
      {".Org .locallabelchar .LSFIRST .addinstr .nolist .eject .block .equ",
       {{".Org", K},
        {" ", S},
        {".locallabelchar", K},
        {" ", S},
        {".LSFIRST", K},
        {" ", S},
        {".addinstr", K},
        {" ", S},
        {".nolist", K},
        {" ", S},
        {".eject", K},
        {" ", S},
        {".block", K},
        {" ", S},
        {".equ", K}}},
      {"#include \"macro's.asm\" ; x", {{"#include \"macro's.asm\" ", D}, {"; x", C}}},
      {"#define FOO 1", {{"#define", D}, {" ", S}, {"FOO", I}, {" ", S}, {"1", N}}},
      {"#defines", {{"#define", D}, {"s", I}}},
      {"#ifx", {{"#ifx", D}}},
      {"#IFDEF X ;c", {{"#IFDEF X ", D}, {";c", C}}},
      {"#defcont \\", {{"#defcont", D}, {" ", S}, {"\\", Y}}},
      {"#else", {{"#else", D}}},
      {"#endif", {{"#endif", D}}},
      {"#xyz", {{"#x", Y}, {"yz", I}}},
      {"#", {{"#", Y}}},
      {"#a", {{"#a", Y}}},
      {"\"abc", {{"\"abc", Q}}},
      {"\"a\"b", {{"\"a\"", Q}, {"b", I}}},
      {"'a'", {{"'", Y}, {"a", I}, {"'", Y}}},
      {"%1021", {{"%10", B}, {"21", N}}},
      {"0ah,0bh", {{"0ah", H}, {",", Y}, {"0bh", H}}},
      {"0ah,5", {{"0ah,5", N}}},
      {"0ah0ah", {{"0ah", H}, {"0ah", H}}},
      // Each blank-free run has its own stop.
      {"0ah,0bh 0ch,5 0dh", {{"0ah", H}, {",", Y}, {"0bh", H}, {" ", S}, {"0ch,5", N}, {" ", S}, {"0dh", H}}},
      {"0ah,0b", {{"0ah,0b", B}}},
      {"0FFh\t;c", {{"0FFh\t;c", N}}},
      {"0FFh\t; c", {{"0FFh\t;", N}, {" ", S}, {"c", I}}},
      {"01010b", {{"01010b", B}}},
      {"ld a,0 ; c", {{"ld", I}, {" ", S}, {"a", I}, {",", Y}, {"0", N}, {" ", S}, {"; c", C}}},
      {"12h", {{"12", N}, {"h", I}}},
      {"$", {{"$", H}}},
      {"%", {{"%", B}}},
      {"!x", {{"!", Y}, {"x", I}}},
      {"\xC3\xA9", {{"\xC3", Y}, {"\xA9", Y}}},
      {"", {}},
  };
  // One highlighter reused line after line (as the editor does) gives the same tokens.
  TZ80ASMSyn shared;
  // Each line is checked with a fresh highlighter and with the shared one, so state left over from
  // an earlier line would show as a difference.
  for (const auto& c : cases) {
    EXPECT_EQ(Tokenize(c.Line), c.Tokens) << "line: " << c.Line;
    EXPECT_EQ(TokenizeWith(shared, c.Line), c.Tokens) << "reused, line: " << c.Line;
  }
}

TEST(Z80ASMSyn, LowerCaseHexadecimalIsOneNumberToken) {
  // Hex digits may be in any letter case, both after "$" and before a trailing "h".
  const std::vector<Case> cases = {
      {"$ff", {{"$ff", H}}},
      {"$0aef", {{"$0aef", H}}},
      {"$aBcD", {{"$aBcD", H}}},
      {"0ffh", {{"0ffh", H}}},
      {"0abcdefh", {{"0abcdefh", H}}},
      {"ld a,$ff", {{"ld", I}, {" ", S}, {"a", I}, {",", Y}, {"$ff", H}}},
      {"ld hl,0ffh", {{"ld", I}, {" ", S}, {"hl", I}, {",", Y}, {"0ffh", H}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokenize(c.Line), c.Tokens) << "line: " << c.Line;
}

TEST(Z80ASMSyn, EmptyLineGivesOnlyEndOfLine) {
  TZ80ASMSyn syn;
  // An empty view puts the highlighter at the line end at once, with the null kind and no
  // attribute.
  syn.SetLine(std::string_view());
  EXPECT_TRUE(syn.GetEol());
  EXPECT_EQ(syn.GetTokenKind(), tkNull);
  EXPECT_EQ(syn.GetTokenAttribute(), nullptr);
}

TEST(Z80ASMSyn, EmbeddedNulEndsTheLine) {
  // The NUL at index 2 ends the line, so the "a" after it is never seen.
  EXPECT_EQ(Tokenize(std::string("ld\0a", 4)), (std::vector<Tok>{{"ld", I}}));
}

TEST(Z80ASMSyn, VeryLongLinesTokenizeWithoutTrouble) {
  const std::string longIdent(200000, 'a');
  // A 200000-character name is one identifier token.
  EXPECT_EQ(Tokenize(longIdent).size(), 1u);
  // One "0" followed by 100000 "h" letters; however the line is split, the token texts must add up
  // to the whole line.
  std::string zeros = "0" + std::string(100000, 'h');
  auto toks = Tokenize(zeros);
  size_t total = 0;
  for (auto& t : toks) total += t.Text.size();
  EXPECT_EQ(total, zeros.size());
}

TEST(Z80ASMSyn, AttributesFollowTheColourSlots) {
  TZ80ASMSyn syn;
  // Attribute names as shown to the user.
  EXPECT_EQ(syn.BinNumberAttri.Name, "Binary Number");
  EXPECT_EQ(syn.KeyAttri.Name, "Reserved word");
  TEditorColors colors = DefaultEditorColors();
  // Foreground, background and style are copied from the slot into the matching attribute.
  colors[ecDecimalNumber] = {false, false, 0x00112233, 0x00445566, fsBold | fsUnderline};
  colors[ecDefinitions] = {false, true, 0x00FF00FF, 0x00C0C0C0, 0};
  syn.ApplyEditorColors(colors);
  EXPECT_EQ(syn.NumberAttri.Foreground, 0x00112233u);
  EXPECT_EQ(syn.NumberAttri.Background, 0x00445566u);
  EXPECT_EQ(syn.NumberAttri.Style, fsBold | fsUnderline);
  EXPECT_EQ(syn.DefinitionAttri.Background, kColorNone);  // default flag wins over the stored silver
  syn.SetLine(std::string_view("12 x"));
  // After SetLine the current attribute is the first token's, here the number 12.
  EXPECT_EQ(syn.GetTokenAttribute(), &syn.NumberAttri);
  // Generic highlighter roles map onto attributes, or to none where there is no match.
  EXPECT_EQ(syn.GetDefaultAttribute(shrKeyword), &syn.KeyAttri);
  EXPECT_EQ(syn.GetDefaultAttribute(shrOther), nullptr);
  // The dot counts as a name character, which keeps "a.db" in one token, while the colon ends
  // "start".
  EXPECT_TRUE(TZ80ASMSyn::IsIdentChar('.'));
  EXPECT_FALSE(TZ80ASMSyn::IsIdentChar(':'));
}

TEST(Z80ASMLexer, StylesAnEditorDocumentLineByLine) {
  QsciScintilla editor;
  auto* lexer = new TZ80ASMLexer(&editor);
  TEditorColors colors = DefaultEditorColors();
  lexer->ApplyColors(colors, 0x000000, 0xFFFFFF);
  editor.setLexer(lexer);
  // CRLF and LF line ends are mixed in one document.
  editor.setText("start: ld a,$FF ; x\r\n.org 0FFh\n#define X 1");
  // Styles the whole document at once, from 0 to the end (-1).
  editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
  auto styleAt = [&](int pos) { return int(editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, long(pos))); };
  // Style numbers equal the highlighter's token kinds; offsets 0, 5, 12 and 16 are the "s", ":",
  // "$" and ";" of the first line.
  EXPECT_EQ(styleAt(0), tkIdentifier);
  EXPECT_EQ(styleAt(5), tkSymbol);
  EXPECT_EQ(styleAt(12), tkHexNumber);
  EXPECT_EQ(styleAt(16), tkComment);
  // positionFromLineIndex gives the document offset of each line start, which accounts for the
  // CRLF.
  const int line2 = int(editor.positionFromLineIndex(1, 0));
  EXPECT_EQ(styleAt(line2), tkKey);
  EXPECT_EQ(styleAt(line2 + 5), tkHexNumber);
  const int line3 = int(editor.positionFromLineIndex(2, 0));
  EXPECT_EQ(styleAt(line3), tkDefinition);
  // Colours and fonts come from the attributes; "none" is the editor's default colour.
  EXPECT_EQ(lexer->color(tkHexNumber), QColor(255, 0, 0));
  EXPECT_EQ(lexer->color(tkString), QColor(0, 0, 255));
  EXPECT_EQ(lexer->color(tkIdentifier), QColor(0, 0, 0));
  EXPECT_TRUE(lexer->font(tkComment).italic());
  EXPECT_TRUE(lexer->font(tkKey).bold());
  EXPECT_EQ(lexer->paper(tkDefinition), QColor(255, 255, 255));
  colors[ecString].UseDefaultFG = true;
  lexer->ApplyColors(colors, 0x00336699, 0x00000000);
  // 0x00336699 becomes red 0x99, green 0x66 and blue 0x33: the lowest byte is red.
  EXPECT_EQ(lexer->color(tkString), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(lexer->paper(tkString), QColor(0, 0, 0));
}
