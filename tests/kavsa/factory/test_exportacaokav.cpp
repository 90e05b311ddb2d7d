// The KAV SA's mass-memory export logic: the scale read, the list's columns
// and their refusals, the stamp and the values of a record.
#include "kavsa/factory/exportacaokav.h"

#include "app/programstate.h"
#include "testbytes.h"

#include <gtest/gtest.h>
#include <map>

using namespace ExportacaoKAV;
using testbytes::bytes;

namespace {
// A reply to the read of registers 80 to 148 with these registers set
// (high byte, low byte).
QByteArray respostaEscala(const std::map<int, std::pair<int, int>>& regs)
{
    // Bytes 0 to 2 are address 1, function 3 and byte count 138 (69 registers of two bytes).
    // Register reg's high byte lies at 3 + 2 x (reg - 80), so register 94 fills bytes 31 and 32.
    QByteArray r(kBytesEscala, '\0');
    r[0] = 1;
    r[1] = 3;
    r[2] = char(138);
    for (const auto& [reg, w] : regs) {
        r[3 + 2 * (reg - 80)] = char(std::uint8_t(w.first));
        r[4 + 2 * (reg - 80)] = char(std::uint8_t(w.second));
    }
    return r;
}

// A reply to the read of the 32 list bytes: interval 15, the count, the codes.
QByteArray respostaLista(int contagem, const std::vector<int>& codigos)
{
    // Byte 2 stays 0. Byte 3 is the interval, byte 4 the count, and the codes start at byte 5.
    QByteArray r(kBytesLista, '\0');
    r[0] = 1;
    r[1] = 67;
    r[3] = 15;
    r[4] = char(std::uint8_t(contagem));
    for (std::size_t k = 0; k < codigos.size(); ++k)
        r[5 + int(k)] = char(std::uint8_t(codigos[k]));
    return r;
}

// A record reply: four bytes, the stamp bytes, then the words.
QByteArray registro(const std::vector<int>& carimbo, const std::vector<int>& palavras)
{
    // Words go out high byte first, so -8192 becomes 224, 0. Two zero bytes close the reply.
    QByteArray r = bytes({1, 65, 3, 0});
    for (int b : carimbo)
        r.append(char(std::uint8_t(b)));
    for (int w : palavras) {
        r.append(char(std::uint8_t((w >> 8) & 0xFF)));
        r.append(char(std::uint8_t(w & 0xFF)));
    }
    return r + bytes({0, 0});
}

// 5.000 A, 230 V, 1100.0 W nominal, totals x 3, two's complement, MWh.
Escala escalaTipica()
{
    Escala e;
    // Register 80 holds 19 x 256 + 136 = 5000 and register 86 holds 42 x 256 + 248 = 11000.
    // Registers 81 and 87 give 3 and 1 decimals, and 89 gives the totals factor 3.
    e.aplicar(respostaEscala({{80, {19, 136}}, {81, {0, 3}}, {82, {0, 0}}, {83, {0, 230}}, {84, {0, 0}},
                              {85, {0, 0}}, {86, {42, 248}}, {87, {0, 1}}, {88, {0, 0}}, {89, {0, 3}},
                              {94, {0, 1}}, {97, {0, 6}}}));
    return e;
}
} // namespace

TEST(ExportacaoKav, ScaleUnitsAndWordFormat)
{
    Escala e;
    // An exponent of 3 in registers 82 and 85 prefixes k to current and voltage; 6 in registers 88
    // and 97 prefixes M to powers and energies.
    e.aplicar(respostaEscala({{82, {0, 3}}, {85, {0, 3}}, {88, {0, 6}}, {94, {0, 1}}, {97, {0, 6}}}));
    EXPECT_EQ(e.uCorrente, QStringLiteral("kA"));
    EXPECT_EQ(e.uTensao, QStringLiteral("kV"));
    EXPECT_EQ(e.uAtiva, QStringLiteral("MW"));
    EXPECT_EQ(e.uReativa, QStringLiteral("Mvar"));
    EXPECT_EQ(e.uAparente, QStringLiteral("MVA"));
    EXPECT_EQ(e.uEnergiaAtiva, QStringLiteral("MWh"));
    EXPECT_EQ(e.uEnergiaReativa, QStringLiteral("Mvarh"));
    // The same object is applied again, so the unit left from before remains.
    e.aplicar(respostaEscala({{88, {0, 2}}, {94, {0, 1}}}));
    EXPECT_EQ(e.uAtiva, QStringLiteral("MW"));   // an exponent of 2 names nothing

    struct Caso {
        int r94;
        double fator;   // register 80 = 0x8000, 0 decimals
    };
    // 0x8000 reads as -32768 in two's complement, giving the factor -32768 / 16384 = -2. In sign
    // and magnitude it is a negative zero, giving the factor 0.
    for (const Caso c : {Caso{1, -32768.0 / 16384}, Caso{0, 0.0}}) {
        Escala s;
        s.aplicar(respostaEscala({{80, {0x80, 0x00}}, {94, {0, c.r94}}}));
        EXPECT_DOUBLE_EQ(s.corrente, c.fator) << c.r94;
    }
}

TEST(ExportacaoKav, ValuesOfARecord)
{
    Escala e = escalaTipica();
    // Register 81 now gives current one decimal.
    e.aplicar(respostaEscala({{80, {19, 136}}, {81, {0, 1}}, {83, {0, 230}}, {84, {0, 0}}, {86, {42, 248}},
                              {87, {0, 1}}, {89, {0, 3}}, {94, {0, 1}}, {97, {0, 6}}}));
    struct Caso {
        int codigo;
        int palavra;
        const char* nome;
        const char* unidade;
        const char* valor;
    };
    // 16384 is full scale. 8192 of 100 Hz gives 50.00, 4096 of 360 degrees gives 90.0, and 1638 of
    // 100 % gives 9.998, shown as 10.0.
    const Caso casos[] = {
        {106, 16384, "I1", "A", "500.0"},        // 5000 with one decimal
        {100, 16384, "U1N", "V", "230"},
        {103, 16384, "U12", "V", "398"},         // 230 x 1.73205
        {126, 8192, "f", "Hz", "50.00"},
        {122, 16384, "FP1", " _ ", "1.000"},
        {125, -8192, "FPT", " _ ", "-0.500"},
        {113, 16384, "PT", "W", "3300.0"},       // 1100.0 x 3
        {110, 16384, "P1", "W", "1100.0"},
        {139, 4096, "Phi1", "", "90.0"},
        {142, -16384, "PhiT", "", "-360.0"},
        {159, 1638, "THD U1", " % ", "10.0"},
        {150, 1234, "C150", "", "1234"},         // a code without a name: raw
    };
    for (const Caso& c : casos) {
        const QByteArray lista = respostaLista(1, {c.codigo});
        // Each record carries one word for the single code.
        const auto cols = colunas(lista, 1);
        ASSERT_TRUE(cols) << c.codigo;
        EXPECT_EQ(nomes(*cols), QStringList{QString::fromLatin1(c.nome)}) << c.codigo;
        EXPECT_EQ(unidades(*cols, e), QStringList{QString::fromLatin1(c.unidade)}) << c.codigo;
        // The stamp's first two bytes and last two bytes print as two-digit pairs.
        const QStringList l = campos(*cols, registro({5, 7, 9, 3}, {c.palavra}), e, QLatin1Char('.'));
        EXPECT_EQ(l, (QStringList{QStringLiteral("05 / 07"), QStringLiteral("09 : 03"), QString::fromLatin1(c.valor)}))
            << c.codigo;
    }
}

TEST(ExportacaoKav, AnEnergyTakesThreeWordsAndTheListSetsTheColumns)
{
    const Escala e = escalaTipica();
    // Five codes fill five words: 127, 128 and 129 together make one energy column, so three names
    // result.
    const auto cols = colunas(respostaLista(5, {100, 127, 128, 129, 106}), 5);
    ASSERT_TRUE(cols);
    EXPECT_EQ(nomes(*cols), (QStringList{QStringLiteral("U1N"), QStringLiteral("EPC"), QStringLiteral("I1")}));
    EXPECT_EQ(unidades(*cols, e), (QStringList{QStringLiteral("V"), QStringLiteral("MWh"), QStringLiteral("A")}));
    // 8192 is half the voltage scale, 230 / 2 = 115. The energy words 12, 345 and 678 print as
    // 12345,678. 16384 is the full 5 A at three decimals.
    const QStringList l = campos(*cols, registro({31, 12, 23, 59}, {8192, 12, 345, 678, 16384}), e, QLatin1Char(','));
    EXPECT_EQ(l, (QStringList{QStringLiteral("31 / 12"), QStringLiteral("23 : 59"), QStringLiteral("115"),
                              QStringLiteral("12345,678"), QStringLiteral("5,000")}));
}

TEST(ExportacaoKav, ListsThatCannotGiveAFileAreRefused)
{
    struct Caso {
        int contagem;
        std::vector<int> codigos;
        int N;
        const char* motivo;
    };
    // N is the word count of each record, and the list must use exactly that many.
    const Caso casos[] = {
        {0, {}, 0, "0 entradas"},
        {29, std::vector<int>(29, 100), 29, "29 entradas"},
        {255, std::vector<int>(30, 255), 98, "255 entradas"},   // the byte after the fixed blocks
        {3, {100, 127, 128}, 3, "energia 127"},                 // an energy cut by the list end
        {2, {100, 106}, 3, "2 palavras e os registros têm 3"},
    };
    for (const Caso& c : casos) {
        QString erro;
        EXPECT_FALSE(colunas(respostaLista(c.contagem, c.codigos), c.N, &erro)) << c.motivo;
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << erro.toStdString();
    }
    // 28 entries is the largest list accepted.
    EXPECT_TRUE(colunas(respostaLista(28, std::vector<int>(28, 100)), 28));
}

TEST(ExportacaoKav, DecimalsFrom0To9AreFormattedAndOthersRefused)
{
    // At no decimals 1.5 rounds to 2.
    EXPECT_EQ(texto(1.5, 0, QLatin1Char('.')), QStringLiteral("2"));
    EXPECT_EQ(texto(1.5, 5, QLatin1Char(',')), QStringLiteral("1,50000"));
    EXPECT_EQ(texto(-0.25, 9, QLatin1Char('.')), QStringLiteral("-0.250000000"));
    Escala e = escalaTipica();
    EXPECT_FALSE(escalaRecusada(e));
    e.decTensao = 9;
    EXPECT_FALSE(escalaRecusada(e));
    e.decTensao = 10;
    // Ten decimals are refused with a reason that names them; below, -1 decimals are refused too.
    ASSERT_TRUE(escalaRecusada(e));
    EXPECT_TRUE(escalaRecusada(e)->contains(QStringLiteral("10 casas")));
    e.decTensao = 0;
    e.decPotencia = -1;
    EXPECT_TRUE(escalaRecusada(e));
}

TEST(ExportacaoKav, TheScaleReadReachesTheProgramsScale)
{
    ProgramState st;
    st.gCpEng = 2;
    Escala e = escalaTipica();
    // publicar copies the units, the decimals and cpEng (6 here) into the program state.
    publicar(e, st);
    EXPECT_EQ(st.gUnU, QStringLiteral("V"));
    EXPECT_EQ(st.gUnP, QStringLiteral("W"));
    EXPECT_EQ(st.gUnQ, QStringLiteral("var"));
    EXPECT_EQ(st.gUnS, QStringLiteral("VA"));
    EXPECT_EQ(st.gDecU, 0);
    EXPECT_EQ(st.gDecP, 1);
    EXPECT_EQ(st.gCpEng, 6);
    EXPECT_TRUE(st.gUnI.isUnset());   // the reader keeps its own current scale
    // A cpEng of 9 leaves gCpEng at 6: that value is not published.
    e.cpEng = 9;
    publicar(e, st);
    EXPECT_EQ(st.gCpEng, 6);
}
