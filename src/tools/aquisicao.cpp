/*
 * Shows the data bytes of a raw reply as text for the acquisition tool and checks the reply's CRC.
 * Decodificar walks the data in steps of bytesValor and formats each step through valor.
 */
#include "tools/aquisicao.h"

#include "core/conv.h"
#include "link/frame.h"

namespace aquisicao {

QString valor(const QByteArray& bytes, bool hexadecimal)
{
    QString hex = QStringLiteral("0");
    quint64 v = 0;
    for (char c : bytes) {
        hex += QStringLiteral("%1").arg(std::uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
        v = (v << 8) | std::uint8_t(c);
    }
    if (hexadecimal || bytes.size() > 8)
        return hex;
    qint64 s;
    // The width is chosen by value, not by byte count: 00 00 FF FF gives -1.
    if (v <= 0xFFFF)
        s = qint16(quint16(v));
    else if (v <= 0xFFFFFFFFull)
        s = qint32(quint32(v));
    else
        s = qint64(v);
    return (s < 0 ? QString() : QStringLiteral(" ")) + QString::number(s);
}

std::optional<QString> Decodificar(const QByteArray& r, const Ajustes& a)
{
    const int n = int(r.size());
    const int fimDados = qMax(0, n - 2);   // data end (exclusive); no reply counts as 0
    // With 9 bytes and a header of 3, the data end at 7, so two-byte values at 3 and 5 are shown.
    if (n == 0 || a.cabecalho >= fimDados)
        return std::nullopt;
    const int k = qMax(1, a.bytesValor);
    const int colunas = a.colunas == 2 ? 2 : 1;
    int pos = qMax(1, a.cabecalho);
    int linha = 0;
    int naLinha = 0;
    QString out;
    while (pos + k <= fimDados) {
        if (naLinha == 0)
            out += conv::str(++linha) + QLatin1Char('\t');
        out += valor(r.mid(pos, k), a.hexadecimal) + QLatin1Char('\t');
        pos += k;
        // With two columns, an odd count of values leaves the last line without CR LF.
        if (++naLinha == colunas) {
            out += QStringLiteral("\r\n");
            naLinha = 0;
        }
    }
    return out;
}

std::optional<Crc> verificar(const QByteArray& r)
{
    const int n = int(r.size());
    if (n < 3)
        return std::nullopt;
    return Crc{std::uint8_t(r[n - 2]) + 256 * std::uint8_t(r[n - 1]), crc16(r, 0, n - 2)};
}

} // namespace aquisicao
