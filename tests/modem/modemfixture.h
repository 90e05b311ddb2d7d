#pragma once
// A program state, a simulated modem in front of one instrument, and the main
// window's link, for the tests of the modem screens.
#include "modem/modemlink.h"
#include "app/programstate.h"
#include "app/screen.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/modem.h"

#include <QMainWindow>
#include <gtest/gtest.h>

// The main window's first status panel, with every text it showed.
struct PanelHost : LinkHost {
    QString panel;
    QStringList history;
    ProgramState* st = nullptr;
    void setStatusPanel(int p, const QString& t) override
    {
        if (p != 1)
            return;
        panel = t;
        history << t;
    }
    QString statusPanel(int) const override { return panel; }
    QString text(const QString& key) const override { return st ? st->texto(key) : key; }
};

class ModemFixture : public ::testing::Test {
protected:
    ModemFixture()
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gEndereco = 1;
        st.gMdmCnx = 0;
        st.gMdmCmd = QStringLiteral("ATDT");
        st.gMdmFone = QStringLiteral("5551234");
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("NO ANSWER");
        st.textos[QStringLiteral("Msg122")] = QStringLiteral("INVALID PORT");
        st.janelaPrincipal = &main;
        host.st = &st;
        modem->setDialDelayMs(1000);
        modem->setEcho(false);
        link = new ModemLink(st, &host, &main);
        QObject::connect(link, &ModemLink::itensLigacaoHabilitados, [this](bool on) { itens.append(on); });
    }

    ~ModemFixture() override
    {
        // Screens go before the state they refer to: those closed and
        // waiting for deletion, then those still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto telas = st.telas;
        for (const auto& s : telas)
            delete s.data();
    }

    // The port the main link holds.
    SimModemPort* porta() const { return ports.openPort(1); }
    // Dials and lets the modem answer; true when connected.
    bool conectar()
    {
        link->mnuCnt_Click();
        vc.clock.advance(2000);
        return st.gMdmEst == 2;
    }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimInstrument& inst = bus->add(1);
    std::shared_ptr<SimModem> modem = std::make_shared<SimModem>(bus);
    SimModemPortScope ports{modem};
    ScriptedDialogScope dlg;
    ProgramState st;
    PanelHost host;
    QMainWindow main;
    ModemLink* link = nullptr;
    QList<bool> itens;
};
