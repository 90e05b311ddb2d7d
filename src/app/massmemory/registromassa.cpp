/*
 * Builds the request texts of the mass-memory exchanges and decodes their replies. Every byte is
 * read through byteResposta, so a short reply yields zeros instead of reading past its end. The
 * ring address, date, time and time words all come through it. formatarValor renders values with
 * the locale's decimal separator.
 */
#include "app/massmemory/registromassa.h"

#include "core/conv.h"
#include "link/encodings.h"
#include "platform/locale.h"

namespace MemoriaMassa {

Informacao Informacao::daResposta(const QByteArray& r)
{
    Informacao i;
    i.N = byteResposta(r, 4);
    i.P = WordSemSinal(std::uint8_t(byteResposta(r, 5)), std::uint8_t(byteResposta(r, 6)));
    return i;
}

int enderecoRegistro(int P, int R, int S)
{
    // Wrapped once each way: P 100, R 2, S 70 gives -40, and adding 65536 gives 65496.
    int a = P - R * S;
    if (a > 65535)
        a -= 65536;
    if (a < 0)
        a += 65536;
    return a;
}

QString pedidoInformacao(int endereco)
{
    return conv::str(endereco) + QStringLiteral(",03,00,182,00,05");
}

QString pedidoRegistro(int endereco, int a, int S)
{
    // The word address is sent as high and low bytes: 65496 gives 255,216.
    return conv::str(endereco) + QStringLiteral(",65,03,") + QString::number(a / 256) + QLatin1Char(',')
        + QString::number(a % 256) + QStringLiteral(",0,") + QString::number(S);
}

QString pedidoReset(int endereco)
{
    return conv::str(endereco) + QStringLiteral(",65,04");
}

int byteResposta(const QByteArray& r, int k)
{
    // The cast to unsigned byte makes 0xFF read as 255, not -1.
    return k >= 0 && k < r.size() ? std::uint8_t(r[k]) : 0;
}

namespace {
QString doisDigitos(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
} // namespace

QString textoData(const QByteArray& r)
{
    return doisDigitos(byteResposta(r, 4)) + QStringLiteral(" / ") + doisDigitos(byteResposta(r, 5));
}

QString textoHora(const QByteArray& r)
{
    return doisDigitos(byteResposta(r, 6)) + QStringLiteral(" : ") + doisDigitos(byteResposta(r, 7));
}

std::array<int, 4> palavrasTempo(const QByteArray& r)
{
    std::array<int, 4> p{};
    for (int k = 0; k < 4; ++k)
        p[std::size_t(k)] = WordSemSinal(std::uint8_t(byteResposta(r, 4 + 2 * k)), std::uint8_t(byteResposta(r, 5 + 2 * k)));
    return p;
}

QString formatarValor(double valor, int decimais)
{
    static const char* const formatos[] = {"0", "0.0", "0.00", "0.000"};
    // decimaisValidos keeps the index in 0..3, so 5 decimals use "0.000".
    return conv::format(valor, QString::fromLatin1(formatos[decimaisValidos(decimais)]), decimalSeparatorOf(userLocale()));
}

} // namespace MemoriaMassa
