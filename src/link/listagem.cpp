/*
 * Turns bytes into the frame tools' listing: each byte in decimal or as "0" plus upper-case hex
 * digits, followed by ", ".
 */
#include "link/listagem.h"

#include "core/conv.h"

namespace listagem {

QString textoByte(std::uint8_t b, bool hexadecimal)
{
    if (hexadecimal)
        return QLatin1Char('0') + QString::number(b, 16).toUpper();
    return conv::str(b);
}

QString bytes(const QByteArray& bytes, bool hexadecimal)
{
    QString out;
    out.reserve(bytes.size() * 6);
    for (char c : bytes)
        out += textoByte(std::uint8_t(c), hexadecimal) + QStringLiteral(", ");
    return out;
}

} // namespace listagem
