// A configuration's round trip against quep-sim over a real pseudo-terminal
// and the real serial port, on the real clock: read a KAV G3, keep its image
// in a configuration file, load the file again, change the primary current on
// the field screen and write it; the instrument's memory holds the new value
// and the rest of what was read.
#include "simprocess.h"

#include "app/acesso.h"
#include "mainwindow/configfile.h"
#include "classic/config/frmcfgc01.h"
#include "classic/config/frmlcnf.h"
#include "link/encodings.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThread>

namespace {


QByteArray bytes(const BytesFloat3& b)
{
    return QByteArray{1, char(b.hi)} + char(b.lo) + char(b.e);
}

void fecharTelas(ProgramState& st)
{
    for (const QPointer<Screen>& s : st.telas)
        delete s.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(ConfigRoundTripOverPty, ReadSaveOpenChangeThePrimaryCurrentAndWrite)
{
    const QString fixture = QDir(QStringLiteral(QUEP_DATA_DIR "/../tests/classic/fixtures")).filePath("kavg3.txt");
    QTemporaryDir fx;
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
    st.gTpCmn = 232;   // the address comes from the instrument
    st.gEndereco = 1;
    st.gDirInicial = fx.path();
    {
        QFile f(fx.filePath("Acesso.cnf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray salt("sal");
        f.write("configuracao," + salt.toHex() + ',' + hashAcesso(salt, "teste-configuracao").toHex() + "\r\n");
    }
    st.gSenha = "teste-configuracao";

    // Read the instrument.
    {
        QPointer<frmLcnf> leitura = Screen::mostrar<frmLcnf>(st);
        ASSERT_TRUE(leitura);
        EXPECT_EQ(leitura->cmdLcfg_Click(), 0) << dlg->lastMsg().text.toStdString();
        leitura->close();
        fecharTelas(st);
    }
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(st.gEndereco, 9);
    EXPECT_EQ(st.gTipoInstr, 400);
    ASSERT_DOUBLE_EQ(st.gIpm.toNumber(), 1000);
    ASSERT_DOUBLE_EQ(st.gUpm.toNumber(), 220);
    ASSERT_EQ(std::uint8_t(st.gPrgSnz[4]), 3);
    ASSERT_DOUBLE_EQ(st.gSpl.toNumber(), 0.5);

    // Keep it in a file, spoil the image, and load the file again.
    const QString arquivo = fx.filePath("kavg3.dat");
    dlg->answerFile(arquivo);
    salvarArquivoCnf(st, nullptr);
    ASSERT_TRUE(QFile::exists(arquivo)) << dlg->lastMsg().text.toStdString();
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readLine().startsWith(QByteArray("\"") + kCabecalhoCnf + '"'));
    }
    st.gIpm = 5;
    st.gUpm = 380;
    st.gPrgSnz[4] = 0;
    st.mDirArqCnf = Valor();
    dlg->answerFile(arquivo);
    abrirArquivoCnf(st, nullptr);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_DOUBLE_EQ(st.gIpm.toNumber(), 1000);
    EXPECT_DOUBLE_EQ(st.gUpm.toNumber(), 220);
    EXPECT_EQ(std::uint8_t(st.gPrgSnz[4]), 3);
    EXPECT_EQ(QDir::cleanPath(st.mDirArqCnf.toText()), QDir::cleanPath(fx.path()));

    // Change the primary current and write it.
    QPointer<frmCfgC01> campos = Screen::mostrar<frmCfgC01>(st);
    ASSERT_TRUE(campos);
    ASSERT_TRUE(campos->cmdCfg->isEnabled());
    campos->txtIpm->setText("800");
    EXPECT_DOUBLE_EQ(st.gIpm.toNumber(), 800);
    EXPECT_EQ(campos->cmdCfg_Click().fim, frmCfgC01::ResultadoEscrita::Fim::Escrita)
        << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(campos);

    const SimEstado e = esperarAplicacao(estado, 9);
    ASSERT_EQ(e.aplicados, 1);
    const BytesFloat3 novo = DecDH(800);
    ASSERT_TRUE(novo.fits());
    EXPECT_EQ(e.eeprom.mid(58, 3), bytes(novo));
    EXPECT_EQ(e.eeprom.mid(58, 3), QByteArray("\x03\x20\x00", 3));
    // What came back from the file is written as it was read.
    EXPECT_EQ(e.eeprom.mid(61, 3), bytes(DecDH(220)));    // primary voltage, V
    EXPECT_EQ(e.eeprom.mid(155, 3), bytes(DecDH(7200)));  // 60 min in half seconds

    fecharTelas(st);
    setPortStartDir(previousDir);
}
