// The five JEB screens against the simulated controller in virtual time:
// what each sends and shows, what a failed poll leaves, the closing cases,
// the resize polls of the voltage chart and the slow line.
#include "enderecoinvalido.h"
#include "fatiaespera.h"
#include "jebteste.h"

#include "platform/locale.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QTest>
#include <QtCharts/QBarSet>

using namespace jebteste;

namespace {
QStringList linhas(const QString& caixa)
{
    // The last split piece is empty because every line ends in CRLF.
    QStringList l = caixa.split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}

// The texts a screen shows now, for comparing before and after.
QString quadro(TelaJEB* t)
{
    QString out;
    // Every CaixaJEB's name and text, plus the chart's visibility and bar values, form one string;
    // two equal strings mean nothing on screen changed.
    for (CaixaJEB* c : t->findChildren<CaixaJEB*>())
        out += c->objectName() + QLatin1Char('=') + c->texto() + QLatin1Char('\n');
    if (auto* g = qobject_cast<frmJEBHrm_C*>(t)) {
        out += g->MSChart1->isVisible() ? QStringLiteral("visivel ") : QStringLiteral("oculto ");
        for (double v : g->MSChart1->valores())
            out += QString::number(v) + QLatin1Char(' ');
    }
    return out;
}
} // namespace

TEST_F(JebTeste, MedicoesPrimeiraLeituraAntesDeMostrarECadaSegundo)
{
    // Brazilian Portuguese puts a comma in the values, hence "230,5".
    UserLocaleScope pt(QLocale(QLocale::Portuguese, QLocale::Brazil));
    frmJEB* t = abrirComo<frmJEB>("mnuJEB");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" JEB  Power Factor Controller"));
    EXPECT_TRUE(t->isVisible());
    // The main window stays disabled while the screen is open and is enabled again once it closes.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(t->windowFlags() & Qt::WindowCloseButtonHint);
    // the load's poll, at 9600 baud: 8 + 81 bytes
    ASSERT_EQ(pedidos(), 1);
    // Function 4 from register 0 for 38 registers, the measurement block.
    EXPECT_EQ(hex(ouvidos()[0]), hex(bytes({0x01, 0x04, 0x00, 0x00, 0x00, 0x26, 0x71, 0xD0})));
    EXPECT_EQ(t->leituras(), 1);
    const QStringList v = linhas(t->Text2->texto());
    EXPECT_EQ(v.value(1), QStringLiteral("230,5"));
    EXPECT_EQ(v.value(3), QStringLiteral("60,0"));
    // Value 10 arrives above 1, so it shows as 0,95 with the Cap mark.
    EXPECT_EQ(v.value(10), QStringLiteral("0,95"));
    EXPECT_EQ(v.value(11), QStringLiteral("0,94"));
    EXPECT_EQ(linhas(t->Text3->texto()).value(10), QStringLiteral("  Cap"));
    EXPECT_EQ(linhas(t->Text1->texto()).value(1), QStringLiteral(" Tensão RMS [V]          "));
    EXPECT_EQ(t->statusPanel(1), QString());
    EXPECT_FALSE(t->statusPanel(2).isEmpty());   // the time of day
    EXPECT_EQ(t->cmdFch->text(), QStringLiteral("&Fechar"));
    // The close button sits outside the visible area and is reached only by its access key.
    EXPECT_FALSE(t->rect().intersects(t->cmdFch->geometry().translated(t->centralWidget()->pos())));

    // Opening happens at virtual time 0 and the timer fires every 1000 ms, so nothing more is sent
    // before 1000.
    ate(950);
    EXPECT_EQ(pedidos(), 1);
    ate(1500);
    EXPECT_EQ(pedidos(), 2);
    // The first tick's request goes out exactly at 1000 ms.
    EXPECT_EQ(inst().requests()[1].atMs, 1000);
    ate(3500);
    // Ticks at 1000, 2000 and 3000, plus the load's request.
    EXPECT_EQ(pedidos(), 4);
}

TEST_F(JebTeste, TabelasECabecalhos)
{
    for (const char* item : {"mnuHrmU", "mnuHrmI"}) {
        SCOPED_TRACE(item);
        // Records are cleared so each pass counts only its own screen's requests.
        inst().clearRecords();
        frmJEBHrm* t = abrirComo<frmJEBHrm>(item);
        ASSERT_TRUE(t);
        const bool u = t->grandeza() == MapaRegJEB::Grandeza::Tensao;
        EXPECT_EQ(t->objectName(), u ? QStringLiteral("frmJEBHrmU") : QStringLiteral("frmJEBHrmI"));
        EXPECT_EQ(t->windowTitle(), u ? QStringLiteral(" JEB  Power Factor Controller Harmônica de Tensão")
                                      : QStringLiteral(" JEB  Power Factor Controller Harmônica de Corrente"));
        ASSERT_EQ(pedidos(), 1);
        EXPECT_EQ(hex(ouvidos()[0]), u ? hex(bytes({0x01, 0x04, 0x01, 0xF5, 0x00, 0x30, 0xE1, 0xD0}))
                                       : hex(bytes({0x01, 0x04, 0x02, 0x59, 0x00, 0x30, 0x21, 0xB5})));
        EXPECT_EQ(linhas(t->Text[1]->texto()).value(2), QStringLiteral(" 2  "));
        EXPECT_EQ(linhas(t->Text[2]->texto()).value(0), u ? QStringLiteral("% de U1") : QStringLiteral("% de I1"));
        // Word k is 10 k in the controller, so the first order, 2, reads word 1 = 10, "1.0 %".
        EXPECT_EQ(linhas(t->Text[2]->texto()).value(2), QStringLiteral("1.0 %"));
        EXPECT_EQ(linhas(t->Text[4]->texto()).value(2), QStringLiteral("17.0 %"));
        // Row 17 of the third pair is order 49, word 48 = 480, "48.0 %".
        EXPECT_EQ(linhas(t->Text[6]->texto()).value(17), QStringLiteral("48.0 %"));
        ate(tick(t, 1) - 100);
        EXPECT_EQ(pedidos(), 1);
        // The first tick's request comes at one interval after opening and no earlier.
        ate(tick(t, 1) + 600);
        EXPECT_EQ(pedidos(), 2);
        t->mnuSair_Click();
        // After Sair one more tick runs, and the screen is gone when it ends.
        ate(tick(t, 2) + 600);
        flush();
        EXPECT_FALSE(st.telas.value(QLatin1String(u ? "frmJEBHrmU" : "frmJEBHrmI")));
        EXPECT_TRUE(main.isEnabled());
    }
}

TEST_F(JebTeste, GraficosOcultosAteAPrimeiraRespostaCom48Barras)
{
    inst().setFaults(SimJeb::silencio());
    frmJEBHrm_C* u = abrirComo<frmJEBHrm_C>("mnuHrmUC");
    ASSERT_TRUE(u);
    // On the voltage chart the first resize sends the first request.
    QCoreApplication::processEvents();   // the first resize's poll
    vc.clock.settle();
    ate(4500);
    // Every poll so far went unanswered, so the chart stays hidden and the panel says no reply.
    EXPECT_GE(pedidos(), 3);
    EXPECT_FALSE(u->MSChart1->isVisible());
    EXPECT_EQ(u->statusPanel(1), kSemResposta);
    inst().setFaults({});
    ate(6500);
    ASSERT_TRUE(u->MSChart1->isVisible());
    EXPECT_EQ(u->statusPanel(1), QString());
    EXPECT_EQ(u->MSChart1->numeroBarras(), 48);
    EXPECT_EQ(u->MSChart1->rotulos(), MapaRegJEB::rotulosGrafico());
    // Chart values are the word over ten, so word 1 = 10 gives 1.0 and word 48 = 480 gives 48.0.
    EXPECT_EQ(u->MSChart1->valores()[0], 1.0);
    EXPECT_EQ(u->MSChart1->valores()[47], 48.0);
    EXPECT_EQ(u->MSChart1->titulo(), QStringLiteral(" Harmônicos de Tensão"));
    EXPECT_EQ(u->windowTitle(), QStringLiteral(" JEB  Power Factor Controller Harmônica de Tensão"));
}

TEST_F(JebTeste, GraficoDeCorrentePollNaCargaSemPollNoRedimensionamento)
{
    frmJEBHrm_C* c = abrirComo<frmJEBHrm_C>("mnuHrmIGrf");
    ASSERT_TRUE(c);
    ASSERT_EQ(pedidos(), 1);   // at its load
    EXPECT_EQ(hex(ouvidos()[0]), hex(bytes({0x01, 0x04, 0x02, 0x59, 0x00, 0x30, 0x21, 0xB5})));
    EXPECT_TRUE(c->MSChart1->isVisible());
    EXPECT_EQ(c->MSChart1->titulo(), QStringLiteral(" Harmônicos de Corrente"));
    for (int i = 0; i < 3; ++i) {
        c->resize(c->width() + 20, c->height() + 10);
        QCoreApplication::processEvents();
        vc.clock.settle();
    }
    // The current chart polls only at load and on its timer, never on a resize.
    EXPECT_EQ(pedidos(), 1);
}

TEST_F(JebTeste, GraficoDeTensaoPollACadaRedimensionamentoNuncaAninhado)
{
    frmJEBHrm_C* u = abrirComo<frmJEBHrm_C>("mnuHrmUC");
    ASSERT_TRUE(u);
    // Unlike the current chart, the voltage chart does not poll at load.
    EXPECT_EQ(pedidos(), 0);   // the load does not poll...
    QCoreApplication::processEvents();
    vc.clock.settle();
    EXPECT_EQ(pedidos(), 1);   // ...its first showing does
    u->tmrTimer2->stop();      // only the resizes poll from here on
    avancar(300);
    ASSERT_TRUE(u->MSChart1->isVisible());
    // idle: one exchange a resize
    for (int i = 1; i <= 3; ++i) {
        u->resize(u->width() + 20, u->height() + 10);
        QCoreApplication::processEvents();
        avancar(300);
        // With no exchange under way, each resize sends exactly one request.
        EXPECT_EQ(pedidos(), 1 + i);
    }
    // a resize during an exchange is skipped
    inst().setNextFaults(SimJeb::silencio());
    // The second resize is scheduled 50 ms into the first resize's poll, while it waits.
    vc.clock.schedule(50, u, [&] { u->resize(u->width() + 20, u->height() + 10); }, false);
    u->resize(u->width() + 20, u->height() + 10);
    qint64 fim = -1;
    QObject::connect(u->link(), &LinkSerial::waitsEnded, u, [&] { fim = agora(); });
    const qint64 inicio = agora();
    QCoreApplication::processEvents();   // the poll of the first resize waits in vain
    // The silent controller makes the wait run at least 200 ms, so the second resize fell inside
    // it.
    EXPECT_GE(fim - inicio, 200);        // the second resize came during that wait
    avancar(300);
    // Four earlier requests plus the first of these two; the resize during the wait sent none.
    EXPECT_EQ(pedidos(), 5);
    // tiny: the layout holds
    u->resize(1, 1);
    QCoreApplication::processEvents();
    avancar(300);
    // Even a 1 x 1 window leaves the chart with a width and height that are not negative.
    EXPECT_GE(u->MSChart1->width(), 0);
    EXPECT_GE(u->MSChart1->height(), 0);
}

TEST_F(JebTeste, UmaRespostaQueFalhaGuardaOQueSeMostrava)
{
    struct Falha {
        const char* nome;
        SimFaults f;
    };
    // Each of the six faults is tried on each of the five screens, 30 passes in all.
    const Falha falhas[] = {
        {"silencio", SimJeb::silencio()},
        {"atraso de 250 ms", SimJeb::atraso250()},
        {"102 bytes", SimJeb::respostaLonga()},
        {"excecao de 5 bytes", SimJeb::excecao()},
        // a reply of the right length that fails its CRC, or names another
        // instrument, is no reply either
        {"CRC errado", [] { SimFaults f; f.badCrc = true; return f; }()},
        {"outro endereco", [] { SimFaults f; f.wrongAddress = true; return f; }()},
    };
    for (const Tela& tela : kTelas) {
        for (const Falha& f : falhas) {
            SCOPED_TRACE(std::string(tela.nome) + " " + f.nome);
            inst().clearRecords();
            vc.clock.settle();
            TelaJEB* t = abrir(tela.item);
            ASSERT_TRUE(t);
            QCoreApplication::processEvents();
            vc.clock.settle();
            const qint64 t0 = agora();
            // Half an interval puts the check between two ticks.
            ate(t0 + tela.intervalo / 2);
            const int boas = t->leituras();
            ASSERT_GE(boas, 1);
            const QString antes = quadro(t);
            EXPECT_EQ(t->statusPanel(1), QString());
            // one failed poll at the next tick
            inst().setNextFaults(f.f);
            ate(t0 + tela.intervalo + tela.intervalo / 2);
            EXPECT_EQ(t->leituras(), boas);
            EXPECT_EQ(t->statusPanel(1), kSemResposta);
            // A failed poll leaves every box and the chart as they were; it only writes the panel.
            EXPECT_EQ(quadro(t), antes);
            // the next good one clears the panel
            ate(t0 + 2 * tela.intervalo + tela.intervalo / 2);
            EXPECT_EQ(t->leituras(), boas + 1);
            EXPECT_EQ(t->statusPanel(1), QString());
            t->mnuSair_Click();
            ate(t0 + 3 * tela.intervalo + tela.intervalo / 2);
            flush();
            EXPECT_FALSE(st.telas.value(QLatin1String(tela.nome)));
        }
    }
}

TEST_F(JebTeste, AntesDaPrimeiraRespostaNomesEUnidadesSemValores)
{
    inst().setFaults(SimJeb::silencio());
    frmJEB* m = abrirComo<frmJEB>("mnuJEB");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->statusPanel(1), kSemResposta);
    // Without any reply the boxes still show the names, empty value rows and units, but no Cap/Ind
    // mark.
    EXPECT_EQ(m->Text1->texto(), MapaRegJEB::caixasSemLeitura().nomes);
    EXPECT_EQ(m->Text2->texto(), QString(QStringLiteral("\r\n")).repeated(15));
    EXPECT_EQ(linhas(m->Text3->texto()).value(10), QString());   // no mark
    EXPECT_EQ(linhas(m->Text3->texto()).value(1), QStringLiteral("  [V]   "));
    m->mnuSair_Click();
    ate(1500);
    flush();
    frmJEBHrm* h = abrirComo<frmJEBHrm>("mnuHrmI");
    ASSERT_TRUE(h);
    // Text[3] and Text[4] are pair 2: its labels, and its value box with only the heading.
    EXPECT_EQ(h->Text[3]->texto(), MapaRegJEB::caixaRotulos(2));
    EXPECT_EQ(h->Text[4]->texto(), MapaRegJEB::caixaValoresSemLeitura(MapaRegJEB::Grandeza::Corrente));
}

// "Sair" between two polls: one more request at the next tick, then the
// screen closes; during a wait: the measurement screen's wait ends at once,
// a harmonic screen's runs out; either closes at the end of that tick.
TEST_F(JebTeste, SairEntreDuasLeiturasDeixaSairMaisUmPedido)
{
    for (const Tela& tela : kTelas) {
        SCOPED_TRACE(tela.nome);
        inst().clearRecords();
        TelaJEB* t = abrir(tela.item);
        QCoreApplication::processEvents();
        vc.clock.settle();
        const qint64 t0 = agora();
        const int n = pedidos();
        ASSERT_EQ(n, 1);
        // 300 ms after the load's poll, well before the next tick.
        ate(t0 + 300);
        t->mnuSair_Click();
        ate(t0 + 2 * tela.intervalo);
        flush();
        // The tick after Sair still sends one request, then the screen closes.
        EXPECT_EQ(pedidos(), n + 1);
        EXPECT_FALSE(st.telas.value(QLatin1String(tela.nome)));
        EXPECT_TRUE(main.isEnabled());
    }
}

TEST_F(JebTeste, SairDuranteAEspera)
{
    for (const Tela& tela : kTelas) {
        SCOPED_TRACE(tela.nome);
        inst().clearRecords();
        QPointer<TelaJEB> t = abrir(tela.item);
        QCoreApplication::processEvents();
        vc.clock.settle();
        ASSERT_EQ(pedidos(), 1);
        const qint64 tick = this->tick(t, 1);
        ate(tick - 10);
        inst().setNextFaults(SimJeb::silencio());
        qint64 fimDaEspera = -1;
        QObject::connect(t->link(), &LinkSerial::waitsEnded, t, [&] { fimDaEspera = agora(); });
        // The tick starts 10 ms after this point, so 60 ms is 50 ms into the tick's wait.
        vc.clock.schedule(60, t.data(), [&] { t->mnuSair_Click(); }, false);   // 50 ms into the tick's wait
        ate(tick + 1000);
        flush();
        EXPECT_TRUE(t.isNull());
        EXPECT_EQ(pedidos(), 2);   // the tick's, none after
        EXPECT_TRUE(main.isEnabled());
        if (QLatin1String(tela.nome) == QLatin1String("frmJEB"))
            EXPECT_EQ(fimDaEspera, tick + 50);   // ended at the click
        else
            EXPECT_GE(fimDaEspera, tick + 200);   // ran out first
    }
}

TEST_F(JebTeste, OFecharDaJanelaContaComoSairEAltFPressionaFechar)
{
    frmJEB* t = abrirComo<frmJEB>("mnuJEB");
    ASSERT_TRUE(t);
    QCloseEvent e;
    QCoreApplication::sendEvent(t, &e);
    // The close event is refused, and the screen hides and closes after its last tick, as with
    // Sair.
    EXPECT_FALSE(e.isAccepted());
    EXPECT_FALSE(t->isVisible());   // its last tick runs out of sight
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(t->mFechar, 1);
    ate(1500);
    flush();
    EXPECT_FALSE(st.telas.value(QStringLiteral("frmJEB")));
    EXPECT_TRUE(main.isEnabled());

    frmJEB* t2 = abrirComo<frmJEB>("mnuJEB");
    ASSERT_TRUE(t2);
    t2->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t2));
    EXPECT_EQ(t2->mFechar, 0);
    QTest::keyClick(t2, Qt::Key_F, Qt::AltModifier);
    // Alt+F presses the close button; releasing it counts as a click and sets mFechar.
    EXPECT_TRUE(t2->cmdFch->isDown());   // pressed by its access key...
    QElapsedTimer real;
    real.start();
    // Real time is used because the key release arrives through the event loop.
    while (t2->mFechar == 0 && real.elapsed() < 20000)
        fatiaDeEspera();
    EXPECT_EQ(t2->mFechar, 1);   // ...and released: a click
}

TEST_F(JebTeste, CadaTelaA4800Baud)
{
    st.gParCom = QStringLiteral("4800,n,8,2");
    for (const Tela& tela : kTelas) {
        SCOPED_TRACE(tela.nome);
        inst().clearRecords();
        TelaJEB* t = abrir(tela.item);
        QCoreApplication::processEvents();
        vc.clock.settle();
        const qint64 t0 = agora();
        ate(t0 + 3 * tela.intervalo);
        EXPECT_GE(t->leituras(), 3);
        // Every request got a good reply, so even at 4800 baud each exchange ends before the next
        // tick.
        EXPECT_EQ(t->leituras(), pedidos());
        EXPECT_EQ(t->statusPanel(1), QString());
        t->mnuSair_Click();
        ate(agora() + tela.intervalo + 500);
        flush();
    }
}

TEST_F(JebTeste, PortaQueNaoAbreFicaAbertaSemLinha)
{
    ports.setOpenError(PortError::NoSuchPort);
    frmJEB* t = abrirComo<frmJEB>("mnuJEB");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isVisible());
    // The port's failure raises one dialog at opening.
    EXPECT_EQ(dlg->calls.size(), 1u);
    EXPECT_EQ(t->statusPanel(1), QStringLiteral("PORTA INVALIDA"));   // the port's failure
    ate(3500);
    // Later ticks neither report the failure again nor send anything.
    EXPECT_EQ(dlg->calls.size(), 1u);   // reported once
    EXPECT_EQ(pedidos(), 0);
    t->mnuSair_Click();
    ate(4500);
    flush();
    EXPECT_FALSE(st.telas.value(QStringLiteral("frmJEB")));
}

// The broadcast address, and one no byte holds: no screen polls it, and each
// says in its panel that the address is no instrument's, not that nothing
// answers; a box at every poll would be no better.
TEST_F(JebTeste, EnderecoForaDe1A255NadaEnvia)
{
    const QString antes = bus->stateText();
    for (const Tela& tela : kTelas) {
        for (int a : enderecoinvalido::kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(tela.nome)).arg(a).toStdString());
            st.gEndereco = a;
            TelaJEB* t = abrir(tela.item);
            ASSERT_TRUE(t);
            QCoreApplication::processEvents();
            ate(agora() + 3 * tela.intervalo);
            // The bus sees no exchange at all and its state does not change.
            EXPECT_TRUE(bus->exchanges().empty());
            EXPECT_EQ(bus->stateText(), antes);
            EXPECT_TRUE(enderecoinvalido::nomeado({t->statusPanel(1)}, a, {}, kSemResposta));
            // An invalid address is reported in the panel only, never in a message box.
            EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
            t->mnuSair_Click();
            ate(agora() + tela.intervalo + 500);
            flush();
            EXPECT_FALSE(st.telas.value(QLatin1String(tela.nome)));
        }
    }
}

TEST_F(JebTeste, NenhumaTelaEscreveNoControlador)
{
    const QString antes = inst().fixtureText();
    for (const Tela& tela : kTelas) {
        TelaJEB* t = abrir(tela.item);
        QCoreApplication::processEvents();
        ate(agora() + 2 * tela.intervalo);
        t->mnuSair_Click();
        ate(agora() + tela.intervalo + 500);
        flush();
    }
    // More than ten requests, every one function 4, with no write and no change to the
    // controller's data.
    EXPECT_GT(pedidos(), 10);
    EXPECT_TRUE(inst().writes().empty());
    for (const auto& r : inst().requests())
        EXPECT_EQ(std::uint8_t(r.frame[1]), 4);
    EXPECT_EQ(inst().fixtureText(), antes);
}

TEST_F(JebTeste, OGraficoDesenhadoMostraAs48Barras)
{
    frmJEBHrm_C* c = abrirComo<frmJEBHrm_C>("mnuHrmIGrf");
    ASSERT_TRUE(c);
    const QImage img = c->MSChart1->renderizar(c->MSChart1->size());
    const QColor cor = c->MSChart1->cor();
    auto daCor = [&](int x, int y) {
        const QColor p = img.pixelColor(x, y);
        // A pixel counts as the bar colour when each channel is within 24 of it.
        return std::abs(p.red() - cor.red()) < 24 && std::abs(p.green() - cor.green()) < 24
               && std::abs(p.blue() - cor.blue()) < 24;
    };
    // the bars stand on the plot's floor: count runs of their colour a few
    // pixels above it, and their tops rise from left to right (word k = 10 k)
    const QRectF area = c->MSChart1->chart()->plotArea();
    // Two pixels above the plot floor every bar has its colour, so each run of such columns is one
    // bar.
    const int y = int(area.bottom()) - 2;
    std::vector<std::pair<int, int>> barras;   // first and last column
    for (int x = int(area.left()); x <= int(area.right()); ++x) {
        if (!daCor(x, y))
            continue;
        // A column that continues the last run extends it; otherwise it starts a new bar.
        if (!barras.empty() && barras.back().second == x - 1)
            barras.back().second = x;
        else
            barras.push_back({x, x});
    }
    ASSERT_EQ(barras.size(), 48u);
    // Starting below the floor lets the first bar pass even if it is only a pixel tall.
    int topoAnterior = y + 1;
    for (const auto& [x0, x1] : barras) {
        const int meio = (x0 + x1) / 2;
        int topo = y;
        // Climbing the bar's middle column while it keeps the colour finds its top.
        while (topo > area.top() && daCor(meio, topo - 1))
            --topo;
        // The words rise with k, so each bar's top must be higher (smaller y) than the one before.
        EXPECT_LT(topo, topoAnterior);
        topoAnterior = topo;
    }
}
