// Closing a harmonic screen while its poll waits, on the real clock.
#include "harmonics/frmhrmgrafico.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "relogioreal.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(HrmRelogioReal, FecharDuranteAEsperaFechaNoTickSeguinte)
{
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports(bus);
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    QMainWindow principal;
    st.janelaPrincipal = &principal;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    SimInstrument& inst = bus->add(1);
    QPointer<frmROQ300Hrm_G> tela = Screen::mostrar<frmROQ300Hrm_G>(st);
    ASSERT_TRUE(tela);
    tela->tmrTimer2->stop();
    tela->tmrTimer2->start(300);
    tela->link()->options().timeoutMs = 400;
    SimFaults f;
    f.noReply = true;
    inst.setFaults(f);
    const std::size_t antes = inst.requests().size();
    // the close box while the next poll waits: the screen, out of sight,
    // stays until that poll has ended and the next tick has come; that tick
    // polls once more and closes
    Fecho fecho;
    bool esperava = false;
    aoOuvir(inst, 1, [&] {
        if (tela) {
            esperava = tela->emPoll();
            fecho.fechar(tela);
            EXPECT_FALSE(tela->isVisible());
            EXPECT_FALSE(tela->fechando());
        }
    });
    while (tela && fecho.agora() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(tela);
    EXPECT_TRUE(esperava);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_EQ(inst.requests().size(), antes + 2);   // the poll closed in, and the next tick's
    EXPECT_LT(fecho.desdeOFecho(), 5000);
    EXPECT_TRUE(principal.isEnabled());
}
