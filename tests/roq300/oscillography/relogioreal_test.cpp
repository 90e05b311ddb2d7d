// Closing the oscillography reader while it waits for the record list, on
// the real clock.
#include "roq300/oscillography/frmler_osc_02.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "relogioreal.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(LerOscRelogioReal, FecharDuranteAEsperaDaLista)
{
    auto bus = std::make_shared<SimBus>();
    SimPortScope ports(bus);
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    st.gPorta = 1;
    // On the slow line the command's reply wait (19 request and 8 reply
    // bytes) lasts 6 s, far beyond the screen's own 800 ms.
    st.gParCom = linhaLenta();
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    SimFaults f;
    f.noReply = true;
    bus->add(1).setFaults(f);
    QPointer<frmLer_Osc_02> tela;
    Fecho fecho;
    std::size_t ouvidos = 0;
    QTimer::singleShot(100, [&] {
        tela = qobject_cast<frmLer_Osc_02*>(st.telas.value("frmLer_Osc_02"));
        ouvidos = bus->instrument(1)->requests().size();
        fecho.fechar(tela);
    });
    Screen::mostrar<frmLer_Osc_02>(st);
    ASSERT_TRUE(fecho.fechou());
    EXPECT_EQ(ouvidos, 1u);   // closed inside the list's first wait
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the wait ended at the close
    EXPECT_EQ(bus->instrument(1)->requests().size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}
