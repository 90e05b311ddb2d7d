// Measurements of the KAV SA's factory screens against quep-sim at 9600 baud
// on the real clock, run by hand (disabled in the test suite):
//   build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter='*KavSaBench*'
// The line time of an operation is counted from the simulator's log: every
// request and reply byte, 11 bits each.
#include "simprocess.h"

#include "app/massmemory/massatest.h"
#include "common/eepromimagefile.h"
#include "kavsa/factory/frmkavg4cnf.h"
#include "kavsa/factory/frmler_ms05.h"
#include "medidaexportacao.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "sim/kavsa.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <cstdio>

namespace {
void preparar(ProgramState& st, const QString& dir)
{
    estadoSim(st, dir, QStringLiteral("9600,n,8,2"));
    st.gTipoInstr = KavSaSim::kTipo;
    st.gSenha = palavraTeste(QStringLiteral("fabrica"));
}
} // namespace

TEST(KavSaBench, DISABLED_WholeMemoryReadAndConfigureFromFile)
{
    QTemporaryDir fx;
    const QString log = fx.filePath("log.txt");
    SimProcess sim({"--instrument", "1:@kavsa", "--baud", "9600", "--log", log});
    ASSERT_TRUE(sim.ready());
    const QString antes = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    preparar(st, fx.path());
    QPointer<frmKAV_G4Cnf> tela = Screen::mostrar<frmKAV_G4Cnf>(st);
    ASSERT_TRUE(tela);
    for (int i = 0; i < 3; ++i) {
        const qint64 inicio = fimDoLog(log);
        const MedidaExportacao m = medirOperacao([&] { ASSERT_EQ(tela->Command1_Click(), frmROQ300Cnf_03::Fim::Feito); });
        const double l = linhaRegistroMs(int(bytesDoLog(log, inicio)), 9600);
        std::printf("whole-memory read: %.0f ms, line %.0f ms (%+.1f %%), CPU %.0f ms\n", m.ms, l, 100 * (m.ms - l) / l,
                    1000 * m.cpu);
    }
    const QString p = fx.filePath("img.csv");
    ASSERT_TRUE(EepromImageFile::gravar(p, KavSaSim::imagem(10)));
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command4_Click(), frmROQ300Cnf_03::Fim::Feito);
    const qint64 inicio = fimDoLog(log);
    const MedidaExportacao m = medirOperacao([&] { ASSERT_EQ(tela->Command5_Click(), frmROQ300Cnf_03::Fim::Feito); });
    const double l = linhaRegistroMs(int(bytesDoLog(log, inicio)), 9600);
    const double alvo = l + 128 * 100;
    std::printf("configure from file: %.0f ms, line %.0f ms + 128 x 100 ms = %.0f ms (%+.1f %%), CPU %.0f ms\n", m.ms, l,
                alvo, 100 * (m.ms - alvo) / alvo, 1000 * m.cpu);
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(antes);
}

TEST(KavSaBench, DISABLED_ExportOfTheWholeRing)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:@kavsa", "--baud", "9600"});
    ASSERT_TRUE(sim.ready());
    const QString antes = portStartDir();
    setPortStartDir(sim.dir());
    UserLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    ScriptedDialogScope dlg;
    ProgramState st;
    preparar(st, fx.path());
    QPointer<frmLer_MS_05> tela = Screen::mostrar<frmLer_MS_05>(st);
    ASSERT_TRUE(tela);
    tela->Command2_Click();
    ASSERT_TRUE(tela->Command5->isEnabled()) << tela->statusPanel(1).toStdString();
    // QUEP_BENCH_REGISTROS=N exports from record N down (else the whole ring).
    const int n = qEnvironmentVariableIntValue("QUEP_BENCH_REGISTROS");
    tela->HScroll1->setValue(n > 0 ? n : tela->HScroll1->maximum());
    tela->HScroll2->setValue(tela->HScroll2->minimum());
    const QString caminho = fx.filePath(QStringLiteral("kav.csv"));
    dlg->answerFile(caminho, 2);
    const MedidaExportacao m = medirExportacao(*tela);
    const massatest::CsvLido csv = massatest::lerCsv(caminho, QChar(','));
    const int registros = int(csv.linhas.size()) - 2;
    // A record of S = 10 words: a request of 9 bytes (function 65, sub-code
    // 3, address and count) and a reply of 6 + 2 S bytes (address, 65, 3,
    // count, the words, CRC). The simulator takes the request at once, then
    // 4 ms of end-of-frame silence and 1 ms of turnaround.
    const double linhaMs = linhaRegistroMs(9 + 6 + 2 * tela->S, 9600);
    imprimirMedida(m, registros, linhaMs, linhaRegistroMs(6 + 2 * tela->S, 9600) + 5);
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPortStartDir(antes);
}
