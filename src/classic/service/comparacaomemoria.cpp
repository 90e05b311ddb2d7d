/*
 * Builds the block-read requests for two configuration memories, stores each reply into an image
 * and lists the byte positions where the images differ. Calls go pedido, then guardar for each
 * answered block, then comparar on the two images.
 */
#include "classic/service/comparacaomemoria.h"

#include "core/conv.h"

namespace ComparacaoMemoria {
namespace {
QString tresDigitos(int v)
{
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

QString byteTexto(const std::optional<std::uint8_t>& b)
{
    return b ? tresDigitos(*b) : QStringLiteral("---");
}
} // namespace

int inicioBloco(int bloco)
{
    return bloco * kBloco;
}

QString pedido(int endereco, int bloco)
{
    const int a = inicioBloco(bloco);
    // Block 5 starts at 320 and gives "a,67,1,64,00,64".
    return conv::str(endereco) + QStringLiteral(",67,") + conv::str(a / 256) + QLatin1Char(',') + conv::str(a % 256)
           + QStringLiteral(",00,64");
}

void guardar(Imagem& img, int bloco, const QByteArray& resposta)
{
    const int a = inicioBloco(bloco);
    // A short reply fills only the bytes it carries; the rest stay unread.
    for (int i = 0; i < kBloco && 3 + i < resposta.size(); ++i)
        img[std::size_t(a + i)] = std::uint8_t(resposta[3 + i]);
}

QString textoEndereco(int endereco)
{
    return tresDigitos(endereco / 256) + QStringLiteral("  ") + tresDigitos(endereco % 256);
}

Resultado comparar(const Imagem& fonte, const Imagem& teste)
{
    Resultado r;
    for (int a = 0; a < kTamanho; ++a) {
        const auto& f = fonte[std::size_t(a)];
        const auto& t = teste[std::size_t(a)];
        if (f && t && *f == *t)
            continue;
        r.ultimoEndereco = textoEndereco(a);
        ++r.diferencas;
        r.lista += r.ultimoEndereco + QStringLiteral("\t\t") + byteTexto(f) + QLatin1Char('\t') + byteTexto(t)
                   + QStringLiteral("\r\n");
        // The check follows the increment, so the list holds 201 lines when it stops, and confere
        // stays false.
        if (r.diferencas > kLimite) {
            r.parou = true;
            return r;
        }
    }
    r.confere = r.diferencas == 0;
    return r;
}

std::optional<int> enderecoDigitado(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // A comma is read as a decimal point. 2.5 rounds to 2, and 0.4 rounds to 0, which is refused.
    const long long a = conv::roundHalfEven(conv::val(t));
    if (a < 1 || a > 255)
        return std::nullopt;
    return int(a);
}

} // namespace ComparacaoMemoria
