/*
 * Holds the data and rules behind the factory values screens of the 1 KB instruments: captions and
 * design texts of the field and header boxes for each header layout, presets that fill boxes from
 * a chosen calibration voltage, the check of typed words, three fixed factory blocks, the overlay
 * of typed words on a file image, the comparison of two images and the count of bad bytes in a
 * read-back. Most functions return new values; the shared state is the function-local static
 * tables, built once on first use. sobrepor alone changes the image it is given, word by word
 * through MapaEe1K::porPalavra at addresses taken from MapaEe1K.
 */
#include "common/fabrica1k.h"

#include "core/conv.h"
#include "common/mapaee1k.h"

#include <climits>

namespace Fabrica1K {

namespace {
// The whole part of a preset's product as its box shows it. A calibration
// current typed far beyond any instrument's gives a product that no integer
// holds: the box then shows the nearest one, which the write refuses as it
// refuses any value above a word.
QString parteInteira(double x)
{
    return QString::number(conv::inteiroLimitado(x, LLONG_MIN, LLONG_MAX, conv::Arredonda::Piso));
}
} // namespace

int enderecoCabecalho(Cabecalho c)
{
    // Novo and Pux share kCabecalho; only Antigo uses kCabecalhoAntigo.
    return c == Cabecalho::Antigo ? MapaEe1K::kCabecalhoAntigo : MapaEe1K::kCabecalho;
}

const QStringList& rotulosCampos()
{
    // Fourteen captions, entry i for field word i; textosCampos holds the design text of the same
    // box at the same index, so the two lists have to stay in step.
    static const QStringList r = {
        QStringLiteral("Valor de U secundária"),
        QStringLiteral("Número de casas decimais para U"),
        QStringLiteral("Valor da Tensão de calibração"),
        QStringLiteral("Valor de I primário ou de indicação "),
        QStringLiteral("Número de casas decimais para I"),
        QStringLiteral("Grandeza de medição I"),
        QStringLiteral("Valor de U primário ou de indicação "),
        QStringLiteral("Número de casas decimais para U"),
        QStringLiteral("Grandeza de medição U"),
        QStringLiteral("Valor de P primário ou de indicação"),
        QStringLiteral("Número de casas decimais para P"),
        QStringLiteral("Grandeza de medição P"),
        QStringLiteral("Tipo de Rede"),
        QStringLiteral("Campo de energia"),
    };
    return r;
}

const QStringList& textosCampos()
{
    static const QStringList t = {QStringLiteral("3000"), QStringLiteral("1"),    QStringLiteral("300"),
                                  QStringLiteral("5000"), QStringLiteral("3"),    QStringLiteral("0"),
                                  QStringLiteral("3000"), QStringLiteral("1"),    QStringLiteral("0"),
                                  QStringLiteral("1500"), QStringLiteral("0"),    QStringLiteral("0"),
                                  QStringLiteral("3"),    QStringLiteral("3")};
    return t;
}

QStringList rotulosCabecalho(Cabecalho c)
{
    QStringList r;
    if (c == Cabecalho::Pux)
        r = {QStringLiteral("U Calibração x 10"),  QStringLiteral("U Calibração x 10 x 1,732"),
             QStringLiteral("I Calibração x 100"), QStringLiteral("U_Cal x I_Sec x 3"),
             QStringLiteral("Número de Série "),   QStringLiteral("Mês de Fabricação"),
             QStringLiteral("Ano de Fabricação"),  QStringLiteral("Número do Produto")};
    else if (c == Cabecalho::Novo)
        r = {QStringLiteral("U Calibração x 100"), QStringLiteral("U Calibração x 100 x 1,732"),
             QStringLiteral("I Calibração x 1000"), QStringLiteral("U_Cal x I_Sec x 3"),
             QStringLiteral("Número de Série "),   QStringLiteral("Mês de Fabricação"),
             QStringLiteral("Ano de Fabricação"),  QStringLiteral("Número do Produto")};
    else
        r = {QStringLiteral("Número de Série "),   QStringLiteral("Mês de Fabricação"),
             QStringLiteral("Ano de Fabricação"),  QStringLiteral("Número do Produto"),
             QStringLiteral("Tensão de Calibração x 10"), QStringLiteral("Corrente de Calibração x 10")};
    // The Pux and Novo lists have eight captions and the Antigo list six; padding with empty
    // strings to 14 gives every layout one caption per header row 0 to 13.
    while (r.size() < 14)
        r << QString();
    return r;
}

QStringList textosCabecalho(Cabecalho c)
{
    // Novo and Pux share one set of design texts; only Antigo differs, with serial number, month
    // and year first, in the order of its captions.
    if (c != Cabecalho::Antigo)
        return {QStringLiteral("8000"), QStringLiteral("13856"), QStringLiteral("5000"), QStringLiteral("1200"),
                QStringLiteral("1"),    QStringLiteral("03"),    QStringLiteral("2006"), QStringLiteral("388"),
                QStringLiteral("0"),    QStringLiteral("0"),     QStringLiteral("0"),    QStringLiteral("0"),
                QStringLiteral("0"),    QStringLiteral("0")};
    return {QStringLiteral("1"),    QStringLiteral("7"), QStringLiteral("2006"), QStringLiteral("388"),
            QStringLiteral("3000"), QStringLiteral("50"), QStringLiteral("0"),   QStringLiteral("0"),
            QStringLiteral("0"),    QStringLiteral("0"), QStringLiteral("0"),    QStringLiteral("0"),
            QStringLiteral("0"),    QStringLiteral("0")};
}

std::pair<int, int> caixasMesAno(Cabecalho c)
{
    // The same positions as the month and year captions in rotulosCabecalho: rows 1 and 2 for
    // Antigo, 5 and 6 for the other layouts.
    return c == Cabecalho::Antigo ? std::pair{1, 2} : std::pair{5, 6};
}

Preset preset(Cabecalho c, int opcao, double correnteCal)
{
    if (c == Cabecalho::Pux) {
        // Every option presets the meter's 254 V calibration.
        const double d = correnteCal / 1000;
        Preset p;
        p.campos = {{0, QStringLiteral("254")}, {1, QStringLiteral("0")}, {2, QStringLiteral("254")},
                    {6, QStringLiteral("254")}, {7, QStringLiteral("0")}, {9, QStringLiteral("127")},
                    {10, QStringLiteral("2")},  {11, QStringLiteral("3")}};
        // Box 0 is 254 × 10 = 2540 and box 1 is 2540 × 1.732 = 4399.28, given as 4399, matching
        // the Pux captions.
        p.cabecalho = {{0, QStringLiteral("2540")},
                       {1, QStringLiteral("4399")},
                       {3, parteInteira(d * 254 * 3)}};
        return p;
    }
    // One row per option: the eight field values in the order of indices, the two words of header
    // boxes 0 and 1 for the newer header, and the voltage from which the other header words are
    // computed.
    struct Linha {
        int campos[8];
        int u100;
        int u100Linha;
        int volts;
    };
    static const Linha linhas[] = {
        {{3000, 1, 300, 3000, 1, 1500, 0, 0}, 30000, 51961, 300},
        {{1500, 1, 150, 1500, 1, 7500, 1, 0}, 15000, 25980, 150},
        {{800, 1, 80, 800, 1, 4000, 1, 0}, 8000, 13856, 80},
    };
    // campos[k] of a row goes to field box indices[k]; for option 1, for example, box 0 gets
    // "1500" and box 9 gets "7500".
    static const int indices[8] = {0, 1, 2, 6, 7, 9, 10, 11};
    // An option outside 0..2 is clamped: -1 takes the 300 V row and 5 the 80 V row.
    const Linha& l = linhas[qBound(0, opcao, 2)];
    Preset p;
    for (int i = 0; i < 8; ++i)
        p.campos.emplace_back(indices[i], QString::number(l.campos[i]));
    // Novo sets boxes 0, 1 and 3. With option 0 and correnteCal 5000, box 3 is 3 × 300 × 5 = 4500.
    // Antigo sets box 4 alone, to volts × 10, so 3000 for 300 V, which is also its design text.
    if (c == Cabecalho::Novo) {
        const double i = correnteCal / 1000;
        p.cabecalho = {{0, QString::number(l.u100)},
                       {1, QString::number(l.u100Linha)},
                       {3, parteInteira(3.0 * l.volts * i)}};
    } else {
        p.cabecalho = {{4, QString::number(l.volts * 10)}};
    }
    return p;
}

std::optional<int> palavraDigitada(const QString& texto)
{
    // Trimmed first, so " 65535 " gives 65535; at most five characters, and those digits only, so
    // signs and decimal points are refused and toInt stays within int. Then "65536" fails the last
    // check, and "" and "-1" give none.
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    const int v = t.toInt();
    if (v > 65535)
        return std::nullopt;
    return v;
}

const std::vector<Bloco>& blocosFabrica()
{
    static const std::vector<Bloco> blocos = [] {
        // The blanks in the hex texts are only for reading and are stripped before fromHex. Each
        // block comes to 128 bytes: eight rows of 16 at 0x000; at 0x080 four rows, three rows of
        // FF and one more; at 0x380 four rows of FF, then four rows.
        auto hex = [](const char* h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); };
        const QByteArray ff16 = QByteArray(16, char(0xFF));
        std::vector<Bloco> b;
        b.push_back({0x000, hex("06 04 00 01 06 04 00 01 FF FF FF FF FF FF FF FF"
                                "09 C4 00 01 00 C4 13 88 00 03 00 00 09 C4 00 01"
                                "00 00 30 D4 00 01 00 00 00 03 00 01 00 03 FF FF"
                                "00 01 00 07 07 D5 01 84 09 C4 00 32 00 00 00 00"
                                "00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF"
                                "00 FF 00 09 FF C9 00 46 00 0B FF CB 03 AC 03 A9"
                                "03 9A 05 DF 06 1B 05 EC 3F 8B 60 9D 3F 8B DD CB"
                                "3F 8E 23 B8 3F 2E 5F 8A 3F 27 A7 CC 3F 2C D4 3C")});
        b.push_back({0x080, hex("00 39 00 3A 00 3F 00 00 00 00 00 00 01 91 0F A0"
                                "0F A0 0F A0 11 F4 FF FF FF FF FF FF FF FF FF FF"
                                "12 34 56 78 FF FF 06 04 00 01 06 04 00 01 06 01"
                                "00 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF")
                                + ff16 + ff16 + ff16 + hex("FF FF FF FF FF 03 FF FF FF FF FF FF FF FF FF FF")});
        b.push_back({0x380, ff16 + ff16 + ff16 + ff16
                                + hex("3E 4A 42 A3 42 68 FF FF FF FF FF FF FF FF FF FF"
                                      "00 01 00 00 00 01 0E 7C 00 00 00 01 0E 7C 00 00"
                                      "00 01 0E 51 00 01 00 02 38 51 00 01 00 02 38 51"
                                      "00 01 00 02 38 51 00 04 21 47 01 00 00 05 21 47")});
        return b;
    }();
    return blocos;
}

std::vector<Bloco> blocosFabrica(int produto)
{
    // Works on a copy, so the static table keeps its own product number. The block at 0x000 starts
    // at image address 0, so kProdutoFabrica is both its offset in the block and its image
    // address.
    std::vector<Bloco> b = blocosFabrica();
    MapaEe1K::porPalavra(b[0].bytes, kProdutoFabrica, produto);
    return b;
}

void sobrepor(QByteArray& imagem, const std::vector<int>& campos, const std::vector<int>& cabecalho, Cabecalho c)
{
    // Pux writes only header words from index 4 on, at kCabecalho + 2i (i = 4 gives kCabecalho +
    // 8); the field words and header words 0 to 3 stay as the file has them.
    if (c == Cabecalho::Pux) {
        for (std::size_t i = kPrimeiraSobrepostaPux; i < cabecalho.size(); ++i)
            MapaEe1K::porPalavra(imagem, MapaEe1K::kCabecalho + 2 * int(i), cabecalho[i]);
        return;
    }
    // Field word i goes to kCampos + 2i and header word i to the layout's base + 2i; the sizes of
    // the vectors decide how many words are written.
    for (std::size_t i = 0; i < campos.size(); ++i)
        MapaEe1K::porPalavra(imagem, MapaEe1K::kCampos + 2 * int(i), campos[i]);
    const int base = enderecoCabecalho(c);
    for (std::size_t i = 0; i < cabecalho.size(); ++i)
        MapaEe1K::porPalavra(imagem, base + 2 * int(i), cabecalho[i]);
}

Comparacao comparar(const QByteArray& arquivo, const QByteArray& instrumento)
{
    Comparacao c;
    // Only the common length is compared; bytes beyond the shorter image are ignored.
    const int n = int(qMin(arquivo.size(), instrumento.size()));
    for (int a = 0; a < n; ++a) {
        // Both bounds of this range are skipped.
        if (a >= MapaEe1K::kForaComparacaoIni && a <= MapaEe1K::kForaComparacaoFim)
            continue;
        const int i = std::uint8_t(instrumento[a]);
        const int f = std::uint8_t(arquivo[a]);
        if (i != f) {
            // Each line gives the address, the instrument's byte and the file's byte in decimal,
            // for example "20\t255\t3\r\n".
            c.texto += conv::str(a) + QLatin1Char('\t') + conv::str(i) + QLatin1Char('\t') + conv::str(f)
                       + QStringLiteral("\r\n");
            ++c.nrDif;
        }
        // The check follows the count, so the loop stops at exactly kMaxDiferencas lines, and the
        // closing "Fim da comparação" is still appended.
        if (c.nrDif >= kMaxDiferencas)
            break;
    }
    c.texto += QStringLiteral("Fim da comparação");
    return c;
}

int bytesRuins(const QByteArray& escritos, const QByteArray& lidos)
{
    int n = 0;
    // A position missing from lidos counts as bad, so a read-back of 5 bytes after 8 written gives
    // at least 3; bytes of lidos beyond escritos are ignored.
    for (int k = 0; k < escritos.size(); ++k)
        if (k >= lidos.size() || escritos[k] != lidos[k])
            ++n;
    return n;
}

} // namespace Fabrica1K
