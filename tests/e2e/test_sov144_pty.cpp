// The SOV144 screens against quep-sim over a real pseudo-terminal: the
// thermal image with a winding's alarm changed and applied, the log showing
// the write and the apply frame, and the live indication polling.
#include "fatiaespera.h"
#include "medidacpu.h"
#include "simprocess.h"

#include "core/conv.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/sov144.h"
#include "sov144/config/frmsovcnf01.h"
#include "sov144/indicacao/frmsvoind.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

namespace {
// Program state shared by the SOV144 tests: instrument 1 on port 1, RS-485 at 115200 baud, 8 data
// bits, 2 stop bits, with the test's temporary directory as the start directory.
struct Programa {
    ProgramState st;
    explicit Programa(const QString& dir)
    {
        // Each text key maps to itself, so a box or status panel shows the key, and a test can
        // find it; for example, i = 7 pads to "Msg007".
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        st.gPorta = 1;
        st.gParCom = "115200,n,8,2";
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = dir;
    }
};
} // namespace

TEST(Sov144OverPty, ThermalImageAlarmWrittenAndApplied)
{
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    const QString log = fx.filePath("log.txt");
    SimProcess sim({"--instrument", "1:@sov144", "--state", estado, "--log", log, "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    Programa p(fx.path());

    // The bytes the EEPROM in the state file is compared against, one by one, after the apply.
    const QByteArray antes = Sov144Sim::imagem();
    QPointer<frmSOVCnf_01> tela = Screen::mostrar<frmSOVCnf_01>(p.st);
    ASSERT_TRUE(tela);
    ASSERT_TRUE(tela->LeituraOk()) << tela->statusPanel(1).toStdString();
    tela->Combo7->setCurrentIndex(1);   // " Enr. 1"
    // setCurrentIndex does not emit activated, which Qt emits only on a user's choice, so the
    // signal is emitted by hand for the screen to load the winding's fields.
    emit tela->Combo7->activated(1);
    EXPECT_EQ(tela->Text10->text(), QStringLiteral("111"));
    tela->Text10->setText(QStringLiteral("115"));
    // setText does not emit textEdited, so the edit is signalled by hand, as typing would.
    emit tela->Text10->textEdited(tela->Text10->text());
    EXPECT_EQ(tela->cmdCnf_Click(), frmSOVCnf_01::Fim::Feito) << dlg->lastMsg().text.toStdString();
    // The screen closes itself after the apply; running the deferred deletes lets the QPointer go
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);

    // Waits until the state file records one apply, since the simulator writes it on its own
    // schedule.
    const SimEstado e = esperarAplicacao(estado, 1);
    ASSERT_EQ(e.aplicados, 1);
    QString dif;
    for (int i = 0; i < 1024; ++i)
        if (e.eeprom[i] != antes[i])
            dif += QStringLiteral("%1:%2 ").arg(i).arg(std::uint8_t(e.eeprom[i]));
    // Only byte 563 changes: the big-endian word at 562 goes from 111 to 115 in its low byte.
    EXPECT_EQ(dif.toStdString(), std::string("563:115 "));   // the word at 562: 0, 115

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray l = f.readAll().toLower();
    // Address 1, function 0x45, start 0x01f4 = 500, count 0x90 = 144.
    EXPECT_TRUE(l.contains("01 45 01 f4 00 90")) << l.constData();   // the write of 144 bytes from 500
    EXPECT_TRUE(l.contains("01 48 00 00")) << l.constData();         // and the apply frame
    setPortStartDir(previousDir);
}

TEST(Sov144OverPty, IndicationPollsTheInstrument)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:@sov144", "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    Programa p(fx.path());
    QPointer<frmSVOInd2> tela = Screen::mostrar<frmSVOInd2>(p.st);
    ASSERT_TRUE(tela);
    QElapsedTimer t;
    t.start();
    const QString alvo = QStringLiteral("80") + conv::decimalSeparator() + QStringLiteral("1");
    // Waits in short real-clock slices, for at most 20 s, until the first reading arrives with the
    // locale's decimal separator.
    while (tela->rotulo(QStringLiteral("lblCl2Enr1(1)"))->text() != alvo && t.elapsed() < 20000)
        fatiaDeEspera();
    EXPECT_EQ(tela->rotulo(QStringLiteral("lblCl2Enr1(1)"))->text(), alvo);
    EXPECT_EQ(tela->rotulo(QStringLiteral("lblCl2Enr3(7)"))->text(),
              QStringLiteral("100") + conv::decimalSeparator() + QStringLiteral("0"));
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previousDir);
}

// Measured by hand (--gtest_also_run_disabled_tests): the CPU time of the
// program while "Indicação 2" polls quep-sim every 500 ms at 9600 baud, with
// the simulator's steady readings and then with readings that change on
// every poll.
TEST(Sov144Bench, DISABLED_Indication2Polling)
{
    // Two passes: steady readings, then with registers 177 to 180 and 230 to 242 fluctuating on
    // every poll.
    for (const bool mudam : {false, true}) {
        QTemporaryDir fx;
        QStringList args{"--instrument", "1:@sov144", "--baud", "9600"};
        if (mudam)
            args << "--fluctuate" << "177-180" << "--fluctuate" << "230-242";
        SimProcess sim(args);
        ASSERT_TRUE(sim.ready()) << sim.output().constData();
        const QString previousDir = portStartDir();
        setPortStartDir(sim.dir());
        ScriptedDialogScope dlg;
        Programa p(fx.path());
        p.st.gParCom = "9600,n,8,2";
        QPointer<frmSVOInd2> tela = Screen::mostrar<frmSVOInd2>(p.st);
        ASSERT_TRUE(tela);
        // The lambda reads the status panel only while the screen exists; once it is deleted, it
        // returns an empty text.
        EXPECT_LT(medirPolling(mudam ? QStringLiteral("SOV144 Indicação 2, changing readings")
                                     : QStringLiteral("SOV144 Indicação 2"),
                               [&tela] { return tela ? tela->statusPanel(1) : QString(); }),
                  0.01);
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setPortStartDir(previousDir);
    }
}
