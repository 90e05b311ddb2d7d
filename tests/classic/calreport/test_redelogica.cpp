// The network check's rules without the screen: scan interval, bases and
// scaling, serial number, test points and the deviation verdict.
#include "classic/calreport/redelogica.h"
#include "core/conv.h"

#include <gtest/gtest.h>

using namespace redecalib;

namespace {
// Expected text of a number with '.' swapped for conv's decimal separator.
QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}

// A reply of function 3 holding these words from its first register.
QByteArray resposta(const std::vector<int>& palavras)
{
    // Address 1, function 3, a byte count of twice the words, each word big-endian, and two zero
    // bytes where the CRC goes.
    QByteArray r;
    r.append(char(1)).append(char(3)).append(char(2 * palavras.size()));
    for (int w : palavras)
        r.append(char((w >> 8) & 0xFF)).append(char(w & 0xFF));
    return r.append(char(0)).append(char(0));
}
} // namespace

TEST(RedeLogica, ScanIntervalByEvaluatedSlots)
{
    // From one slot up the table equals (1000 - 50 n) / n truncated, e.g. 3 slots give 850 / 3 =
    // 283; no slot reads as one.
    const int esperado[] = {950, 950, 450, 283, 200, 150, 116, 92, 75, 61, 50, 40, 33};
    for (int n = 0; n <= 12; ++n)
        EXPECT_EQ(intervaloScan(n), esperado[n]) << n;
}

TEST(RedeLogica, AddressBoxesTakeWholeNumbersOneTo255)
{
    // Surrounding spaces are ignored; zero, 256 and above, empty, signs, decimals and lists are
    // refused.
    EXPECT_EQ(enderecoDigitado(" 17 "), 17);
    EXPECT_EQ(enderecoDigitado("255"), 255);
    for (const char* t : {"0", "256", "", "abc", "1,69,0,16,0,1,0", "1.5", "-1"})
        EXPECT_FALSE(enderecoDigitado(QString::fromLatin1(t))) << t;
}

TEST(RedeLogica, BasesFromTheFirstInstrumentsRegisters)
{
    // The test voltage is the nominal raised to the next multiple of 5: 63 gives 65, 220 stays,
    // 221 gives 225.
    const Bases b = Bases::deRegistros(63, 5000, 3);
    EXPECT_EQ(b.UNominal, 63);
    EXPECT_EQ(b.UTeste, 65);
    EXPECT_EQ(b.ITeste, 5);
    EXPECT_EQ(b.INominal, 5);
    EXPECT_EQ(Bases::deRegistros(220, 1, 0).UTeste, 220);
    EXPECT_EQ(Bases::deRegistros(221, 1, 0).UTeste, 225);
    // Full scale for the 63 V, 5 A instrument: 63 × 5 = 315 per phase and 3 × 315 = 945 in total.
    const Linha19 f = b.fundoEscala();
    EXPECT_EQ(f[0], 63);     // the nominal as read, not raised
    EXPECT_EQ(f[5], 5);
    EXPECT_EQ(f[7], 315);
    EXPECT_EQ(f[9], 945);
    EXPECT_EQ(f[13], 945);
    EXPECT_EQ(f[16], 1);
    EXPECT_EQ(f[18], 100);
    // Registers 79..81 are words 3..5 of the read from 77.
    const auto r = Bases::daResposta(resposta({0, 0, 220, 5000, 3}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->UNominal, 220);
    EXPECT_EQ(r->ITeste, 5);
    // Three words are too few to reach the ratings.
    EXPECT_FALSE(Bases::daResposta(resposta({0, 0, 220})));
    // A zero voltage or a zero second register makes the bases invalid.
    EXPECT_FALSE(Bases::deRegistros(0, 5000, 3).validas());
    EXPECT_FALSE(Bases::deRegistros(220, 0, 3).validas());
}

TEST(RedeLogica, ReadingsScaledByTheFirstInstrumentsBases)
{
    // Words scale against 16384: voltage to 220, current to 5, power to 220 × 5 = 1100 per phase
    // and 3300 in total.
    const Bases b = Bases::deRegistros(220, 5000, 3);
    std::vector<int> regs(30, 0);
    regs[0] = 16384;            // U1 = 220
    regs[6] = 8192;             // I1 = 2.5
    regs[10] = 16384;           // P1 = 1100
    regs[13] = 16384;           // PT = 3300
    // Words are signed: 0x10000 - 16384 reads as -16384, hence -1.
    regs[22] = 0x10000 - 16384; // FP1 = -1
    // Frequency full scale is 100: 9830 × 100 / 16384 = 59.99755859375.
    regs[26] = 9830;            // F
    const auto v = leituras(resposta(regs), b);
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)[0], 220);
    EXPECT_EQ((*v)[3], 2.5);
    EXPECT_EQ((*v)[6], 1100);
    EXPECT_EQ((*v)[9], 3300);
    EXPECT_EQ((*v)[14], -1);
    EXPECT_EQ((*v)[18], 59.99755859375);
    // Twenty words are too few for a full set of readings.
    EXPECT_FALSE(leituras(resposta(std::vector<int>(20, 0)), b));
}

TEST(RedeLogica, SerialNumberIsYearMonthNumber)
{
    // Year and month take two digits and the number four, zero-padded; 65535 widens the text to
    // nine.
    EXPECT_EQ(numeroSerie(11, 5, 123), "11050123");
    EXPECT_EQ(numeroSerie(0, 0, 0), "00000000");
    EXPECT_EQ(numeroSerie(99, 12, 65535), "991265535");
}

TEST(RedeLogica, TestPointsKeepWhatAPointDoesNotSet)
{
    // pontoTeste updates c in place, so fields a point does not set keep the earlier values.
    Calibrador c;
    pontoTeste(3, 220, 5, c);
    EXPECT_EQ(c.U, 220);
    EXPECT_EQ(c.I, 3.0);
    EXPECT_EQ(c.P, 660);
    pontoTeste(6, 220, 5, c);
    pontoTeste(8, 220, 5, c);
    // Point 8 sets U = 132 (220 × 0.6) while I = 5, -90 degrees and 60 Hz remain from earlier
    // points.
    EXPECT_EQ(c.U, 132);
    EXPECT_EQ(c.I, 5);
    EXPECT_EQ(c.Ang, -90);
    EXPECT_EQ(c.F, 60);
    EXPECT_NEAR(c.FP, 2.67949e-8, 1e-13);
    EXPECT_NEAR(c.Q, 660, 1e-9);   // negative angles give positive reactive power
    pontoTeste(12, 220, 5, c);
    EXPECT_EQ(textoAngulo(12, c), dec("-66.42"));
    EXPECT_EQ(conv::format(c.FP, "0.000"), dec("0.400"));
    // Point 17 sets 50 Hz and shows one decimal, while point 2 shows two.
    pontoTeste(17, 220, 5, c);
    EXPECT_EQ(c.F, 50);
    EXPECT_EQ(textoFrequencia(17, c), dec("50.0"));
    EXPECT_EQ(textoFrequencia(2, c), "60.00");
    // Reference index 9 holds the three-phase power and index 17 the power factor.
    const Linha19 r = c.referencia();
    EXPECT_EQ(r[9], 3 * c.P);
    EXPECT_EQ(r[17], c.FP);
}

TEST(RedeLogica, DeviationOfFiveReadings)
{
    // Five readings against a reference and full scale; the result is a percentage, e.g. 0.2033
    // for a 4.990 reference.
    const std::array<double, 5> x = {5.000, 5.002, 4.998, 5.001, 4.999};
    EXPECT_NEAR(desvio(x, 5.000, 5), 0.0364, 1e-4);
    EXPECT_NEAR(desvio(x, 4.990, 5), 0.2033, 1e-4);
    EXPECT_EQ(desvio({5, 5, 5, 5, 5}, 5, 5), 0);
    // With a zero full scale the result is 0, not a division by zero.
    EXPECT_EQ(desvio({5, 5, 5, 5, 5}, 4, 0), 0);   // no full scale: nothing divided
    Linha19 e{};
    e[3] = desvio(x, 5.000, 5);
    // Point 3 shows the current and power deviations with two decimals.
    EXPECT_EQ(textoStatus(3, e), QStringLiteral(" I1= %1, I2= %2, I3= %2     P1= %2, P2= %2, P3= %2, PT= %2")
                                     .arg(dec("0.04"), dec("0.00")));
}

TEST(RedeLogica, VerdictAgainstTheLimitOfTheGroupsQuantities)
{
    // A deviation equal to the limit is not above it: 0.2033 fails only against 0.147 and 0.1998.
    Linha19 e{};
    e[3] = 0.2033;
    struct Caso {
        double limite;
        bool falha;
    } casos[] = {{0.147, true}, {0.1998, true}, {0.245, false}, {0.294, false}, {0.2033, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(acimaDoLimite(3, e, c.limite), c.falha) << c.limite;
    Linha19 f{};
    // 0.148 passes the starting limit and fails the first option limit.
    f[4] = 0.148;
    EXPECT_FALSE(acimaDoLimite(2, f, kLimiteInicial));
    EXPECT_TRUE(acimaDoLimite(2, f, kLimites[0]));
    // A voltage deviation at the power-factor points is neither shown nor judged.
    Linha19 g{};
    g[0] = 5;
    EXPECT_FALSE(acimaDoLimite(12, g, 0.147));
    EXPECT_EQ(textoStatus(12, g), QStringLiteral(" FP1= %1, FP2= %1, FP3= %1, FPT= %1").arg(dec("0.00")));
    // At point 16 the frequency deviation is the one judged and shown.
    g[18] = 0.3;
    EXPECT_TRUE(acimaDoLimite(16, g, 0.147));
    EXPECT_EQ(textoStatus(16, g), QStringLiteral(" F= ") + dec("0.30"));
}

TEST(RedeLogica, LimitsAndTheQuestion)
{
    EXPECT_DOUBLE_EQ(kLimites[0], 0.147);
    EXPECT_DOUBLE_EQ(kLimites[1], 0.1998);
    EXPECT_DOUBLE_EQ(kLimites[2], 0.245);
    EXPECT_DOUBLE_EQ(kLimites[3], 0.294);
    // The question prints the limit without its leading zero.
    EXPECT_EQ(textoPergunta(kLimites[0]), "Desvio acima do limite de  .147%\r\n Refazer etapa ?");
    EXPECT_EQ(textoPergunta(kLimites[1]), "Desvio acima do limite de  .1998%\r\n Refazer etapa ?");
}

TEST(RedeLogica, ReportItemsOfEachGroup)
{
    // Each measurement has value 100 + q and each reference 200 + q, so every report item shows
    // its source; unset items count as -1.
    Linha19 e{}, r{};
    for (int q = 0; q < kGrandezas; ++q) {
        e[std::size_t(q)] = 100 + q;
        r[std::size_t(q)] = 200 + q;
    }
    auto numeros = [](const std::array<Valor, 10>& it) {
        std::vector<double> v;
        for (const Valor& x : it)
            v.push_back(x.isUnset() ? -1 : x.toNumber());
        return v;
    };
    // Point 2 gives reference 3 and measurements 3 to 5, reference 6 and 6 to 8, reference 9 and
    // 9; point 11 fills five items and point 20 two.
    EXPECT_EQ(numeros(itensRelatorio(2, e, r)), (std::vector<double>{203, 103, 104, 105, 206, 106, 107, 108, 209, 109}));
    EXPECT_EQ(numeros(itensRelatorio(7, e, r)), (std::vector<double>{200, 100, 101, 102, 210, 110, 111, 112, 213, 113}));
    EXPECT_EQ(numeros(itensRelatorio(11, e, r)), (std::vector<double>{214, 114, 115, 116, 117, -1, -1, -1, -1, -1}));
    EXPECT_EQ(numeros(itensRelatorio(20, e, r)), (std::vector<double>{218, 118, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST(RedeLogica, ModelsAndTheirCodes)
{
    // Lookup is by catalog code; a model name such as "ROQ300" finds nothing.
    ASSERT_TRUE(modeloDoCodigo("K47127"));
    EXPECT_EQ(modeloDoCodigo("K47127")->tipo, 407);
    EXPECT_FALSE(modeloDoCodigo("ROQ300"));
    // Of the types tested only 390 counts as classic; -1 and no type do not.
    EXPECT_TRUE(tipoClassico(390));
    EXPECT_FALSE(tipoClassico(388));
    EXPECT_FALSE(tipoClassico(-1));
    EXPECT_FALSE(tipoClassico(std::nullopt));
}
