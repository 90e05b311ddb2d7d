// The variable table's decoding, marks and history titles.
#include "link/frame.h"
#include "roq300/indication/tabelavariaveis.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A function-3 reply from `primeiro` with n registers, the given ones set.
QByteArray resposta(int primeiro, int n, const std::map<int, int>& regs)
{
    // Builds the reply as unit 1, function 3, a byte count of 2n, then each register high byte
    // first; with the two CRC bytes from withCrc, 69 registers make 3 + 138 + 2 = 143 bytes.
    QByteArray b;
    b.append(char(1));
    b.append(char(3));
    b.append(char(2 * n));
    for (int r = primeiro; r < primeiro + n; ++r) {
        // Registers missing from the map are sent as 0, and the mask turns negative values into
        // 16-bit two's complement, so -8192 goes out as 0xE0 0x00.
        const int v = regs.count(r) ? regs.at(r) & 0xFFFF : 0;
        b.append(char(v >> 8));
        b.append(char(v & 0xFF));
    }
    return withCrc(b);
}

} // namespace

TEST(Roq300Variaveis, Decodificacao)
{
    struct Caso {
        int reg;
        int valor;
        const char* rotulo;
        const char* texto;
    };
    // Each case is a raw count and the text expected for its label: 65535 showing -1 means that
    // register is read signed, and 4096 and 4097 both show 90.0 at one decimal.
    const Caso casos[] = {
        {106, 120, "lblI1", "120"},      {107, 65535, "lblI2", "-1"},    {103, 100, "lblU12", "173"},
        {113, 100, "lblPT", "300"},      {122, 16384, "lblC1", "1.000"}, {123, -8192, "lblC2", "-0.500"},
        {139, 4096, "lblPhi1", "90.0"},  {140, 4097, "lblPhi2", "90.0"}, {141, -100, "lblPhi3", "-2.2"},
        {126, 8192, "lblFrq", "50.00"},  {162, 1638, "lblTHDI1", "10.0"}, {159, 1638, "lblTHDU1", "10.0"},
        {148, 100, "lblDSt", "300"},
    };
    std::map<int, int> regs;
    for (const Caso& c : casos)
        regs[c.reg] = c.valor;
    // Registers 127 to 129 carry the three groups of the energy counter that is shown as
    // 123456.789.
    regs[127] = 123;
    regs[128] = 456;
    regs[129] = 789;
    regs[130] = 1;   // active supplied
    regs[133] = 2;   // reactive consumed
    const QByteArray r = resposta(100, 69, regs);
    ASSERT_EQ(r.size(), 143);
    const auto q = TabelaVariaveis::decodificar(r, {}, QLatin1Char('.'));
    // The 69 registers give 46 entries, not one per register.
    ASSERT_EQ(q.size(), 46u);
    std::map<std::string, std::string> t;
    for (const auto& x : q)
        t[x.rotulo] = x.texto.toStdString();
    for (const Caso& c : casos)
        EXPECT_EQ(t[c.rotulo], c.texto) << c.rotulo;
    EXPECT_EQ(t["lblEpk"], "123456.789");
    EXPECT_EQ(t["lblEpkF"], "1000.000");
    EXPECT_EQ(t["lblEqk"], "2000.000");
    // a scale box of 5 with 16384 counts shows 5; letters give 0
    const auto q5 = TabelaVariaveis::decodificar(resposta(100, 69, {{106, 16384}}), {5, 0, 16384}, QLatin1Char(','));
    EXPECT_EQ(q5[0].texto, QStringLiteral("5"));
    // Entry 3's log text uses the comma passed as separator and keeps three decimals.
    EXPECT_EQ(q5[3].textoLog, QStringLiteral("0,000"));
}

TEST(Roq300Variaveis, Marcas)
{
    struct Caso {
        float phi;
        const char* marca;
    };
    // These cases give Cap from 0 to 90 inclusive and from -180 to -90, Ind from 90.01 to 180 and
    // from -89.99 to -2.2, and no mark at 90.0088 or beyond plus or minus 180.
    const Caso casos[] = {{0, "Cap"},     {90, "Cap"},       {90.0088f, ""},  {90.01f, "Ind"}, {180, "Ind"},
                          {-180, "Cap"}, {-90, "Cap"},     {-89.99f, "Ind"}, {-2.2f, "Ind"}, {197.8f, ""},
                          {-180.1f, ""}};
    for (const Caso& c : casos)
        EXPECT_EQ(TabelaVariaveis::marca(c.phi).toStdString(), c.marca) << c.phi;
}

TEST(Roq300Historico, Cabecalhos)
{
    LogVarFlags todos;
    for (Valor* v : {&todos.gHstI, &todos.gHstU, &todos.gHstUL, &todos.gHstP, &todos.gHstQ, &todos.gHstS, &todos.gHstFP,
                     &todos.gHstAng, &todos.gHstFrq, &todos.gHstDI, &todos.gHstDP, &todos.gHstE})
        *v = 1;
    // With all twelve history groups on there are 40 titles, and the second argument adds the
    // unit, so " I1 A" becomes " I1 " without it.
    EXPECT_EQ(TabelaVariaveis::titulos(todos, true).size(), 40);
    EXPECT_EQ(TabelaVariaveis::titulos(todos, true)[0], QStringLiteral(" I1 A"));
    EXPECT_EQ(TabelaVariaveis::titulos(todos, false)[0], QStringLiteral(" I1 "));
    EXPECT_EQ(TabelaVariaveis::titulos(LogVarFlags{}, true).size(), 0);
    EXPECT_EQ(TabelaVariaveis::identificacao(),
              (QStringList{QStringLiteral("ROQ30 "), QStringLiteral("NrSr"), QStringLiteral(" 4110001"), QString()}));
}
