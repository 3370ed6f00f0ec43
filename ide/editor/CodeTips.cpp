/*
 * Keeps the code tooltip table as text lines and answers lookups against it. A query becomes a
 * "CMND " key, and the longest non-empty table line that begins that key is the match. The lines
 * after the match, up to a lone ".", form the tip, with trailing blanks and control characters cut
 * off. Each answer is also kept in LastTip.
 */
#include "ide/editor/CodeTips.h"

#include <QFile>

#include "ide/editor/SourceScanner.h"

namespace korvane {

bool TCodeTips::LoadCodeTips(const QString& fileName) {
  // Cleared first, so a failed load leaves an empty table and lookups report that nothing is
  // loaded.
  Lines.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  Lines = SplitTextLines(DecodeText8(bytes));
  return true;
}

QString TCodeTips::NormaliseQuery(const QString& query) {
  const QString q = TrimControl(query);
  QString out;
  out.reserve(q.size() + 5);
  // blankSeen never resets, so only the first run of blanks becomes one space and later blanks
  // vanish, e.g. "ld   a, (hl)" becomes "ld a,(hl)".
  bool blankSeen = false;
  for (QChar c : q) {
    if (c == ' ' || c == '\t') {
      if (!blankSeen) out += ' ';
      blankSeen = true;
    } else {
      out += c;
    }
  }
  qsizetype lead = 0;
  while (lead < out.size() && out[lead] == ' ') ++lead;
  return "CMND " + out.mid(lead).toUpper();
}

QString TCodeTips::LookupCodeTip(const QString& query) {
  if (Lines.isEmpty()) {
    LastTip = "No Code Tooltips loaded!";
    return LastTip;
  }
  QString result = "Not recognized";
  const QString q = NormaliseQuery(query);
  qsizetype best = -1, bestLen = 0;
  for (qsizetype i = 0; i < Lines.size(); ++i) {
    const QString& line = Lines[i];
    if (line.isEmpty() || line.size() <= bestLen || line.size() > q.size()) continue;
    if (q.startsWith(line)) {
      best = i;
      bestLen = line.size();
    }
  }
  if (best >= 0 && best + 1 < Lines.size()) {
    QString text;
    for (qsizetype i = best + 1; i < Lines.size() && Lines[i] != "."; ++i) text += Lines[i] + '\r';
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 32) --end;
    result = text.left(end);
  }
  LastTip = result;
  return result;
}

}  // namespace korvane
