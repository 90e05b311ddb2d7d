#include "core/valor.h"

#include "core/conv.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// A number as the item files write it: "." as the decimal point, no leading
// blank, no trailing ".0", up to 15 significant digits.
QString numberText(double n)
{
    if (n == 0)
        return QStringLiteral("0");   // also -0
    if (std::isnan(n))
        return QStringLiteral("NaN");
    if (std::isinf(n))
        return n < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    std::array<char, 40> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n, std::chars_format::general, 15);
    QString t = QString::fromLatin1(buf.data(), int(r.ptr - buf.data()));
    return t.toUpper();   // exponent written "1E-05", as the other conversions read it
}

} // namespace

double Valor::toNumber() const
{
    if (isNumber())
        return std::get<double>(v_);
    if (isText())
        return conv::val(std::get<QString>(v_));
    return 0;
}

long long Valor::toInt() const
{
    return conv::roundHalfEven(toNumber());
}

QString Valor::toText() const
{
    if (isText())
        return std::get<QString>(v_);
    if (isNumber())
        return numberText(std::get<double>(v_));
    return QString();
}

bool Valor::operator==(const Valor& o) const
{
    return v_ == o.v_;
}
