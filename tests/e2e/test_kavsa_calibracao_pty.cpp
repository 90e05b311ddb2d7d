// The KAV SA calibration against quep-sim over a real pseudo-terminal: the
// access word typed, KAV_SA > "Calibração" opened from the main window, the
// A/D offset and AC gain run, the line-voltage correction, and the four
// analog outputs calibrated at 10 % and 100 %. The step timer, the replies
// and the run's fixed pauses run on the real clock through the time seam,
// each pause lasting only until the simulator has taken the frames before it.
#include "simprocess.h"

#include "kavsa/factory/frmkavg4clb03.h"
#include "mainwindow/frmecnf.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/kavsa.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>


TEST(KavSaCalibracaoOverPty, RunCorrectionAndOutputs)
{
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    const QString log = fx.filePath("log.txt");
    SimProcess sim({"--instrument", "1:@kavsa", "--state", estado, "--log", log, "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    RelogioSim relogio(sim);

    // The requests the simulator has taken so far.
    auto pedidos = [&log] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count(" req ") : 0;
    };
    // A whole tick of the step timer after the forcing: its read and its forcing.
    auto tique = [&] {
        const qsizetype n = pedidos();
        return esperarCondicao([&] { return pedidos() >= n + 2; }, 20000);
    };

    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("115200,n,8,2"));
    st.gTipoInstr = KavSaSim::kTipo;
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));   // typed in the access dialog
    {
        frmEcnf principal(st);
        st.janelaPrincipal = &principal;
        principal.escolherModelo(QStringLiteral("mnuKAVSA"));
        principal.Form_GotFocus();
        ASSERT_TRUE(principal.item("mnuKAVSAClb")->isVisible());
        principal.item("mnuKAVSAClb")->trigger();
        EXPECT_TRUE(principal.isEnabled());
        QPointer<frmKAVG4Clb_03> tela = qobject_cast<frmKAVG4Clb_03*>(st.telas.value("frmKAVG4Clb_03").data());
        ASSERT_TRUE(tela);
        EXPECT_EQ(tela->Label60->text(), QStringLiteral("40325061234"));

        for (int k = 0; k < 3; ++k)
            tela->cmdClb_Click();
        EXPECT_EQ(tela->Label3->text(), QStringLiteral("Ganho AC "));

        tela->Command8_Click();
        ASSERT_TRUE(esperarCondicao([&] { return tela->Label3->text() == QStringLiteral("Fim da correção da Tensão de Linha"); }, 20000));

        tela->TabStrip1_Click(2);
        tela->optSdA[4]->setChecked(true);
        tela->Command4_Click();
        tela->Command4_Click();   // 30 and 2534 to every output, applied
        tela->Command4_Click();   // 10 %
        ASSERT_TRUE(esperarCondicao([&] { return tela->lblCMP_SA[0]->text() == QStringLiteral("280"); }, 20000))
            << tela->lblCMP_SA[0]->text().toStdString() << " " << dlg->lastMsg().text.toStdString();
        ASSERT_TRUE(tique());
        tela->Command4_Click();   // 100 %
        EXPECT_EQ(tela->EtpSdA(), 4) << dlg->lastMsg().text.toStdString();
        ASSERT_TRUE(esperarCondicao([&] { return tela->lblCMP_SA[0]->text() == QStringLiteral("2533"); }, 20000))
            << tela->lblCMP_SA[0]->text().toStdString() << " " << dlg->lastMsg().text.toStdString();
        ASSERT_TRUE(tique());
        tela->Command4_Click();   // the words, applied
        EXPECT_EQ(tela->lblInfoSdA->text(), QStringLiteral("Fim da Calibração"));
        tela->Command4_Click();
        EXPECT_EQ(tela->Command4->text(), QStringLiteral("Iniciar"));
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        st.janelaPrincipal = nullptr;
    }
    Clock::install(nullptr);

    // U2 and U3 at -5461 and 5461 counts: corrections 3, -8, 3 at 176; the outputs' zeros and full-scale counts at
    // 384 and 392; the correction and both output writes applied.
    const SimEstado e = esperarEstado(estado, 1, [](const SimEstado& s) { return s.aplicados >= 3; });
    EXPECT_EQ(e.aplicados, 3);
    EXPECT_EQ(e.eeprom.mid(176, 6).toHex(' '), QByteArray("00 03 ff f8 00 03"));
    EXPECT_EQ(e.eeprom.mid(384, 16).toHex(' '), QByteArray("00 1d 00 2a 00 12 00 19 09 e5 09 d9 09 f3 09 e7"));
    EXPECT_EQ(e.registro(268), 0);

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray l = f.readAll().toLower();
    const qsizetype offset = l.indexOf("01 41 1e 02 d9 ad");
    const qsizetype ganho = l.indexOf("01 41 1e 01 99 ac");
    EXPECT_GE(offset, 0) << l.constData();
    EXPECT_GT(ganho, offset);
    EXPECT_EQ(l.count("01 46 00 b0 00 06 00 03 ff f8 00 03"), 1);
    EXPECT_EQ(l.count("01 46 01 80 00 02 00 1d"), 1);
    EXPECT_EQ(l.count("01 48 00 00"), 3);
    setPortStartDir(previousDir);
}
