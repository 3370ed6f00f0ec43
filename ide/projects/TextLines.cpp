/*
 * Parses a decimal int: leading spaces, an optional sign, then digits only. Anything else, or a
 * value outside int, returns false and leaves *value untouched.
 */
#include "ide/projects/TextLines.h"

#include <limits>

namespace korvane {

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
    // The cap stops long digit strings from overflowing, yet still lets "-2147483648" through.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  *value = int(v);
  return true;
}

}  // namespace korvane
