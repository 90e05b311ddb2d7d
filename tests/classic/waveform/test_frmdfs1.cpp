// The phasor diagram: decoding and geometry without widgets, and the screen
// against a simulated instrument in virtual time.
#include "fatiaespera.h"
#include "ondatest.h"

#include "common/fasorial.h"
#include "common/frmdfs1.h"
#include "platform/telatwips.h"
#include "relogioreal.h"

#include <QTimer>
#include <cmath>
#include <map>

using namespace ondatest;

namespace {
// A reply to the read of registers 80..152 at address 1, the registers given
// as words (others 0).
QByteArray resposta(const std::map<int, int>& regs)
{
    QByteArray b;
    // The header is address 1, function 3 and a byte count of 146 = 73 registers × 2 bytes. Each
    // word goes high byte first, masked to 16 bits, so -16384 goes out as 0xC000.
    b.append(char(1)).append(char(3)).append(char(146));
    for (int r = 80; r <= 152; ++r) {
        const auto it = regs.find(r);
        const int v = it == regs.end() ? 0 : it->second & 0xFFFF;
        b.append(char(v >> 8)).append(char(v & 0xFF));
    }
    return withCrc(b);
}

// Finds the text the decoder set for a label. "<unchanged>" marks a label the decoder left alone,
// which is distinct from an empty text.
QString texto(const fasorial::Leitura& l, const char* nome)
{
    for (const auto& [n, t] : l.textos)
        if (n == QLatin1String(nome))
            return t;
    return QStringLiteral("<unchanged>");
}

std::map<int, int> escala()
{
    // Registers 80 to 82 give the current's value, decimals and exponent, and 83 to 85 do the same
    // for voltage. So 16384 counts read as 500 with 2 decimals, 5.00 A, and as 11500, 115.00 V.
    // Register 94 = 1 picks the word form.
    return {{80, 500}, {81, 2}, {82, 0}, {83, 11500}, {84, 2}, {85, 0}, {94, 1}};
}
} // namespace

// ---------------------------------------------------------------- decoding

TEST(Fasorial, RegisterNinetyFourChoosesTheWordForm)
{
    const QByteArray r = resposta({{94, 1}, {100, 0xFFFF}});
    Valor fmt;   // unset at start: sign and magnitude
    // The unset form reads 0xFFFF as sign and magnitude: the high bit is the sign and 0x7FFF the
    // magnitude, giving -32767.
    EXPECT_EQ(fasorial::registro(r, 100, fmt), -32767);
    fasorial::lerEscala(r, fmt);
    EXPECT_EQ(fmt, 1);
    // After register 94 = 1, the same 0xFFFF reads as two's complement, -1.
    EXPECT_EQ(fasorial::registro(r, 100, fmt), -1);
    // Register 94 itself is read with the form held before.
    Valor antes = 1;
    // Read in the prior form 1, 0x8001 is -32767, which becomes the form. That form reads 0xFFFF
    // as sign and magnitude again, as the unset one does.
    fasorial::lerEscala(resposta({{94, 0x8001}}), antes);
    EXPECT_EQ(antes, -32767);
    EXPECT_EQ(fasorial::registro(r, 100, antes), -32767);
}

TEST(Fasorial, ScaleUnitsAndValues)
{
    Valor fmt;
    const auto e = fasorial::lerEscala(resposta(escala()), fmt);
    EXPECT_EQ(e.unI, "A");
    EXPECT_EQ(e.unU, "V");
    auto regs = escala();
    // I1 at 16384 counts is the full 5.00, and I2 at 8192 is half of it. C1 at 16384 and C2 at
    // -16384 give ±1.000.
    regs[106] = 16384;
    regs[107] = 8192;
    regs[100] = 16384;
    regs[122] = 16384;
    regs[123] = -16384;
    regs[126] = 8192;
    const auto l = fasorial::decodificar(resposta(regs), e, fmt);
    EXPECT_EQ(texto(l, "lblI1"), dec("5.00"));
    EXPECT_EQ(texto(l, "lblI2"), dec("2.50"));
    EXPECT_EQ(texto(l, "lblU1"), dec("115.00"));
    EXPECT_EQ(texto(l, "lblC1"), dec("1.000"));
    EXPECT_EQ(texto(l, "lblC2"), dec("-1.000"));
    EXPECT_EQ(texto(l, "lblFrq"), dec("50.00"));
    EXPECT_EQ(l.i[0], 16384);
    EXPECT_EQ(l.u[0], 16384);

    // Exponent 3 gives the kilo units, others leave the labels; decimals
    // outside 0..3 leave the values.
    regs[82] = 3;
    regs[85] = 6;
    regs[81] = 4;
    Valor f2;
    const auto k = fasorial::lerEscala(resposta(regs), f2);
    EXPECT_EQ(k.unI, "kA");
    EXPECT_FALSE(k.unU);
    const auto l2 = fasorial::decodificar(resposta(regs), k, f2);
    EXPECT_EQ(texto(l2, "lblI1"), "<unchanged>");
    EXPECT_EQ(texto(l2, "lblU1"), dec("115.00"));
}

TEST(Fasorial, CapacitiveOrInductiveMarks)
{
    // The angle is count × 360 / 16384, so 4096 is 90.0 and 4097, at 90.02, also shows 90.0 yet
    // already marks Ind. -4096 marks Cap while -4095 marks Ind. 8193, past 180°, leaves the mark
    // untouched.
    const struct {
        int contagem;
        const char* angulo;
        const char* marca;
    } casos[] = {
        {4096, "90.0", "Cap"}, {4097, "90.0", "Ind"}, {-4096, "-90.0", "Cap"}, {-4095, "-90.0", "Ind"},
        {0, "0.0", "Cap"},     {8192, "180.0", "Ind"}, {8193, "180.0", "<unchanged>"},
    };
    Valor fmt = 1;
    fasorial::Escala e;
    for (const auto& c : casos) {
        // Registers 139 and 142 get the same count, so the phase-1 mark and the total mark follow
        // one rule.
        const auto l = fasorial::decodificar(resposta({{139, c.contagem}, {142, c.contagem}}), e, fmt);
        EXPECT_EQ(texto(l, "lblPhi1"), dec(c.angulo)) << c.contagem;
        EXPECT_EQ(texto(l, "lblGrPhi1"), c.marca) << c.contagem;
        EXPECT_EQ(texto(l, "lblGrPhit"), c.marca) << c.contagem;
    }
}

TEST(Fasorial, PhasorTips)
{
    // The radius is 0.09 twips per count, so nominal 16384 counts reach 1474.56 twips from the
    // centre (2280, 2040).
    const double r = 16384 * 0.09;   // 1474.56 twips at nominal
    ASSERT_DOUBLE_EQ(r, 1474.56);
    // a30 is built with 3.1416 as pi. The x checks hold to 1e-9 with it, while the y check against
    // the exact r / 2 needs 1e-2.
    const double a30 = 3.1416 / 180 * 30;
    // Voltages at nominal, currents in phase.
    auto d = fasorial::geometria({16384, 16384, 16384}, {16384, 16384, 16384}, {0, 0, 0});
    EXPECT_DOUBLE_EQ(d.ponta[0].x, 2280);
    EXPECT_DOUBLE_EQ(d.ponta[0].y, 2040 - r);
    EXPECT_NEAR(d.ponta[1].x, 2280 - r * std::cos(a30), 1e-9);
    EXPECT_NEAR(d.ponta[1].y, 2040 + r / 2, 1e-2);
    EXPECT_NEAR(d.ponta[2].x, 2280 + r * std::cos(a30), 1e-9);
    EXPECT_NEAR(d.ponta[2].y, d.ponta[1].y, 1e-9);
    // A current at 0 degrees lies on its voltage.
    for (int f = 0; f < 3; ++f) {
        EXPECT_NEAR(d.ponta[std::size_t(3 + f)].x, d.ponta[std::size_t(f)].x, 0.1) << f;
        EXPECT_NEAR(d.ponta[std::size_t(3 + f)].y, d.ponta[std::size_t(f)].y, 0.1) << f;
    }
    // +30 degrees turns I1 counter-clockwise (to the left of straight up), -30 clockwise.
    const double p30 = fasorial::radianos(30);
    // With the voltages at zero, only the current tips move: I1 and I2 turn by +30°, and I3 by
    // -30°.
    d = fasorial::geometria({0, 0, 0}, {16384, 16384, 16384}, {p30, p30, -p30});
    EXPECT_NEAR(d.ponta[3].x, 2280 - r * std::sin(p30), 1e-9);
    EXPECT_NEAR(d.ponta[3].y, 2040 - r * std::cos(p30), 1e-9);
    EXPECT_LT(d.ponta[3].x, 2280);
    // I2 at 210 + 30 = 240 degrees: below the centre, to the left.
    EXPECT_NEAR(d.ponta[4].x, 2280 - r * std::cos(p30 + 0.5236), 1e-9);
    EXPECT_NEAR(d.ponta[4].y, 2040 + r * std::sin(p30 + 0.5236), 1e-9);
    // I3 at 330 - 30 = 300 degrees.
    EXPECT_NEAR(d.ponta[5].x, 2280 + r * std::cos(0.5236 + p30), 1e-9);
    EXPECT_NEAR(d.ponta[5].y, 2040 + r * std::sin(0.5236 + p30), 1e-9);
    // Zero counts collapse to the centre; names 180 twips out along the direction.
    d = fasorial::geometria({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    for (const auto& p : d.ponta) {
        EXPECT_DOUBLE_EQ(p.x, 2280);
        EXPECT_DOUBLE_EQ(p.y, 2040);
    }
    EXPECT_DOUBLE_EQ(d.rotulo[0].x, 2180);
    EXPECT_DOUBLE_EQ(d.rotulo[0].y, 1840);
    // U2's name lies 180 twips along its direction, then is shifted 100 twips back in both axes.
    EXPECT_NEAR(d.rotulo[1].x, 2280 - 180 * std::cos(a30) - 100, 1e-9);
    EXPECT_NEAR(d.rotulo[1].y, 2040 + 180 * std::cos(3.1416 / 180 * 60) - 100, 1e-9);
    EXPECT_NEAR(d.rotulo[3].x, 2180, 1e-9);
    EXPECT_NEAR(d.rotulo[3].y, 2040 - 180 - 100, 1e-9);
    // A negative count points the other way.
    d = fasorial::geometria({-16384, 0, 0}, {0, 0, 0}, {0, 0, 0});
    // -16384 puts U1's tip r below the centre instead of above it.
    EXPECT_DOUBLE_EQ(d.ponta[0].y, 2040 + r);
}

// ----------------------------------------------------------------- screen

class Dfs1Test : public OndaTest {
protected:
    // Registers principal as the main window, so tests can see it disabled while the screen is
    // open and enabled again after it closes.
    void SetUp() override
    {
        OndaTest::SetUp();
        st.janelaPrincipal = &principal;
        principal.setEnabled(true);
    }
    frmDfs1* abrir()
    {
        // Kept in a QPointer, so tests see it become null once the screen deletes itself.
        tela = Screen::mostrar<frmDfs1>(st);
        return tela;
    }
    QString rotulo(const char* nome) const
    {
        QLabel* l = tela->rotulo(QString::fromLatin1(nome));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(nome));
    }
    QWidget principal;
    QPointer<frmDfs1> tela;
};

TEST_F(Dfs1Test, FindsTheAddressOnRs232AndShowsTheDiagram)
{
    // On RS-232 the screen first asks which address answers. The instrument moves to 7 so that the
    // adopted address is visible.
    st.gTpCmn = 232;
    bus->remove(1);
    inst = &bus->add(7);
    ClassicFixtures::formasDeOnda(*inst);
    abrir();
    EXPECT_FALSE(principal.isEnabled());
    // The query is 00 41 followed by the CRC c1 80, that is address 0 and function 0x41. No read
    // is sent until the first tick.
    ASSERT_EQ(pedidos(), QStringList{"0041c180"});
    EXPECT_EQ(st.gEndereco, 7);
    EXPECT_EQ(tela->windowTitle(), "T049 7");
    EXPECT_EQ(tela->Frame4->title(), "T034");
    EXPECT_EQ(tela->Frame2->title(), "T048");
    EXPECT_EQ(tela->Frame6->title(), "Cos PHI");
    EXPECT_EQ(tela->cmdFch->text(), "T042");
    // Labels stay empty and lines stay hidden until the first reply arrives.
    EXPECT_EQ(rotulo("lblI1"), "");
    EXPECT_FALSE(tela->diagrama->linha("lnhU1")->visivel);

    avancar(1100);
    ASSERT_EQ(pedidos().size(), 2);
    // The first poll, 1100 ms in, reads 73 registers from 80 at the adopted address 7.
    EXPECT_EQ(pedidos()[1], leitura(80, 73, 7));
    EXPECT_EQ(st.gFmtSnl, 0);
    EXPECT_EQ(rotulo("lblI1"), dec("5.00"));
    EXPECT_EQ(rotulo("lblGri1"), "A");
    EXPECT_EQ(rotulo("lblU1"), dec("115.00"));
    EXPECT_EQ(rotulo("lblGru3"), "V");
    EXPECT_EQ(rotulo("lblFrq"), dec("50.00"));
    EXPECT_EQ(rotulo("lblC2"), dec("0.500"));
    EXPECT_EQ(rotulo("lblPhi1"), dec("90.0"));
    EXPECT_EQ(rotulo("lblGrPhi1"), "Cap");
    EXPECT_EQ(rotulo("lblPhi2"), dec("-90.0"));
    EXPECT_EQ(rotulo("lblGrPhi2"), "Ind");
    EXPECT_EQ(rotulo("lblPhi3"), dec("30.0"));
    EXPECT_EQ(rotulo("lblGrPhit"), "Cap");
    // The expected tips come from the instrument's counts passed through the same geometry. 1365 ×
    // 360 / 16384 = 29.99°, which is shown as 30.0.
    const auto d = fasorial::geometria({16384, 16000, 15500}, {16384, 12000, 8192},
                                       {fasorial::radianos(4096 * 360.0 / 16384), fasorial::radianos(-4095 * 360.0 / 16384),
                                        fasorial::radianos(1365 * 360.0 / 16384)});
    const char* linhas[6] = {"lnhU1", "lnhU2", "lnhU3", "lnhI1", "lnhI2", "lnhI3"};
    for (int n = 0; n < 6; ++n) {
        const TelaTwips::Linha* l = tela->diagrama->linha(QLatin1String(linhas[n]));
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->visivel);
        EXPECT_DOUBLE_EQ(l->p1.x(), d.ponta[std::size_t(n)].x) << n;
        EXPECT_DOUBLE_EQ(l->p1.y(), d.ponta[std::size_t(n)].y) << n;
        EXPECT_EQ(l->p2, QPointF(2280, 2040));
        EXPECT_EQ(l->larguraPx, n < 3 ? 4 : 3);
    }
    EXPECT_EQ(tela->diagrama->linha("lnhU2")->cor, QColor(255, 255, 0));
    EXPECT_EQ(tela->diagrama->lugar(tela->rotulo("lblFU1")).topLeft(),
              QPointF(d.rotulo[0].x, d.rotulo[0].y));
    EXPECT_FALSE(tela->rotulo("lblFI3")->isHidden());
    EXPECT_EQ(tela->statusPanel(1), "");
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(Dfs1Test, ReadFrameAtAddressOne)
{
    abrir();
    EXPECT_EQ(tela->windowTitle(), "T049 1");
    avancar(1100);
    ASSERT_EQ(pedidos().size(), 1);
    // The frame 01 03 0050 0049 is followed by the CRC 84 2d: address 1, function 3, 73 registers
    // from 80. On RS-485 no address query comes first.
    EXPECT_EQ(pedidos()[0], "01030050004984" "2d");
}

TEST_F(Dfs1Test, SendsAgainWithoutLimitAndPollsAfterTheExchangeEnds)
{
    abrir();
    inst->setFaults(semResposta());
    // The read repeats inside the poll until a reply comes; what the screen
    // shows meanwhile is looked at from inside the wait.
    int enviados = 0;
    QString painel;
    QString valor;
    // The check runs 10 ms after the third one-second re-send is due, from inside the wait, and
    // then lets the instrument answer.
    Clock::instance().schedule(1100 + 3 * 1000 + 10, tela, [&] {
        enviados = int(pedidos().size());
        painel = tela->statusPanel(1);
        valor = rotulo("lblI1");
        inst->setFaults({});
    });
    avancar(1100);
    EXPECT_EQ(enviados, 4);   // the first read and three re-sends
    EXPECT_EQ(painel, "T044");
    EXPECT_EQ(valor, "");
    EXPECT_EQ(tela->statusPanel(1), "");
    EXPECT_EQ(rotulo("lblI1"), dec("5.00"));
    // The fifth request, sent after the faults were cleared, gets the reply that fills lblI1.
    EXPECT_EQ(pedidos().size(), 5);
    const qint64 fim = bus->exchanges().back().atMs;
    avancar(1100);
    ASSERT_EQ(pedidos().size(), 6);
    // The next poll comes 1100 ms after the previous exchange ended.
    EXPECT_GE(bus->exchanges().back().atMs - fim, 1100);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(Dfs1Test, ScalesAreReadOncePerOpening)
{
    abrir();
    avancar(1100);
    EXPECT_EQ(rotulo("lblI1"), dec("5.00"));
    // Registers 80 to 82 change to 1000, 1 decimal and exponent 3 mid-session. The labels keep
    // 5.00 and A because the scale from the opening's first read stays.
    inst->setRegs(80, {1000, 1, 3});
    avancar(1100);
    EXPECT_EQ(rotulo("lblI1"), dec("5.00"));
    EXPECT_EQ(rotulo("lblGri1"), "A");
}

TEST_F(Dfs1Test, FecharDuringAWaitClosesAtTheNextTick)
{
    abrir();
    inst->setFaults(semResposta());
    bool esperava = false;
    // At 1500 ms the first read, sent at 1100, is still waiting, so the click lands inside that
    // wait.
    Clock::instance().schedule(1500, tela, [&] {
        esperava = tela->link()->ocupado();
        tela->cmdFch->click();
    });
    avancar(1500);
    // The read ended at the click; the window stays until the next tick.
    EXPECT_TRUE(esperava);
    ASSERT_FALSE(tela.isNull());
    EXPECT_FALSE(tela->link()->ocupado());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_FALSE(principal.isEnabled());
    // The window goes at the next 1100 ms tick. Deferred deletion is run by hand because no event
    // loop runs it here.
    avancar(1100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_EQ(pedidos().size(), 1);
}

TEST_F(Dfs1Test, WindowCloseDuringAWaitEndsIt)
{
    abrir();
    inst->setFaults(semResposta());
    // Closing the window, unlike clicking Fechar, leaves it gone as soon as deferred deletes run,
    // and 5000 ms more bring no further request.
    Clock::instance().schedule(1500, tela, [&] { tela->close(); });
    avancar(1500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(principal.isEnabled());
    avancar(5000);
    EXPECT_EQ(pedidos().size(), 1);
}

TEST_F(Dfs1Test, FailedAddressQueryThenPollsAtTheAddressItHad)
{
    st.gTpCmn = 232;
    for (const bool crcRuim : {false, true}) {
        SCOPED_TRACE(crcRuim);
        bus->clearExchanges();
        dlg->clear();
        SimFaults f;
        f.noReply = !crcRuim;
        f.badCrc = crcRuim;
        // The hook faults only frames whose first byte is 0, the address query, so the reads at
        // address 1 still get answers.
        inst->setFaultHook([f](const QByteArray& fr) -> std::optional<SimFaults> {
            return fr[0] == 0 ? std::optional(f) : std::nullopt;
        });
        abrir();
        // A missing reply and a bad CRC both count as a failed query and give the same single box.
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, "T044");
        EXPECT_EQ(dlg->lastMsg().title, "T043");
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Information);
        EXPECT_EQ(st.gEndereco, 1);
        EXPECT_EQ(tela->windowTitle(), "T049 1");
        avancar(1100);
        EXPECT_EQ(pedidos().last(), leitura(80, 73));
        EXPECT_EQ(rotulo("lblI1"), dec("5.00"));
        // Closing here and letting the tick delete the screen means the next round opens a fresh
        // one.
        tela->cmdFch->click();
        avancar(1100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tela.isNull());
    }
}

TEST_F(Dfs1Test, AReplyOfAnotherLengthIsNeverShown)
{
    abrir();
    SimFaults f;
    f.longByOne = true;
    inst->setFaults(f);
    int enviados = 0;
    QString valor, painel;
    // A reply one byte too long is not accepted. 10 ms after the one-second re-send is due, the
    // second request is out and lblI1 is still empty.
    Clock::instance().schedule(1100 + 1000 + 10, tela, [&] {
        enviados = int(pedidos().size());
        valor = rotulo("lblI1");
        painel = tela->statusPanel(1);
        tela->close();
    });
    avancar(1100);
    EXPECT_EQ(enviados, 2);
    EXPECT_EQ(valor, "");
    EXPECT_EQ(painel, "T044");
}

TEST(Dfs1RelogioReal, FecharDuringTheReadWaitOnTheRealClock)
{
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports(bus);
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    // On the slow line the read's reply wait (8 request and 151 reply bytes)
    // lasts 35 s, far beyond the screen's own second.
    st.gParCom = linhaLenta();
    st.gTpCmn = 485;
    st.gEndereco = 1;
    // The instrument never answers, so only the click can end the wait.
    bus->add(1).setFaults(semResposta());
    QPointer<frmDfs1> tela = Screen::mostrar<frmDfs1>(st);
    // Clicked inside the first poll's wait.
    Fecho fecho;
    aoOuvir(*bus->instrument(1), 1, [&] {
        fecho.marcar();
        tela->cmdFch->click();
    });
    // Pumps real time in slices until the window is gone, bounded by 60 s so that a stuck wait
    // fails instead of hanging.
    while (tela && fecho.agora() < 60000) {
        fatiaDeEspera();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(tela.isNull());
    ASSERT_TRUE(fecho.fechou());
    // At the tick after the click (1.1 s), not after the wait's 35 s.
    EXPECT_LT(fecho.desdeOFecho(), 8000);
    // Only the first request went out, since the click came inside its wait.
    EXPECT_EQ(bus->instrument(1)->requests().size(), 1u);
}
