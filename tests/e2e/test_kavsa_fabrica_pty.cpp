// The KAV SA's factory values screen against quep-sim over a real
// pseudo-terminal: the whole memory read and saved, a new serial number
// written, and the simulator's memory compared.
#include "simprocess.h"

#include "app/acessoteste.h"
#include "common/eepromimagefile.h"
#include "kavsa/factory/frmkavg4cnf.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/kavsa.h"

#include <QCoreApplication>
#include <QPointer>

TEST(KavSaFabricaOverPty, ReadSaveThenANewSerialNumber)
{
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    // The simulator is started with a state file so the test can later read back its whole memory
    // and compare it byte for byte.
    SimProcess sim({"--instrument", "1:@kavsa", "--state", estado, "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("115200,n,8,2"));
    st.gTipoInstr = KavSaSim::kTipo;
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));

    // The image the simulator starts from; the whole-memory read must reproduce it exactly, and
    // the saved file must hold the same bytes.
    const QByteArray imagem = KavSaSim::imagem(10);
    QPointer<frmKAV_G4Cnf> tela = Screen::mostrar<frmKAV_G4Cnf>(st);
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->statusPanel(2), QStringLiteral("Rev Firmware  10"));
    ASSERT_EQ(tela->Command1_Click(), frmROQ300Cnf_03::Fim::Feito) << tela->statusPanel(1).toStdString();
    EXPECT_EQ(tela->ImgInstr(), imagem);
    EXPECT_EQ(tela->txtHdDf[4]->text(), QStringLiteral("1234"));

    const QString arquivo = fx.filePath(QStringLiteral("kav.csv"));
    // The scripted file dialog will answer the save prompt with this path inside the temporary
    // directory.
    dlg->answerFile(arquivo, 2);
    ASSERT_EQ(tela->Command3_Click(), frmROQ300Cnf_03::Fim::Feito);
    const EepromImageFile::Leitura salvo = EepromImageFile::ler(arquivo);
    ASSERT_TRUE(salvo.imagem) << salvo.erro.toStdString();
    EXPECT_EQ(*salvo.imagem, imagem);

    // 4321 is written big-endian at bytes 52 and 53: 16 × 256 + 225 = 4096 + 225 = 4321.
    tela->txtHdDf[4]->setText(QStringLiteral("4321"));
    ASSERT_EQ(tela->cmdCnf_Click(), frmROQ300Cnf_03::Fim::Feito) << tela->statusPanel(1).toStdString();
    // The simulator writes its state file on its own schedule, so this polls until the two
    // serial-number bytes show the new value.
    const SimEstado e = esperarEstado(estado, 1, [](const SimEstado& s) {
        return std::uint8_t(s.eeprom[52]) == 16 && std::uint8_t(s.eeprom[53]) == 225;
    });
    QByteArray esperada = imagem;
    esperada[52] = 16;    // 4321
    esperada[53] = char(225);
    ASSERT_GE(e.eeprom.size(), 1024);
    // Comparing hex strings makes a failure print every byte of the first 1024, so any stray
    // change beside bytes 52 and 53 shows up.
    EXPECT_EQ(e.eeprom.left(1024).toHex().toStdString(), esperada.toHex().toStdString());
    EXPECT_EQ(e.aplicados, 0);

    // Closing, then flushing deferred deletes, destroys the screen before the port start directory
    // is restored.
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previousDir);
}
