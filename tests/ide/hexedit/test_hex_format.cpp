/*
 * Table-driven tests for the hex editor's text helpers. They cover parsing find and go-to answers,
 * converting bytes to and from clipboard hex text, showing and typing characters through each
 * translation table, and formatting offsets and status panels.
 */
#include <gtest/gtest.h>

#include "ide/hexedit/HexFormat.h"

using namespace korvane;

// A plain answer is read as hex digits with spaces and dashes skipped, and an odd count gains a
// leading zero ("abc" gives 0A BC). A leading t marks text and a leading T marks case-blind text.
// "t" alone and "xyz" give no bytes, and the text is turned into bytes by the ANSI table, so é and
// € become E9 and 80.
TEST(HexFormat, FindPromptAnswers) {
  const TCharTranslation& ansi = TCharTranslation::Of(htAnsi);
  const struct {
    const char* Answer;
    QByteArray Bytes;
    bool IgnoreCase;
  } cases[] = {
      {"4 1 4 2", "\x41\x42", false},
      {"abc", QByteArray("\x0A\xBC", 2), false},
      {"0A-ff", QByteArray("\x0A\xFF", 2), false},
      {"tab", "ab", false},
      {"TAB", "AB", true},
      {"t", "", false},
      {"xyz", "", false},
      {"t\u00e9t\u20ac", "\xE9t\x80", false},  // the text goes through the translation
  };
  for (const auto& c : cases) {
    const THexSearch s = ParseFindText(QString::fromUtf8(c.Answer), ansi);
    EXPECT_EQ(s.Bytes, c.Bytes) << c.Answer;
    EXPECT_EQ(s.IgnoreCase, c.IgnoreCase) << c.Answer;
  }
}

TEST(HexFormat, ClipboardTextsBothWays) {
  EXPECT_EQ(BytesToHexText(QByteArray("\x00\x7F\x80", 3)), "007F80");
  EXPECT_EQ(BytesToHexText(QByteArray("\x0A\xFF", 2)), "0AFF");
  EXPECT_EQ(HexTextToBytes("7f-80"), QByteArray("\x7F\x80"));
  // Unlike the find prompt, the clipboard reader drops a trailing odd digit instead of padding.
  EXPECT_EQ(HexTextToBytes("0aFf 1"), QByteArray("\x0A\xFF"));  // the unpaired digit is dropped
  EXPECT_TRUE(HexTextToBytes("no digits").isEmpty());           // a lone "d"
}

TEST(HexFormat, GoToPromptAnswers) {
  const std::pair<const char*, qint64> cases[] = {
      {"0x10", 16}, {"0X1f", 31}, {"$10", 16}, {"10", 10}, {" 42 ", 42}, {"", -1},
      {"ten", -1},  {"0x", -1},   {"$g", -1},  {"+5", -1}, {"0x-5", -1}, {"-5", -5},
  };
  // 0x, 0X and $ mean hex and other answers are decimal; surrounding spaces are trimmed, and -1
  // comes back for empty, non-numeric, prefix-only or "+5" answers. "-5" parses as -5.
  for (const auto& [answer, position] : cases) EXPECT_EQ(ParseGoToPosition(answer), position) << answer;
}

TEST(HexFormat, TranslationsShowAndTypeTheirCharacters) {
  const struct {
    int Translation;
    uint8_t Byte;
    char16_t Char;
  } cases[] = {
      {htAnsi, 0x41, u'A'},      {htAnsi, 0x80, u'\u20AC'}, {htDos8Bit, 0x81, u'\u00FC'},
      {htMac, 0x80, u'\u00C4'},  {htEbcdic, 0xC1, u'A'},    {htEbcdic, 0x81, u'a'},
      {htAscii7Bit, 0x41, u'A'},
  };
  // Each pair is checked both ways: the byte shows as the character and typing the character gives
  // back the byte.
  for (const auto& c : cases) {
    const TCharTranslation& t = TCharTranslation::Of(c.Translation);
    EXPECT_EQ(t.ToChar(c.Byte), QChar(c.Char)) << c.Translation << " " << int(c.Byte);
    EXPECT_EQ(t.ToByte(QChar(c.Char)), c.Byte) << c.Translation;
  }
  // Control characters show nothing; ASCII 7 Bit drops the high bit.
  EXPECT_TRUE(TCharTranslation::Of(htAnsi).ToChar(0x0A).isNull());
  // C1 & 0x7F = 0x41, so the 7-bit table shows 'A'.
  EXPECT_EQ(TCharTranslation::Of(htAscii7Bit).ToChar(0xC1), QChar(u'A'));
  // Ignoring case folds through the translation: EBCDIC 'A' (C1) and 'a' (81) meet.
  const uint8_t* fold = TCharTranslation::Of(htEbcdic).Fold();
  EXPECT_EQ(fold[0xC1], fold[0x81]);
  EXPECT_EQ(TCharTranslation::Of(htAnsi).Fold()[uint8_t('Q')], uint8_t('q'));
}

TEST(HexFormat, OffsetsAndStatusPanels) {
  // Offsets are padded to at least four digits: 100 needs only two hex digits (64), yet 26 shows
  // as 001A.
  EXPECT_EQ(OffsetText(26, hoHex, OffsetDigits(100, hoHex)), "001A");
  EXPECT_EQ(OffsetText(26, hoDec, OffsetDigits(100000, hoDec)), "000026");
  EXPECT_EQ(OffsetText(8, hoOctal, OffsetDigits(100, hoOctal)), "0010");
  EXPECT_EQ(OffsetDigits(0x123456, hoHex), 6);
  EXPECT_EQ(OffsetDigits(100, hoNone), 0);
  EXPECT_EQ(PositionPanelText(26), "Pos : 26 (0x001A)");
  EXPECT_EQ(PositionPanelText(0x12345), "Pos : 74565 (0x12345)");
  EXPECT_EQ(SelectionPanelText(2, 5), "Sel : 2 - 5");
  // A -1 selection means no selection, shown as an empty panel.
  EXPECT_EQ(SelectionPanelText(-1, -1), "");
  EXPECT_EQ(SizePanelText(100), "Size : 100");
}
