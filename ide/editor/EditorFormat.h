#pragma once
// Number and date texts of the editor's hints, in the suite's fixed style (thousands
// separator ".", decimal separator ",", English long month and day names), made here
// rather than by changing the process locale.
#include <QDateTime>
#include <QString>

namespace editorformat {

// 12345 -> "12.345"; negative values keep their sign.
QString FormatThousands(qint64 value);
// A number with the given decimals: 1234.5 with 2 -> "1.234,50".
QString FormatDecimal(double value, int decimals);
// "dd-mm-yyyy @ hh:nn:ss" (24-hour clock).
QString FormatHintDateTime(const QDateTime& t);
// 1 -> "January" ... 12 -> "December"; empty outside 1..12.
QString LongMonthName(int month);
// 1 -> "Sunday" ... 7 -> "Saturday"; empty outside 1..7.
QString LongDayName(int day);

}  // namespace editorformat
