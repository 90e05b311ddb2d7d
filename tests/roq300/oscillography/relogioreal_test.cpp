// Closing the oscillography reader while it waits for the record list, on
// the real clock.
#include "roq300/oscillography/frmler_osc_02.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    st.gDirInicial = dir.path();
    SimFaults f;
    f.noReply = true;
    bus->add(1).setFaults(f);
    QPointer<frmLer_Osc_02> tela;
    QTimer::singleShot(100, [&] {
        tela = qobject_cast<frmLer_Osc_02*>(st.telas.value("frmLer_Osc_02"));
        if (tela)
            tela->close();
    });
    QElapsedTimer t;
    t.start();
    Screen::mostrar<frmLer_Osc_02>(st);
    EXPECT_LT(t.elapsed(), 700);   // the 800 ms wait ended at the close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}
