// The field configuration screen against quep-sim over a real pseudo-terminal:
// a field set on the screen ends up in the simulated instrument's memory.
#include "simprocess.h"

#include "app/acesso.h"
#include "classic/config/camposlogica.h"
#include "classic/config/frmcfgc01.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThread>

TEST(CamposOverPty, TheFieldsTypedAreInTheInstrumentAfterTheWrite)
{
    QTemporaryDir fx;
    // The fixture lists memory contents as "eeprom <address> <bytes>", with the simulator at
    // address 1.
    const QString fixture = fx.filePath("inst1.txt");
    {
        QFile f(fixture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eeprom 69 00 05 00\n");    // secondary current 5 A
        f.write("eeprom 79 00 dc 00\n");    // calibration voltage 220 V
        f.write("eeprom 103 00 01 00\n");   // pulse value 1 Wh
        f.write("eeprom 109 01\n");         // hardware network type 1
    }
    const QString estado = fx.filePath("state.txt");
    SimProcess sim({"--instrument", "1:" + fixture, "--state", estado});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    // Maps each key Msg001 to Msg218 to itself (i = 7 gives "Msg007"), so a dialog's text shows
    // which message was raised.
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    st.gParCom = "9600,n,8,2";
    st.gPrtCnf = 1;
    st.gTpCmn = 232;   // the address comes from the instrument
    st.gEndereco = 9;
    st.gDirInicial = fx.path();
    {
        QFile f(fx.filePath("Acesso.cnf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The access file holds a "configuracao" entry whose salted hash is built from the same
        // password put into gSenha below.
        const QByteArray salt("sal");
        f.write("configuracao," + salt.toHex() + ',' + hashAcesso(salt, "teste-configuracao").toHex() + "\r\n");
    }
    st.gSenha = "teste-configuracao";
    // The field values the screen starts from; the primary current of 100 is expected unchanged at
    // bytes 58-60 after the write.
    st.gIpm = 100;
    st.gUnIpm = 95;
    st.gDecI = 0;
    st.gIsc = 5;
    st.gUpm = 220;
    st.gUnUpm = 95;
    st.gDecU = 0;
    st.gUsc = 115;
    st.gCpEng = 4;
    st.gTRcnf = 1;
    st.gSpl = 1;
    st.gTmpInt = 15;

    QPointer<frmCfgC01> tela = Screen::mostrar<frmCfgC01>(st);
    ASSERT_TRUE(tela);
    // With RS232 the screen takes the address from the instrument, so the preset 9 becomes the
    // simulator's 1.
    EXPECT_TRUE(st.gEndereco == 1);
    ASSERT_TRUE(tela->cmdCfg->isEnabled());
    // With this unit chosen, 3.5 is expected in memory as 3500 at byte 103.
    tela->optGSp[1]->click();
    tela->txtSpl->setText("3.5");   // 3.5 kWh
    // The comma is accepted as a decimal separator: 7.5 min × 60 s × 2 gives 900 half seconds,
    // 0x0384 at byte 155.
    tela->txtTmpI->setText("7,5");  // 7.5 minutes
    EXPECT_EQ(tela->cmdCfg_Click().fim, frmCfgC01::ResultadoEscrita::Fim::Escrita)
        << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    // The closed screen is deleted only when deferred deletes run, which nulls the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);

    const SimEstado e = esperarAplicacao(estado, 1);
    ASSERT_EQ(e.aplicados, 1);
    EXPECT_EQ(e.eeprom.mid(103, 3), *Campos::bytesFloat3(3500));
    EXPECT_EQ(e.eeprom.mid(155, 3), QByteArray("\x03\x84\x00", 3));   // 900 half seconds
    EXPECT_EQ(e.eeprom.mid(58, 3), QByteArray("\x00\x64\x00", 3));    // 100 A as it was
    EXPECT_EQ(e.eeprom.at(108), 1);

    for (const QPointer<Screen>& s : st.telas)
        delete s.data();
    setPortStartDir(previousDir);
}
