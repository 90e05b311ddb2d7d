// The waits of the classic indication screens on the real clock: closing the
// window during the fixed read's wait and during the address discovery ends
// them, and the screen goes after its unload wait.
#include "fatiaespera.h"
#include "classic/indicacao/frmindc10.h"
#include "common/frmindc9.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "relogioreal.h"
#include "sim/classicindication.h"
#include "sim/simport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class IndRelogioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("19200,n,8,2");
        st.gBdRt = 19200;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.janelaPrincipal = &principal;
        ClassicIndication::perfil(bus->add(1));
        bus->setFaults({.noReply = true});
    }
    // Runs the event loop until cond holds or ms pass.
    bool esperar(const std::function<bool()>& cond, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!cond() && t.elapsed() < ms)
            fatiaDeEspera();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return cond();
    }

    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QWidget principal;
};
} // namespace

TEST_F(IndRelogioTest, ClosingDuringTheFixedReadWait)
{
    QPointer<frmIndC10> tela = Screen::mostrar<frmIndC10>(st);
    QElapsedTimer t;
    int pedidosAoFechar = -1;
    // Closed inside the wait of the first poll (at 1100 ms, or when a loaded
    // machine gets there).
    aoOuvir(*bus->instrument(1), 1, [&] {
        pedidosAoFechar = int(bus->exchanges().size());
        t.start();
        tela->close();
    });
    EXPECT_TRUE(esperar([&] { return tela.isNull(); }, 20000));
    EXPECT_EQ(pedidosAoFechar, 1);
    EXPECT_GE(t.elapsed(), 900);   // the unload wait
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_EQ(bus->exchanges().size(), 1u);
}

TEST_F(IndRelogioTest, ClosingDuringTheDiscovery)
{
    st.gTpCmn = 232;
    // Closed inside the wait of the first query.
    aoOuvir(*bus->instrument(1), 1, [&] {
        if (Screen* s = st.telas.value("frmIndC9"))
            s->close();
    });
    QPointer<frmIndC9> tela = Screen::mostrar<frmIndC9>(st);   // returns once the discovery has ended
    EXPECT_TRUE(esperar([&] { return tela.isNull(); }, 20000));
    EXPECT_EQ(bus->exchanges().size(), 1u);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_TRUE(principal.isEnabled());
}
