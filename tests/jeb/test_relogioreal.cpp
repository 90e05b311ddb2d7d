// The measurement screen's wait on the real clock: "Sair" clicked while a
// poll waits for a controller that does not answer ends the wait at once,
// and the screen closes at the end of that tick without another request.
#include "jebteste.h"

#include <QElapsedTimer>
#include <QTimer>

TEST_F(JebTeste, SairDuranteAEsperaNoRelogioReal)
{
    Clock::install(nullptr);
    inst().setFaults(SimJeb::silencio());
    QPointer<frmJEB> t = abrirComo<frmJEB>("mnuJEB");   // its load waits 200 ms in vain
    ASSERT_TRUE(t);
    t->tmrTimer2->stop();
    ASSERT_EQ(pedidos(), 1);
    QTimer::singleShot(50, t, [&] { t->mnuSair_Click(); });
    QElapsedTimer rel;
    rel.start();
    t->tmrTimer2_Timer();
    const qint64 ms = rel.elapsed();
    EXPECT_GE(ms, 40);
    EXPECT_LT(ms, 180);   // not the whole 200 ms
    EXPECT_EQ(pedidos(), 2);
    flush();
    EXPECT_TRUE(t.isNull());
    EXPECT_TRUE(main.isEnabled());
    Clock::install(&vc.clock);
}
