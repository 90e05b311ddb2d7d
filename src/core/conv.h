#pragma once
// Number and text conversions as the screens and the frame texts need them.
#include <QString>

#include <optional>

namespace conv {

// Lenient reading of a typed or built number text: blanks anywhere are ignored,
// the longest numeric prefix counts (sign, digits, one ".", an exponent),
// "&H" and "&O" select hexadecimal and octal, and a text without digits is 0.
double val(const QString& text);

// Rounds to the nearest whole number, a half to the even one (2.5 -> 2, 3.5 -> 4).
long long roundHalfEven(double x);

// How a number with a fraction becomes a whole one.
enum class Arredonda {
    Trunca,     // toward zero, as a cast would (-2.7 -> -2)
    Piso,       // down (-2.7 -> -3)
    Teto,       // up (2.1 -> 3)
    MeioPar,    // to the nearest, a half to the even one (2.5 -> 2)
    MeioLonge   // to the nearest, a half away from zero (2.5 -> 3, -2.5 -> -3)
};

// The checked ways a number typed, read from a file or from a reply becomes an
// integer; no plain cast of such a number is made anywhere else.
//
// The whole number x comes to, rounded as asked, when it lies within
// [min, max]; none for NaN, an infinity or anything outside.
std::optional<long long> inteiro(double x, long long min, long long max,
                                 Arredonda a = Arredonda::Trunca);
// The same held within [min, max]: anything below gives min, above gives max
// (the infinities too); NaN gives seNaN.
long long inteiroLimitado(double x, long long min, long long max,
                          Arredonda a = Arredonda::Trunca, long long seNaN = 0);
// The whole number below or at x (its floor) taken modulo m (m > 0), in
// [0, m): the wrap of a counter or an address of m places. Exact for any
// finite x; NaN and the infinities give 0.
long long modulo(double x, long long m);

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
