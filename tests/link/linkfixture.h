/*
 * Provides a test base that builds a LinkSerial against simulated serial ports on a SimBus in
 * virtual time, with scripted dialogs in place. FakeHost stands in for the screen: it stores
 * status panels, answers message keys from a fixed table, and records every received count,
 * timeout counter and guard state the link reports, so a test can check them afterwards. link()
 * opens port 1 with the given options and line settings, and now() gives the virtual time.
 */
#pragma once
// A screen's link against simulated instruments, in virtual time.
#include "link/linkserial.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QHash>
#include <gtest/gtest.h>

struct FakeHost : LinkHost {
    QHash<int, QString> panels;
    // Message keys the link looks up, each mapped to the text a test can expect on a status panel.
    QHash<QString, QString> texts{{"Msg044", "NO ANSWER"}, {"Msg082", "T082"}, {"Msg083", "ADDRESS OR NO ANSWER"},
                                  {"Msg122", "INVALID PORT"}, {"Msg123", "PORT IN USE"}};
    std::vector<int> countsShown;
    std::vector<int> countersShown;
    std::vector<bool> guardStates;
    // guardDelayMs returns this value, so a test can change the delay the link reports to the
    // host.
    int guardDelay = 50;

    void setStatusPanel(int p, const QString& t) override { panels[p] = t; }
    QString statusPanel(int p) const override { return panels.value(p); }
    QString text(const QString& key) const override { return texts.value(key); }
    void showReceivedCount(int n) override { countsShown.push_back(n); }
    void showTimeoutCounter(int n) override { countersShown.push_back(n); }
    int guardDelayMs() const override { return guardDelay; }
    void setGuardActive(bool on) override { guardStates.push_back(on); }
};

class LinkTest : public ::testing::Test {
protected:
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    // Serial ports opened during the test reach the shared simulated bus.
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    LinkShared shared;
    FakeHost host;

    std::unique_ptr<LinkSerial> link(LinkOptions o = {}, const QString& settings = "9600,n,8,2")
    {
        auto l = std::make_unique<LinkSerial>(o, &host, shared);
        // The port is opened with the given settings, which default to 9600 baud, no parity, 8
        // data bits and 2 stop bits.
        l->abrirPorta(1, Valor(settings));
        return l;
    }
    qint64 now() const { return vc.clock.nowMs(); }
};
