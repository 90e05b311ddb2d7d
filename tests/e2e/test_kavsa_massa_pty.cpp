// The KAV SA's mass-memory reader against quep-sim over a real
// pseudo-terminal: "Iniciar" on the seeded ring, the bars on 10 and 3, and
// the export read back by Python's csv module: seven rows, oldest first.
#include "simprocess.h"

#include "app/acessoteste.h"
#include "app/massmemory/massatest.h"
#include "kavsa/factory/frmler_ms05.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/kavsa.h"

#include <QCoreApplication>
#include <QPointer>

TEST(KavSaMassaOverPty, ExportsRecords9To3)
{
    QTemporaryDir fx;
    // No state file: the export only reads the ring, so there is no memory to compare afterwards.
    SimProcess sim({"--instrument", "1:@kavsa", "--baud", "115200"});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());
    // The English locale gives a decimal point, matching QString::number in the checks below.
    UserLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};

    ScriptedDialogScope dlg;
    ProgramState st;
    estadoSim(st, fx.path(), QStringLiteral("115200,n,8,2"));
    st.gTipoInstr = KavSaSim::kTipo;

    QPointer<frmLer_MS_05> tela = Screen::mostrar<frmLer_MS_05>(st);
    ASSERT_TRUE(tela);
    // Reading the ring runs here; the export button is enabled only once that read has succeeded.
    tela->Command2_Click();
    ASSERT_TRUE(tela->Command5->isEnabled()) << tela->statusPanel(1).toStdString();
    EXPECT_EQ(tela->S, 10);
    tela->HScroll1->setValue(10);
    tela->HScroll2->setValue(3);
    EXPECT_EQ(tela->Label12->text(), QStringLiteral("10 / 00"));
    EXPECT_EQ(tela->Label15->text(), QStringLiteral("03 / 00"));
    const QString caminho = fx.filePath(QStringLiteral("kav.csv"));
    dlg->answerFile(caminho, 2);
    tela->Command5_Click();

    const massatest::CsvLido csv = massatest::lerCsv(caminho, QChar(','));
    // Nine rows: the header, a blank row and the seven records 9 down to 3.
    ASSERT_EQ(csv.linhas.size(), 9u);
    EXPECT_EQ(csv.linhas[0], (QStringList{"Data", "Hora", "U1N", "I1", "EPC", "f", "Phi1", "THD U1", ""}));
    for (int k = 0; k < 7; ++k) {
        // Row 2 + k holds record 9 − k: k = 0 is "09 / 00" and k = 6 is "03 / 00". For R = 9, U1N
        // is 209 × 220.0 / 16384 ≈ 2.806, printed "2.8".
        const int R = 9 - k;
        EXPECT_EQ(csv.linhas[std::size_t(2 + k)].value(0), QStringLiteral("%1 / 00").arg(R, 2, 10, QLatin1Char('0')));
        // U1N: (200 + R) counts of 220.0 V / 16384.
        EXPECT_EQ(csv.linhas[std::size_t(2 + k)].value(2), QString::number((200 + R) * 220.0 / 16384, 'f', 1));
    }

    // Closing and flushing deferred deletes frees the screen before the port directory is
    // restored.
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(previousDir);
}
