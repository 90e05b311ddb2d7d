#pragma once
// Number and text conversions as the screens and the frame texts need them.
#include <QString>

namespace conv {

// Lenient reading of a typed or built number text: blanks anywhere are ignored,
// the longest numeric prefix counts (sign, digits, one ".", an exponent),
// "&H" and "&O" select hexadecimal and octal, and a text without digits is 0.
double val(const QString& text);

// Rounds to the nearest whole number, a half to the even one (2.5 -> 2, 3.5 -> 4).
long long roundHalfEven(double x);

// Number to text with one leading blank where a minus sign would stand
// (" 5", "-5", " .5", " 12.25"); up to 15 significant digits.
QString str(double x);

// Formats a number with a pattern such as "#0.000", "###0", "##0.0", "#.0",
// "00.00" or "####0.000": "0" digits are always written, "#" digits only when
// significant; the decimal separator is the user's. A "," before the point
// ("000,000", "0,000,000") groups the whole digits by three with the user's
// thousands separator. Halves round away from zero.
QString format(double x, const QString& pattern);
// The same with a given decimal separator (tests, files that fix it).
QString format(double x, const QString& pattern, QChar decimalSeparator);
// The same with given decimal and thousands separators.
QString format(double x, const QString& pattern, QChar decimalSeparator, QChar thousandsSeparator);

// The user's decimal separator.
QChar decimalSeparator();
// The user's thousands separator.
QChar thousandsSeparator();

} // namespace conv
