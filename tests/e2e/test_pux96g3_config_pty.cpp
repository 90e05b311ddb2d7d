// The PUX96 G3 field configuration against quep-sim over a real
// pseudo-terminal: the fields read, the primary current changed, the six
// function-70 writes and the apply frame, and the meter's whole memory
// compared with what it held.
#include "simprocess.h"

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
