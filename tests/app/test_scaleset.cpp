// Nominal scaling: unit texts and per-count factors from the scale registers,
// and the configuration reader's scale read.
#include "classic/classictest.h"

#include "app/scaleset.h"
#include "link/linkserial.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <gtest/gtest.h>

namespace {
// A function 3 reply of registers 80..148 with the given values.
QByteArray registros(std::initializer_list<std::pair<int, int>> valores)
{
    // Builds the reply bytes: address 1, function 3, and a byte count of two per register. Each
    // given register is written big-endian at offset 3 + 2 (reg - kPrimeiro); with kPrimeiro at
    // 80, register 81 lands in bytes 5 and 6. Registers not listed stay zero, as do any bytes
    // after the data.
    QByteArray r(RegistrosEscala::kBytesResposta, '\0');
    r[0] = 1;
    r[1] = 3;
    r[2] = char(2 * RegistrosEscala::kQuantidade);
    for (const auto& [reg, v] : valores) {
        const int i = 3 + 2 * (reg - RegistrosEscala::kPrimeiro);
        r[i] = char((v >> 8) & 0xFF);
        r[i + 1] = char(v & 0xFF);
    }
    return r;
}

// text() returns "T" followed by the key from its fourth character on, so "Msg083" becomes "T083".
// The tests can then tell which message key a dialog used.
struct Host : LinkHost {
    QString panel;
    void setStatusPanel(int, const QString& t) override { panel = t; }
    QString statusPanel(int) const override { return panel; }
    QString text(const QString& key) const override { return "T" + key.mid(3); }
};
} // namespace

// Current and voltage have texts only for exponents 0 and 3; the powers also have one for 6. Any
// other exponent (1, 9, -3) gives no text.
TEST(ExpUnidade, UnitTextsByExponent)
{
    EXPECT_EQ(ExpUnidade::corrente(0), "A");
    EXPECT_EQ(ExpUnidade::corrente(3), "kA");
    EXPECT_FALSE(ExpUnidade::corrente(6));
    EXPECT_EQ(ExpUnidade::tensao(0), "V");
    EXPECT_EQ(ExpUnidade::tensao(3), "kV");
    EXPECT_FALSE(ExpUnidade::tensao(6));
    const struct {
        int e;
        const char *p, *q, *s;
    } potencias[] = {{0, "W", "var", "VA"}, {3, "kW", "kvar", "kVA"}, {6, "MW", "Mvar", "MVA"}};
    for (const auto& c : potencias) {
        EXPECT_EQ(ExpUnidade::potenciaAtiva(c.e), c.p);
        EXPECT_EQ(ExpUnidade::potenciaReativa(c.e), c.q);
        EXPECT_EQ(ExpUnidade::potenciaAparente(c.e), c.s);
    }
    for (int e : {1, 9, -3}) {
        EXPECT_FALSE(ExpUnidade::corrente(e));
        EXPECT_FALSE(ExpUnidade::potenciaAtiva(e));
    }
}

// Each factor is the nominal divided by 16384 counts, so a full 16384-count reading equals the
// nominal: 5 / 16384 A per count. As the expectations show, 1150 with register 84 at 1 gives 115
// V, 3450 with register 87 at 2 gives 34.5 and gDecP 2, and register 88 at 6 gives the mega units.
TEST(EscalaNominal, SixteenThousandCountsAreTheNominal)
{
    ScaleSet s;
    calcularEscala(RegistrosEscala::daResposta(registros({{80, 5000}, {81, 3}, {82, 0}, {83, 1150}, {84, 1},
                                                           {85, 0}, {86, 3450}, {87, 2}, {88, 6}})),
                   s);
    EXPECT_EQ(s.gUnI, "A");
    EXPECT_DOUBLE_EQ(s.gFtI.toNumber(), 5.0 / 16384);
    EXPECT_DOUBLE_EQ(16384 * s.gFtI.toNumber(), 5.0);
    EXPECT_EQ(s.gUnU, "V");
    EXPECT_DOUBLE_EQ(s.gFtU.toNumber(), 115.0 / 16384);
    // The line-to-line factor uses the fixed 1.73205 rather than sqrt(3), so the expectation
    // repeats that constant.
    EXPECT_DOUBLE_EQ(s.gFtUL.toNumber(), 1.73205 * 115.0 / 16384);   // not the exact root of 3
    EXPECT_DOUBLE_EQ(s.gFtP.toNumber(), 34.5 / 16384);
    EXPECT_EQ(s.gDecP, 2);
    EXPECT_EQ(s.gUnP, "MW");
    EXPECT_EQ(s.gUnQ, "Mvar");
    EXPECT_EQ(s.gUnS, "MVA");
}

// Exponent 6 for current and 9 for power are outside the unit table. The unit texts set beforehand
// survive, but the factors are still computed: with register 81 at 0, 100 gives 100 / 16384.
TEST(EscalaNominal, AnExponentOutsideTheTableKeepsTheUnitsButNotTheFactors)
{
    ScaleSet s;
    s.gUnI = "kA";
    s.gUnP = "kW";
    s.gUnQ = "kvar";
    s.gUnS = "kVA";
    calcularEscala(RegistrosEscala::daResposta(registros({{80, 100}, {81, 0}, {82, 6}, {86, 200}, {88, 9}})), s);
    EXPECT_EQ(s.gUnI, "kA");   // exponent 6 gives the current no unit
    EXPECT_EQ(s.gUnP, "kW");
    EXPECT_EQ(s.gUnQ, "kvar");
    EXPECT_EQ(s.gUnS, "kVA");
    EXPECT_EQ(s.gUnU, "V");    // register 85 = 0
    EXPECT_DOUBLE_EQ(s.gFtI.toNumber(), 100.0 / 16384);
    EXPECT_DOUBLE_EQ(s.gFtP.toNumber(), 200.0 / 16384);
}

// Registers are read as signed 16-bit: 0xFFFF is -1 and 0x8000 is -32768. With register 81 at 2
// the current factor becomes -1 / 100 / 16384.
TEST(EscalaNominal, RegistersAreTwosComplement)
{
    const RegistrosEscala r = RegistrosEscala::daResposta(registros({{80, 0xFFFF}, {81, 2}, {94, 0x8000}}));
    EXPECT_EQ(r.nomI, -1);
    EXPECT_EQ(r.formatoSinal, -32768);
    ScaleSet s;
    calcularEscala(r, s);
    EXPECT_DOUBLE_EQ(s.gFtI.toNumber(), -1.0 / 100 / 16384);
}

// A simulated KAV G3 answers at address 5 on a virtual clock, and port 1 is opened at 9600,n,8,2.
// Timeouts are shown through the translated box, and the scripted dialogs record each box instead
// of showing it.
class LerConfBTest : public ::testing::Test {
protected:
    LerConfBTest()
    {
        ClassicFixtures::kavG3(bus->add(5));
        link.abrirPorta(1, Valor("9600,n,8,2"));
    }
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    LinkShared shared;
    Host host;
    LinkSerial link{[] {
                        LinkOptions o;
                        o.avisoTimeout = LinkOptions::Aviso::CaixaTraduzida;
                        o.bufferGlobal = LinkOptions::Global::On;
                        return o;
                    }(),
                    &host, shared};
    ScaleSet s;
    ConfigImage img;
    Valor fmtSnl;
};

TEST_F(LerConfBTest, ReadsTheScaleOfAKavG3)
{
    img.gDecI = 1;
    img.gDecU = 2;
    img.gCpEng = 4;
    ASSERT_TRUE(LerConf_B(link, 5, s, img, fmtSnl));
    // The request reads 0x45 = 69 registers starting at 0x50 = 80, which covers 80 through 148 in
    // one reply.
    EXPECT_EQ(bus->exchanges().back().request, withCrc(QByteArray::fromHex("050300500045")));
    // The read overwrites the decimals and gCpEng set just before, so these values come from the
    // instrument, not from the fixture.
    EXPECT_EQ(img.gDecI, 3);
    EXPECT_EQ(img.gDecU, 1);
    EXPECT_EQ(img.gCpEng, 6);
    EXPECT_EQ(fmtSnl, 1);
    EXPECT_EQ(s.gUnI, "A");
    EXPECT_EQ(s.gUnU, "V");
    EXPECT_EQ(s.gUnP, "kW");
    EXPECT_EQ(s.gUnQ, "kvar");
    EXPECT_EQ(s.gUnS, "kVA");
    EXPECT_EQ(s.gDecP, 2);
    EXPECT_DOUBLE_EQ(s.gFtI.toNumber(), 5.0 / 16384);
    EXPECT_DOUBLE_EQ(s.gFtU.toNumber(), 115.0 / 16384);
    EXPECT_DOUBLE_EQ(s.gFtUL.toNumber(), 1.73205 * 115.0 / 16384);
    EXPECT_DOUBLE_EQ(s.gFtP.toNumber(), 34.5 / 16384);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

// With no reply nothing is assigned: earlier values stay and unset ones stay unset. The receive
// error counter becomes 1, and the box uses keys Msg083 (text) and Msg082 (title) as rendered by
// Host.
TEST_F(LerConfBTest, NoReplyAssignsNothing)
{
    bus->instrument(5)->setFaults(classictest::semResposta());
    s.gUnI = "kA";
    img.gDecI = 1;
    EXPECT_FALSE(LerConf_B(link, 5, s, img, fmtSnl));
    EXPECT_EQ(s.gUnI, "kA");
    EXPECT_TRUE(s.gFtI.isUnset());
    EXPECT_EQ(img.gDecI, 1);
    EXPECT_TRUE(img.gCpEng.isUnset());
    EXPECT_TRUE(fmtSnl.isUnset());
    EXPECT_EQ(dlg->lastMsg().text, "T083");
    EXPECT_EQ(dlg->lastMsg().title, "T082");
    EXPECT_EQ(shared.gErrRx, 1);
}

// A reply with a bad CRC counts as a failed read, so no field is decoded from it.
TEST_F(LerConfBTest, ADamagedReplyIsNotDecoded)
{
    SimFaults f;
    f.badCrc = true;
    bus->instrument(5)->setFaults(f);
    EXPECT_FALSE(LerConf_B(link, 5, s, img, fmtSnl));
    EXPECT_TRUE(s.gFtI.isUnset());
    EXPECT_TRUE(img.gDecI.isUnset());
}
