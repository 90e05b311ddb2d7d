// The quantity table, the scale read, the phasor geometry and the history
// columns of the indication screens.
#include "common/indication/dfasorial.h"
#include "common/indication/historicoindicacao.h"
#include "common/indication/maparegmedicao.h"
#include "common/indication/tabelagrandezas.h"
#include "link/frame.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A function-3 reply from `primeiro` with n registers, the given ones set.
QByteArray resposta(int primeiro, int n, const std::map<int, int>& regs)
{
    // Builds a function-3 reply from address 1 with n registers starting at `primeiro`. Each given
    // value is masked to 16 bits and written high byte first; every other register is 0, and the
    // CRC comes last.
    QByteArray b;
    b.append(char(1));
    b.append(char(3));
    b.append(char(2 * n));
    for (int r = primeiro; r < primeiro + n; ++r) {
        const int v = regs.count(r) ? regs.at(r) & 0xFFFF : 0;
        b.append(char(v >> 8));
        b.append(char(v & 0xFF));
    }
    return withCrc(b);
}

// Feeds the scale screen a reply covering registers 77 to 89 (13 registers).
EscalaTela escala(const std::map<int, int>& regs)
{
    EscalaTela e;
    e.lerCnf(resposta(77, 13, regs));
    return e;
}

} // namespace

// Each case is read twice, with '.' and ',' as the decimal separator. THD quantities come from a
// 20-register reply starting at 156; the rest come from 100 registers starting at 100.
TEST(IndicacaoGrandezas, TabelaDosCasos)
{
    struct Caso {
        std::map<int, int> escala;
        const char* nome;
        int fase;
        int reg;
        int valor;
        bool thd;
        const char* ponto;
        const char* virgula;
    };
    // With register 83 = 2200 and 84 = 1, a raw count of 16384 reads 220.0 V. In the same way,
    // 16384 is the full count for power (1000) and for the power factor (1.000).
    const std::map<int, int> u{{83, 2200}, {84, 1}};
    const std::map<int, int> p{{86, 1000}, {87, 0}};
    const Caso casos[] = {
        {u, "UModulo", 1, 100, 16384, false, "220.0", "220,0"},
        {u, "UlModulo", 1, 103, 16384, false, "381.1", "381,1"},
        {p, "PModulo", 1, 110, 16384, false, "1000", "1000"},
        {p, "PModulo", 4, 113, 16384, false, "3000", "3000"},
        {p, "DPModulo", 1, 146, 16384, false, "3000", "3000"},
        {{}, "FPModulo", 1, 122, -8192, false, "-0.500", "-0,500"},
        {{}, "Frequencia", 1, 126, 9830, false, "60.00", "60,00"},
        {{}, "Angulo_I", 1, 152, 5461, false, "120.0", "120,0"},
        {{}, "UTHD", 1, 159, 1000, true, "6.1", "6,1"},
        {{}, "AD", 2, 178, 8192, false, "50.0", "50,0"},
        {{}, "ABS", 1, 181, 5, false, "5", "5"},
        {{{81, 4}}, "IModulo", 1, 106, 100, false, "", ""},
        {{{81, 4}, {84, 0}, {83, 16384}}, "UModulo", 2, 101, 77, false, "77", "77"},
        // before any scale read: raw counts, no decimals
        {{}, "UModulo", 3, 102, 123, false, "123", "123"},
        // 0.0 rounds half away from zero: -1 count of 0.05 = -0.05 -> "-0.1"
        {{{80, 8192}, {81, 2}}, "IModulo", 1, 106, -1, false, "-0.01", "-0,01"},
    };
    for (const Caso& c : casos) {
        // An empty map means no scale was read, so a default EscalaTela is used.
        const EscalaTela e = c.escala.empty() ? EscalaTela{} : escala(c.escala);
        const QByteArray r = c.thd ? resposta(156, 20, {{c.reg, c.valor}}) : resposta(100, 100, {{c.reg, c.valor}});
        EXPECT_EQ(TabelaGrandezas::ler(QString::fromLatin1(c.nome), c.fase, r, e, QLatin1Char('.')).texto.toStdString(),
                  c.ponto)
            << c.nome << c.fase;
        EXPECT_EQ(TabelaGrandezas::ler(QString::fromLatin1(c.nome), c.fase, r, e, QLatin1Char(',')).texto.toStdString(),
                  c.virgula)
            << c.nome << c.fase;
    }
    // Text rounding goes half away from zero on both signs: 0.05 gives "0.1" and −0.05 gives
    // "−0.1". An unknown quantity name reports achou as false.
    EXPECT_EQ(TabelaGrandezas::texto(0.05, 1, QLatin1Char('.')), QStringLiteral("0.1"));
    EXPECT_EQ(TabelaGrandezas::texto(-0.05, 1, QLatin1Char('.')), QStringLiteral("-0.1"));
    EXPECT_FALSE(TabelaGrandezas::ler(QStringLiteral("Nada"), 1, QByteArray(), EscalaTela{}, QLatin1Char('.')).achou);
}

TEST(IndicacaoGrandezas, PrefixosEFasores)
{
    // Register 82 at 3 or 1 gives the " k" current prefix, and 0 gives " _". Register 88 gives "
    // M" at 6 and " k" at 3.
    EXPECT_EQ(escala({{82, 3}}).mUnI, QStringLiteral(" k"));
    EXPECT_EQ(escala({{82, 1}}).mUnI, QStringLiteral(" k"));
    EXPECT_EQ(escala({{82, 0}}).mUnI, QStringLiteral(" _"));
    EXPECT_EQ(escala({{88, 6}}).mUnP, QStringLiteral(" M"));
    EXPECT_EQ(escala({{88, 3}}).mUnP, QStringLiteral(" k"));
    EXPECT_EQ(escala({{88, 2}}).mUnP, QString());   // no prefix for other exponents
    EntradasFasor f;
    const QByteArray r = resposta(100, 100, {{152, 5461}, {100, 16384}});
    // Passing an EntradasFasor makes ler also record the angle in degrees and the voltage modulus
    // in raw counts, indexed by phase.
    TabelaGrandezas::ler(QStringLiteral("Angulo_I"), 1, r, EscalaTela{}, QLatin1Char('.'), &f);
    TabelaGrandezas::ler(QStringLiteral("UModulo"), 1, r, escala({{83, 2200}, {84, 1}}), QLatin1Char('.'), &f);
    EXPECT_NEAR(f.mAngI[1], 119.99, 0.005);
    EXPECT_EQ(f.mModU[1], 16384);   // raw counts, not scaled
}

TEST(IndicacaoFasorial, Geometria)
{
    std::array<double, 4> u{0, 16384, 16384, 16384}, a{0, 0, 90, -120}, i{0, 16384, 16384, 0}, b{0, 120, 0, 0};
    // Index 0 of each array is unused. linhas[0..2] come from u/a and linhas[3..5] from i/b. A
    // 3020 box gives radius 1208 = 0.4 × 3020 around the centre 1510, and 16384 counts reach 1207.
    // Screen y grows downward, so positive angles point up.
    const Fasorial::Geometria g = Fasorial::calcular(3020, 3020, u, a, i, b);
    EXPECT_EQ(g.raio, 1208);
    EXPECT_EQ(g.circulo, QRectF(302, 302, 2416, 2416));
    // 0 degrees: to the right, one unit inside the circle
    EXPECT_NEAR(g.linhas[0].p2().x(), 1510 + 1207, 1e-6);
    EXPECT_NEAR(g.linhas[0].p2().y(), 1510, 0.01);
    // 90 degrees: straight up
    EXPECT_NEAR(g.linhas[1].p2().x(), 1510, 0.05);
    EXPECT_NEAR(g.linhas[1].p2().y(), 1510 - 1207, 0.01);
    // -120: down and to the left; 120: up and to the left
    EXPECT_LT(g.linhas[2].p2().x(), 1510);
    EXPECT_GT(g.linhas[2].p2().y(), 1510);
    EXPECT_LT(g.linhas[3].p2().x(), 1510);
    EXPECT_LT(g.linhas[3].p2().y(), 1510);
    // no current: a point at the centre
    EXPECT_EQ(g.linhas[5].length(), 0);
    EXPECT_EQ(g.eixoH, QLineF(0, 1510, 3020, 1510));
    EXPECT_EQ(g.eixoV, QLineF(1510, 3020, 1510, 0));
    // beyond full scale: beyond the circle
    EXPECT_GT(Fasorial::ponta(0, 0, 1208, 20000, 0).x(), 1208);
}

TEST(IndicacaoHistorico, Cabecalhos)
{
    // All twelve flags are set, which gives 51 header columns. The headers take their prefixes
    // from the scale; the value callback receives the quantity name and phase.
    LogVarFlags todos;
    for (Valor* v : {&todos.gHstI, &todos.gHstU, &todos.gHstUL, &todos.gHstP, &todos.gHstQ, &todos.gHstS, &todos.gHstFP,
                     &todos.gHstAng, &todos.gHstFrq, &todos.gHstDI, &todos.gHstDP, &todos.gHstE})
        *v = 1;
    EscalaTela e = escala({{82, 3}, {85, 0}, {88, 6}});
    const QStringList c = HistoricoIndicacao::cabecalho(todos, e);
    EXPECT_EQ(c.size(), 51);
    EXPECT_EQ(c[0], QStringLiteral(" I1  kA"));
    EXPECT_EQ(c[10], QStringLiteral(" U1N  _"));
    EXPECT_EQ(c[22], QStringLiteral(" S1  M"));   // apparent before active power
    EXPECT_EQ(c.last(), QStringLiteral(" f [Hz] "));
    const QStringList v = HistoricoIndicacao::valores(todos, [](const QString& n, int f) {
        return n + QString::number(f);
    });
    EXPECT_EQ(v.size(), 51);
    EXPECT_EQ(v[0], QStringLiteral("IModulo1"));
    EXPECT_EQ(v[30], QStringLiteral("QModulo1"));
    EXPECT_EQ(v[34], QString());   // the Qfd and H columns stay empty
    EXPECT_EQ(v.last(), QStringLiteral("Frequencia1"));
}
