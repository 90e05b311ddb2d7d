// The network check on the real clock: the scan's ticks, the 20 ms pause
// before each request and the blocking reply wait, and closing between two
// ticks, which ends the scan at once.
#include "fatiaespera.h"
#include "classic/calreport/frmrltrd01.h"
#include "platform/scripteddialogs.h"
#include "sim/redecalib.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RltRdRelogio, ScanRunsOnTheRealClockAndStopsWhenClosed)
{
    QTemporaryDir dir;
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("115200,n,8,2");
    st.gDirInicial = dir.path();
    RedeCalibracao::montarRede(*bus, 2, {}, {});
    QPointer<frmRltRd_01> tela = Screen::mostrar<frmRltRd_01>(st);
    for (int i = 2; i < 12; ++i)
        tela->lblItem_Click(i);
    tela->mnuModelo[2]->trigger();   // KAV144 K47110
    QElapsedTimer t;
    t.start();
    tela->Command1->click();
    // The type check and the ratings: two requests, each after its pause.
    EXPECT_GE(t.elapsed(), 40);
    while (tela && !tela->Command1->isEnabled() && t.elapsed() < 30000)
        fatiaDeEspera();
    ASSERT_TRUE(tela->Command1->isEnabled());
    EXPECT_EQ(tela->lblNrSr[0]->text(), "11010101");
    // The measure pass runs every 450 ms; closing between two ticks ends it.
    tela->Command1->click();
    while (tela && tela->mNrMed[0] < 1 && t.elapsed() < 30000)
        fatiaDeEspera();
    const std::size_t ouvidos = bus->exchanges().size();
    tela->close();
    QElapsedTimer depois;
    depois.start();
    while (depois.elapsed() < 500)
        fatiaDeEspera();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
    EXPECT_EQ(bus->exchanges().size(), ouvidos);
    EXPECT_TRUE(QFile::exists(dir.filePath("RltRd.cnf")));
}
