// The ROQ300 configuration screens against quep-sim over a real
// pseudo-terminal: the whole image read and saved to a file that another
// reader takes back, then a field changed and applied.
#include "simprocess.h"

#include "app/acesso.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/config/frmroq300cnf02.h"
#include "common/frmroq300cnf03.h"
#include "common/mapaee1k.h"
#include "sim/roq300.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

TEST(Roq300OverPty, ReadSaveThenConfigureAField)
{
    QTemporaryDir fx;
    // The simulator is started with this path as its state file, and `esperarAplicacao` reads it
    // back later to see how many changes were applied and what the EEPROM holds.
    const QString estado = fx.filePath("state.txt");
    SimProcess sim({"--instrument", "1:@roq300", "--state", estado, "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    // The port start directory is set to the simulator's directory; the previous value is kept so
    // it can be restored at the end of the test.
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    // Each message key from Msg001 to Msg218 maps to itself (i = 7 gives "Msg007"), so any message
    // a screen shows names its own key.
    for (int i = 1; i <= 218; ++i) {
        const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
        st.textos[k] = k;
    }
    st.gPorta = 1;
    st.gParCom = "115200,n,8,2";
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    // Address 1 matches the "1:" in the simulator's `--instrument` argument.
    st.gEndereco = 1;
    st.gDirInicial = fx.path();

    // The whole-image read must return exactly this image.
    const QByteArray antes = Roq300Sim::imagem(10);
    QPointer<frmROQ300Cnf_03> fab = Screen::mostrar<frmROQ300Cnf_03>(st);
    ASSERT_TRUE(fab);
    EXPECT_EQ(fab->statusPanel(2), QStringLiteral("Rev Firmware  10"));
    ASSERT_EQ(fab->Command1_Click(), frmROQ300Cnf_03::Fim::Feito) << fab->statusPanel(1).toStdString();
    EXPECT_EQ(fab->ImgInstr(), antes);
    const QString arquivo = fx.filePath("roq300.csv");
    dlg->answerFile(arquivo, 2);
    ASSERT_EQ(fab->Command3_Click(), frmROQ300Cnf_03::Fim::Feito);
    fab->close();

    // Another reader: values split on blanks and commas, in order.
    QProcess py;
    // Python splits the file on spaces, commas, CR and LF and drops empty pieces. It turns the
    // numbers into bytes and prints them as hex: "12, 0\r\n255" gives [12, 0, 255] and prints
    // "0c00ff". A value outside 0..255 makes `bytes()` fail.
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import re,sys; v=[int(x) for x in re.split(r'[ ,\\r\\n]+', open(sys.argv[1]).read()) if x];"
                             "sys.stdout.write(bytes(v).hex())"),
              arquivo});
    ASSERT_TRUE(py.waitForFinished(60000));
    // Back from hex, the file's values must equal the image byte for byte and in the same order.
    EXPECT_EQ(QByteArray::fromHex(py.readAllStandardOutput()), antes);

    QPointer<frmROQ300Cnf_02> campos = Screen::mostrar<frmROQ300Cnf_02>(st);
    ASSERT_TRUE(campos);
    EXPECT_EQ(campos->txtIpm->text(), QStringLiteral("1000"));
    campos->txtIpm->setText(QStringLiteral("2000"));
    // "Aplicar" sends the changed field. After the deferred deletes run, the `QPointer` must be
    // null, which shows the screen closed itself once the change was applied.
    EXPECT_EQ(campos->Command3_Click(), frmROQ300Cnf_02::Fim::Feito) << dlg->lastMsg().text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(campos);

    // Waits until the state file records one application.
    const SimEstado e = esperarAplicacao(estado, 1);
    ASSERT_EQ(e.aplicados, 1);
    // Primary current 2000 A (0x07D0) and the power word: 36000 V x 2000 A = 72 MW, 7200 with 2 decimals.
    QByteArray depois = antes;
    MapaEe1K::porPalavra(depois, 0x16, 2000);
    MapaEe1K::porPalavra(depois, 0x22, 7200);
    QString dif;
    // Every one of the 1024 EEPROM bytes is compared, and the index of each mismatch is collected.
    // An empty string means only the two words differ from the original image, and on failure the
    // message lists the bytes that moved.
    for (int i = 0; i < 1024; ++i)
        if (e.eeprom[i] != depois[i])
            dif += QStringLiteral("%1 ").arg(i);
    EXPECT_EQ(dif.toStdString(), std::string());
    setPortStartDir(previousDir);
}
