// The configuration read window against quep-sim over a real pseudo-terminal
// and the real serial port, on the real clock.
#include "simprocess.h"

#include "classic/config/frmlcnf.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

TEST(LcnfOverPty, ReadsAKavG3FoundByItsAddress)
{
    const QString fixture = QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("kavg3.txt");
    // The fixture instrument answers at address 9 while the state starts at address 1, so the
    // screen has to find it by searching.
    SimProcess sim({"--instrument", "9:" + fixture});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previous = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gTpCmn = 232;
    st.gEndereco = 1;
    ScaleSet escalas;

    // Opening the screen performs the whole read; nothing else is triggered before the checks.
    frmLcnf* tela = Screen::mostrar<frmLcnf>(st, &escalas);

    // No message box means no step of the read reported a failure.
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(st.gEndereco, 9);
    EXPECT_EQ(st.gTipoInstr, 400);
    EXPECT_EQ(tela->findChild<QLabel*>("lblNpr")->text(), "400");
    EXPECT_EQ(tela->findChild<QLabel*>("lblBdRt")->text(), "19200");
    EXPECT_DOUBLE_EQ(st.gIpm.toNumber(), 1000);
    EXPECT_EQ(st.gSd1Vr, 5);           // RAM block of digital output 1
    EXPECT_EQ(st.gLrgImp, 75);
    ASSERT_EQ(st.gPrgSnz.size(), 127);
    EXPECT_EQ(std::uint8_t(st.gPrgSnz[0]), 9);
    EXPECT_EQ(std::uint8_t(st.gPrgSnz[4]), 3);
    EXPECT_EQ(st.gDecI, 3);            // from the scale registers
    EXPECT_EQ(escalas.gUnP, "kW");
    // The scale factor is compared as a double against exactly 115.0 / 16384.
    EXPECT_DOUBLE_EQ(escalas.gFtU.toNumber(), 115.0 / 16384);

    // Closing and flushing deferred deletes destroys the screen before the port start directory is
    // restored.
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previous);
}
