/*
 * Builds the haystack the incremental search looks in: upper-cased, with line breaks written as CR
 * LF. Also steps the bar text and start offset one key at a time. Start comes first, then Key for
 * each key; Match is read after each Key.
 */
#include "ide/search/IncrementalSearch.h"

namespace korvane {

QString IncrementalHaystack(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 16);
  const QChar* p = text.constData();
  const QChar* end = p + text.size();
  for (; p < end; ++p) {
    if (*p == u'\r') {
      // A CR LF pair gives one CR LF, not two, because the LF after the CR is skipped here.
      if (p + 1 < end && p[1] == u'\n') ++p;
      out += QLatin1String("\r\n");
    } else if (*p == u'\n') {
      out += QLatin1String("\r\n");
    } else {
      out += p->toUpper();
    }
  }
  return out;
}

void TIncrementalSearch::Start(int caretOffset) {
  FStartOffset = caretOffset;
  FBarText = kIncrementalPrefix;
  FMatch = {};
}

bool TIncrementalSearch::Key(const QString& key, const std::function<const QString&()>& haystack) {
  FMatch = {};
  if (key == QLatin1String("\x1b") || key == QLatin1String("\r")) return false;
  const bool backspace = key == QLatin1String("\b");
  if (backspace) {
    if (FBarText.size() > kIncrementalPrefix.size()) {
      FBarText.chop(1);
      // Backspace starts over at the top because a shorter pattern may match before the last
      // match.
      FStartOffset = 0;
    }
  } else {
    FBarText += key;
  }
  QString pattern = Pattern();
  for (QChar& c : pattern) c = c.toUpper();
  // An empty pattern (only the prefix is left) finds nothing, and haystack() is then not called at
  // all.
  const qsizetype at = pattern.isEmpty() ? -1 : haystack().indexOf(pattern, FStartOffset);
  if (at >= 0) {
    FMatch = {int(at), int(pattern.size())};
    FStartOffset = int(at);
  } else if (!backspace) {
    // The key that made the pattern fail is taken back, so the bar keeps the longest pattern that
    // matched.
    FBarText.chop(key.size());
  }
  return true;
}

}  // namespace korvane
