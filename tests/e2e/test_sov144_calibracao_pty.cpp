// The SOV144 calibration against quep-sim over a real pseudo-terminal: the
// access word typed, SOV144 > "Calibração" opened from the main window, the
// voltage and current wizard in three presses, the line-voltage correction
// with U2 half a degree off, and the Pt100 input at both resistances. The
// step timer, the replies and the wizard's fixed pauses (half a second each)
// run on the real clock through the time seam, each pause lasting only until
// the simulator has taken the frames before it.
#include "fatiaespera.h"
#include "medidacpu.h"
#include "simprocess.h"

#include "app/acessoteste.h"
#include "mainwindow/frmecnf.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sov144/calibration/frmsovclb03.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

namespace {
// Lets the program run (real time, at most ms) until pronto holds.
bool esperar(const std::function<bool()>& pronto, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!pronto() && t.elapsed() < ms)
        fatiaDeEspera();
    return pronto();
}
} // namespace

TEST(Sov144CalibracaoOverPty, WizardCorrectionAndPt100)
{
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    const QString log = fx.filePath("log.txt");
    SimProcess sim({"--instrument", "1:@sov144-calibracao", "--state", estado, "--log", log, "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    RelogioSim relogio(sim);

    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("115200,n,8,2"));
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));   // typed in the access dialog
    {
        frmEcnf principal(st);
        st.janelaPrincipal = &principal;
        principal.escolherModelo(QStringLiteral("mnuSelSOV"));
        principal.Form_GotFocus();
        ASSERT_TRUE(principal.item("mnuSOVClb")->isVisible());
        principal.item("mnuSOVClb")->trigger();
        QPointer<frmSOVClb_03> tela = qobject_cast<frmSOVClb_03*>(st.telas.value("frmSOVClb_03").data());
        ASSERT_TRUE(tela);
        EXPECT_EQ(tela->Label60->text(), QStringLiteral("40225061234"));

        for (int k = 0; k < 3; ++k)
            tela->cmdClb_Click();
        EXPECT_EQ(tela->Label3->text(), QStringLiteral("Ganho AC "));

        tela->Command8_Click();
        ASSERT_TRUE(esperar([&] { return tela->Label3->text() == QStringLiteral("Fim da correção da Tensão de Linha"); }));

        tela->TabStrip1_Click(4);
        tela->Command7_Click();
        tela->Command7_Click();
        ASSERT_TRUE(esperar([&] { return tela->Command7->isEnabled(); }));
        tela->Command7_Click();
        sim.entrada("pt100 175.84\n");
        ASSERT_TRUE(sim.esperarSaida("pt100 175.84", 1));
        tela->Command7_Click();
        ASSERT_TRUE(esperar([&] { return tela->Command7->isEnabled(); }));
        tela->Command7_Click();
        EXPECT_EQ(tela->lblPt100->text(), QStringLiteral("Fim da Calibração"));
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        st.janelaPrincipal = nullptr;
    }
    Clock::install(nullptr);

    // The corrections 247, -252, 3 at 272 and the Pt100 readings 1000 and
    // 1758 at 252, each write applied once.
    const SimEstado e = esperarEstado(estado, 1, [](const SimEstado& s) { return s.aplicados >= 2; });
    EXPECT_EQ(e.aplicados, 2);
    EXPECT_EQ(e.eeprom.mid(272, 6).toHex(' '), QByteArray("00 f7 ff 04 00 03"));
    EXPECT_EQ(e.eeprom.mid(252, 4).toHex(' '), QByteArray("03 e8 06 de"));

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray l = f.readAll().toLower();
    const qsizetype offset = l.indexOf("01 41 1e 02 d9 ad");
    const qsizetype ganho = l.indexOf("01 41 1e 01 99 ac");
    EXPECT_GE(offset, 0) << l.constData();
    EXPECT_GT(ganho, offset);
    EXPECT_EQ(l.count("01 45 01 10 00 06 00 f7 ff 04 00 03"), 1);
    EXPECT_EQ(l.count("01 48 00 00"), 2);
    setPortStartDir(previousDir);
}

// Measured by hand (--gtest_also_run_disabled_tests): the CPU time of the
// program while the angle reading and then the output test tick every
// 500 ms against quep-sim at 9600 baud.
TEST(Sov144CalibracaoBench, DISABLED_AnglesAndOutputTest)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:@sov144-calibracao", "--baud", "9600"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gDirInicial = fx.path();
    QPointer<frmSOVClb_03> tela = Screen::mostrar<frmSOVClb_03>(st);
    ASSERT_TRUE(tela);
    auto medir = [&](const char* nome) {
        EXPECT_LT(medirPolling(QString::fromLatin1(nome), [&tela] { return tela ? tela->statusPanel(1) : QString(); },
                               2000, 10000),
                  0.01);
    };
    tela->Command1_Click();
    medir("angles");
    tela->Command1_Click();   // the angle reading stops, so that "Teste" starts the test
    tela->Command2_Click();
    EXPECT_EQ(tela->Command2->text(), QStringLiteral("Fim Teste"));
    medir("output test");
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previousDir);
}
