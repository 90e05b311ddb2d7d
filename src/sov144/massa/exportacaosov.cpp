/*
 * Builds the two requests a mass-memory save sends first, turns their replies into an Escala and a
 * code list, and then formats each record against them. nome, unidade and formato split the codes
 * by the same ranges, so each code gets a matching column title, unit and value format. campos
 * pairs record word j with list code j.
 */
#include "sov144/massa/exportacaosov.h"

#include "app/massmemory/registromassa.h"
#include "core/conv.h"
#include "link/encodings.h"

#include <cmath>

namespace ExportacaoSOV {

namespace {
constexpr int kPrimeiroCodigo = 230;
constexpr int kPrimeiraCorrente = 237;
constexpr int kPrimeiraCarga = 240;
constexpr int kUltimoCodigo = 242;
constexpr double kDecimo = 0.1;

int palavra(const QByteArray& r, int registro)
{
    // Register 221 is the first one in the scale reply, and its data start at byte 3.
    const int k = 3 + 2 * (registro - 221);
    return WordSinalModulo(std::uint8_t(MemoriaMassa::byteResposta(r, k)),
                           std::uint8_t(MemoriaMassa::byteResposta(r, k + 1)));
}

bool corrente(int c) { return c >= kPrimeiraCorrente && c < kPrimeiraCarga; }
bool conhecido(int c) { return c >= kPrimeiroCodigo && c <= kUltimoCodigo; }
} // namespace

QString pedidoEscala(int endereco)
{
    // Function 3, starting at register 0 × 256 + 221, for 49 registers.
    return conv::str(endereco) + QStringLiteral(",03,00,221,00,49");
}

QString pedidoLista(int endereco)
{
    // The start is 3 × 256 + 175 = 943, and 32 bytes are read.
    return conv::str(endereco) + QStringLiteral(",67,03,175,00,32");
}

void Escala::aplicar(const QByteArray& r)
{
    for (int n = 0; n < 3; ++n) {
        Enrolamento& w = enrolamentos[std::size_t(n)];
        const int base = 221 + 3 * n;
        // The decimals must be read first, because the factor below divides by 10^decimals.
        // Nominal 500 with 1 decimal makes a raw 16384 read 50.0.
        w.decimais = palavra(r, base + 1);
        const int expoente = palavra(r, base + 2);
        if (expoente == 0)
            w.unidade = QStringLiteral("A");
        else if (expoente == 3)
            w.unidade = QStringLiteral("kA");
        w.fator = palavra(r, base) / std::pow(10.0, w.decimais) / 16384.0;
    }
}

std::vector<int> lista(const QByteArray& r)
{
    // Byte 4 holds the count and the codes follow from byte 5. A count of 40 yields 28 codes.
    const int n = qMin(MemoriaMassa::byteResposta(r, 4), kCodigosMaximo);
    std::vector<int> codigos;
    for (int i = 0; i < n; ++i)
        codigos.push_back(MemoriaMassa::byteResposta(r, 5 + i));
    return codigos;
}

QString nome(int c)
{
    if (c == kPrimeiroCodigo)
        return QStringLiteral("TO");
    if (!conhecido(c))
        return QString::number(c);
    static const char* const prefixos[] = {"TE", "TF", "I", "Kp"};
    // Codes 231..242 come in groups of three. For 238, k = 7, which gives prefix "I" and number 2,
    // so "I2".
    const int k = c - kPrimeiroCodigo - 1;
    return QString::fromLatin1(prefixos[k / 3]) + QString::number(k % 3 + 1);
}

QString unidade(int c, const Escala& e)
{
    if (corrente(c))
        return e.enrolamentos[std::size_t(c - kPrimeiraCorrente)].unidade;
    // This covers 240..242. The remaining known codes, 230..236, are temperatures.
    if (c >= kPrimeiraCarga && c <= kUltimoCodigo)
        return QStringLiteral("%");
    if (conhecido(c))
        return QStringLiteral("ºC");
    return QString();
}

Formato formato(int c, const Escala& e)
{
    if (corrente(c)) {
        const Enrolamento& w = e.enrolamentos[std::size_t(c - kPrimeiraCorrente)];
        return {w.fator, w.decimais};
    }
    if (conhecido(c))
        return {kDecimo, 1};
    // Unknown codes, including the 0 that campos uses for words past the list, keep the raw word.
    return {1, 0};
}

QStringList nomes(const std::vector<int>& lista)
{
    QStringList out;
    for (int c : lista)
        out << nome(c);
    return out;
}

QStringList unidades(const std::vector<int>& lista, const Escala& e)
{
    QStringList out;
    for (int c : lista)
        out << unidade(c, e);
    return out;
}

QStringList campos(const QByteArray& r, const std::vector<int>& lista, int S, const Escala& e)
{
    QStringList out{MemoriaMassa::textoData(r), MemoriaMassa::textoHora(r)};
    // S counts the date and time words too, so S = 5 gives three values. Value words start at byte
    // 8.
    for (int j = 0; j + 2 < S; ++j) {
        const int c = j < int(lista.size()) ? lista[std::size_t(j)] : 0;
        const Formato f = formato(c, e);
        const int w = WordComp2(std::uint8_t(MemoriaMassa::byteResposta(r, 8 + 2 * j)),
                                std::uint8_t(MemoriaMassa::byteResposta(r, 9 + 2 * j)));
        out << MemoriaMassa::formatarValor(w * f.fator, f.decimais);
    }
    return out;
}

} // namespace ExportacaoSOV
