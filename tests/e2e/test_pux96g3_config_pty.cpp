// The PUX96 G3 field configuration against quep-sim over a real
// pseudo-terminal: the fields read, the primary current changed, the six
// function-70 writes and the apply frame, and the meter's whole memory
// compared with what it held.
#include "simprocess.h"

#include "medidaexportacao.h"
#include "pux96g3/config/frmpuxg3cnf.h"

#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "pux96g3/config/frmpuxg3cnf01.h"
#include "sim/pux96g3.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

TEST(Pux96G3OverPty, FieldsReadChangedWrittenAndApplied)
{
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    const QString log = fx.filePath("log.txt");
    SimProcess sim({"--instrument", "1:@pux96g3", "--state", estado, "--log", log, "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    st.gParCom = "115200,n,8,2";
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gDirInicial = fx.path();

    const QByteArray antes = Pux96G3Sim::imagem(10, 1);
    QPointer<frmPUXG3Cnf_01> tela = Screen::mostrar<frmPUXG3Cnf_01>(st);
    ASSERT_TRUE(tela);
    ASSERT_EQ(tela->txtIpm->text(), QStringLiteral("100")) << tela->statusPanel(1).toStdString();
    ASSERT_TRUE(tela->Command3->isEnabled());
    tela->txtIpm->setText(QStringLiteral("250"));
    EXPECT_EQ(tela->Command3_Click(), frmPUXG3Cnf_01::Fim::Feito) << dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);

    const SimEstado e = esperarAplicacao(estado, 1);
    ASSERT_EQ(e.aplicados, 1);
    QString dif;
    for (int i = 0; i < 1024; ++i)
        if (e.eeprom[i] != antes[i])
            dif += QStringLiteral("%1:%2 ").arg(i).arg(std::uint8_t(e.eeprom[i]));
    // Primary current 250 A (word 22: 0, 250); 13.8 kV x 250 A = 3.45 MW (word 34: 1, 89).
    EXPECT_EQ(dif.toStdString(), std::string("23:250 34:1 35:89 "));

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray l = f.readAll().toLower();
    EXPECT_TRUE(l.contains("01 46 00 16 00 06 00 fa 00 00 00 00 00")) << l.constData();   // words 22 to 27
    EXPECT_TRUE(l.contains("01 48 00 00")) << l.constData();                              // the apply frame
    setPortStartDir(previousDir);
}

// Not a timed test: run by hand with --gtest_also_run_disabled_tests. The
// whole-memory read of "Configurar PUX96 G3" at 9600 baud, three times,
// against the line time of its request and reply bytes as the simulator's
// log shows them, with the CPU time spent.
TEST(Pux96G3Bench, DISABLED_WholeMemoryReadAt9600Baud)
{
    QTemporaryDir fx;
    const QString log = fx.filePath("log.txt");
    SimProcess sim({"--instrument", "1:@pux96g3", "--log", log, "--baud", "9600"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("9600,n,8,2"));
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));
    QPointer<frmPUXG3Cnf> tela = Screen::mostrar<frmPUXG3Cnf>(st);
    ASSERT_TRUE(tela);
    for (int i = 0; i < 3; ++i) {
        const qint64 inicio = fimDoLog(log);
        const MedidaExportacao m =
            medirOperacao([&] { ASSERT_EQ(tela->Command1_Click(), frmROQ300Cnf_03::Fim::Feito); });
        const double l = linhaRegistroMs(int(bytesDoLog(log, inicio)), 9600);
        std::printf("whole-memory read: %.0f ms, line %.0f ms (%.1f %% of the line rate), CPU %.0f ms\n", m.ms, l,
                    100 * l / m.ms, 1000 * m.cpu);
    }
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previousDir);
}
