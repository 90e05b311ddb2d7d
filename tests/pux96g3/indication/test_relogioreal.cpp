// The wait of indication screen 1 on the real clock: it yields to nothing,
// so a close asked for while a poll waits for a block that never comes is
// handled once the wait has run out; the poll stops there: no capture, and
// nothing is sent after.
#include "pux96g3/indication/frmpuxg3ind.h"
#include "roq300/roq300teste.h"
#include "sim/pux96g3ind.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

TEST_F(Roq300Teste, PuxG3Tela1FechadaDuranteAEsperaNoRelogioReal)
{
    Clock::install(nullptr);
    Pux96G3Sim::medicoes(inst());
    // the scale read unanswered: the first wait, 1.5 s without any input
    inst().setFaultHook([](const QByteArray& fr) -> std::optional<SimFaults> {
        if (std::uint8_t(fr[1]) == 3 && std::uint8_t(fr[3]) == 77) {
            SimFaults f;
            f.noReply = true;
            return f;
        }
        return std::nullopt;
    });
    QPointer<frmPUXG3Ind1> t = abrir<frmPUXG3Ind1>();
    t->tmrTimer2->stop();
    QTimer::singleShot(100, t, [&] { t->close(); });
    QElapsedTimer rel;
    rel.start();
    t->tmrTimer2_Timer();
    const qint64 ms = rel.elapsed();
    EXPECT_GE(ms, 1400);   // the whole wait of about 1.5 s
    EXPECT_LT(ms, 2500);
    const std::size_t enviados = inst().requests().size();
    EXPECT_LE(enviados, 2u);   // the scale read, at most block A; no block B, no capture
    flush();
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(inst().requests().size(), enviados);
    EXPECT_TRUE(main.isEnabled());
    Clock::install(&vc.clock);
}
