// The SOV144's own calibration logic: header, Pt100 steps, analog outputs.
#include "sov144/calibration/calibracaosov.h"

#include "core/conv.h"
#include "testbytes.h"

#include <gtest/gtest.h>

using namespace CalibracaoSov;

namespace {
// A 31-byte header reply with these words from its first data word.
QByteArray resposta(std::initializer_list<int> palavras)
{
    // Bytes 0 to 2 stand for address, function and count; words go in big-endian from byte 3. The
    // checksum bytes stay zero: 3 + 26 data bytes + 2 = 31.
    QByteArray r(31, '\0');
    int i = 3;
    for (int w : palavras) {
        r[i] = char((w >> 8) & 0xFF);
        r[i + 1] = char(w & 0xFF);
        i += 2;
    }
    return r;
}
} // namespace

TEST(CalibracaoSov, HeaderAt44SerialNumberAndSetPoints)
{
    struct Caso {
        int u, i, serie, mes, ano, produto;
        const char* texto;
        std::optional<double> uClb, iClb;
    };
    // The text is product, two-digit year, two-digit month and a serial padded to four digits:
    // 388, 06, 03, 0001. Wider products or serials, as 1000 and 10000, are not cut. Voltage words
    // 6000 and 8000 give 80, 13000 and 18000 give 150, 22000 and 31000 give 300, while 5999, 10000
    // and 32000 give none; current 1000 gives 1, 5000 gives 5, 2000 none.
    const Caso casos[] = {
        {8000, 1000, 1, 3, 2006, 388, "38806030001", 80, 1},
        {13000, 5000, 1, 3, 2011, 402, "40211030001", 150, 5},
        {22000, 2000, 12, 11, 2024, 402, "40224110012", 300, std::nullopt},
        {10000, 5000, 10000, 1, 2024, 1000, "1000240110000", std::nullopt, 5},
        {32000, 1000, 9999, 1, 2024, 402, "40224019999", std::nullopt, 1},
        // Words read unsigned: a serial of 40000 is 40000, not negative.
        {6000, 1000, 40000, 1, 2024, 402, "402240140000", 80, 1},
        {31000, 1000, 1, 1, 2024, 402, "40224010001", 300, 1},
        {18000, 1000, 1, 1, 2024, 402, "40224010001", 150, 1},
        {5999, 1000, 1, 1, 2024, 402, "40224010001", std::nullopt, 1},
    };
    for (const Caso& c : casos) {
        // Words at 44, 46, 48, 50, 52, 54, 56, 58.
        const auto h = cabecalho(resposta({c.u, 0, c.i, 0, c.serie, c.mes, c.ano, c.produto}));
        EXPECT_EQ(numeroSerie(h), QString::fromLatin1(c.texto)) << c.texto;
        EXPECT_EQ(Calibracao::uClb(h.tensao), c.uClb) << c.u;
        EXPECT_EQ(Calibracao::iClb(h.corrente), c.iClb) << c.i;
    }
    // An empty reply gives eleven zeros, not an empty text.
    EXPECT_EQ(numeroSerie(cabecalho(QByteArray())), QStringLiteral("00000000000"));
}

TEST(CalibracaoSov, OlderHeaderAt48)
{
    struct Caso {
        int u10, i10;
        std::optional<double> uClb, iClb;
    };
    // On the older header the words are in tenths: 1500 gives 150 and 2200 gives 300; current 10
    // gives 1, 50 gives 5; 1000 and 25 give none.
    const Caso casos[] = {{1500, 10, 150, 1}, {2200, 50, 300, 5}, {1000, 25, std::nullopt, std::nullopt}};
    for (const Caso& c : casos) {
        // Words at 48 serial, 50 month, 52 year, 54 product, 56 voltage, 58 current.
        const auto h = cabecalhoAntigo(resposta({1, 3, 2006, 388, c.u10, c.i10}));
        EXPECT_EQ(numeroSerie(h), QStringLiteral("38806030001"));
        EXPECT_EQ(Calibracao::uClb(h.tensao), c.uClb) << c.u10;
        EXPECT_EQ(Calibracao::iClb(h.corrente), c.iClb) << c.i10;
    }
    // Address padded to two characters, function 67, then start and count each as high,low: 48 and
    // 26.
    EXPECT_EQ(pedidoCabecalhoAntigo(7), QStringLiteral(" 7,67,00,48,00,26"));
    EXPECT_EQ(pedidoRegistrosAntigo(7), QStringLiteral(" 7,03,00,77,00,22"));
    // An unset value prints as a question mark.
    EXPECT_EQ(textoPonto(std::nullopt, QStringLiteral("#.0")), QStringLiteral("?"));
}

TEST(CalibracaoSov, Pt100StepsTakeOnlyAFinishedMeasurement)
{
    // Step 1 only shows the text; step 2 starts the measurement; any click while it measures
    // returns an empty result.
    Pt100 p;
    EXPECT_EQ(p.avancar().texto, QStringLiteral("Ajustar entrada Pt100 p/ 100,00 R"));
    EXPECT_TRUE(p.avancar().mede);
    EXPECT_TRUE(p.avancar().texto.isEmpty());   // locked while it measures
    for (int v : {1000, 1001, 1001, 1002})
        EXPECT_FALSE(p.leitura(v));
    EXPECT_TRUE(p.leitura(1003));
    // The fifth reading ends the measurement: 5007 / 5 = 1001.4.
    EXPECT_DOUBLE_EQ(p.media(), 1001.4);
    EXPECT_EQ(p.avancar().texto, QStringLiteral("Ajustar entrada Pt100 p/ 175,84 R"));
    EXPECT_TRUE(p.avancar().mede);
    // Two misses, then readings: the misses count for nothing.
    EXPECT_FALSE(p.falha());
    EXPECT_FALSE(p.falha());
    for (int v : {1758, 1758, 1759, 1759, 1760})
        p.leitura(v);
    // The click after the second measurement saves and returns to step 0. The averages are cut,
    // not rounded: 1001.4 gives 1001, 8794 / 5 = 1758.8 gives 1758.
    const auto g = p.avancar();
    EXPECT_TRUE(g.grava);
    EXPECT_EQ(p.palavra100(), 1001);
    EXPECT_EQ(p.palavra175(), 1758);
    EXPECT_EQ(p.etapa(), 0);
    // Write of 4 bytes at 252: 1001 = 3*256 + 233, 1758 = 6*256 + 222.
    EXPECT_EQ(pedidoGravarPt100(1, 1001, 1758), QStringLiteral(" 1,69,00,252,00,04,3,233,6,222"));

    // Three misses in a row end the procedure.
    Pt100 q;
    q.avancar();
    q.avancar();
    EXPECT_FALSE(q.falha());
    EXPECT_FALSE(q.falha());
    // The third miss in a row returns true, ends the measurement and goes back to step 0.
    EXPECT_TRUE(q.falha());
    EXPECT_EQ(q.etapa(), 0);
    EXPECT_FALSE(q.medindo());

    // A measurement ended before its fifth reading: step 3 refuses.
    Pt100 r;
    r.avancar();
    r.avancar();
    r.leitura(1000);
    // interromper with only one reading goes back to the start: the next click is step 1.
    r.interromper();
    r.avancar();   // step 1 again
    r.avancar();   // step 2
    r.interromper();
    EXPECT_EQ(r.etapa(), 0);
    Pt100 s;
    s.avancar();
    s.avancar();
    s.leitura(5);
    // (still measuring) the click does nothing
    EXPECT_FALSE(s.avancar().recusado);
}

TEST(CalibracaoSov, Pt100OnceOnTheOlderScreen)
{
    Pt100 p;
    // With setUmaVez the save leaves step 5 instead of 0, and the click after moves to 6 with no
    // text and no save, so it can run only once.
    p.setUmaVez(true);
    p.avancar();
    p.avancar();
    for (int i = 0; i < 5; ++i)
        p.leitura(1000);
    p.avancar();
    p.avancar();
    for (int i = 0; i < 5; ++i)
        p.leitura(1758);
    EXPECT_TRUE(p.avancar().grava);
    EXPECT_EQ(p.etapa(), 5);
    const auto depois = p.avancar();
    EXPECT_TRUE(depois.texto.isEmpty());
    EXPECT_FALSE(depois.grava);
    EXPECT_EQ(p.etapa(), 6);
}

TEST(CalibracaoSov, OutputWindows)
{
    struct Caso {
        int v, topo, base, posicao;
        const char* max;
        const char* min;
    };
    // The labels sit one point above and below the target percent: v 110 is 10 %, 20 is 100 %, 0
    // is 120 %, and at 120 the lower label stops at 0 %.
    const Caso casos[] = {
        {110, 450, 368, 409, "11%", "9%"},
        {20, 4136, 4055, 4095, "101%", "99%"},
        {0, 4915, 4833, 4874, "120%", "118%"},
        {120, 40, 0, 20, "1%", "0%"},
    };
    for (const Caso& c : casos) {
        const Janela j = janela(c.v);
        EXPECT_EQ(j.topo, c.topo) << c.v;
        EXPECT_EQ(j.base, c.base) << c.v;
        EXPECT_EQ(j.posicao, c.posicao) << c.v;
        EXPECT_EQ(j.maximo, QString::fromLatin1(c.max)) << c.v;
        EXPECT_EQ(j.minimo, QString::fromLatin1(c.min)) << c.v;
    }
    // A scroll value of 0 is held at 1.
    EXPECT_EQ(janela(0).valor, 1);
    // Calibration positions are times 4: 409 gives 1636, 4095 gives 16380. In test mode tenths are
    // times 16384/10, cut: 5 gives 8192, 12 gives 19660.8 and so 19660.
    EXPECT_EQ(valorForcado(409, false), 1636);
    EXPECT_EQ(valorForcado(4095, false), 16380);
    EXPECT_EQ(valorForcado(5, true), 8192);
    EXPECT_EQ(valorForcado(12, true), 19660);
}

TEST(CalibracaoSov, OutputWordsAndFrames)
{
    struct Caso {
        int i, f, baixa;
        const char* texto;
    };
    // Negative words go out as two bytes in two's complement: -6 is 255,250 and -5 is 255,251.
    const Caso casos[] = {
        {1700, 16400, 66, " 1,69,01,128,00,02,0,66"},
        {1650, 16500, 0, " 1,69,01,128,00,02,0,0"},
        {1645, 16500, -6, " 1,69,01,128,00,02,255,250"},
        {1600, 16040, -5, " 1,69,01,128,00,02,255,251"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(palavraBaixa(c.i, c.f), c.baixa) << c.i;
        // enderecoBaixa(1) is 1*256 + 128 = 384; output 4's low word is at 390, the high words at
        // 392 to 398, two bytes an output.
        EXPECT_EQ(pedidoPalavraSaida(1, enderecoBaixa(1), palavraBaixa(c.i, c.f)), QString::fromLatin1(c.texto));
    }
    EXPECT_EQ(pedidoPalavraSaida(1, enderecoBaixa(4), -5), QStringLiteral(" 1,69,01,134,00,02,255,251"));
    EXPECT_EQ(pedidoPalavraSaida(1, enderecoAlta(1), 16400), QStringLiteral(" 1,69,01,136,00,02,64,16"));
    // kAltaPadrao goes out as 9,230, that is 2534.
    EXPECT_EQ(pedidoPalavraSaida(1, enderecoAlta(4), kAltaPadrao), QStringLiteral(" 1,69,01,142,00,02,9,230"));
    // -40000 does not fit in 16 bits, so no request is made.
    EXPECT_FALSE(pedidoPalavraSaida(1, enderecoBaixa(1), -40000));
    // Function 16 at 260 with 4 registers and 8 bytes: 8192 is 32,0, 19660 is 76,204, 1636 is
    // 6,100.
    EXPECT_EQ(pedidoForcar(1, {8192, 19660, 0, 1636}), QStringLiteral(" 1,16,01,04,00,04,08,32,0,76,204,0,0,6,100"));
    // Test mode is register 268 (1,12): 9 switches it on, 0 off.
    EXPECT_EQ(pedidoModoTeste(1, true), QStringLiteral(" 1,16,01,12,00,01,02,00,09"));
    EXPECT_EQ(pedidoModoTeste(1, false), QStringLiteral(" 1,16,01,12,00,01,02,00,00"));
    EXPECT_EQ(pedidoLerSaidas(1), QStringLiteral(" 1,03,01,08,00,05"));
}
