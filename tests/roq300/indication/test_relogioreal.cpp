// The blocking waits of indication screen 2 on the real clock.
#include "roq300/indication/frmroq300ind4.h"
#include "roq300/roq300teste.h"

#include <QElapsedTimer>

TEST_F(Roq300Teste, Tela2SemRespostaNoRelogioReal)
{
    Clock::install(nullptr);
    SimFaults mudo;
    mudo.silent = true;
    inst().setFaults(mudo);
    auto* t = abrir<frmROQ300Ind6>();
    t->tmrTimer2->stop();
    const std::size_t antes = bus->exchanges().size();
    QElapsedTimer rel;
    rel.start();
    t->tmrTimer2_Timer();   // three reads of 0.5 s each, nothing else runs meanwhile
    const qint64 ms = rel.elapsed();
    EXPECT_GE(ms, 1450);
    EXPECT_LT(ms, 2500);
    EXPECT_EQ(bus->exchanges().size(), antes + 3);
    EXPECT_EQ(t->rotulo(QStringLiteral("lblUf(1)"))->text(), QStringLiteral("####"));
    t->close();
    flush();
    Clock::install(&vc.clock);
}
