/*
 * Numeric conversions used across the program. val reads the leading number of a text, ignoring
 * whitespace, and accepts &H and &O prefixes. roundHalfEven, inteiro, inteiroLimitado and modulo
 * turn doubles into integers under a chosen rounding, with a range check or with clamping. str
 * gives a double's text with a leading blank or minus sign. format renders a digit pattern on the
 * decimal digits of the value, with separators that are either given or taken from the system
 * locale.
 */
#include "core/conv.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace conv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "&H" and "&O" numbers: a value that fits 16 bits is read as a signed 16-bit
// word (&HFFFF is -1), one that fits 32 bits as a signed 32-bit word; longer
// digit runs keep their low 32 bits.
double radixValue(const std::string& s, std::size_t from, int radix)
{
    std::uint64_t v = 0;
    bool any = false;
    bool wide = false;   // more than 32 bits were given
    for (std::size_t i = from; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (isDigit(c))
            d = c - '0';
        else if (radix == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (radix == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        // An octal digit 8 or 9 stops the run just like a non-digit: "&O178" reads as &O17, which
        // is 15.
        if (d >= radix)
            break;
        v = v * std::uint64_t(radix) + std::uint64_t(d);
        // Once more than 32 bits are seen, only the low 32 are kept, and wide forces the 32-bit
        // sign rule: "&H100000000" gives 0.
        if (v > 0xFFFFFFFFull) {
            wide = true;
            v &= 0xFFFFFFFFull;
        }
        any = true;
    }
    if (!any)
        return 0;
    // Within 16 bits the value is signed 16-bit: &H8000 gives -32768 and &H7FFF gives 32767.
    // &H10000 takes the 32-bit path and gives 65536; &HFFFFFFFF gives -1.
    if (!wide && v <= 0xFFFF)
        return v >= 0x8000 ? double(std::int64_t(v) - 0x10000) : double(v);
    return v >= 0x80000000ull ? double(std::int64_t(v) - 0x100000000ll) : double(v);
}

// |x| as 15 significant decimal digits and the power of ten of the first one.
void decimalDigits(double ax, std::string& digits, int& exp10)
{
    std::array<char, 48> buf{};
    // Scientific with precision 14 gives 1 + 14 = 15 significant digits; 1.005 becomes
    // "1.00500000000000e+00", so digits is "100500000000000" and exp10 is 0.
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), ax, std::chars_format::scientific, 14);
    std::string t(buf.data(), r.ptr);   // d.dddddddddddddde+XX
    const auto e = t.find('e');
    digits = t.substr(0, 1) + t.substr(2, e - 2);
    exp10 = std::stoi(t.substr(e + 1));
}

} // namespace

double val(const QString& text)
{
    std::string s;
    s.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Whitespace is removed anywhere in the text, so "1 2" reads as 12.
        if (u == ' ' || u == '\t' || u == '\n' || u == '\r')
            continue;
        // Non-ASCII characters become 0x7f, which no branch accepts, so parsing stops there.
        s.push_back(u < 128 ? char(u) : '\x7f');
    }
    const std::size_t n = s.size();
    if (n >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h')
            return radixValue(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o')
            return radixValue(s, 2, 8);
        // "&" followed by anything other than H or O gives 0.
        return 0;
    }

    std::size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string num;
    bool digits = false;
    while (i < n && isDigit(s[i])) {
        num.push_back(s[i++]);
        digits = true;
    }
    if (i < n && s[i] == '.') {
        ++i;
        std::string frac;
        while (i < n && isDigit(s[i]))
            frac.push_back(s[i++]);
        if (!frac.empty()) {
            digits = true;
            num += '.' + frac;
        }
    }
    // With no digit on either side of the point ("", "-", "."), the value is 0.
    if (!digits)
        return 0;
    // from_chars needs a digit before the point, so "-.5" becomes "0.5" and returns -0.5.
    if (num.front() == '.')
        num.insert(num.begin(), '0');
    bool negativeExponent = false;
    if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string ex = "e";
        if (j < n && (s[j] == '+' || s[j] == '-')) {
            negativeExponent = s[j] == '-';
            ex.push_back(s[j++]);
        }
        bool exDigits = false;
        while (j < n && isDigit(s[j])) {
            ex.push_back(s[j++]);
            exDigits = true;
        }
        // An exponent marker without digits is dropped: "1e" and "1e+" read as 1. D is accepted as
        // an exponent marker like E.
        if (exDigits)
            num += ex;
    }
    double v = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    // An out-of-range result becomes 0 for a negative exponent ("1e-400") and infinity otherwise
    // ("1e400"); the sign is applied afterwards.
    if (r.ec == std::errc::result_out_of_range)
        v = negativeExponent ? 0.0 : HUGE_VAL;
    return negative ? -v : v;
}

long long roundHalfEven(double x)
{
    if (std::isnan(x))
        return 0;
    // Beyond about ±9.2e18 the result saturates to the long long limits instead of converting.
    if (x >= 9.2e18)
        return LLONG_MAX;
    if (x <= -9.2e18)
        return LLONG_MIN;
    double f = std::floor(x);
    const double d = x - f;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2 (floor -3 is odd,
    // so it moves up one).
    if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0))
        f += 1;
    return static_cast<long long>(f);
}

namespace {
double arredondar(double x, Arredonda a)
{
    switch (a) {
    case Arredonda::Trunca: return std::trunc(x);
    case Arredonda::Piso: return std::floor(x);
    case Arredonda::Teto: return std::ceil(x);
    case Arredonda::MeioLonge: return std::round(x);
    case Arredonda::MeioPar: {
        double f = std::floor(x);
        const double d = x - f;
        if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0))
            f += 1;
        return f;
    }
    }
    return std::trunc(x);
}

// -2^63 and 2^63: every double in [kMenor, kMaior) converts to long long.
constexpr double kMenor = -9223372036854775808.0;
// Both bounds are exact doubles; checking r < kMaior before the cast keeps the conversion defined.
constexpr double kMaior = 9223372036854775808.0;
} // namespace

std::optional<long long> inteiro(double x, long long min, long long max, Arredonda a)
{
    if (std::isnan(x) || min > max)
        return std::nullopt;
    const double r = arredondar(x, a);
    // The check is written as a negation so that an infinite result from arredondar is refused
    // too.
    if (!(r >= kMenor && r < kMaior))
        return std::nullopt;
    const long long n = static_cast<long long>(r);
    if (n < min || n > max)
        return std::nullopt;
    return n;
}

long long inteiroLimitado(double x, long long min, long long max, Arredonda a, long long seNaN)
{
    if (std::isnan(x))
        return seNaN;
    // Reversed bounds are swapped rather than refused; inteiroLimitado(300, 255, 0, ...) clamps to
    // 255.
    if (min > max)
        std::swap(min, max);
    const double r = arredondar(x, a);
    // Infinities and values outside long long clamp to the bounds: +inf gives max.
    if (r < kMenor)
        return min;
    if (r >= kMaior)
        return max;
    const long long n = static_cast<long long>(r);
    return n < min ? min : n > max ? max : n;
}

long long modulo(double x, long long m)
{
    if (m <= 0 || !std::isfinite(x))
        return 0;
    // Flooring first gives a result in [0, m): modulo(-1.5, 4) floors to -2, fmod gives -2, and
    // adding 4 gives 2.
    double r = std::fmod(std::floor(x), double(m));   // exact: |r| < m
    if (r < 0)
        r += double(m);
    const long long n = static_cast<long long>(r);
    return n >= m ? 0 : n;
}

QString str(double x)
{
    // -0.0 compares equal to 0, so it also gives " 0".
    if (x == 0 || std::isnan(x))
        return QStringLiteral(" 0");
    const QString sign = x < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    if (std::isinf(x))
        return sign + QStringLiteral("Inf");
    std::array<char, 40> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), std::chars_format::general, 15);
    QString t = QString::fromLatin1(buf.data(), int(r.ptr - buf.data())).toUpper();
    // A leading zero is dropped: 0.5 gives " .5". With toUpper, exponents read like " 1E+20" for
    // 1e20.
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    return sign + t;
}

QString format(double x, const QString& pattern, QChar decimalSeparator)
{
    // The system's thousands separator only when the pattern groups: looking
    // it up builds a locale, dear in a screen that formats a hundred values
    // a poll.
    const bool grouped = pattern.contains(QLatin1Char(','));
    // The ',' passed when the pattern does not group is never used, because that overload groups
    // only when the pattern contains ','.
    return format(x, pattern, decimalSeparator, grouped ? thousandsSeparator() : QLatin1Char(','));
}

QString format(double x, const QString& pattern, QChar decimalSeparator, QChar thousandsSeparator)
{
    // The pattern: how many "0" before the point, and each place after it.
    int intZeros = 0;
    bool point = false;
    bool grouped = false;
    std::string decPlaces;   // '0' or '#' per decimal place
    for (QChar c : pattern) {
        // Only the first '.' counts; a ',' after the point and any other character are ignored and
        // never copied to the output.
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c == QLatin1Char(',') && !point)
            grouped = true;
        else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (point)
                decPlaces.push_back(char(c.unicode()));
            else if (c == QLatin1Char('0'))
                ++intZeros;
        }
    }
    // Infinities give "Inf" or "-Inf" and NaN gives "0", without the pattern.
    if (!std::isfinite(x))
        return str(x).trimmed();

    // Round on the decimal digits (15 significant), halves away from zero, so
    // that 1.005 rounds as it reads.
    std::string intDigits, fracDigits;
    if (x != 0) {
        std::string digits;
        int exp10 = 0;
        decimalDigits(std::fabs(x), digits, exp10);
        if (exp10 >= 0) {
            if (std::size_t(exp10 + 1) <= digits.size()) {
                intDigits = digits.substr(0, std::size_t(exp10 + 1));
                fracDigits = digits.substr(std::size_t(exp10 + 1));
            } else {
                intDigits = digits + std::string(std::size_t(exp10 + 1) - digits.size(), '0');
            }
        } else {
            // A value below 1 gets -exp10-1 leading zeros: 0.0123 has exp10 -2, so fracDigits
            // starts "0123".
            fracDigits = std::string(std::size_t(-exp10 - 1), '0') + digits;
        }
    }
    const std::size_t decimals = decPlaces.size();
    bool roundUp = false;
    if (fracDigits.size() > decimals) {
        // Rounding uses the first dropped digit only, halves away from zero: with "0.00", 1.005
        // keeps "00" and drops '5', so it rounds up to 1.01.
        roundUp = fracDigits[decimals] >= '5';
        fracDigits.resize(decimals);
    } else {
        fracDigits.append(decimals - fracDigits.size(), '0');
    }
    if (roundUp) {
        std::string all = intDigits + fracDigits;
        int k = int(all.size()) - 1;
        for (; k >= 0; --k) {
            if (all[std::size_t(k)] == '9') {
                all[std::size_t(k)] = '0';
            } else {
                ++all[std::size_t(k)];
                break;
            }
        }
        // A carry out of all nines adds a digit: 9.996 with "0.00" becomes "1000", split as 10 and
        // 00.
        if (k < 0)
            all.insert(all.begin(), '1');
        const std::size_t nInt = all.size() - decimals;
        intDigits = all.substr(0, nInt);
        fracDigits = all.substr(nInt);
    }
    const std::size_t firstNonZero = intDigits.find_first_not_of('0');
    intDigits = firstNonZero == std::string::npos ? std::string() : intDigits.substr(firstNonZero);
    // A value that rounds to zero gets no minus sign: -0.001 with "0.00" gives "0.00".
    const bool zero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    // intZeros sets the minimum integer width: with "#.##" a value of 0.5 gives ".5", while "0.00"
    // gives "0.50".
    if (intDigits.size() < std::size_t(intZeros))
        intDigits.insert(0, std::size_t(intZeros) - intDigits.size(), '0');
    // "#" places after the point show a digit only when it is significant.
    while (!fracDigits.empty() && decPlaces[fracDigits.size() - 1] == '#' && fracDigits.back() == '0')
        fracDigits.pop_back();

    QString out;
    if (x < 0 && !zero)
        out += QLatin1Char('-');
    QString whole = QString::fromLatin1(intDigits.data(), int(intDigits.size()));
    if (grouped)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, thousandsSeparator);
    out += whole;
    if (point) {
        // The separator is written whenever the pattern has a point, even if every place was
        // trimmed: "0.##" gives "2." for 2.
        out += decimalSeparator;
        out += QString::fromLatin1(fracDigits.data(), int(fracDigits.size()));
    }
    return out;
}

QString format(double x, const QString& pattern)
{
    return format(x, pattern, decimalSeparator(), thousandsSeparator());
}

QChar decimalSeparator()
{
    const QString p = QLocale::system().decimalPoint();
    // An empty locale separator falls back to '.' here and to ',' in thousandsSeparator.
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

QChar thousandsSeparator()
{
    const QString g = QLocale::system().groupSeparator();
    return g.isEmpty() ? QLatin1Char(',') : g.at(0);
}

} // namespace conv
