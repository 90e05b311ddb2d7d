// Measurements of the sag/swell readers against quep-sim at 9600 baud on the
// real clock, run by hand (disabled in the test suite):
//   build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter='*Roq300SagBench*'
// A read-out of the whole memory (10922 records) through "Ler Sag Swell"
// (function 65, 120 words a request) and through "Ler Sag Swell 3" (the
// register window, blocks of 1536 words read 120 registers at a time), each
// against the time the line needs for its frames, with the CPU time spent.
#include "medidacpu.h"
#include "simprocess.h"

#include "platform/scripteddialogs.h"
#include "platform/serialport.h"
#include "roq300/memory/frmroq300ler_sag_02.h"
#include "roq300/memory/frmroq300ler_sag_03.h"

#include <QElapsedTimer>
#include <QPointer>
#include <cstdio>

namespace {
// Milliseconds the line needs for n characters of 11 bits at 9600 baud.
double linha(double n)
{
    return n * 11 * 1000.0 / 9600;
}

class Roq300SagBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ready());
        antes = portStartDir();
        setPortStartDir(sim.dir());
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("Msg044");
        st.gPorta = 1;
        st.gParCom = "9600,n,8,2";
        st.gEndereco = 1;
        st.gDirInicial = fx.path();
    }
    void TearDown() override { setPortStartDir(antes); }
    void medir(const char* nome, double ms, double l, double c0)
    {
        std::printf("%s: %.0f ms, line %.0f ms, %.1f %% of line rate, CPU %.0f ms\n", nome, ms, l, 100 * l / ms,
                    1000 * (cpuSegundos() - c0));
    }

    QTemporaryDir fx;
    SimProcess sim{{"--instrument", "1:@roq300-sag-cheia", "--baud", "9600"}};
    QString antes;
    ScriptedDialogScope dlg;
    ProgramState st;
};
} // namespace

TEST_F(Roq300SagBench, DISABLED_WholeMemoryByFunction65)
{
    QPointer<frmROQ300Ler_Sag_03> tela = Screen::mostrar<frmROQ300Ler_Sag_03>(st);
    dlg->answerFile(fx.filePath("cheia.adc"), 2);
    QElapsedTimer t;
    t.start();
    const double c0 = cpuSegundos();
    ASSERT_EQ(tela->Command3_Click(), SagSwellTela::Fim::Feito);
    // Scale 8 + 45, pointer 8 + 9; 546 requests of 9 for 246 and one of 9 for 30.
    const double l = linha(8 + 45) + linha(8 + 9) + 546 * linha(9 + 246) + linha(9 + 30);
    medir("whole memory, function 65", double(t.nsecsElapsed()) / 1e6, l, c0);
    tela->close();
}

TEST_F(Roq300SagBench, DISABLED_WholeMemoryThroughTheWindow)
{
    QPointer<frmROQ300Ler_Sag_02> tela = Screen::mostrar<frmROQ300Ler_Sag_02>(st);
    tela->Text6->setText(QStringLiteral("10922"));
    dlg->answerFile(fx.filePath("cheia.osc"), 2);
    QElapsedTimer t;
    t.start();
    const double c0 = cpuSegundos();
    ASSERT_EQ(tela->Command3_Click(), SagSwellTela::Fim::Feito);
    // Scale and pointer; 42 blocks of 1536 words and one of 1020: each a
    // command (19 + 8) and a poll (8 + 25), then reads of 8 + 245 (120
    // registers) and the rest (96 registers: 8 + 197; 60: 8 + 125).
    const double bloco = linha(19 + 8) + linha(8 + 25);
    const double l = linha(8 + 45) + linha(8 + 9) + 43 * bloco + 42 * (12 * linha(8 + 245) + linha(8 + 197))
                     + 8 * linha(8 + 245) + linha(8 + 125);
    medir("whole memory, register window", double(t.nsecsElapsed()) / 1e6, l, c0);
    tela->close();
}
