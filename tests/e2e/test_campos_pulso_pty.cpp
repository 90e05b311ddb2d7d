// The field screen over a real pseudo-terminal against quep-sim, on the real
// clock: a KAV G3 is read, only its primary current is changed, and the write
// leaves every other byte of its configuration memory as it was; the pulse
// value (1.500 kWh) keeps its meaning although the range of pulse values
// moves from kWh to MWh.
#include "simprocess.h"

#include "classic/classictest.h"

#include "app/acesso.h"
#include "classic/config/frmcfgc01.h"
#include "classic/config/frmlcnf.h"
#include "core/conv.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/instrument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

namespace {

void fecharTelas(ProgramState& st)
{
    for (const QPointer<Screen>& s : st.telas)
        delete s.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(CamposOverPty, ChangingOnlyThePrimaryCurrentChangesOnlyItsBytes)
{
    // A KAV G3 whose memory holds the field values as the write encodes them,
    // and whose scale registers agree with its memory.
    QTemporaryDir fx;
    const QString fixture = fx.filePath("kavg3.txt");
    {
        QFile base(QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("kavg3.txt"));
        ASSERT_TRUE(base.open(QIODevice::ReadOnly));
        QFile f(fixture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base.readAll());
        f.write("eeprom 58 07 D0 00\n");    // 2000 A
        f.write("eeprom 61 00 96 00\n");    // 150 V
        f.write("eeprom 64 00 00\n");       // no decimals
        f.write("eeprom 72 00 96 00\n");    // 150 V secondary: no VT
        f.write("eeprom 103 05 DC 00\n");   // 1500 Wh per pulse
        f.write("eeprom 155 07 08 00\n");   // 15 minutes (1800 half seconds)
        f.write("reg 81 0\nreg 84 0\nreg 97 4\n");
    }
    SimInstrument referencia(9);
    ASSERT_TRUE(referencia.loadFixture(fixture));
    const QByteArray antes = referencia.eeprom();

    const QString estado = fx.filePath("state.txt");
    SimProcess sim({"--instrument", "9:" + fixture, "--state", estado});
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
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    st.gEndereco = 9;
    st.gDirInicial = fx.path();
    {
        QFile f(fx.filePath("Acesso.cnf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray salt("sal");
        f.write("configuracao," + salt.toHex() + ',' + hashAcesso(salt, "teste-configuracao").toHex() + "\r\n");
    }
    st.gSenha = "teste-configuracao";

    {
        QPointer<frmLcnf> leitura = Screen::mostrar<frmLcnf>(st);
        ASSERT_TRUE(leitura);
        ASSERT_EQ(leitura->cmdLcfg_Click(), 0) << dlg->lastMsg().text.toStdString();
        leitura->close();
        fecharTelas(st);
    }
    ASSERT_DOUBLE_EQ(st.gIpm.toNumber(), 2000);
    ASSERT_DOUBLE_EQ(st.gSpl.toNumber(), 1500);

    QPointer<frmCfgC01> campos = Screen::mostrar<frmCfgC01>(st);
    ASSERT_TRUE(campos);
    ASSERT_EQ(campos->txtSpl->text(), QStringLiteral("1") + conv::decimalSeparator() + QStringLiteral("500"));
    ASSERT_TRUE(campos->optGSp[1]->isChecked());   // kWh
    campos->txtIpm->setText("2500");
    EXPECT_TRUE(campos->lblSpl->text().endsWith(" MW/h "));   // the range moved
    EXPECT_TRUE(campos->optGSp[1]->isChecked());              // the pulse value did not
    EXPECT_EQ(campos->cmdCfg_Click().fim, frmCfgC01::ResultadoEscrita::Fim::Escrita)
        << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();

    const SimEstado e = esperarAplicacao(estado, 9);
    ASSERT_EQ(e.aplicados, 1);
    QByteArray esperado = antes;
    esperado.replace(58, 3, QByteArray("\x09\xC4\x00", 3));   // 2500 A, and nothing else
    EXPECT_EQ(classictest::diferencas(e.eeprom, esperado), QString());

    fecharTelas(st);
    setPortStartDir(previousDir);
}
