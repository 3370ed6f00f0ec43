/*
 * Reads fields from a byte buffer one at a time, each ended by a comma or a line end, moving a
 * single cursor FPos past the field and its delimiter. Read uses SkipLineEnd and DecodeField to
 * finish each field, and BasicVal takes the leading number of a field's text.
 */
#include "launcher/BasicInput.h"

#include <QStringDecoder>

namespace launcher {

namespace {
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}
}  // namespace

void TBasicInput::SkipLineEnd() {
  if (FPos >= FBytes.size()) return;
  // CR followed by LF counts as one line end, so Windows line breaks do not produce an empty field
  // between the two bytes.
  if (FBytes[FPos] == '\r') {
    ++FPos;
    if (FPos < FBytes.size() && FBytes[FPos] == '\n') ++FPos;
  } else if (FBytes[FPos] == '\n') {
    ++FPos;
  }
}

bool TBasicInput::Read(QString& value) {
  value.clear();
  const qsizetype size = FBytes.size();
  if (FPos >= size) return false;
  while (FPos < size && (FBytes[FPos] == ' ' || FBytes[FPos] == '\t')) ++FPos;

  QByteArray field;
  auto keep = [&](char c) {
    if (field.size() < kMaxField) field.append(c);
  };
  if (FPos < size && FBytes[FPos] == '"') {
    // Quoted: everything up to the closing quote; what follows it up to the delimiter is dropped.
    // An unclosed quote ends at the line end so one stray quote cannot swallow the file.
    ++FPos;
    while (FPos < size && FBytes[FPos] != '"' && !IsLineEnd(FBytes[FPos])) keep(FBytes[FPos++]);
    if (FPos < size && FBytes[FPos] == '"') ++FPos;
    while (FPos < size && FBytes[FPos] != ',' && !IsLineEnd(FBytes[FPos])) ++FPos;
  } else {
    while (FPos < size && FBytes[FPos] != ',' && !IsLineEnd(FBytes[FPos])) keep(FBytes[FPos++]);
    while (!field.isEmpty() && (field.back() == ' ' || field.back() == '\t')) field.chop(1);
  }
  if (FPos < size && FBytes[FPos] == ',')
    ++FPos;
  else
    SkipLineEnd();
  value = DecodeField(field);
  return true;
}

double BasicVal(const QString& text) {
  QString digits;
  bool sign = true, point = false;
  for (QChar c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    // sign is cleared after the first kept character, so a sign counts only at the start: "-12"
    // gives -12, while "1-2" stops at '-' and gives 1.
    if (sign && (c == '-' || c == '+')) {
      digits += c;
    } else if (c.isDigit() && c.unicode() < 128) {
      digits += c;
    } else if (c == '.' && !point) {
      digits += c;
      point = true;
    } else {
      break;
    }
    sign = false;
  }
  bool ok = false;
  const double v = digits.toDouble(&ok);
  return ok ? v : 0.0;
}

QString DecodeField(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

}  // namespace launcher
