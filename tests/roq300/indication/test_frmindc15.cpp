// The ROQ300 variable table against the simulated ROQ300 in virtual time.
#include "fatiaespera.h"
#include "app/frmdvr.h"
#include "roq300/indication/frmindc15.h"
#include "relogioreal.h"
#include "roq300/roq300teste.h"
#include "sim/roq300medicoes.h"

#include <QFile>
#include <QTimer>

using namespace roq300teste;

namespace {

// The file is read as Latin-1 and split at CRLF, so a file ending in a line break gives an empty
// last entry.
QStringList linhasDe(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
}

// Builds a SimFaults from a small setter so each case can name its one fault inline.
SimFaults falha(void (*ajuste)(SimFaults&))
{
    SimFaults f;
    ajuste(f);
    return f;
}

} // namespace

class Roq300TabelaVar : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        // Loads the simulated measurements into the unit before every test.
        Roq300Sim::medicoes(inst());
    }
    void tick(int ms) { vc.clock.advance(ms); }
    frmIndC15* t = nullptr;
};

TEST_F(Roq300TabelaVar, PollEContadores)
{
    t = abrir<frmIndC15>();
    // The main window stays disabled while the table is open.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Msg030  1"));
    EXPECT_EQ(st.gHstTmp, 1);
    inst().clearRecords();
    // The first poll comes 500 ms after opening and is a single function 3 read of 69 registers
    // from 100.
    tick(500);
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(hex(ouvidos()[0]), hex(withCrc(bytes({1, 3, 0, 100, 0, 69}))));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblU1"))->text(), QStringLiteral("16384"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblC1"))->text(), dec("-0.500"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblFrq"))->text(), dec("60.00"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblPhi1"))->text(), dec("120.0"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblGrPhi1"))->text(), QStringLiteral("Ind"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblTHDU1"))->text(), dec("6.1"));   // 159, not 150
    EXPECT_EQ(t->rotulo(QStringLiteral("lblEpk"))->text(), dec("123456.789"));
    EXPECT_EQ(t->rotulo(QStringLiteral("lblEpkF"))->text(), dec("1002.003"));   // 130..132
    EXPECT_EQ(t->rotulo(QStringLiteral("lblGrq1"))->text(), QStringLiteral("var"));
    EXPECT_EQ(t->Label35->text(), QStringLiteral("1"));
    EXPECT_EQ(t->Label38->text(), QStringLiteral("0"));
    EXPECT_FALSE(t->lblHor->text().isEmpty());

    // 142 bytes, an exception, a bad CRC
    struct Caso {
        SimFaults f;
        bool erro;
        bool erroCRC;
    };
    // A short reply and an exception count as errors, while a bad CRC counts only as a CRC error.
    const Caso casos[] = {
        {falha([](SimFaults& f) { f.shortByOne = true; }), true, false},
        {falha([](SimFaults& f) { f.exception = 2; }), true, false},
        {falha([](SimFaults& f) { f.badCrc = true; }), false, true},
    };
    // Register 100 is changed so that any faulty reply that got shown would alter lblU1.
    inst().setReg(100, 100);
    for (const Caso& c : casos) {
        // Command1_Click zeroes the counters: the third case expects no plain error even though
        // the first two made some.
        t->Command1_Click();
        inst().setFaults(c.f);
        tick(3000);
        inst().setFaults({});
        EXPECT_EQ(t->NrErr() > 0, c.erro);
        EXPECT_EQ(t->NrErrCRC() > 0, c.erroCRC);
        EXPECT_EQ(t->rotulo(QStringLiteral("lblU1"))->text(), QStringLiteral("16384"));   // never shown
    }
    // Label45 shows the CRC error count.
    EXPECT_EQ(t->Label45->text(), QString::number(t->NrErrCRC()));
    t->Command1_Click();
    tick(500);
    EXPECT_EQ(t->Label35->text(), QStringLiteral("1"));
    EXPECT_EQ(t->Label38->text(), QStringLiteral("0"));
    EXPECT_EQ(t->Label45->text(), QStringLiteral("0"));
    // After a reset and one good poll, the counters read 1, 0 and 0 and the new value appears.
    EXPECT_EQ(t->rotulo(QStringLiteral("lblU1"))->text(), QStringLiteral("100"));
}

TEST_F(Roq300TabelaVar, IntervaloDepoisDaTroca)
{
    t = abrir<frmIndC15>();
    struct Caso {
        const char* texto;
        int intervalo;
    };
    // Texts below 10 or not numeric give 10 ms, and values above 10000 are held to 10000.
    const Caso casos[] = {{"0", 10}, {"5", 10}, {"abc", 10}, {"20000", 10000}, {"700", 700}};
    for (const Caso& c : casos) {
        t->txtPoll->setText(QString::fromLatin1(c.texto));
        tick(10001);   // the next tick takes the new interval
        inst().clearRecords();
        // Three intervals plus 500 ms leave room for at least two requests.
        tick(3 * c.intervalo + 500);
        const auto& r = inst().requests();
        ASSERT_GE(r.size(), 2u) << c.texto;
        const qint64 d = r[1].atMs - r[0].atMs;
        EXPECT_GE(d, c.intervalo) << c.texto;            // one interval after the end of the exchange
        EXPECT_LE(d, c.intervalo + 250) << c.texto;
    }
}

TEST_F(Roq300TabelaVar, PausaServeOsMenus)
{
    t = abrir<frmIndC15>();
    tick(500);
    t->cmdParar_Click();
    EXPECT_EQ(t->cmdParar->text(), QStringLiteral("Msg047"));
    // The poll count is taken before the menus and must be the same after them.
    const int n = t->NrCm();
    t->mnuCnfa->trigger();
    tick(600);
    // While paused, the configuration menu opens frmDvr.
    EXPECT_TRUE(st.telas.value(QStringLiteral("frmDvr")));
    EXPECT_TRUE(t->mnuInc->isEnabled());
    const QString p = dir.filePath(QStringLiteral("v.csv"));
    dlg->answerFile(p, 2);
    t->mnuInc->trigger();
    tick(600);
    // Starting the log sets EstHst to 1, disables the start item and shows the chosen path.
    EXPECT_EQ(t->EstHst(), 1);
    EXPECT_FALSE(t->mnuInc->isEnabled());
    EXPECT_EQ(dlg->lastMsg().text, p);
    // The first five lines are the model, the serial label, the number, an empty line and the
    // column head, with ";" replaced by the log's separator.
    EXPECT_EQ(linhasDe(p).mid(0, 5), (QStringList{QStringLiteral("ROQ30 "), QStringLiteral("NrSr"),
                                                  QStringLiteral(" 4110001"), QString(), QStringLiteral("Data;Hora;")})
                                        .replaceInStrings(QStringLiteral(";"), QString(QChar(t->historico().separador()))));
    t->mnuFnl->trigger();
    tick(600);
    EXPECT_EQ(t->EstHst(), 0);
    EXPECT_FALSE(t->mnuFnl->isEnabled());
    // No poll ran during the pause, the menus included.
    EXPECT_EQ(t->NrCm(), n);
    t->cmdFch_Click();
    tick(600);
    EXPECT_FALSE(st.telas.value(QStringLiteral("frmIndC15")));
    // Closing the table enables the main window again.
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(Roq300TabelaVar, HistoricoNoRelogioDeAmostras)
{
    // All twelve groups are turned on so that each row carries every column.
    for (Valor* v : {&st.gHstI, &st.gHstU, &st.gHstUL, &st.gHstP, &st.gHstQ, &st.gHstS, &st.gHstFP, &st.gHstAng,
                     &st.gHstFrq, &st.gHstDI, &st.gHstDP, &st.gHstE})
        *v = 1;
    struct Caso {
        double minutos;
        int linhas;   // rows in 125 s of polling after the start
    };
    // 3 and 5 rows equal floor(125 / 60) + 1 and floor(125 / 30) + 1.
    const Caso casos[] = {{1, 3}, {0.5, 5}};
    for (const Caso& c : casos) {
        st.gHstTmp = c.minutos;
        t = abrir<frmIndC15>();
        t->mnuCnfa->trigger();
        tick(500);
        const QString p = dir.filePath(QStringLiteral("m%1.csv").arg(c.minutos));
        dlg->answerFile(p, 2);
        t->mnuInc->trigger();
        tick(125000);
        t->close();
        const QStringList l = linhasDe(p);
        // lines 1..5, the rows, and the empty text after the last line end
        EXPECT_EQ(l.size(), 5 + c.linhas + 1) << c.minutos;
        const QString sep(t->historico().separador());
        // From the column head on, every line ends in the separator and splits into date, time, 40
        // values and the empty text after the last separator.
        for (int i = 4; i < l.size() - 1; ++i) {
            EXPECT_TRUE(l[i].endsWith(sep)) << i;
            EXPECT_EQ(l[i].split(sep).size(), 2 + 40 + 1) << i;
        }
        EXPECT_TRUE(l.last().isEmpty());
        flush();
    }
}

TEST_F(Roq300TabelaVar, HistoricoQueNaoAbreAvisa)
{
    t = abrir<frmIndC15>();
    t->mnuCnfa->trigger();
    tick(500);
    // The folder does not exist, so the file cannot be made and the log never starts.
    dlg->answerFile(dir.filePath(QStringLiteral("nao/existe/x.csv")), 2);
    t->mnuInc->trigger();
    tick(500);
    EXPECT_EQ(t->EstHst(), 0);
    // the path first, then why it could not be made
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_EQ(dlg->msgTexts()[0], dir.filePath(QStringLiteral("nao/existe/x.csv")));
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("nao/existe")));
    // a cancelled dialog changes nothing and shows nothing
    dlg->clear();
    t->mnuInc->trigger();
    tick(500);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

// The box that shows the path is open while the polls go on; the screen is
// closed under it: no file is made for a log that never ran.
TEST_F(Roq300TabelaVar, HistoricoFechadoSobOQuadroNaoCriaArquivo)
{
    t = abrir<frmIndC15>();
    t->mnuCnfa->trigger();
    tick(500);
    const QString p = dir.filePath(QStringLiteral("sob.csv"));
    dlg->answerFile(p, 2);
    // The box that shows the path is answered with Ok only after 1500 ms.
    dlg->answerMsg(MsgResult::Ok, 1500);
    t->mnuInc->trigger();
    // "Fechar" while the box is open; a poll tick under the box serves it
    vc.clock.schedule(1200, t, [this] { t->cmdFch_Click(); }, false);
    tick(3000);
    flush();
    EXPECT_FALSE(st.telas.value(QStringLiteral("frmIndC15")));
    EXPECT_EQ(dlg->lastMsg().text, p);
    // Because the log never ran, its file was never made.
    EXPECT_FALSE(QFile::exists(p));
}

TEST_F(Roq300TabelaVar, ConsultaDeEnderecoRs232)
{
    st.gTpCmn = 232;
    // The unit at address 1 stays silent while a second unit at 7 answers the query.
    inst().setFaults(falha([](SimFaults& f) { f.silent = true; }));
    Roq300Sim::medicoes(bus->add(7));
    t = abrir<frmIndC15>();
    // The found address 7 is used and shown in the title, and no message appears.
    EXPECT_EQ(st.endereco(), 7);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Msg030  7"));
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(Roq300TabelaVar, ConsultaSemRespostaQuatroTentativas)
{
    st.gTpCmn = 232;
    st.gEndereco = 1;
    inst().setFaults(falha([](SimFaults& f) { f.silent = true; }));
    const qint64 t0 = vc.clock.nowMs();
    t = abrir<frmIndC15>();
    // Four unanswered queries take at least 4000 ms of virtual time, followed by one message.
    EXPECT_GE(vc.clock.nowMs() - t0, 4000);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg044"));
    // The address stays 1 and the title keeps its default text.
    EXPECT_EQ(st.endereco(), 1);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Indicação de Variaveis ROQ300"));
    inst().setFaults({});
    tick(500);
    EXPECT_EQ(t->NrCm(), 1);   // polling starts all the same
}

TEST_F(Roq300TabelaVar, FecharDuranteAEsperaNoRelogioReal)
{
    // Removes the virtual clock so the waits run in real time.
    Clock::install(nullptr);
    inst().setFaults(falha([](SimFaults& f) { f.silent = true; }));
    t = abrir<frmIndC15>();
    t->txtPoll->setText(QStringLiteral("10"));
    t->link()->options().timeoutMs = 30000;   // the poll's wait made long
    QPointer<frmIndC15> p(t);
    // the first poll starts after 500 ms; close in its wait
    Fecho fecho;
    // The screen is closed as soon as the first frame to address 1 is seen on the bus, which falls
    // inside the poll's long wait.
    AoVerNaLinha naPrimeira(*bus, 1, [&] { fecho.fechar(p); });
    // Real time is handed to the event loop until the screen is gone, for at most 60 s.
    while (p && fecho.agora() < 60000)
        fatiaDeEspera();
    flush();
    EXPECT_FALSE(p);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
    EXPECT_TRUE(main.isEnabled());
    // Puts the virtual clock back.
    Clock::install(&vc.clock);
}

TEST_F(Roq300TabelaVar, ConsultaComCRCRuimTentaDeNovo)
{
    st.gTpCmn = 232;
    st.gEndereco = 3;
    // one damaged reply, then a good one: the address is found at the second try
    inst().setNextFaults(falha([](SimFaults& f) { f.badCrc = true; }));
    t = abrir<frmIndC15>();
    EXPECT_EQ(st.endereco(), 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // Two function 65 queries were sent: the damaged one and the good one.
    EXPECT_EQ(ouvidosFn(65).size(), 2u);
    t->close();
    flush();
    // damaged every time: four tries, one message, and polling starts all the same
    st.gEndereco = 3;
    inst().clearRecords();
    inst().setFaults(falha([](SimFaults& f) { f.badCrc = true; }));
    t = abrir<frmIndC15>();
    EXPECT_EQ(ouvidosFn(65).size(), 4u);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    // After four damaged replies the address stays 3.
    EXPECT_EQ(st.endereco(), 3);
    inst().setFaults({});
    // Set back to 1 so the polls reach the unit.
    st.gEndereco = 1;
    tick(500);
    EXPECT_EQ(t->NrCm(), 1);
}
