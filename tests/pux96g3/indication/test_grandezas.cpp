// The PUX96 G3 meter's measured values through the quantity table, and the
// phasor ends its diagram draws, with the expected texts and points written
// out.
#include "common/indication/dfasorial.h"
#include "common/indication/tabelagrandezas.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A function-3 reply from `primeiro` with n registers, the given words set,
// built by hand (the CRC bytes are not read by the table).
QByteArray resposta(int primeiro, int n, const std::map<int, std::pair<int, int>>& regs)
{
    // The reply follows the Modbus function-3 layout: address, function, the byte count 2n, then n
    // words high byte first, so register r sits at offset 3 + 2 × (r - primeiro).
    QByteArray b("\x01\x03", 2);
    b.append(char(2 * n));
    for (int r = primeiro; r < primeiro + n; ++r) {
        const auto it = regs.find(r);
        // A register missing from the map is sent as a zero word.
        b.append(char(it == regs.end() ? 0 : it->second.first));
        b.append(char(it == regs.end() ? 0 : it->second.second));
    }
    // Two zero bytes take the place of the CRC.
    b.append(2, '\0');
    return b;
}

// The word of a whole number, as its two bytes.
std::pair<int, int> w(int v)
{
    // A negative v gives its 16-bit two's-complement word, so w(-16384) is 0xC0, 0x00.
    return {(v >> 8) & 0xFF, v & 0xFF};
}

} // namespace

// With u, register 83 = 2200 and 84 = 1, so 16384 counts read 220.0. With meioP, 1000 counts read
// 500 on phase 3 and 1500 on phase 4, three times as much.
TEST(PuxG3Grandezas, CasosDaTabela)
{
    struct Caso {
        std::map<int, std::pair<int, int>> escala;   // registers 77..89
        const char* nome;
        int fase;
        int reg;
        std::pair<int, int> bytes;
        const char* texto;
    };
    const std::map<int, std::pair<int, int>> u{{83, w(2200)}, {84, w(1)}};
    const std::map<int, std::pair<int, int>> meioP{{86, w(8192)}, {87, w(0)}};   // mFtP = 0.5
    const Caso casos[] = {
        {{}, "UModulo", 1, 100, {0x80, 0x00}, "-32768"},
        {{}, "UModulo", 2, 101, {0xFF, 0xFF}, "-1"},
        {{}, "FPModulo", 1, 122, w(-16384), "-1.000"},
        {u, "UModulo", 1, 100, w(16384), "220.0"},
        {u, "UlModulo", 1, 103, w(16384), "381.1"},
        {meioP, "PModulo", 4, 113, w(1000), "1500"},
        {meioP, "PModulo", 3, 112, w(1000), "500"},
        {meioP, "DPModulo", 4, 146, w(1000), "1500"},
        {{}, "Frequencia", 0, 126, w(9830), "60.00"},
        {{}, "Angulo_U", 2, 150, w(-5461), "-120.0"},
        {{}, "UTHD", 1, 159, w(1638), "10.0"},
        {{}, "ITHD", 3, 164, w(1638), "10.0"},
        {{}, "UModulo", 1, 100, w(1234), "1234"},                          // before any scale read
        {{{87, w(4)}, {86, w(100)}}, "PModulo", 1, 110, w(1000), ""},       // four decimals: no text
        {{{87, w(4)}}, "DSModulo", 4, 148, w(1000), ""},
        {{}, "Qualquer", 1, 100, w(1), ""},                                 // not in the table
    };
    for (const Caso& c : casos) {
        // A fresh scale for each case, so a case with an empty map checks a table that has read no
        // scale.
        EscalaTela e;
        if (!c.escala.empty())
            e.lerCnf(resposta(77, 13, c.escala));
        // The THD registers 159..164 come in the 20-register block from 156, and every other
        // register comes in the 100-register block from 100; these are the same two reads the
        // screen polls.
        const bool b = c.reg >= 159 && c.reg <= 164;
        const QByteArray r = b ? resposta(156, 20, {{c.reg, c.bytes}}) : resposta(100, 100, {{c.reg, c.bytes}});
        EXPECT_EQ(TabelaGrandezas::ler(QString::fromLatin1(c.nome), c.fase, r, e, QLatin1Char('.')).texto.toStdString(),
                  c.texto)
            << c.nome << " " << c.fase;
    }
}

// The exponent words are at 82 (current), 85 (voltage) and 88 (power). 3 gives " k", 6 gives " M"
// and 0 gives " _". Any other value, such as 2, gives an empty prefix.
TEST(PuxG3Grandezas, PrefixosDaEscala)
{
    struct Caso {
        int reg;
        int valor;
        // A pointer to member picks which unit text of EscalaTela the case checks.
        QString EscalaTela::*campo;
        const char* prefixo;
    };
    const Caso casos[] = {
        {82, 6, &EscalaTela::mUnI, " k"}, {82, 0, &EscalaTela::mUnI, " _"}, {85, 3, &EscalaTela::mUnU, " k"},
        {88, 3, &EscalaTela::mUnP, " k"}, {88, 6, &EscalaTela::mUnP, " M"}, {88, 0, &EscalaTela::mUnP, " _"},
        {88, 2, &EscalaTela::mUnP, ""},
    };
    for (const Caso& c : casos) {
        EscalaTela e;
        e.lerCnf(resposta(77, 13, {{c.reg, w(c.valor)}}));
        EXPECT_EQ((e.*c.campo).toStdString(), c.prefixo) << c.reg << " = " << c.valor;
    }
    EscalaTela e;
    e.lerCnf(resposta(77, 13, {{83, w(2200)}, {84, w(1)}}));
    // A full scale of 220.0 (2200 with one decimal) is spread over 16384 counts.
    EXPECT_DOUBLE_EQ(e.mFtU, 220.0 / 16384);
    EXPECT_EQ(e.mDecU, 1);
}

TEST(PuxG3Grandezas, EntradasDoFasorial)
{
    EntradasFasor f;
    // One reply serves every read; passing &f also stores raw counts and angles for the diagram.
    const QByteArray r = resposta(100, 100, {{100, w(16384)}, {152, w(-5461)}, {108, w(300)}});
    EscalaTela e;
    TabelaGrandezas::ler(QStringLiteral("UModulo"), 1, r, e, QLatin1Char('.'), &f);
    TabelaGrandezas::ler(QStringLiteral("Angulo_I"), 1, r, e, QLatin1Char('.'), &f);
    TabelaGrandezas::ler(QStringLiteral("IModulo"), 3, r, e, QLatin1Char('.'), &f);
    TabelaGrandezas::ler(QStringLiteral("IModulo"), 4, r, e, QLatin1Char('.'), &f);   // no phase 4 kept
    TabelaGrandezas::ler(QStringLiteral("Nada"), 2, r, e, QLatin1Char('.'), &f);
    EXPECT_EQ(f.mModU[1], 16384);
    // -5461 × 360 / 16384 ≈ -119.99 degrees.
    EXPECT_DOUBLE_EQ(f.mAngI[1], -5461 * 360.0 / 16384);   // not rounded
    EXPECT_EQ(f.mModI[3], 300);
    EXPECT_EQ(f.mModU[2], 0);
}

TEST(PuxG3Fasorial, PontasDasLinhas)
{
    struct Caso {
        double contagem;
        double angulo;
        double x, y;
    };
    // the box of 3020: centre 1510, radius 1208
    const Caso casos[] = {
        {16384, 0, 2717.0, 1510.0},   {16384, 90, 1510.0, 303.0},     {16384, 180, 303.0, 1510.0},
        {16384, -120, 906.5, 2555.3}, {8192, 0, 2113.0, 1510.0},      {-16384, 0, 302.0, 1510.0},
        {0, 45, 1510.0, 1510.0},      {20000, 0, 1510.0 + 1474, 1510.0},
    };
    for (const Caso& c : casos) {
        // The length is floor(raio × contagem / 16385), turned by the angle, with y growing
        // downward. For 16384 at -120°, 1207 × (-0.5, 0.866) gives (906.5, 2555.3). For -16384 the
        // floor gives -1208, so x is 302. For 20000 the length is 1474, with no clipping.
        const QPointF p = Fasorial::ponta(1510, 1510, 1208, c.contagem, c.angulo);
        EXPECT_NEAR(p.x(), c.x, 0.1) << c.contagem << " " << c.angulo;
        EXPECT_NEAR(p.y(), c.y, 0.1) << c.contagem << " " << c.angulo;
    }
    const std::array<double, 4> z{};
    // In a 3020 box the radius is 40% of the side, and the circle starts 10% in, at 302, with a
    // side of 2416.
    const Fasorial::Geometria g = Fasorial::calcular(3020, 3020, z, z, z, z);
    EXPECT_EQ(g.raio, 1208);
    EXPECT_EQ(g.circulo, QRectF(302, 302, 2416, 2416));
    for (const QLineF& l : g.linhas)
        EXPECT_EQ(l.length(), 0);   // counts of zero: points at the centre
}
