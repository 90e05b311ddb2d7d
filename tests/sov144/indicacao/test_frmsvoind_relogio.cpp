// Indication screen 2 closed during its blocking wait, on the real clock.
#include "fatiaespera.h"
#include "../sovteste.h"

#include "sov144/indicacao/frmsvoind.h"

#include <QElapsedTimer>
#include <QTimer>

TEST_F(SovTeste, Indicacao2FechadaDuranteAEsperaNoRelogioReal)
{
    Clock::install(nullptr);
    inst().setFaults(SimFaults{.noReply = true});
    QPointer<frmSVOInd2> tela = abrir<frmSVOInd2>();
    ASSERT_TRUE(tela);
    EXPECT_FALSE(main.isEnabled());
    QElapsedTimer rel;
    rel.start();
    // The first poll goes out at 500 ms and waits up to 1.5 s for its reply
    // without taking user input; the close comes 300 ms into that wait. The
    // wait runs to its own end at the latest, and nothing follows it.
    qint64 enviouEm = -1;
    std::size_t pedidosAoFechar = 0;
    qint64 fechouEm = -1;
    inst().setFaultHook([&](const QByteArray&) -> std::optional<SimFaults> {
        if (enviouEm < 0) {
            enviouEm = rel.elapsed();
            QTimer::singleShot(300, tela, [&] {
                pedidosAoFechar = inst().requests().size();
                fechouEm = rel.elapsed();
                tela->close();
            });
        }
        return std::nullopt;
    });
    while (tela && rel.elapsed() < 20000)
        fatiaDeEspera();
    flush();
    const qint64 fim = rel.elapsed();
    EXPECT_FALSE(tela);
    ASSERT_GE(enviouEm, 0);
    ASSERT_GE(fechouEm, 0);
    EXPECT_EQ(pedidosAoFechar, 1u);   // closed inside the first exchange
    EXPECT_GE(fechouEm - enviouEm, 300);
    // No later than the wait's own end: half a wait after it, where a
    // second poll's wait would end a whole wait later.
    EXPECT_LT(fim - enviouEm, 1500 + 750);
    // Nothing ran on the closed screen: no second poll, no message.
    QElapsedTimer depois;
    depois.start();
    while (depois.elapsed() < 700)
        fatiaDeEspera();
    EXPECT_EQ(inst().requests().size(), 1u);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_TRUE(main.isEnabled());
    inst().setFaultHook({});
    Clock::install(&vc.clock);
}
