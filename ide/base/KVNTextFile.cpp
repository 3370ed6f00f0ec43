/*
 * Converts the IDE's small list files between bytes and lines. Reading decodes the bytes as UTF-8,
 * falls back to Latin-1 when they are not valid UTF-8, and then splits the text at CR LF, CR or
 * LF. Writing joins each line with CR LF, encodes the text as UTF-8 and hands the bytes to the
 * common whole-file writer. ReadTextFileLines refuses anything that is not a regular file or is
 * over its size limit before it decodes a byte.
 */
#include "ide/base/KVNTextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "common/SaveFile.h"

namespace korvane {

QString DecodeText8(const QByteArray& bytes) {
  // One invalid sequence anywhere sends the whole buffer to Latin-1, so a file is never decoded
  // half one way and half the other.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

QByteArray EncodeText8(const QString& text) {
  // UTF-8 is 8-bit text that keeps every character of a path, and plain ASCII stays
  // byte for byte what older files hold. Latin-1 files from elsewhere are still read.
  return text.toUtf8();
}

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.append(text.mid(start, i - start));
      // CR followed by LF counts as one break: "a\r\nb" gives "a" and "b", with no empty line
      // between them.
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // Only text after the last break adds a line: "a\n" yields just "a", and "" yields no lines at
  // all.
  if (start < n) lines.append(text.mid(start));
  return lines;
}

bool SaveFileBytes(const QString& path, const QByteArray& bytes, QString* error) {
  std::string reason;
  if (common::SaveWholeFile(QFile::encodeName(path).toStdString(),
                            std::string_view(bytes.data(), bytes.size()), &reason))
    return true;
  if (error) *error = QString::fromLocal8Bit(reason.c_str());
  return false;
}

bool ReadTextFileLines(const QString& path, QStringList& lines, qint64 maxSize) {
  if (!QFileInfo(path).isFile()) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  if (f.size() > maxSize) return false;
  // Reading one byte past the limit catches a file that grew after the size check.
  const QByteArray bytes = f.read(maxSize + 1);
  if (bytes.size() > maxSize || f.error() != QFileDevice::NoError) return false;
  lines = SplitTextLines(DecodeText8(bytes));
  return true;
}

bool WriteTextFileLines(const QString& path, const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return SaveFileBytes(path, EncodeText8(text));
}

}  // namespace korvane
