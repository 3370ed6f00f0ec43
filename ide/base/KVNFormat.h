#pragma once
// The IDE's own number and date formats: "." groups thousands, "," marks decimals, and
// month and day names are the English long names, whatever the user's locale says.
// The process locale is left alone; every text the IDE formats goes through these.
#include <QDateTime>
#include <QString>

namespace korvane {

inline constexpr QChar kThousandSeparator = u'.';
inline constexpr QChar kDecimalSeparator = u',';

// 1234567 -> "1.234.567", -1234 -> "-1.234".
QString FormatThousands(qint64 value);
// A number with thousands separators and the given decimals: 1234.5, 2 -> "1.234,50".
QString FormatNumber(double value, int decimals);
// "January" ... "December" for 1 ... 12; "Sunday" ... "Saturday" for 1 ... 7 (Sunday first).
QString LongMonthName(int month);
QString LongDayName(int dayOfWeekSundayFirst);
QString ShortMonthName(int month);
QString ShortDayName(int dayOfWeekSundayFirst);
// Formats a date and time with the IDE's date pattern letters: d dd ddd dddd, m mm mmm
// mmmm (month; after h or hh it means minutes), yy yyyy, h hh, n nn (minutes), s ss,
// z zzz (milliseconds), "..." or '...' literal text. Any other character is copied.
QString KVNFormatDateTime(const QString& pattern, const QDateTime& when);

}  // namespace korvane
