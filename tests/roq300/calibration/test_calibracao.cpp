/*
 * Exercises the ROQ300 calibration helpers as plain functions and small state machines, with no
 * link involved. Header replies are built by hand and parsed per firmware revision, whose start
 * address and word order differ. Adjustment points, line-angle corrections and analog-input gain
 * and offset are checked as values and as the text frames they produce, parsed back into bytes.
 * The correction and input wizards are driven through their call sequences to show when they stop,
 * lock or finish. Oscillography slots are read from a raw word block.
 */
#include "common/calibracao.h"
#include "roq300/calibration/oscilografia.h"

#include "../roq300teste.h"
#include "link/tempoms1970.h"

#include <gtest/gtest.h>

using namespace Calibracao;
using roq300teste::bytes;
using roq300teste::dec;

namespace {
// A 31-byte header reply with the words given, from its start address.
QByteArray resposta(std::initializer_list<int> words)
{
    // Address, function and a count of 26 data bytes, then each word high byte first. The resize
    // makes 31 bytes: 3 of head, 26 of data and 2 where a CRC goes.
    QByteArray r = bytes({1, 67, 26});
    for (int w : words) {
        r.append(char(w >> 8));
        r.append(char(w & 0xFF));
    }
    r.resize(31);
    return r;
}
} // namespace

TEST(Roq300Calibracao, CabecalhoPorRevisao)
{
    EXPECT_EQ(inicioCabecalho(10), 0x02C);
    EXPECT_EQ(inicioCabecalho(9), 0x030);
    EXPECT_EQ(pedidoCabecalho(1, 10), QStringLiteral(" 1,67,00,44,00,26"));
    EXPECT_EQ(pedidoCabecalho(1, 9), QStringLiteral(" 1,67,00,48,00,26"));
    // Revision 10: voltage, 0, current, 0, serial, month, year, product.
    const Cabecalho n = cabecalho(resposta({30000, 0, 5000, 0, 40000, 6, 2025, 388}), 10);
    EXPECT_DOUBLE_EQ(n.tensao, 300);
    EXPECT_DOUBLE_EQ(n.corrente, 5);
    // 40000 does not fit a signed 16-bit word.
    EXPECT_EQ(n.serie, 40000);   // unsigned
    EXPECT_EQ(n.mes, 6);
    EXPECT_EQ(n.ano, 2025);
    EXPECT_EQ(n.produto, 388);
    // Revision 9: serial, month, year, product, voltage x 10, current x 10.
    const Cabecalho a = cabecalho(resposta({7, 3, 2006, 388, 800, 10}), 9);
    // Year 2006, product 0388 and serial 007 are concatenated into the serial text.
    EXPECT_EQ(nrSerie(a), QStringLiteral("20060388007"));
    EXPECT_DOUBLE_EQ(a.tensao, 80);
    EXPECT_DOUBLE_EQ(a.corrente, 1);
}

TEST(Roq300Calibracao, PontosDeAjuste)
{
    // These examples show 60 raised to 80, 100 and 200 refused, 310 taken as 300, 311 refused, and
    // 150 kept.
    EXPECT_EQ(uClb(80), 80);
    EXPECT_EQ(uClb(60), 80);
    EXPECT_FALSE(uClb(100));
    EXPECT_FALSE(uClb(200));
    EXPECT_EQ(uClb(311 - 1), 300);
    EXPECT_FALSE(uClb(311));
    EXPECT_EQ(uClb(150), 150);
    EXPECT_EQ(iClb(1), 1);
    EXPECT_EQ(iClb(5), 5);
    EXPECT_FALSE(iClb(2.5));
    EXPECT_EQ(textoCorrente(1.0), dec(".000").prepend(QLatin1Char('1')));
    // An absent value gives only the separator and its zeros.
    EXPECT_EQ(textoCorrente(std::nullopt), dec(".000"));
    EXPECT_EQ(textoTensao(std::nullopt), dec(".0"));
    EXPECT_EQ(textoTensao(80.0), dec("80.0"));
}

TEST(Roq300Calibracao, QuadrosDoAssistente)
{
    // 0x41 is function 65 and 0x1E is 30, the step frame the simulated meter records.
    EXPECT_EQ(TextoQuadro::parse(pedidoPasso(1, 2)).value(), bytes({1, 0x41, 0x1E, 2}));
    EXPECT_EQ(withCrc(TextoQuadro::parse(pedidoPasso(1, 2)).value()), bytes({0x01, 0x41, 0x1E, 0x02, 0xD9, 0xAD}));
    EXPECT_EQ(withCrc(TextoQuadro::parse(pedidoPasso(1, 1)).value()), bytes({0x01, 0x41, 0x1E, 0x01, 0x99, 0xAC}));
}

TEST(Roq300Calibracao, CorrecaoDeLinha)
{
    const Correcoes c = cmpUL(-119.5, 120.25);
    // 252, -127 and -127 are written as words from 0x0110: 0,252 and 255,129 twice.
    EXPECT_EQ(c.ul12, 252);
    EXPECT_EQ(c.ul23, -127);
    EXPECT_EQ(c.ul31, -127);
    EXPECT_EQ(TextoQuadro::parse(*pedidoCorrecoes(1, c)).value(),
              bytes({1, 69, 1, 16, 0, 6, 0, 252, 255, 129, 255, 129}));
    const Correcoes ideal = cmpUL(-120, 120);
    EXPECT_EQ(ideal.ul12, 0);
    EXPECT_EQ(ideal.ul23, 0);
    EXPECT_EQ(ideal.ul31, 0);
    // All angles 0 (no voltages): d23 = 240 degrees, refused.
    EXPECT_FALSE(pedidoCorrecoes(1, cmpUL(0, 0)));
    EXPECT_EQ(TextoQuadro::parse(pedidoSalvarAngulos(1, 10, 20, 64)).value(),
              bytes({1, 69, 0, 128, 0, 6, 0, 10, 0, 20, 0, 64}));
}

TEST(Roq300Calibracao, CorrecaoRepeteLeituraEParaAposTresFalhas)
{
    // After a reading, two misses return false; a third consecutive miss returns true and sets
    // Parar.
    CorrecaoLinha c;
    c.iniciar();
    c.leitura({0, -120, 120});
    EXPECT_FALSE(c.falha());
    EXPECT_FALSE(c.falha());
    c.leitura({0, -120, 120});   // a good reading resets the misses
    EXPECT_FALSE(c.falha());
    EXPECT_FALSE(c.falha());
    EXPECT_TRUE(c.falha());
    EXPECT_EQ(c.acao(), CorrecaoLinha::Acao::Parar);
    c.iniciar();
    for (int i = 0; i < 4; ++i)
        c.leitura({0, -119.5, 120.25});
    EXPECT_EQ(c.acao(), CorrecaoLinha::Acao::Calcular);
    EXPECT_DOUBLE_EQ(c.medias()[1], -119.5);
}

TEST(Roq300Calibracao, AjusteDasEntradas)
{
    struct Caso {
        double r1, r20;
        int ganho, offset;
        std::initializer_list<int> bg, bo;
    };
    // r1 and r20 are the readings at 1 mA and 20 mA; each case gives gain and offset and their
    // high and low bytes.
    const Caso casos[] = {
        {6, 99, 4086, 181, {15, 246}, {0, 181}},
        {4, 101, 3917, -182, {15, 77}, {255, 74}},
        {5, 100, 4000, 0, {15, 160}, {0, 0}},
    };
    for (const Caso& c : casos) {
        const auto a = ajusteEntrada(c.r1, c.r20);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->ganho, c.ganho);
        EXPECT_EQ(a->offset, c.offset);
        // decHex splits a value into its high and low bytes: 4000 gives 15,160, and -182 gives
        // 255,74 as two's complement.
        const auto g = decHex(a->ganho);
        const auto o = decHex(a->offset);
        EXPECT_EQ(bytes({g->first, g->second}), bytes(c.bg));
        EXPECT_EQ(bytes({o->first, o->second}), bytes(c.bo));
    }
    EXPECT_FALSE(ajusteEntrada(50, 50));   // D = 0
    EXPECT_FALSE(ajusteEntrada(50, 40));   // D < 0
    EXPECT_FALSE(ajusteEntrada(0, 3));     // gain above 65535
    // Input 1's offset is at 140, the last word of the offset block 134 to 141. Input 4's gain is
    // at 142, the first of the gain block. The word frame carries one trailing 0.
    EXPECT_EQ(TextoQuadro::parse(pedidoPalavra(1, enderecoOffset(1), -182)).value(),
              bytes({1, 69, 0, 140, 0, 2, 255, 74, 0}));
    EXPECT_EQ(enderecoGanho(4), 142);
    EXPECT_EQ(TextoQuadro::parse(pedidoOffsetsPadrao(1)).value(), bytes({1, 69, 0, 134, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(TextoQuadro::parse(pedidoGanhosPadrao(1)).value(),
              bytes({1, 69, 0, 142, 0, 8, 15, 160, 15, 160, 15, 160, 15, 160}));
}

TEST(Roq300Calibracao, EtapasDasEntradasTravamAEscolha)
{
    EntradasAnalogicas e;
    e.selecionar(5);
    EXPECT_EQ(e.avancar()->texto, QStringLiteral("Ajustar 1 mA"));
    EXPECT_EQ(e.avancar()->texto, QStringLiteral("Lendo entrada analogica"));
    EXPECT_FALSE(e.avancar());   // locked while sampling
    e.selecionar(3);             // ignored while sampling
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(e.amostra({6, 6, 4, 5}));
    // The tenth sample completes the step.
    EXPECT_TRUE(e.amostra({6, 6, 4, 5}));
    EXPECT_EQ(e.avancar()->texto, QStringLiteral("Ajustar 20 mA"));
    e.avancar();
    for (int i = 0; i < 10; ++i)
        e.amostra({99, 99, 101, 100});
    EXPECT_EQ(e.avancar()->texto, QStringLiteral("Fim de calibração"));
    const auto r = e.resultado();
    ASSERT_EQ(r.ajustes.size(), 4u);
    // Inputs 3 and 4 read 4 and 101 and then 5 and 100, matching the second and third cases above.
    EXPECT_EQ(r.ajustes[2].second.ganho, 3917);
    EXPECT_EQ(r.ajustes[3].second.ganho, 4000);
}

TEST(Roq300Oscilografia, LinhasDosSlots)
{
    const quint64 t = *TempoMs1970::codificar(2024, 3, 7, 13, 5, 9, 250);
    EXPECT_EQ(Oscilografia::linha(2, t), QStringLiteral("2 -  07 / 03 / 2024   --   13 : 05 : 09,250"));
    // Six slots of ten words. A first word of 65535 marks an empty slot, so slots 3 to 5 stay
    // empty.
    std::vector<quint16> w(60, 0);
    for (int s = 0; s < 6; ++s)
        w[std::size_t(10 * s)] = 65535;
    const auto p = TempoMs1970::palavras(t);
    // Slot 2 gets the four time words of t, replacing its 65535.
    for (int k = 0; k < 4; ++k)
        w[std::size_t(10 + k)] = p[std::size_t(k)];
    w[50] = 0;   // 0 is a time, not an empty slot
    const auto s = Oscilografia::lerSlots(w);
    EXPECT_FALSE(s[0].ocupado);
    EXPECT_EQ(s[0].linha, QStringLiteral("1 -  Não possui oscilografia "));
    EXPECT_TRUE(s[1].ocupado);
    EXPECT_TRUE(s[5].ocupado);
    // Slot 6 holds time 0, the epoch.
    EXPECT_EQ(s[5].linha, QStringLiteral("6 -  01 / 01 / 1970   --   00 : 00 : 00,000"));
}
