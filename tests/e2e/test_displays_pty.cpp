// The display road against quep-sim as a PUX144 over a real pseudo-terminal
// and the real serial port, on the real clock: read the configuration, set
// display 3 to the total active power, then add a step to the display loop
// with the text "ABC" and write it.
#include "simprocess.h"

#include "app/acesso.h"
#include "classic/config/frmlcnf.h"
#include "classic/displays/frmcfdsp01.h"
#include "classic/displays/frmdspc.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {
// Deletes every screen the state still tracks, then flushes deferred deletes so that screens
// already queued with deleteLater are gone too. A QPointer to a screen that has already closed
// yields null, and deleting null does nothing.
void fecharTelas(ProgramState& st)
{
    for (const QPointer<Screen>& s : st.telas)
        delete s.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(DisplaysOverPty, SetDisplayThreeAndWriteTheLoopWithItsText)
{
    const QString fixture = QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("pux144.txt");
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    // The simulated instrument answers at address 4 from the fixture file, at 19200 baud to match
    // gParCom. Its memory is dumped to the state file that esperarEstado reads.
    SimProcess sim({"--instrument", "4:" + fixture, "--state", estado, "--baud", "19200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    // The serial port layer looks for ports in the simulator's folder until the old folder is put
    // back at the end of the test.
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    // Each text key maps to itself, so that a message box would show its key: for i = 7 the key
    // and the text are both "Msg007".
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gIdioma = 1;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("19200,n,8,2");
    st.gPrtCnf = 1;
    st.gTpCmn = 232;   // the address comes from the instrument
    // This starts at 1 although the instrument sits at 4; the check after the read shows that
    // reading the configuration replaces it.
    st.gEndereco = 1;
    st.gTipoInstr = 391;
    st.gDirInicial = fx.path();
    {
        // Writes an access file with one line holding a name, the hex salt and the hex hash of the
        // salted password. gSenha below holds that same password, so the screens' access check
        // passes.
        QFile f(fx.filePath("Acesso.cnf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray salt("sal");
        f.write("configuracao," + salt.toHex() + ',' + hashAcesso(salt, "teste-configuracao").toHex() + "\r\n");
    }
    st.gSenha = "teste-configuracao";

    // Read the configuration.
    {
        // Opening frmLcnf performs the whole configuration read; the screen is closed right after.
        QPointer<frmLcnf> leitura = Screen::mostrar<frmLcnf>(st);
        ASSERT_TRUE(leitura);
        leitura->close();
        fecharTelas(st);
    }
    // No message box means the read went through. It loaded the address, the display-3 value 26
    // and a loop of 4 steps.
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    ASSERT_EQ(st.gEndereco, 4);
    ASSERT_EQ(st.gDsp3Vr, 26);
    ASSERT_EQ(st.gLpNrEtp, 4);

    // Display 3: total active power.
    {
        QPointer<frmDspC> tela = frmDspC::mostrar(st, 3);
        ASSERT_TRUE(tela);
        EXPECT_EQ(st.gTipoInstr, 391);
        EXPECT_EQ(tela->windowTitle(), "Configuração do Display 3 Instrumento N. 4");
        // Option 4 with the total phase changes the shared display-3 value to 27 at once, before
        // anything is written.
        tela->optDsp[4]->click();
        tela->optFse[DisplayFixo::kFaseTotal]->click();
        EXPECT_EQ(st.gDsp3Vr, "27");
        // A successful write closes the screen through a deferred delete. The flush that follows
        // destroys it, and the QPointer then reads null.
        EXPECT_EQ(tela->cmdCfg_Click(), frmDspC::ResultadoEscrita::Escrita) << dlg->lastMsg().text.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(tela);
    }
    // Polls the state file of instrument 4 until the RAM byte at 0x0C3A reads 1. Only then are the
    // memory bytes compared.
    SimEstado e = esperarEstado(estado, 4, [](const SimEstado& s) { return std::uint8_t(s.ram[0x0C3A]) == 1; });
    EXPECT_EQ(std::uint8_t(e.eeprom[131]), 27);
    EXPECT_EQ(std::uint8_t(e.eeprom[128]), 0);
    EXPECT_EQ(std::uint8_t(e.ram[0x0B60]), 27);
    EXPECT_EQ(std::uint8_t(e.eeprom[160]), 1);
    EXPECT_EQ(std::uint8_t(e.eeprom[129]), 9);   // display 1 untouched
    EXPECT_EQ(std::uint8_t(e.eeprom[130]), 21);  // display 2 untouched

    // The loop: a fifth step and the text "ABC".
    {
        QPointer<frmCfDsp01> tela = Screen::mostrar<frmCfDsp01>(st);
        ASSERT_TRUE(tela);
        ASSERT_EQ(tela->nrEtp(), 4);
        ASSERT_TRUE(tela->cmdCfg->isEnabled());
        // The step combo already offers position 5, one past the 4 steps that were read.
        EXPECT_EQ(tela->cmbPs->currentText(), "5");
        tela->cmbFs[0]->setCurrentIndex(16);   // PT
        tela->cmbFs[1]->setCurrentIndex(33);   // DPT
        tela->cmbFs[2]->setCurrentIndex(37);   // time of day
        // Including the step raises the step count from 4 to 5, so the new step has zero-based
        // index 4.
        tela->cmdIncl->click();
        EXPECT_EQ(tela->nrEtp(), 5);
        tela->Text1->setText("ABC");
        EXPECT_EQ(st.gLpTxt, "ABC");
        EXPECT_EQ(tela->cmdCfg_Click(), frmCfDsp01::ResultadoEscrita::Escrita) << dlg->lastMsg().text.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(tela);
    }
    EXPECT_EQ(st.gLpNrEtp, 5);
    // The loop text is padded with spaces to 16 bytes: "ABC" plus 13 spaces.
    const QByteArray texto = QByteArray("ABC") + QByteArray(13, ' ');
    e = esperarEstado(estado, 4, [&](const SimEstado& s) { return s.eeprom.mid(193, 16) == texto; });
    // The step count 5 sits in the byte just before the 16 text bytes, both in EEPROM (192, then
    // 193..208) and in RAM (0x3D31, then 0x3D32).
    EXPECT_EQ(std::uint8_t(e.eeprom[192]), 5);
    EXPECT_EQ(std::uint8_t(e.ram[0x3D31]), 5);
    EXPECT_EQ(e.eeprom.mid(193, 16), texto);
    EXPECT_EQ(e.ram.mid(0x3D32, 16), texto);
    // Three ranges 20 bytes apart (336, 356, 376), each read at offset 4, which is the fifth step.
    EXPECT_EQ(std::uint8_t(e.eeprom[336 + 4]), 27);
    EXPECT_EQ(std::uint8_t(e.eeprom[356 + 4]), 44);
    EXPECT_EQ(std::uint8_t(e.eeprom[376 + 4]), 48);
    EXPECT_EQ(std::uint8_t(e.ram[0x5170 + 4]), 27);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    // Screens still open after a failed expectation are closed here before the port folder is
    // restored.
    fecharTelas(st);
    setPortStartDir(previousDir);
}
