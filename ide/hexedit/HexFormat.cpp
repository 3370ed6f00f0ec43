/*
 * Converts between bytes and text for the hex editor: per character set tables that map each byte
 * to a shown character and back, parsing of hex text and of the find and go-to answers, and
 * formatting of offsets and status panel text. TCharTranslation fills its byte-to-character table
 * through iconv, blanks what cannot be shown, then derives from it the reverse map and a case-fold
 * table. Of builds each set's table once, on first use, and hands out references to them. The free
 * functions keep no state.
 */
#include "ide/hexedit/HexFormat.h"

#include <iconv.h>

namespace korvane {

namespace {

const char* const kCharsets[] = {"CP1252", "CP437", nullptr, "MACINTOSH", "IBM037"};

// The character of one byte in an 8-bit character set, through the C library's converters;
// a null character when the set has none for it.
QChar DecodeByte(iconv_t cd, uint8_t byte) {
  char in[1] = {char(byte)};
  char32_t out[2] = {0, 0};
  char* inPtr = in;
  size_t inLeft = 1;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof(out);
  // Resets the converter's shift state so that an earlier byte cannot change how this one decodes.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0) return QChar();
  // A character beyond the basic plane does not fit in one QChar, so it counts as none.
  return out[0] < 0x10000 ? QChar(char16_t(out[0])) : QChar();
}

bool Shown(QChar c) {
  return !c.isNull() && c.isPrint() && c.category() != QChar::Other_Control;
}

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

}  // namespace

TCharTranslation::TCharTranslation(int translation) {
  if (translation == htAscii7Bit) {
    for (int b = 0; b < 256; ++b) FChars[size_t(b)] = QChar(char16_t(b & 0x7F));
  } else {
    // When the converter cannot be opened, each byte falls back to the character with the same
    // code.
    iconv_t cd = iconv_open("UTF-32LE", kCharsets[translation]);
    for (int b = 0; b < 256; ++b)
      FChars[size_t(b)] = cd == iconv_t(-1) ? QChar(char16_t(b)) : DecodeByte(cd, uint8_t(b));
    if (cd != iconv_t(-1)) iconv_close(cd);
  }
  // Blanking these first keeps them out of the reverse map and the fold table built next.
  for (QChar& c : FChars)
    if (!Shown(c)) c = QChar();
  // Where two bytes show the same character, typing it gives the lower one.
  for (int b = 255; b >= 0; --b)
    if (!FChars[size_t(b)].isNull()) FBytes.insert(FChars[size_t(b)].unicode(), uint8_t(b));
  // Each byte folds to the byte of its character's lowercase form, or to itself when that form has
  // no byte; in CP1252, 0x41 ('A') folds to 0x61.
  for (int b = 0; b < 256; ++b) {
    const QChar c = FChars[size_t(b)];
    const int lower = c.isNull() ? -1 : ToByte(c.toLower());
    FFold[size_t(b)] = uint8_t(lower >= 0 ? lower : b);
  }
}

const TCharTranslation& TCharTranslation::Of(int translation) {
  // Out-of-range values fall back to htAnsi, which keeps the array index valid.
  if (translation < htAnsi || translation > htEbcdic) translation = htAnsi;
  // Built once each and never changed: the tables are constants made at first use.
  static const TCharTranslation tables[] = {TCharTranslation(htAnsi), TCharTranslation(htDos8Bit),
                                            TCharTranslation(htAscii7Bit), TCharTranslation(htMac),
                                            TCharTranslation(htEbcdic)};
  return tables[translation];
}

int TCharTranslation::ToByte(QChar c) const {
  return FBytes.value(c.unicode(), -1);
}

QByteArray TCharTranslation::ToBytes(const QString& text) const {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar c : text) {
    const int b = ToByte(c);
    // A character without a byte keeps its own code when below 256, otherwise it becomes '?'.
    bytes.append(char(b >= 0 ? b : c.unicode() < 256 ? c.unicode() : '?'));
  }
  return bytes;
}

QString BytesToHexText(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex().toUpper());
}

// Non-digits are skipped and a last unpaired digit is dropped: "A 1b 2" gives 0xA1 0xB2.
QByteArray HexTextToBytes(const QString& text) {
  QByteArray bytes;
  int high = -1;
  for (QChar c : text) {
    const int d = HexDigit(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      bytes.append(char(high << 4 | d));
      high = -1;
    }
  }
  return bytes;
}

THexSearch ParseFindText(const QString& answer, const TCharTranslation& translation) {
  THexSearch search;
  // A leading 't' searches text and 'T' searches text ignoring case; anything else is read as hex
  // digits.
  if (answer.startsWith(u't') || answer.startsWith(u'T')) {
    search.IgnoreCase = answer.startsWith(u'T');
    search.Bytes = translation.ToBytes(answer.mid(1));
    return search;
  }
  QString digits;
  for (QChar c : answer.toLower())
    if (HexDigit(c) >= 0) digits += c;
  // An odd digit count gets a leading zero: "abc" becomes 0x0A 0xBC.
  if (digits.size() % 2) digits.prepend(u'0');
  search.Bytes = HexTextToBytes(digits);
  return search;
}

qint64 ParseGoToPosition(const QString& answer) {
  QString text = answer.trimmed();
  int base = 10;
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    text = text.mid(2);
    base = 16;
  } else if (text.startsWith(u'$')) {
    text = text.mid(1);
    base = 16;
  }
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, base);
  // "0x-5" and "+5" are no numbers of the prompt's forms.
  if (!ok || text.startsWith(u'+') || (base == 16 && text.startsWith(u'-'))) return -1;
  return value;
}

int OffsetDigits(qint64 size, int display) {
  if (display == hoNone) return 0;
  const int base = display == hoDec ? 10 : display == hoOctal ? 8 : 16;
  int digits = 1;
  // Counts the digits of size in the base, at least four: 0x12345 in hex needs five.
  for (qint64 v = std::max<qint64>(size, 0); v >= base; v /= base) ++digits;
  return std::max(digits, 4);
}

QString OffsetText(qint64 offset, int display, int digits) {
  if (display == hoNone) return QString();
  const int base = display == hoDec ? 10 : display == hoOctal ? 8 : 16;
  return QString::number(offset, base).toUpper().rightJustified(digits, u'0');
}

QString PositionPanelText(qint64 position) {
  // Position 255 gives "Pos : 255 (0x00FF)".
  return QStringLiteral("Pos : %1 (0x%2)")
      .arg(position)
      .arg(QString::number(position, 16).toUpper().rightJustified(4, u'0'));
}

QString SelectionPanelText(qint64 low, qint64 high) {
  if (low < 0) return QString();
  return QStringLiteral("Sel : %1 - %2").arg(low).arg(high);
}

QString SizePanelText(qint64 size) {
  return QStringLiteral("Size : %1").arg(size);
}

}  // namespace korvane
