/*
 * Formats numbers with grouped thousands and dates and times from a letter pattern with English
 * names. GroupDigits serves both number formatters, which strip the sign before grouping and put
 * it back afterwards. KVNFormatDateTime walks the pattern in runs of the same letter, ignoring
 * case. The length of each run picks a number, a padded number or a name. The state lastWasHour
 * lets "m" mean minutes when it follows an hour.
 */
#include "ide/base/KVNFormat.h"

#include <cmath>

namespace korvane {

namespace {
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QString GroupDigits(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A separator goes before each digit whose count of remaining digits is a multiple of three:
    // "1234567" is split as 1, 234, 567.
    if (i > 0 && (n - i) % 3 == 0) out += kThousandSeparator;
    out += digits[i];
  }
  return out;
}

QString Pad(int v, int width) {
  return QString::number(v).rightJustified(width, u'0');
}
}  // namespace

QString FormatThousands(qint64 value) {
  const bool negative = value < 0;
  // Work on the unsigned magnitude so that the smallest qint64 is formatted too.
  const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
  const QString grouped = GroupDigits(QString::number(magnitude));
  return negative ? u'-' + grouped : grouped;
}

QString FormatNumber(double value, int decimals) {
  // NaN and the infinities skip grouping and keep QString::number's own form.
  if (!std::isfinite(value)) return QString::number(value);
  // A negative count gives no fraction, and counts above 18 are held at 18.
  decimals = qBound(0, decimals, 18);
  QString text = QString::number(std::fabs(value), 'f', decimals);
  QString intPart = text, fraction;
  const qsizetype dot = text.indexOf(u'.');
  if (dot >= 0) {
    intPart = text.left(dot);
    fraction = text.mid(dot + 1);
  }
  QString out = GroupDigits(intPart);
  if (!fraction.isEmpty()) out += kDecimalSeparator + fraction;
  // The text is all zeros apart from the dot when the value rounds to zero. For example, -0.004
  // with 2 decimals gives "0.00": three zeros plus the dot make its four characters, so no "-0.00"
  // is written.
  const bool zero = text.count(u'0') + (dot >= 0 ? 1 : 0) == text.size();
  return (value < 0 && !zero) ? u'-' + out : out;
}

QString LongMonthName(int month) {
  return month >= 1 && month <= 12 ? QString::fromLatin1(kMonths[month - 1]) : QString();
}
QString LongDayName(int day) {
  return day >= 1 && day <= 7 ? QString::fromLatin1(kDays[day - 1]) : QString();
}
QString ShortMonthName(int month) {
  return LongMonthName(month).left(3);
}
QString ShortDayName(int day) {
  return LongDayName(day).left(3);
}

QString KVNFormatDateTime(const QString& pattern, const QDateTime& when) {
  const QDate d = when.date();
  const QTime t = when.time();
  // Qt numbers Monday 1 ... Sunday 7; the names above start at Sunday.
  const int dow = d.dayOfWeek() % 7 + 1;
  QString out;
  bool lastWasHour = false;
  const qsizetype n = pattern.size();
  qsizetype i = 0;
  auto run = [&](QChar c) {
    qsizetype k = i;
    while (k < n && pattern[k].toLower() == c) ++k;
    return k - i;
  };
  while (i < n) {
    const QChar c = pattern[i];
    const QChar lc = c.toLower();
    // Quoted text is copied without its quotes; an unclosed quote copies the rest of the pattern.
    if (c == u'"' || c == u'\'') {
      const qsizetype end = pattern.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? n : end;
      out += pattern.mid(i + 1, stop - i - 1);
      i = end < 0 ? n : end + 1;
      continue;
    }
    const qsizetype len = run(lc);
    if (lc == u'd') {
      if (len == 1)
        out += QString::number(d.day());
      else if (len == 2)
        out += Pad(d.day(), 2);
      else if (len == 3)
        out += ShortDayName(dow);
      else
        out += LongDayName(dow);
      i += len;
      lastWasHour = false;
    } else if (lc == u'm') {
      // In "hh:mm" the ':' falls to the final branch and keeps lastWasHour, so "mm" gives minutes;
      // "mmm" after an hour still gives the month name.
      if (lastWasHour && len <= 2) {
        out += len == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
      } else if (len == 1)
        out += QString::number(d.month());
      else if (len == 2)
        out += Pad(d.month(), 2);
      else if (len == 3)
        out += ShortMonthName(d.month());
      else
        out += LongMonthName(d.month());
      i += len;
      lastWasHour = false;
    } else if (lc == u'y') {
      // "y" and "yy" give two digits (2024 gives "24"); three or more give four.
      out += len <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
      i += len;
      lastWasHour = false;
    } else if (lc == u'h') {
      out += len == 1 ? QString::number(t.hour()) : Pad(t.hour(), 2);
      i += len;
      lastWasHour = true;
    } else if (lc == u'n') {
      out += len == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
      i += len;
      lastWasHour = false;
    } else if (lc == u's') {
      out += len == 1 ? QString::number(t.second()) : Pad(t.second(), 2);
      i += len;
      lastWasHour = false;
    } else if (lc == u'z') {
      // "z" and "zz" give milliseconds without padding; "zzz" or longer pads to three, so 7 ms
      // gives "007".
      out += len < 3 ? QString::number(t.msec()) : Pad(t.msec(), 3);
      i += len;
      lastWasHour = false;
    } else {
      // Any other character, such as ':' or '/', is copied as it is and leaves lastWasHour
      // unchanged.
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace korvane
