/*
 * Converts between an argument list and a single command-line text, walks such a text to hand out
 * paths, and maps spawn words to links. BuildForwardedCommandLine joins the arguments.
 * OpenCommandLine splits a text with quote handling and isolates a failure in any one path.
 * SplitCommandLine reuses that same walk with a collecting callback.
 */
#include "ide/core/KVNCommandLine.h"

#include <QDebug>
#include <QUrlQuery>
#include <exception>

namespace korvane {

// {"a.asm", "my file.asm"} gives a.asm "my file.asm". Only a blank triggers the quotes; an
// argument that already holds a double quote is added as it is.
QString BuildForwardedCommandLine(const QStringList& arguments) {
  QString text;
  for (const QString& a : arguments) {
    if (a.contains(u' '))
      text += u'"' + a + u'"';
    else
      text += a;
    text += u' ';
  }
  if (text.endsWith(u' ')) text.chop(1);
  return text;
}

namespace {
// Trims blanks and control characters from both ends.
QString TrimBlanks(const QString& s) {
  // Every character code up to and including the space counts as a blank here.
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= u' ') ++b;
  while (e > b && s[e - 1].unicode() <= u' ') --e;
  return s.mid(b, e - b);
}

void OpenOne(const std::function<void(const QString&)>& openPath, const QString& path) {
  try {
    openPath(path);
  } catch (const std::exception& e) {
    qWarning().noquote() << "Opening" << path << "failed:" << e.what();
  }
}
}  // namespace

void OpenCommandLine(const QString& input, const std::function<void(const QString&)>& openPath) {
  QString text = TrimBlanks(input);
  if (text.isEmpty() || text == QLatin1String("(empty)")) return;
  // For "a b" c, the quoted branch opens "a b", trimming leaves c, and the loop ends; c is then
  // opened after the loop.
  while (!text.isEmpty() && (text.contains(u' ') || text.startsWith(u'"'))) {
    if (text.startsWith(u'"')) {
      text.remove(0, 1);
      const qsizetype close = text.indexOf(u'"');
      // An opening quote with no closing one takes the rest of the text as one path.
      OpenOne(openPath, close < 0 ? text : text.left(close));
      text = close < 0 ? QString() : text.mid(close + 1);
    } else {
      const qsizetype blank = text.indexOf(u' ');
      OpenOne(openPath, text.left(blank));
      text = text.mid(blank + 1);
    }
    text = TrimBlanks(text);
  }
  if (!text.isEmpty()) OpenOne(openPath, text);
}

QStringList SplitCommandLine(const QString& text) {
  QStringList paths;
  OpenCommandLine(text, [&paths](const QString& p) { paths.append(p); });
  return paths;
}

QUrl KVNFeedbackMailUrl(const QString& subject) {
  QUrl url(QStringLiteral("mailto:feedback@brackwater.example"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("subject"), subject);
  url.setQuery(q);
  return url;
}

QUrl KVNMakerHomeUrl() {
  return QUrl(QStringLiteral("https://www.brackwater.example/"));
}
QUrl KVNProductHomeUrl() {
  return QUrl(QStringLiteral("https://www.brackwater.example/korvane/"));
}

QUrl SpawnLinkUrl(const QString& word) {
  // The word is compared upper-cased, so "mail" and "Mail" both give the feedback address.
  const QString w = word.toUpper();
  if (w == QLatin1String("MAIL")) return KVNFeedbackMailUrl(QStringLiteral("Korvane - Feedback"));
  if (w == QLatin1String("HTTPBKW")) return KVNMakerHomeUrl();
  if (w == QLatin1String("HTTPKVN")) return KVNProductHomeUrl();
  return {};
}

}  // namespace korvane
