// The KAV SA configuration against quep-sim over a real pseudo-terminal: the
// field values read, one changed and applied; the display loop read with its
// "Hora" and "Data" steps, a step included and the loop written back.
#include "simprocess.h"

#include "app/acessoteste.h"
#include "common/mapaee1k.h"
#include "kavsa/config/frmkavcnf01.h"
#include "kavsa/config/frmkavg4cfdsp01.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/kavsa.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
QString diferencas(const QByteArray& obtida, const QByteArray& esperada)
{
    QString dif;
    for (int i = 0; i < 1024; ++i)
        if (obtida[i] != esperada[i])
            dif += QStringLiteral("%1: %2 (%3) ").arg(i).arg(std::uint8_t(obtida[i])).arg(std::uint8_t(esperada[i]));
    return dif;
}
} // namespace

TEST(KavSaOverPty, FieldValuesThenTheDisplayLoop)
{
    QTemporaryDir fx;
    const QString estado = fx.filePath("state.txt");
    SimProcess sim({"--instrument", "1:@kavsa", "--state", estado, "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("115200,n,8,2"));
    st.gTipoInstr = KavSaSim::kTipo;
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));   // as typed in the access dialog

    QByteArray esperada = KavSaSim::imagem(10);
    QPointer<frmKAVCnf_01> campos = Screen::mostrar<frmKAVCnf_01>(st);
    ASSERT_TRUE(campos);
    EXPECT_EQ(campos->txtIpm->text(), QStringLiteral("1000"));
    campos->txtIpm->setText(QStringLiteral("2000"));
    EXPECT_EQ(campos->Command3_Click(), frmKAVCnf_01::Fim::Feito) << dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(campos);
    SimEstado e = esperarAplicacao(estado, 1);
    ASSERT_EQ(e.aplicados, 1);
    // 2000 A (7, 208) and the power 13.8 kV x 2000 A = 27.6 MW: 2760 (10, 200), 2, 6.
    esperada[22] = 7;
    esperada[23] = char(208);
    esperada[34] = 10;
    esperada[35] = char(200);
    EXPECT_EQ(diferencas(e.eeprom, esperada).toStdString(), std::string());

    QPointer<frmKAVG4CfDsp01> loop = Screen::mostrar<frmKAVG4CfDsp01>(st);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->mNrEtp(), 5);
    EXPECT_EQ(loop->lblDspVr[0][1]->text(), QStringLiteral("Hora"));
    EXPECT_EQ(loop->lblDspVr[1][1]->text(), QStringLiteral("Data"));
    ASSERT_TRUE(loop->cmdCfg->isEnabled());
    loop->cmbFs[0]->setCurrentIndex(52);   // THDU1, code 44
    loop->cmbFs[1]->setCurrentIndex(45);   // FP1, code 23
    loop->cmbFs[2]->setCurrentIndex(34);   // Texto 4, code 0
    loop->cmdIncl_Click();
    EXPECT_EQ(loop->mNrEtp(), 6);
    EXPECT_EQ(loop->cmdCfg_Click(), frmKAVG4CfDsp01::Fim::Feito) << dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(loop);
    e = esperarEstado(estado, 1, [](const SimEstado& s) { return s.aplicados >= 2; });
    ASSERT_EQ(e.aplicados, 2);
    esperada[457] = 44;
    esperada[477] = 23;
    esperada[497] = 0;
    esperada[512] = 5;
    EXPECT_EQ(diferencas(e.eeprom, esperada).toStdString(), std::string());
    EXPECT_EQ(std::uint8_t(e.eeprom[453]), 34);   // "Hora" and "Data" where they were
    EXPECT_EQ(std::uint8_t(e.eeprom[473]), 35);
    EXPECT_EQ(st.gLpNrEtp.toNumber(), 6);
    setPortStartDir(previousDir);
}
