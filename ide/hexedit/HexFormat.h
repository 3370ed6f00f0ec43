#pragma once
// The hex editor's texts and conversions, free of widgets: character translations of the
// character column, the clipboard formats, what the find and go-to prompts accept, and the
// status line's panels.
#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>

namespace korvane {

// Character translations of the character column, numbered as the View menu sets them.
enum THexTranslation { htAnsi = 0, htDos8Bit = 1, htAscii7Bit = 2, htMac = 3, htEbcdic = 4 };

class TCharTranslation {
 public:
  // The table of a translation; an unknown number gives Ansi.
  static const TCharTranslation& Of(int translation);

  // The character a byte stands for; a null character when it stands for none or for a
  // control character.
  QChar ToChar(uint8_t byte) const { return FChars[byte]; }
  // The byte a typed character becomes, or -1 when the translation has none.
  int ToByte(QChar c) const;
  // Bytes of a text; a character without a byte becomes its Latin-1 code or '?'.
  QByteArray ToBytes(const QString& text) const;
  // Maps every byte to the byte of its lower-case character (itself when it has none).
  const uint8_t* Fold() const { return FFold.data(); }

 private:
  explicit TCharTranslation(int translation);
  std::array<QChar, 256> FChars{};
  std::array<uint8_t, 256> FFold{};
  QHash<char16_t, uint8_t> FBytes;
};

// Copy: two upper-case hexadecimal digits a byte, nothing between (0x0A 0xFF -> "0AFF").
QString BytesToHexText(const QByteArray& bytes);
// Paste: only the hexadecimal digits of text count, paired from the start (first digit the
// high one); an unpaired last digit is dropped ("7f-80" -> 0x7F 0x80).
QByteArray HexTextToBytes(const QString& text);

// What a find prompt's answer searches for.
struct THexSearch {
  QByteArray Bytes;  // empty: nothing to search
  bool IgnoreCase = false;
};
// "t..." searches the rest as text, "T..." the same ignoring case; anything else is read as
// hexadecimal digits (other characters skipped, a "0" put in front of an odd count).
THexSearch ParseFindText(const QString& answer, const TCharTranslation& translation);

// The go-to prompt's answer: decimal, or hexadecimal after "0x", "0X" or "$"; -1 when it is
// no number.
qint64 ParseGoToPosition(const QString& answer);

// Offset column: hexadecimal, decimal, octal or none, numbered as the View menu sets them.
enum THexOffsetDisplay { hoHex = 0, hoDec = 1, hoOctal = 2, hoNone = 3 };
// Digits the offsets of data of that size need (at least 4; 0 for none).
int OffsetDigits(qint64 size, int display);
QString OffsetText(qint64 offset, int display, int digits);

// Status line panels.
QString PositionPanelText(qint64 position);           // "Pos : 26 (0x001A)"
QString SelectionPanelText(qint64 low, qint64 high);  // "Sel : 2 - 5"; empty when low < 0
QString SizePanelText(qint64 size);                   // "Size : 100"

}  // namespace korvane
