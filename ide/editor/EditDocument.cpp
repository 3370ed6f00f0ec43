/*
 * Loads and saves the document's text through its ITextBuffer without changing the bytes. Loading
 * picks UTF-8 when the bytes decode without error and Latin-1 otherwise, takes the line end from
 * the first break and hands the bytes over unmodified. Saving writes the buffer's bytes back, and
 * Text decodes them with the kept encoding.
 */
#include "ide/editor/EditDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "ide/base/KVNTextFile.h"

namespace korvane {

namespace {
bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = dec.decode(bytes);  // decoding happens on conversion
  (void)text;
  return !dec.hasError();
}
}  // namespace

TLineEnd DetectLineEnd(const QByteArray& bytes) {
  const qsizetype i = bytes.indexOf('\n'), j = bytes.indexOf('\r');
  if (i < 0 && j < 0) return TLineEnd::CrLf;
  // The first break decides: a CR directly followed by LF means CR LF, a lone CR means CR, and an
  // LF first means LF; e.g. "a\rb\n" gives CR.
  if (j >= 0 && (i < 0 || j < i)) return j + 1 == i ? TLineEnd::CrLf : TLineEnd::Cr;
  return TLineEnd::Lf;
}

QString LineBreakOf(TLineEnd lineEnd) {
  switch (lineEnd) {
    case TLineEnd::Lf:
      return QStringLiteral("\n");
    case TLineEnd::Cr:
      return QStringLiteral("\r");
    case TLineEnd::CrLf:
      break;
  }
  return QStringLiteral("\r\n");
}

void TEditDocument::SetFileName(const QString& path) {
  FFileName = path;
  if (OnFileNameChanged) OnFileNameChanged();
}

QString TEditDocument::Folder() const {
  // A name without '/', such as "Untitled N", has no folder either.
  if (FUntitled || !FFileName.contains(QLatin1Char('/'))) return QString();
  return QFileInfo(FFileName).absolutePath() + QLatin1Char('/');
}

bool TEditDocument::LoadFromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return false;
  FEncoding = IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Latin1;
  FLineEnd = DetectLineEnd(bytes);
  FBuffer.SetBytes(bytes, FEncoding, FLineEnd);
  FBuffer.SetModified(false);
  return true;
}

bool TEditDocument::SaveToFile(const QString& path) {
  if (!SaveFileBytes(path, FBuffer.Bytes())) return false;
  // The modified flag stays set when the write fails.
  FBuffer.SetModified(false);
  return true;
}

void TEditDocument::SetNewText(const QString& text) {
  FEncoding = TTextEncoding::Utf8;
  FLineEnd = TLineEnd::CrLf;
  FBuffer.SetBytes(text.toUtf8(), FEncoding, FLineEnd);
  FBuffer.SetModified(false);
}

QString TEditDocument::Text() const {
  const QByteArray raw = FBuffer.Bytes();
  return FEncoding == TTextEncoding::Utf8 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
}

}  // namespace korvane
