// Measurements of the ROQ300 factory values screen against quep-sim at 9600
// baud on the real clock, run by hand (disabled in the test suite):
//   build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter='*Roq300Bench*'
// They print the time of a whole-image read against what the line allows,
// and of a verified write of the whole image against 128 times the line time
// of its four frames plus the 100 ms pause, with the CPU time spent.
#include "medidacpu.h"
#include "simprocess.h"

#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "common/frmroq300cnf03.h"
#include "common/eepromimagefile.h"
#include "sim/roq300.h"

#include <QElapsedTimer>
#include <QPointer>
#include <cstdio>

namespace {
// Milliseconds the line needs for n characters of 11 bits at 9600 baud.
double linha(int n)
{
    return n * 11 * 1000.0 / 9600;
}
} // namespace

TEST(Roq300Bench, DISABLED_WholeImageReadAndVerifiedWrite)
{
    QTemporaryDir fx;
    SimProcess sim({"--instrument", "1:@roq300", "--baud", "9600"});
    ASSERT_TRUE(sim.ready());
    const QString antes = portStartDir();
    setPortStartDir(sim.dir());
    ScriptedDialogScope dlg;
    ProgramState st;
    st.textos[QStringLiteral("Msg044")] = QStringLiteral("Msg044");
    st.gPorta = 1;
    st.gParCom = "9600,n,8,2";
    st.gPrtCnf = 1;
    st.gTpCmn = 485;
    st.gEndereco = 1;
    st.gDirInicial = fx.path();
    QPointer<frmROQ300Cnf_03> tela = Screen::mostrar<frmROQ300Cnf_03>(st);
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSegundos();
        ASSERT_EQ(tela->Command1_Click(), frmROQ300Cnf_03::Fim::Feito);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // Field block, header and 8 sectors: requests of 8 bytes, replies of 33, 31 and 8 x 133.
        const double l = linha(8 + 33) + linha(8 + 31) + 8 * linha(8 + 133);
        std::printf("whole-image read: %.0f ms, line %.0f ms, %.1f %% of line rate, CPU %.0f ms\n", ms, l,
                    100 * l / ms, 1000 * (cpuSegundos() - c0));
    }
    const QString p = fx.filePath("img.csv");
    ASSERT_TRUE(EepromImageFile::gravar(p, Roq300Sim::imagem(10)));
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command4_Click(), frmROQ300Cnf_03::Fim::Feito);
    QElapsedTimer t;
    t.start();
    const double c0 = cpuSegundos();
    ASSERT_EQ(tela->Command5_Click(), frmROQ300Cnf_03::Fim::Feito);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // Write 16 bytes, acknowledgement 8, read-back request 8, reply 13; then 100 ms.
    const double alvo = 128 * (linha(16 + 8 + 8 + 13) + 100);
    std::printf("verified write: %.0f ms, target %.0f ms (%+.1f %%), CPU %.0f ms\n", ms, alvo, 100 * (ms - alvo) / alvo,
                1000 * (cpuSegundos() - c0));
    tela->close();
    setPortStartDir(antes);
}
