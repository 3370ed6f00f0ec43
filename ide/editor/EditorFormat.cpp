/*
 * Turns integers, decimals and date-times into text with fixed separators and English names,
 * independent of the locale; both number formatters work on the unsigned magnitude, pass its
 * integer digits through GroupDigits, and put the sign back themselves.
 */
#include "ide/editor/EditorFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace editorformat {

namespace {
// A '.' goes before each digit whose distance from the end is a multiple of three: for "1234567"
// (n = 7) that is at i = 1 and i = 4, giving "1.234.567".
QString GroupDigits(const QString& digits) {
  QString out;
  const int n = int(digits.size());
  out.reserve(n + n / 3);
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}
}  // namespace

QString FormatThousands(qint64 value) {
  const bool negative = value < 0;
  // Work on the unsigned magnitude so the smallest value does not overflow.
  const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
  QString s = GroupDigits(QString::number(magnitude));
  return negative ? "-" + s : s;
}

QString FormatDecimal(double value, int decimals) {
  // Infinity and NaN skip grouping and return QString::number's text; negative decimals count as
  // zero.
  if (!std::isfinite(value)) return QString::number(value);
  QString s = QString::number(std::fabs(value), 'f', std::max(0, decimals));
  QString intPart = s, frac;
  const int dot = int(s.indexOf('.'));
  if (dot >= 0) {
    intPart = s.left(dot);
    frac = s.mid(dot + 1);
  }
  QString out = GroupDigits(intPart);
  if (!frac.isEmpty()) out += ',' + frac;
  // The sign is added only when a nonzero digit survives rounding: -0.004 with 2 decimals gives
  // "0,00", not "-0,00".
  return value < 0 && out.contains(QRegularExpression("[1-9]")) ? "-" + out : out;
}

QString FormatHintDateTime(const QDateTime& t) {
  const QDate d = t.date();
  const QTime tm = t.time();
  return QString::asprintf("%02d-%02d-%04d @ %02d:%02d:%02d", d.day(), d.month(), d.year(), tm.hour(),
                           tm.minute(), tm.second());
}

QString LongMonthName(int month) {
  static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

// Here 1 is Sunday, whereas QDate::dayOfWeek() gives 1 for Monday and 7 for Sunday.
QString LongDayName(int day) {
  static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  return day >= 1 && day <= 7 ? QString::fromLatin1(names[day - 1]) : QString();
}

}  // namespace editorformat
