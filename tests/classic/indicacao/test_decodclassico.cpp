// The decoder of the classic register map: word readers, scale, value rules,
// patterns, unit captions and the three decoding orders.
#include "common/decodclassico.h"
#include "core/conv.h"
#include "link/frame.h"

#include <gtest/gtest.h>
#include <map>

using namespace decodclassico;

namespace {
// A reply to the read of n registers from `primeiro` at address 1; registers
// not given are 0.
QByteArray resposta(const std::map<int, int>& regs, int primeiro = 80, int n = 69)
{
    // The frame is address, function 3, byte count 2n, each register high byte first, then the
    // CRC. For n = 69 that is 3 + 138 + 2 = 143 bytes; for n = 40 it is 85, as checked at the
    // block test.
    QByteArray b;
    b.append(char(1)).append(char(3)).append(char(2 * n));
    for (int r = primeiro; r < primeiro + n; ++r) {
        const auto it = regs.find(r);
        const int v = it == regs.end() ? 0 : it->second;
        b.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
    }
    return withCrc(b);
}

// 5000 A with 3 decimals (A), 220.0 V (V), 1000 kW with 0 decimals and
// multiplier 3, energy code 1.
std::map<int, int> escala(std::map<int, int> extra = {})
{
    // The tests show 81, 84 and 87 as decimals, 82, 85 and 88 as unit exponents, 89 as the
    // multiplier and 97 as the energy code. Entries in extra override these.
    std::map<int, int> m{{80, 5000}, {81, 3}, {82, 0}, {83, 2200}, {84, 1}, {85, 0},
                         {86, 1000}, {87, 0}, {88, 3}, {89, 3},  {97, 1}};
    for (const auto& [r, v] : extra)
        m[r] = v;
    return m;
}

// A label written twice keeps its last text.
std::map<QString, QString> textos(const Decodificacao& d)
{
    std::map<QString, QString> m;
    for (const Escrita& e : d.escritas)
        m[e.rotulo] = e.texto;
    return m;
}

// The scale is read from the same 69-register frame as the values, so scale and quantities share
// one reply.
Decodificacao decod(const std::map<int, int>& regs, Opcoes o = {})
{
    const QByteArray r = resposta(regs);
    const Escala e = LerEscala(r);
    return decodificar(r, e, FatorEscala::de(e), o);
}

QString texto(const std::map<int, int>& regs, const char* rotulo, Opcoes o = {})
{
    const auto m = textos(decod(regs, o));
    const auto it = m.find(QLatin1String(rotulo));
    // An absent label comes back as "<unwritten>", so the tables can expect absence as a string.
    return it == m.end() ? QStringLiteral("<unwritten>") : it->second;
}
} // namespace

TEST(DecodClassico, WordReadersBySignFormat)
{
    struct Row {
        int hi, lo;
        int comp2, sinalModulo;
    };
    // 0x8000 is -32768 in two's complement but 0 in sign and magnitude, and 0xFFFF is -1 against
    // -32767.
    const Row rows[] = {{0x80, 0x00, -32768, 0}, {0xFF, 0xFF, -1, -32767}, {0x7F, 0xFF, 32767, 32767},
                        {0x00, 0x05, 5, 5}};
    for (const Row& r : rows) {
        const QByteArray b = resposta({{80, (r.hi << 8) | r.lo}});
        EXPECT_EQ(LerReg(b, 80, true), r.comp2) << r.hi << " " << r.lo;
        EXPECT_EQ(LerReg(b, 80, false), r.sinalModulo) << r.hi << " " << r.lo;
    }
    // A word whose low byte lies beyond the reply is not read.
    const QByteArray curta = resposta({}).left(20);
    // Word k sits at bytes 3+2k and 4+2k, counting from 0 after the three header bytes. A 20-byte
    // prefix ends at index 19, so word 8 needs the missing index 20.
    EXPECT_TRUE(LerWord(curta, 7).has_value());    // bytes 17 and 18
    EXPECT_FALSE(LerWord(curta, 8).has_value());   // bytes 19 and 20
}

TEST(DecodClassico, ScaleFactors)
{
    const Escala e = LerEscala(resposta(escala()));
    const FatorEscala f = FatorEscala::de(e);
    // 16384 counts are full scale. Current is 5000 at 3 decimals, that is 5.000 A, giving 5/16384
    // = 0.00030517578125 per count. Phase is 2200 at 1 decimal over 16384, line is phase times
    // 1.73205, and power is 1000 at 0 decimals over 16384.
    EXPECT_DOUBLE_EQ(f.corrente, 0.00030517578125);
    EXPECT_DOUBLE_EQ(f.fase, 220.0 / 16384);
    EXPECT_DOUBLE_EQ(f.linha, 1.73205 * 220.0 / 16384);
    EXPECT_DOUBLE_EQ(f.potencia, 1000.0 / 16384);
    EXPECT_EQ(e.gIndMltD, 3);
    IndScale s;
    paraIndScale(e, s);
    EXPECT_EQ(s.gIndNomU, 2200);
    EXPECT_EQ(daIndScale(s).gIndNomU, 2200);
    EXPECT_EQ(daIndScale(s).gIndCpEng, 1);
}

TEST(DecodClassico, ValuesOfTheIndication)
{
    struct Row {
        const char* name;
        std::map<int, int> regs;
        const char* label;
        const char* text;
    };
    // Worked numbers: the line voltage is 16384 × 1.73205 × 220/16384 = 381.05, shown as 381.1. A
    // word of 0x8000 at power scale is -32768 × 1000/16384 = -2000. A nominal of 40000 reads as
    // the signed word -25536, so full scale becomes -25.536. For frequency, 9830 × 50/8192 =
    // 59.997, shown as 60.00. For the power factor, -14189/16384 = -0.866. Totals and the power
    // and apparent demands are multiplied by 3, but the current demand is not.
    const Row rows[] = {
        {"full-scale current", escala({{106, 16384}}), "lblI1", "5.000"},
        {"half current", escala({{107, 8192}}), "lblI2", "2.500"},
        {"phase voltage", escala({{100, 16384}}), "lblU1", "220.0"},
        {"line voltage", escala({{103, 16384}}), "lblU12", "381.1"},
        {"active power", escala({{110, 16384}}), "lblP1", "1000"},
        {"total times the multiplier", escala({{113, 16384}}), "lblPT", "3000"},
        {"power demand times the multiplier", escala({{146, 16384}}), "lblDPt", "3000"},
        {"apparent demand times the multiplier", escala({{148, 16384}}), "lblDSt", "3000"},
        {"current demand not multiplied", escala({{143, 16384}}), "lblDI1", "5.000"},
        {"negative word", escala({{111, 0x8000}}), "lblP2", "-2000"},
        {"nominal above 32767 turns the signs", escala({{80, 40000}, {106, 16384}}), "lblI1", "-25.536"},
        {"frequency 50", escala({{126, 8192}}), "lblFrq", "50.00"},
        {"frequency 60", escala({{126, 9830}}), "lblFrq", "60.00"},
        {"power factor 1", escala({{122, 16384}}), "lblC1", "1.000"},
        {"power factor -0.866", escala({{125, -14189 & 0xFFFF}}), "lblCT", "-0.866"},
        {"decimals 0", escala({{81, 0}, {106, 16384}}), "lblI1", "5000"},
        {"decimals 4 leave the current unwritten", escala({{81, 4}, {106, 16384}}), "lblI1", "<unwritten>"},
        {"decimals 4 leave the current demand unwritten", escala({{81, 4}}), "lblDI2", "<unwritten>"},
        {"decimals 4 leave the voltages alone", escala({{81, 4}, {100, 16384}}), "lblU1", "220.0"},
        {"energy code 0 leaves energies unwritten", escala({{97, 0}}), "lblEpk", "<unwritten>"},
    };
    // Each row decodes its own frame; the row name is printed on failure.
    for (const Row& r : rows)
        EXPECT_EQ(texto(r.regs, r.label), QString::fromLatin1(r.text)) << r.name;
}

TEST(DecodClassico, AnglesAndMarks)
{
    struct Row {
        int raw;
        const char* angle;
        const char* mark;   // nullptr: the mark is left as it is
    };
    // The angle is raw × 90/4096, shown within ±180.0. Cap is shown at 0, ±4096 and -8192, and Ind
    // at 4097, 8192 and -4095. Beyond ±8192 the angle is held at ±180.0 and no mark is written.
    const Row rows[] = {{4096, "90.0", "Cap"},   {4097, "90.0", "Ind"},   {-4096, "-90.0", "Cap"},
                        {-4095, "-90.0", "Ind"}, {0, "0.0", "Cap"},       {8192, "180.0", "Ind"},
                        {-8192, "-180.0", "Cap"}, {8193, "180.0", nullptr}, {-8193, "-180.0", nullptr}};
    for (const Row& r : rows) {
        // The same raw word goes into angle 1 (139) and the total angle (142), so both paths are
        // checked by one row.
        const auto m = textos(decod(escala({{139, r.raw & 0xFFFF}, {142, r.raw & 0xFFFF}})));
        EXPECT_EQ(m.at("lblPhi1"), r.angle) << r.raw;
        EXPECT_EQ(m.at("lblPhit"), r.angle) << r.raw;
        if (r.mark) {
            EXPECT_EQ(m.at("lblGrPhi1"), r.mark) << r.raw;
            EXPECT_EQ(m.at("lblGrPhit"), r.mark) << r.raw;
        } else {
            EXPECT_EQ(m.count("lblGrPhi1"), 0u) << r.raw;
        }
    }
    // Each mark follows its own angle.
    const auto m = textos(decod(escala({{139, 4096}, {140, 4097}, {141, -4096 & 0xFFFF}, {142, -4095 & 0xFFFF}})));
    EXPECT_EQ(m.at("lblGrPhi1"), "Cap");
    EXPECT_EQ(m.at("lblGrPhi2"), "Ind");
    EXPECT_EQ(m.at("lblGrPhi3"), "Cap");
    EXPECT_EQ(m.at("lblGrPhit"), "Ind");
}

TEST(DecodClassico, EnergyCodesChoosePatternAndUnits)
{
    struct Row {
        int code;
        const char* value;   // nullptr: unwritten
        const char* active;
        const char* reactive;
    };
    const Row rows[] = {
        {1, "12345.678", "kWh", "kvarh"}, {2, "12345.68", "kWh", "kvarh"}, {3, "12345.7", "kWh", "kvarh"},
        {4, "12346", "kWh", "kvarh"},     {5, "12345.68", "MWh", "Mvarh"}, {6, "12345.7", "MWh", "Mvarh"},
        {7, "12346", "MWh", "Mvarh"},     {8, "12345.68", "GWh", "Gvarh"}, {0, nullptr, nullptr, nullptr},
        {9, nullptr, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        // Each energy is a×1000 + b + c/1000: 12, 345, 678 gives 12345.678. Registers 127 to 129
        // feed lblEpk and 136 to 138 feed lblEqkF. Codes 1 to 4 give kWh at 3, 2, 1 and 0
        // decimals, 5 to 7 give MWh at 2, 1 and 0, and 8 gives GWh at 2. Codes 0 and 9 leave both
        // the values and their units unwritten.
        const auto regs = escala({{97, r.code}, {127, 12}, {128, 345}, {129, 678}, {136, 12}, {137, 345}, {138, 678}});
        const auto m = textos(decod(regs));
        // Passing true asks unidades for the energy captions as well.
        const auto u = unidades(LerEscala(resposta(regs)), true);
        std::map<QString, QString> un;
        for (const Escrita& e : u)
            un[e.rotulo] = e.texto;
        if (r.value) {
            EXPECT_EQ(m.at("lblEpk"), r.value) << r.code;
            EXPECT_EQ(m.at("lblEqkF"), r.value) << r.code;
            EXPECT_EQ(un.at("lblGrEPC"), r.active) << r.code;
            EXPECT_EQ(un.at("lblGrEPF"), r.active) << r.code;
            EXPECT_EQ(un.at("lblGrEQC"), r.reactive) << r.code;
            EXPECT_EQ(un.at("lblGrEQF"), r.reactive) << r.code;
        } else {
            EXPECT_EQ(m.count("lblEpk"), 0u) << r.code;
            EXPECT_EQ(un.count("lblGrEPC"), 0u) << r.code;
        }
    }
}

TEST(DecodClassico, UnitCaptionsByExponent)
{
    struct Row {
        int expI, expU, expP;
        const char* a;
        const char* v;
        const char* w;
        const char* var;
        const char* va;
    };
    // Exponent 0 gives the plain unit and 3 gives k. Exponent 6 gives M for the power units only,
    // leaving current and voltage blank, and 1, 2 and 9 give no caption at all.
    const Row rows[] = {{0, 0, 0, "A", "V", "W", "var", "VA"},
                        {3, 3, 3, "kA", "kV", "kW", "kvar", "kVA"},
                        {6, 6, 6, nullptr, nullptr, "MW", "Mvar", "MVA"},
                        {1, 2, 9, nullptr, nullptr, nullptr, nullptr, nullptr}};
    for (const Row& r : rows) {
        std::map<QString, QString> un;
        for (const Escrita& e : unidades(LerEscala(resposta(escala({{82, r.expI}, {85, r.expU}, {88, r.expP}}))), false))
            un[e.rotulo] = e.texto;
        // An absent caption reads as empty, so a nullptr row compares with "".
        auto at = [&](const char* l) { return un.count(QLatin1String(l)) ? un[QLatin1String(l)] : QString(); };
        EXPECT_EQ(at("lblGrDI3"), QString::fromLatin1(r.a ? r.a : ""));
        EXPECT_EQ(at("lblGru6"), QString::fromLatin1(r.v ? r.v : ""));
        EXPECT_EQ(at("lblGrDPt"), QString::fromLatin1(r.w ? r.w : ""));
        EXPECT_EQ(at("lblGrqt"), QString::fromLatin1(r.var ? r.var : ""));
        EXPECT_EQ(at("lblGrs2"), QString::fromLatin1(r.va ? r.va : ""));
        EXPECT_EQ(un.count("lblGrEPC"), 0u);   // energies only when asked
    }
}

TEST(DecodClassico, IndicationOrder)
{
    const Decodificacao d = decod(escala());
    ASSERT_TRUE(d.completa);
    QStringList ordem;
    for (const Escrita& e : d.escritas)
        ordem << e.rotulo;
    EXPECT_EQ(ordem.mid(0, 7), QStringList({"lblI1", "lblI2", "lblI3", "lblDI1", "lblDI2", "lblDI3", "lblU1"}));
    EXPECT_LT(ordem.indexOf("lblDPt"), ordem.indexOf("lblC1"));
    EXPECT_LT(ordem.indexOf("lblCT"), ordem.indexOf("lblQ1"));
    EXPECT_LT(ordem.indexOf("lblDSt"), ordem.indexOf("lblEpk"));
    // Four energies and then the frequency follow the apparent demand, and the full frame yields
    // 40 values.
    EXPECT_EQ(ordem.mid(ordem.indexOf("lblEpk"), 5), QStringList({"lblEpk", "lblEqk", "lblEpkF", "lblEqkF", "lblFrq"}));
    EXPECT_EQ(ordem.last(), "lblGrPhit");
    EXPECT_EQ(d.valores.size(), 40u);
}

TEST(DecodClassico, MaximumBlockWordsAndShortReplies)
{
    // Word k of the block: 0..26 the quantities of registers 100..126, 27..36
    // those of 139..148.
    std::map<int, int> bloco{{190 + 6, 16384}, {190 + 0, 16384}, {190 + 13, 16384}, {190 + 26, 8192},
                             {190 + 27, 4097},  {190 + 36, 16384}, {190 + 9, 0x7FFF}};
    const QByteArray r = resposta(bloco, 190, 40);
    ASSERT_EQ(r.size(), 85);
    // The block carries no scale, so the scale comes from a main-read frame. The MaxMin order
    // writes no energies.
    const Escala e = LerEscala(resposta(escala()));
    Opcoes o;
    o.ordem = Opcoes::Ordem::MaxMin;
    const Decodificacao d = decodificar(r, e, FatorEscala::de(e), o);
    ASSERT_TRUE(d.completa);
    const auto m = textos(d);
    EXPECT_EQ(m.at("lblI1"), "5.000");
    EXPECT_EQ(m.at("lblU1"), "220.0");
    EXPECT_EQ(m.at("lblPT"), "3000");
    EXPECT_EQ(m.at("lblFrq"), "50.00");
    EXPECT_EQ(m.at("lblPhi1"), "90.0");
    EXPECT_EQ(m.at("lblGrPhi1"), "Ind");
    EXPECT_EQ(m.at("lblDSt"), "3000");
    EXPECT_EQ(m.count("lblEpk"), 0u);

    // 20 bytes: I1 (bytes 16, 17) and I2 (18, 19) are written; the pass
    // stops at I3.
    const Decodificacao c = decodificar(r.left(20), e, FatorEscala::de(e), o);
    // The pass writes in order and stops at the first word not wholly inside the reply, marking
    // the decoding incomplete.
    EXPECT_FALSE(c.completa);
    ASSERT_EQ(c.escritas.size(), 2u);
    EXPECT_EQ(c.escritas[0], (Escrita{"lblI1", "5.000"}));
    EXPECT_EQ(c.escritas[1].rotulo, "lblI2");
    // Nothing stored: the pass stops at its first word.
    EXPECT_TRUE(decodificar(QByteArray(), e, FatorEscala::de(e), o).escritas.empty());

    // Sign and magnitude when the sign format is not two's complement.
    o.comp2 = false;
    const auto sm = textos(decodificar(resposta({{196, 0x8000}, {197, 0xFFFF}}, 190, 40), e, FatorEscala::de(e), o));
    // In sign and magnitude, 0x8000 is 0 and 0xFFFF is -32767; -32767 × 5/16384 = -9.9997, shown
    // as -10.000.
    EXPECT_EQ(sm.at("lblI1"), "0.000");
    EXPECT_EQ(sm.at("lblI2"), "-10.000");   // -32767 counts
}

TEST(DecodClassico, HistoryOrderSinglePrecisionAndLogPatterns)
{
    Opcoes o;
    o.ordem = Opcoes::Ordem::Historico;
    o.precisaoSimples = true;
    const auto regs = escala({{106, 16384}, {139, 4096}, {126, 8192}, {122, 0x8000}, {97, 1},
                              {127, 32767}, {128, 32767}, {129, 32767}, {133, 1}, {134, 2}, {135, 500}});
    const Decodificacao d = decod(regs, o);
    ASSERT_EQ(d.valores.size(), 40u);
    QList<GrupoHst> grupos;
    for (const Medida& m : d.valores)
        if (grupos.isEmpty() || grupos.last() != m.grupo)
            grupos << m.grupo;
    // The history order groups values by quantity, with energies last.
    EXPECT_EQ(grupos, (QList<GrupoHst>{GrupoHst::I, GrupoHst::U, GrupoHst::UL, GrupoHst::P, GrupoHst::Q, GrupoHst::S,
                                       GrupoHst::FP, GrupoHst::Ang, GrupoHst::Frq, GrupoHst::DI, GrupoHst::DP,
                                       GrupoHst::E}));
    auto log = [&](int i) { return textoLog(d.valores[std::size_t(i)], QLatin1Char('.')); };
    EXPECT_EQ(log(0), "5.000");
    // 0x8000 is -32768/16384 = -2.000, so the power factor is not held to ±1.
    EXPECT_EQ(log(21), "-2.000");    // power factor 1, word 0x8000
    EXPECT_EQ(log(25), "90.0");      // angle 1
    EXPECT_EQ(log(29), "50.00");     // frequency
    // Energies: active consumed, active supplied, reactive consumed, reactive supplied.
    EXPECT_EQ(log(36), "32799800.000");   // 32799799.767 in single precision
    EXPECT_EQ(log(37), "1002.500");
    const auto m = textos(d);
    EXPECT_EQ(m.at("lblEpk"), "32799800.000");
    EXPECT_EQ(m.at("lblEpkF"), "1002.500");
    EXPECT_EQ(m.at("lblC1"), "-2.000");
    EXPECT_EQ(m.at("lblGrPhi1"), "Cap");

    // A value whose label stays unwritten is still logged with its pattern.
    const Decodificacao n = decod(escala({{81, 4}, {80, 50}, {106, 16384}}), o);
    EXPECT_EQ(textos(n).count("lblI1"), 0u);
    EXPECT_EQ(textoLog(n.valores[0], QLatin1Char(',')), "0,005");
    const Decodificacao z = decod(escala({{81, 0}, {80, 50}, {106, 16384}}), o);
    EXPECT_EQ(textos(z).at("lblI1"), "50");
    EXPECT_EQ(textoLog(z.valores[0], QLatin1Char('.')), "50.000");
}

TEST(DecodClassico, DiagnosticPattern)
{
    // "#00" pads to at least two digits after the sign, so -1 gives "-01".
    const std::pair<int, const char*> rows[] = {{0, "00"}, {7, "07"}, {150, "150"}, {-1, "-01"}, {-32768, "-32768"}};
    for (const auto& [v, t] : rows)
        EXPECT_EQ(conv::format(v, QStringLiteral("#00"), QLatin1Char('.')), t) << v;
}
