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
    t->link()->options().timeoutMs = 30000;   // the poll's wait made long
    QElapsedTimer rel;
    qint64 clicouEm = -1;
    QTimer::singleShot(50, t, [&] {
        clicouEm = rel.elapsed();
        t->mnuSair_Click();
    });
    rel.start();
    t->tmrTimer2_Timer();
    const qint64 ms = rel.elapsed();
    ASSERT_GE(clicouEm, 0);   // the click came during the wait
    EXPECT_GE(ms, 40);
    // The wait ends at the click, not after the whole 30 s (measured from
    // the click, which a loaded machine may deliver late).
    EXPECT_LT(ms - clicouEm, 2000);
    EXPECT_EQ(pedidos(), 2);
    flush();
    EXPECT_TRUE(t.isNull());
    EXPECT_TRUE(main.isEnabled());
    Clock::install(&vc.clock);
}
