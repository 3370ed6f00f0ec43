#include "ide/projects/TextLines.h"

#include <QStringDecoder>
#include <limits>

QString DecodeText8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    QChar c = p[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(QString(p + start, i - start));
    if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(QString(p + start, n - start));
  return lines;
}

bool ParseDecimal(const QString& text, int* value) {
  qsizetype i = 0, n = text.size();
  while (i < n && text[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i == n) return false;
  long long v = 0;
  for (; i < n; ++i) {
    QChar c = text[i];
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c.unicode() - u'0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  *value = int(v);
  return true;
}
