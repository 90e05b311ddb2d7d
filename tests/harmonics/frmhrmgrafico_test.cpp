// The harmonics bar charts of the ROQ300 (and KAV SA) and of the PUX96 G3.
#include "harmonicosteste.h"
#include "caixareal.h"
#include "harmonics/frmhrmgrafico.h"

#include <QMenu>

using testbytes::bytes;

namespace {

// A block whose fundamental is 8000 and whose order h (h >= 2) is h * 10.
std::vector<int> espectro(int n)
{
    std::vector<int> w(std::size_t(n), 0);
    w[0] = 400;    // order 0: 5.0 %
    w[1] = 8000;   // the fundamental
    for (int k = 3; k <= n; ++k)
        w[std::size_t(k - 1)] = (k - 1) * 10;
    return w;
}

QStringList rotulos(const QVector<TelaHarmonicosGrafico::Linha>& t)
{
    QStringList r;
    for (const auto& l : t)
        r.append(l.rotulo);
    return r;
}

// The rows that carry a value.
std::vector<int> comValor(const QVector<TelaHarmonicosGrafico::Linha>& t)
{
    std::vector<int> r;
    for (int i = 0; i < t.size(); ++i)
        if (!t[i].valor.isEmpty())
            r.push_back(i);
    return r;
}

std::vector<int> faixa(int de, int ate)
{
    std::vector<int> r;
    for (int i = de; i <= ate; ++i)
        r.push_back(i);
    return r;
}

} // namespace

class HrmGraficoTeste : public HarmonicosTeste {
protected:
    void SetUp() override
    {
        HarmonicosTeste::SetUp();
        for (int c = 0; c < 6; ++c)
            bloco(128, c, espectro(128));
    }
};

TEST_F(HrmGraficoTeste, AberturaLeU1EMostraAsBarras)
{
    auto* t = abrir<frmROQ300Hrm_G>();
    // the command and the read of U1 are sent while opening
    const auto f = ouvidos();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(testbytes::hex(f[0]), testbytes::hex(withCrc(bytes({1, 16, 1, 239, 0, 5, 10, 0, 20, 0, 4, 0, 3, 0, 2, 0, 1}))));
    EXPECT_EQ(testbytes::hex(f[1]), testbytes::hex(withCrc(bytes({1, 3, 1, 244, 0, 125}))));
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" ROQ300  Harmônicos Gráfico"));

    const auto& tab = t->tabela();
    ASSERT_EQ(tab.size(), 128);
    EXPECT_EQ(tab[0].rotulo, QStringLiteral(" 0"));
    EXPECT_EQ(tab[127].rotulo, QStringLiteral(" 127"));
    EXPECT_EQ(comValor(tab), faixa(0, 124));
    EXPECT_EQ(tab[0].valor, roq300teste::dec("5.0"));
    EXPECT_EQ(tab[1].valor, roq300teste::dec("100.0"));
    EXPECT_EQ(tab[3].valor, roq300teste::dec("0.4"));   // 30 / 8000

    // the chart holds the same table: one bar a row, 0 where a row has no value
    EXPECT_TRUE(t->MSChart1->isVisible());
    EXPECT_EQ(t->MSChart1->titulo(), QStringLiteral(" Harmônicos % U1 "));
    EXPECT_EQ(t->MSChart1->rotulos(), rotulos(tab));
    const QVector<double> v = t->MSChart1->valores();
    ASSERT_EQ(v.size(), 128);
    EXPECT_DOUBLE_EQ(v[1], 100.0);
    EXPECT_DOUBLE_EQ(v[124], 124 * 10 * 100.0 / 8000);
    EXPECT_DOUBLE_EQ(v[125], 0.0);
    // no menu item carries a check mark at first
    EXPECT_FALSE(t->mnuMstFnd->isChecked());
    EXPECT_FALSE(t->mnuh50->isChecked());
    EXPECT_FALSE(t->mnuh127->isChecked());
}

TEST_F(HrmGraficoTeste, LimiteEFundamentalValemNoPollSeguinte)
{
    struct Caso {
        const char* nome;
        bool h50;
        bool oculta;
        int linhas;
        std::vector<int> barras;
    } casos[] = {
        {"h127", false, false, 128, faixa(0, 124)},
        {"h50", true, false, 51, faixa(0, 49)},          // fifty values; row 50 without a bar
        {"oculta", false, true, 128, faixa(2, 124)},
        {"h50 oculta", true, true, 51, faixa(2, 49)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto* t = abrir<frmROQ300Hrm_G>();
        if (c.h50)
            t->mnuh50->trigger();
        if (c.oculta)
            t->mnuMstFnd->trigger();
        EXPECT_EQ(t->tabela().size(), 128);   // nothing changes before the next poll
        vc.clock.advance(2000);
        EXPECT_EQ(t->tabela().size(), c.linhas);
        EXPECT_EQ(comValor(t->tabela()), c.barras);
        EXPECT_EQ(t->MSChart1->numeroBarras(), c.linhas);
        EXPECT_EQ(t->mnuh50->isChecked(), c.h50);
        EXPECT_EQ(t->mnuMstFnd->isChecked(), c.oculta);
        t->close();
        vc.clock.advance(2000);
        flush();
        ASSERT_EQ(st.telas.value(QStringLiteral("frmROQ300Hrm_G")), nullptr);
    }
}

TEST_F(HrmGraficoTeste, FundamentalDeNovoEMarcaDesfeita)
{
    auto* t = abrir<frmROQ300Hrm_G>();
    t->mnuMstFnd->trigger();
    t->mnuMstFnd->trigger();
    EXPECT_FALSE(t->mnuMstFnd->isChecked());
    t->mnuh50->trigger();
    t->mnuh127->trigger();
    EXPECT_TRUE(t->mnuh127->isChecked());
    EXPECT_FALSE(t->mnuh50->isChecked());
    vc.clock.advance(2000);
    EXPECT_EQ(comValor(t->tabela()), faixa(0, 124));
}

TEST_F(HrmGraficoTeste, LimiteMudadoDuranteAEsperaNaoMudaEssePoll)
{
    auto* t = abrir<frmROQ300Hrm_G>();
    t->mnuh50->trigger();
    SimFaults lento;
    lento.delayMs = 300;
    falhar(3, -1, lento);
    // during the read of the next poll the limit goes back to 127
    Clock::instance().schedule(2100, t, [t] { t->mnuh127->trigger(); });
    vc.clock.advance(2000);
    vc.clock.advance(500);
    EXPECT_EQ(t->tabela().size(), 51);
    vc.clock.advance(2000);
    EXPECT_EQ(t->tabela().size(), 128);
}

TEST_F(HrmGraficoTeste, CanalNovoSoAposRespostaCompleta)
{
    auto* t = abrir<frmROQ300Hrm_G>();
    t->Option1[4]->click();   // "Corrente fase 2"
    EXPECT_EQ(t->MSChart1->titulo(), QStringLiteral(" Harmônicos % U1 "));
    falhar(3, -1, mudo());
    vc.clock.advance(2000);
    vc.clock.advance(1500);
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(t->MSChart1->titulo(), QStringLiteral(" Harmônicos % U1 "));
    EXPECT_EQ(comValor(t->tabela()), faixa(0, 124));   // the chart as it was
    inst().setFaultHook({});
    vc.clock.advance(2000);
    EXPECT_EQ(t->MSChart1->titulo(), QStringLiteral(" Harmônicos % I2 "));
    EXPECT_EQ(t->statusPanel(1), QString());
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 3, 244, 0, 125}))));
}

TEST_F(HrmGraficoTeste, SemInstrumentoOGraficoFicaVazioEOsTicksNaoSeSobrepoem)
{
    inst().setFaults(mudo());
    auto* t = abrir<frmROQ300Hrm_G>();
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_FALSE(t->MSChart1->isVisible());
    EXPECT_TRUE(t->tabela().isEmpty());
    // a poll lasts two waits of 1 s; a tick that falls due meanwhile is
    // skipped, so the requests come in pairs and never overlap
    vc.clock.advance(10000);
    const auto& rq = inst().requests();
    ASSERT_GE(rq.size(), 4u);
    for (std::size_t i = 0; i + 1 < rq.size(); i += 2) {
        EXPECT_EQ(std::uint8_t(rq[i].frame[1]), 16);
        EXPECT_EQ(std::uint8_t(rq[i + 1].frame[1]), 3);
        EXPECT_GE(rq[i + 1].atMs - rq[i].atMs, 1000);
    }
    inst().setFaults({});
    vc.clock.advance(4000);
    EXPECT_TRUE(t->MSChart1->isVisible());
    EXPECT_EQ(t->statusPanel(1), QString());
}

TEST_F(HrmGraficoTeste, FecharDepoisDeMaisUmPoll)
{
    auto* t = abrir<frmROQ300Hrm_G>();
    QPointer<frmROQ300Hrm_G> vivo(t);
    vc.clock.advance(500);
    const std::size_t antes = ouvidos().size();
    t->Command1->click();
    EXPECT_TRUE(t->isVisible());
    vc.clock.advance(1000);
    flush();
    ASSERT_TRUE(vivo);   // the next tick has not come yet
    vc.clock.advance(600);
    flush();
    EXPECT_FALSE(vivo);
    EXPECT_EQ(ouvidos().size(), antes + 2);   // the last poll still ran
    EXPECT_TRUE(main.isEnabled());
    // the close box asks the same way, and the screen's last tick runs out of
    // sight, with the main window given back
    auto* u = abrir<frmROQ300Hrm_G>();
    QPointer<frmROQ300Hrm_G> vivo2(u);
    vc.clock.advance(500);
    const std::size_t antes2 = ouvidos().size();
    u->close();
    EXPECT_FALSE(u->isVisible());
    EXPECT_TRUE(main.isEnabled());
    vc.clock.advance(1000);
    flush();
    ASSERT_TRUE(vivo2);
    vc.clock.advance(600);
    flush();
    EXPECT_FALSE(vivo2);
    EXPECT_EQ(ouvidos().size(), antes2 + 2);
    EXPECT_TRUE(main.isEnabled());
}

// The chart's window closed, and before the tick that closes it the port goes
// away (an adapter pulled out): the lost port's box opens and the tick falls
// due under it. The chart closes once the box is answered.
TEST_F(HrmGraficoTeste, PortaPerdidaSobOFecharFechaAposACaixaReal)
{
    auto* t = abrir<frmROQ300Hrm_G>();
    QPointer<frmROQ300Hrm_G> vivo(t);
    vc.clock.advance(500);
    t->close();
    ASSERT_FALSE(t->fechando());   // its next tick closes it
    CaixasReais reais;
    QString caixa;
    bool abertaSob = false;
    sobACaixaReal(
        [&] {
            vc.clock.advance(2000);
            abertaSob = vivo && !vivo->fechando();
        },
        QMessageBox::Ok, &caixa);
    ports.last()->lose();
    vc.clock.settle();
    EXPECT_TRUE(caixa.startsWith("Msg122")) << caixa.toStdString();
    EXPECT_TRUE(abertaSob);
    ASSERT_TRUE(vivo);
    EXPECT_TRUE(vivo->fechando());
    flush();
    EXPECT_FALSE(vivo);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(HarmonicosTeste, PUXG3LinhasAte63)
{
    bloco(64, 0, espectro(64));
    bloco(64, 1, espectro(64));
    auto* t = abrir<frmPUXG3Hrm_G>();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("PUX96  Harmônicos Gráfico"));
    EXPECT_EQ(t->mnuh50, nullptr);
    EXPECT_EQ(t->mnuOpt->actions().size(), 1);
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 1, 244, 0, 125}))));
    const auto& tab = t->tabela();
    ASSERT_EQ(tab.size(), 64);
    EXPECT_EQ(tab[62].rotulo, QStringLiteral(" 62"));
    EXPECT_EQ(tab[63].rotulo, QString());
    EXPECT_EQ(comValor(tab), faixa(0, 61));
    EXPECT_EQ(tab[1].valor, roq300teste::dec("100.0"));
    t->Option1[5]->click();
    vc.clock.advance(2000);
    EXPECT_EQ(testbytes::hex(ouvidosFn(3).back()), testbytes::hex(withCrc(bytes({1, 3, 3, 52, 0, 125}))));
    EXPECT_EQ(t->MSChart1->titulo(), QStringLiteral(" Harmônicos % I3 "));
}
