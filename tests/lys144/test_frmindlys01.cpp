// The slave indication of the LYS144: its decoder on its own, and the screen
// polling a simulated master in virtual time.
#include "fatiaespera.h"
#include "lysteste.h"

#include "core/conv.h"
#include "lys144/blocoslave.h"
#include "lys144/frmindlys01.h"
#include "relogioreal.h"
#include "sim/lys144.h"

using namespace lysteste;

namespace {
// A reply block: words 80..179 from `w`, the rest 0.
QByteArray bloco(const std::map<int, int>& w)
{
    // The reply header is 1, 3, 200; the 200 is the byte count of the 100 words that follow, each
    // high byte first.
    QByteArray r = bytes({1, 3, 200});
    for (int k = 80; k < 180; ++k) {
        // Each value is masked to 16 bits, so a negative such as -16384 goes in as 0xC000.
        const int v = w.count(k) ? w.at(k) & 0xFFFF : 0;
        r.append(char(v >> 8));
        r.append(char(v & 0xFF));
    }
    return withCrc(r);
}
QString texto(const BlocoSlave::Leitura& l, const char* rotulo)
{
    QString t = QStringLiteral("<none>");
    for (const auto& e : l.escritas)
        if (e.rotulo == QLatin1String(rotulo))
            t = e.texto;
    return t;
}
} // namespace

TEST(BlocoSlave, RequestsOfSlaveOneAndFour)
{
    // The start word is 100 times the block number: block 3 gives 300 = 1·256 + 44, and block 2
    // gives 200. The length is 100 words each time.
    EXPECT_EQ(hex(BlocoSlave::pedido(1, 0)), hex(bytes({1, 3, 0, 0, 0, 100})));
    EXPECT_EQ(hex(BlocoSlave::pedido(1, 3)), hex(bytes({1, 3, 1, 44, 0, 100})));
    EXPECT_EQ(hex(BlocoSlave::pedido(1, 2)), hex(bytes({1, 3, 0, 200, 0, 100})));
}

TEST(BlocoSlave, TheValueRulesOfTheBlock)
{
    struct Caso {
        std::map<int, int> w;
        const char* rotulo;
        const char* esperado;
    };
    // Every case starts from these words; word 177 at 1 makes the block valid. emplace never
    // overwrites, so a case's own value for a base word such as 81 or 97 wins.
    const std::map<int, int> base{{177, 1}, {80, 5000}, {81, 3}, {83, 1150}, {84, 1}, {86, 1000}, {89, 3}, {97, 1}};
    auto com = [&base](std::map<int, int> m) {
        for (const auto& [k, v] : base)
            m.emplace(k, v);
        return m;
    };
    // Worked values: on word 106, 16384 gives 5.000 and -16384 gives -5.000. On word 126, 8192
    // gives 50.00 and 9830 gives 60.00. On word 139, 4096 gives 90.0 Cap while 4097 gives 90.0
    // Ind. Words 127 to 129 (12, 345, 678) join into 12345.678, and word 97 at 6 turns this into
    // 12345.7 with unit Mvarh.
    const Caso casos[] = {
        {com({{106, 16384}}), "lblI1", "5.000"},
        {com({{106, -16384}}), "lblI1", "-5.000"},
        {com({{100, 16384}}), "lblU1", "115.0"},
        {com({{103, 16384}}), "lblU12", "199.2"},
        {com({{122, 16384}}), "lblC1", "1.000"},
        {com({{122, -8192}}), "lblC1", "-0.500"},
        {com({{126, 9800}}), "lblFrq", "59.81"},
        {com({{126, 8192}}), "lblFrq", "50.00"},
        {com({{126, 9830}}), "lblFrq", "60.00"},
        {com({{139, 4096}}), "lblPhi1", "90.0"},
        {com({{139, 4096}}), "lblGrPhi1", "Cap"},
        {com({{139, 4097}}), "lblPhi1", "90.0"},
        {com({{139, 4097}}), "lblGrPhi1", "Ind"},
        {com({{139, -2048}}), "lblPhi1", "-45.0"},
        {com({{139, -2048}}), "lblGrPhi1", "Ind"},
        {com({{139, -4096}}), "lblGrPhi1", "Cap"},
        {com({{139, 0}}), "lblGrPhi1", "Cap"},
        {com({{127, 12}, {128, 345}, {129, 678}}), "lblEpk", "12345.678"},
        {com({{127, 12}, {128, 345}, {129, 678}}), "lblGrEPC", "kWh"},
        {com({{127, 12}, {128, 345}, {129, 678}, {97, 6}}), "lblEpk", "12345.7"},
        {com({{127, 12}, {128, 345}, {129, 678}, {97, 6}}), "lblGrEQF", "Mvarh"},
        {com({{113, 16384}}), "lblPT", "3000"},
        {com({{117, 16384}}), "lblQt", "3000"},
        {com({{146, 16384}}), "lblDPt", "3000"},
        {com({{82, 3}}), "lblGri1", "kA"},
        {com({{88, 6}}), "lblGrq3", "Mvar"},
        {com({{81, 4}, {106, 16384}}), "lblI1", "<none>"},   // decimals outside 0..3
        {com({{97, 9}}), "lblEpk", "<none>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.rotulo) + " " + c.esperado);
        // Decoded with '.' as the decimal separator; every case must come out as a meter block.
        const auto l = BlocoSlave::decodificar(bloco(c.w), QLatin1Char('.'));
        ASSERT_EQ(l.tipo, BlocoSlave::Leitura::Tipo::Medidor);
        EXPECT_EQ(texto(l, c.rotulo), QString::fromLatin1(c.esperado));
    }
}

TEST(BlocoSlave, ValidityAndType)
{
    // A block is invalid when word 177 is anything but 1, when there are no bytes, or when it is
    // one byte short of its 205 (3 + 200 + 2 CRC).
    EXPECT_EQ(BlocoSlave::decodificar(bloco({{177, 0}}), '.').tipo, BlocoSlave::Leitura::Tipo::Invalido);
    EXPECT_EQ(BlocoSlave::decodificar(bloco({{177, 2}}), '.').tipo, BlocoSlave::Leitura::Tipo::Invalido);
    EXPECT_EQ(BlocoSlave::decodificar(QByteArray(), '.').tipo, BlocoSlave::Leitura::Tipo::Invalido);
    EXPECT_EQ(BlocoSlave::decodificar(bloco({{177, 1}}).left(204), '.').tipo, BlocoSlave::Leitura::Tipo::Invalido);
    // Word 172 at 1 marks a WEX600 block: the slave count comes from word 166, and no label is
    // written.
    const auto w = BlocoSlave::decodificar(bloco({{177, 1}, {172, 1}, {166, 7}}), '.');
    EXPECT_EQ(w.tipo, BlocoSlave::Leitura::Tipo::Wex600);
    EXPECT_EQ(w.escravos, 7);
    EXPECT_TRUE(w.escritas.empty());
}

class IndicacaoTeste : public LysTeste {
protected:
    frmIndLYS01* abrirTela()
    {
        tela = abrir<frmIndLYS01>();
        return tela;
    }
    QString valor(const char* nome) { return tela->rotulo(QString::fromLatin1(nome))->text(); }
    QStringList lista()
    {
        QStringList l;
        for (int i = 0; i < tela->cmbSlave->count(); ++i)
            l << tela->cmbSlave->itemText(i);
        return l;
    }
    QPointer<frmIndLYS01> tela;
};

TEST_F(IndicacaoTeste, TheFirstPollComesAfter1100msAndShowsSlaveOne)
{
    abrirTela();
    // The main window stays disabled while the screen is open.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(tela->txtPol->text(), "500");
    EXPECT_EQ(lista(), QStringList({" Slave   1"}));
    EXPECT_EQ(tela->quadro("fraI")->title(), "Msg034");
    EXPECT_EQ(tela->quadro("fraFP")->title(), "Cos PHI");
    EXPECT_EQ(tela->rotulo("fraEP.1")->text(), "Msg040");
    EXPECT_EQ(tela->cmdParar->text(), "Msg046");
    // The first poll goes out at 1100 ms and not a millisecond before.
    vc.clock.advance(1099);
    EXPECT_TRUE(ouvidos().empty());
    vc.clock.advance(1);
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(inst().requests()[0].atMs, 1100);
    EXPECT_EQ(hex(ouvidos()[0]), quadro({1, 3, 0, 0, 0, 100}));
    vc.clock.advance(300);
    // The reply to the first poll builds the slave list, here three entries.
    EXPECT_EQ(lista(), QStringList({" Slave   1", " Slave   2", " Slave   3"}));
    EXPECT_EQ(valor("lblI1"), conv::format(5.0, "#0.000"));
    EXPECT_EQ(valor("lblI3"), conv::format(-5.0, "#0.000"));
    EXPECT_EQ(valor("lblGri1"), "A");
    EXPECT_EQ(valor("lblGrPhi2"), "Ind");
    EXPECT_FALSE(tela->lblHor->text().isEmpty());
    EXPECT_EQ(tela->statusPanel(2), "  ");
    // The scale values decoded from the block are copied into the shared state.
    EXPECT_DOUBLE_EQ(st.gIndNomI, 5000);
    EXPECT_DOUBLE_EQ(st.gIndDecU, 1);
    EXPECT_DOUBLE_EQ(st.gIndMltD, 3);
    EXPECT_DOUBLE_EQ(st.gIndCpEng, 1);
    EXPECT_EQ(st.gFmtSnl, 1);
    // Typing the interval applies it.
    tela->txtPol->setText("2000");
    inst().clearRecords();
    vc.clock.advance(4000);
    EXPECT_EQ(ouvidos().size(), 2u);
}

TEST_F(IndicacaoTeste, TheIntervalsTyped)
{
    abrirTela();
    // Text below 50, empty or not a number gives 50; 62.5 is cut to 62; anything above 65535 gives
    // 65535.
    const std::pair<const char*, int> casos[] = {{"20", 50}, {"", 50}, {"abc", 50}, {"2000", 2000},
                                                 {"62.5", 62}, {"100000", 65535}};
    for (const auto& [t, ms] : casos) {
        tela->txtPol->setText(QString::fromLatin1(t));
        EXPECT_EQ(tela->tmrTimer2->interval(), ms) << t;
    }
}

TEST_F(IndicacaoTeste, InvalidAndWex600SlavesAndNoAnswer)
{
    abrirTela();
    vc.clock.advance(1400);
    // The second entry polls block 1 (start word 100). Its block shows " ***** " in every value
    // label, while the unit labels keep their text.
    tela->cmbSlave->setCurrentIndex(1);
    vc.clock.advance(1100);
    EXPECT_EQ(hex(ouvidos().back()), quadro({1, 3, 0, 100, 0, 100}));
    for (const QString& r : BlocoSlave::rotulosValor())
        EXPECT_EQ(tela->rotulo(r)->text(), " ***** ") << r.toStdString();
    EXPECT_EQ(valor("lblGri1"), "A");   // units stay
    // A WEX600 slave blanks the values to two spaces, and the status panel names it.
    tela->cmbSlave->setCurrentIndex(2);
    vc.clock.advance(1100);
    EXPECT_EQ(valor("lblU1"), "  ");
    EXPECT_EQ(tela->statusPanel(2), " Slave WEX600 ");
    tela->cmbSlave->setCurrentIndex(0);
    // While no reply comes, the panel shows Msg044 and the values turn to stars. The next good
    // poll clears the panel and restores the values.
    inst().setFaults(SimFaults{.noReply = true});
    vc.clock.advance(2200);
    EXPECT_EQ(tela->statusPanel(1), "Msg044");
    EXPECT_EQ(valor("lblI1"), " ***** ");
    inst().setFaults({});
    vc.clock.advance(1100);
    EXPECT_TRUE(tela->statusPanel(1).isEmpty());
    EXPECT_EQ(valor("lblI1"), conv::format(5.0, "#0.000"));
}

TEST_F(IndicacaoTeste, TheListIsBuiltAtTheFirstValidBlock)
{
    // The list stays at one entry while the block is invalid and while it is a meter block with 0
    // slaves. It is then built once and not rebuilt when the count becomes 5.
    SimLys144::bloco(inst(), 1, SimLys144::Bloco::Invalido, 3);
    abrirTela();
    vc.clock.advance(1400);
    EXPECT_EQ(lista(), QStringList({" Slave   1"}));
    SimLys144::bloco(inst(), 1, SimLys144::Bloco::Medidor, 0);
    vc.clock.advance(1100);
    EXPECT_EQ(lista(), QStringList({" Slave   1"}));
    SimLys144::bloco(inst(), 1, SimLys144::Bloco::Medidor, 5);
    vc.clock.advance(1100);
    EXPECT_EQ(lista().size(), 1);   // built once
}

TEST_F(IndicacaoTeste, PausedNothingIsSentAndFecharClosesAtTheNextTick)
{
    abrirTela();
    // Parar stops the polls and relabels the button Msg047.
    tela->cmdParar_Click();
    EXPECT_EQ(tela->cmdParar->text(), "Msg047");
    vc.clock.advance(5000);
    EXPECT_TRUE(ouvidos().empty());
    // Fechar only asks to close; the screen goes at the next tick, and the main window is enabled
    // again.
    tela->cmdFch_Click();
    EXPECT_TRUE(tela->isVisible());
    vc.clock.advance(1100);
    flush();
    EXPECT_FALSE(tela);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(IndicacaoTeste, TheCloseBoxDuringAWaitEndsItAtOnceShowingNothing)
{
    abrirTela();
    inst().setFaults(SimFaults{.noReply = true});
    // The close lands at 1300 ms, inside the wait for the poll sent at 1100 ms. The clock stays at
    // 1300, so the wait is not run out.
    vc.clock.schedule(1300, tela.data(), [this] { tela->close(); }, false);
    vc.clock.advance(1300);
    flush();
    EXPECT_FALSE(tela);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(vc.clock.nowMs(), 1300);
}

// The wait of a poll on the real clock, closed during it.
TEST(IndicacaoRelogio, ClosingDuringARealWaitEndsAtOnce)
{
    // Built by hand without the fixture: a bus of its own, a scoped port and dialog script, and
    // one silent simulated instrument at address 1.
    QTemporaryDir dir;
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    SimInstrument& i = bus->add(1);
    SimLys144::prepare(i);
    i.setFaults(SimFaults{.noReply = true});
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    QPointer<frmIndLYS01> tela = Screen::mostrar<frmIndLYS01>(st);
    tela->txtPol->setText("50");
    // The 30 s timeout means a wait that did not end at the close would exceed the 2000 ms bound
    // below.
    tela->link()->options().timeoutMs = 30000;   // the poll's wait made long
    // Closed inside the first poll's wait.
    Fecho fecho;
    // The screen is closed as soon as the instrument hears its first request.
    aoOuvir(i, 1, [&] { fecho.fechar(tela); });
    while (tela && fecho.agora() < 60000) {
        fatiaDeEspera();
        // Deferred deletions are delivered each slice so the QPointer can turn null; the loop
        // gives up at 60 s.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(tela);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
}
