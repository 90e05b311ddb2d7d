// The main window's modem link against quep-sim --modem over a real
// pseudo-terminal: dial, connect, and read the remote indication through it.
#include "fatiaespera.h"
#include "simprocess.h"

#include "modem/frmindmdm01.h"
#include "modem/modemlink.h"
#include "platform/scripteddialogs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMainWindow>
#include <functional>

namespace {
// Keeps every status text in history as well as the latest one, so a failed wait can print the
// whole sequence of panel messages.
struct Host : LinkHost {
    QString panel;
    QStringList history;
    void setStatusPanel(int, const QString& t) override
    {
        panel = t;
        history << t;
    }
    QString statusPanel(int) const override { return panel; }
    QString text(const QString& key) const override { return key; }
};

// Runs the event loop until cond holds or ms pass (real time).
bool waitFor(const std::function<bool()>& cond, int ms)
{
    // Runs wait slices until the condition holds or the deadline passes. The final cond() is
    // evaluated again, so a condition that became true during the last slice still counts.
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        fatiaDeEspera();
    return cond();
}
} // namespace

TEST(ModemOverPty, DialConnectAndReadTheRemoteIndication)
{
    QTemporaryDir fx;
    const QString fixture = fx.filePath("inst1.txt");
    {
        QFile f(fixture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Scale: 5000 A with 3 decimals, 220.0 V; I1 at full scale.
        f.write("reg 80 5000 3 0 2200 1 0 1000 1 3 1\nreg 97 1\nreg 106 16384\n");
    }
    SimProcess sim({"--instrument", "1:" + fixture, "--modem", "--modem-delay", "200",
                    "--log", fx.filePath("line.log")});
    ASSERT_TRUE(sim.ready()) << sim.output().constData();
    RelogioSim relogio(sim);
    const QString previousDir = portStartDir();
    setPortStartDir(sim.dir());

    ScriptedDialogScope dlg;
    ProgramState st;
    st.gPorta = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    st.gEndereco = 1;
    // Starts disconnected; the state goes to 1 once dialling starts and to 2 once the simulated
    // modem connects.
    st.gMdmCnx = 0;
    st.gMdmCmd = QStringLiteral("ATDT");
    st.gMdmFone = QStringLiteral("5551234");
    st.gMdmInStr = 1;
    st.gMdmStrIni = QStringLiteral("$RS485");
    st.gTmrOut = 1000;
    QMainWindow main;
    st.janelaPrincipal = &main;
    Host host;
    // The link has the main window as parent but is deleted explicitly at the end, after hanging
    // up.
    auto* link = new ModemLink(st, &host, &main);

    link->mnuCnt_Click();
    ASSERT_TRUE(link->portaAberta()) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(st.gMdmEst, 1);
    ASSERT_TRUE(waitFor([&] { return st.gMdmEst == 2; }, 20000)) << host.history.join('|').toStdString();
    EXPECT_EQ(host.panel, "CONNECT 9600");

    auto* w = Screen::mostrar<frmIndMdm01>(st);
    // The first completed exchange of the indication screen is awaited before its labels are read.
    EXPECT_TRUE(waitFor([&] { return w->mNrTx >= 1; }, 20000));
    EXPECT_EQ(w->mNrErr, 0) << host.panel.toStdString();
    EXPECT_EQ(w->rotulo("lblI1")->text(), "5.000");
    EXPECT_EQ(w->rotulo("lblGri1")->text(), "A");
    EXPECT_EQ(host.panel, " RX -  145 Bytes");

    // The initialisation string went out on line after the connection.
    QFile log(fx.filePath("line.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The line log holds bytes as spaced hex, so the initialisation string with its carriage
    // return is searched in that form.
    EXPECT_TRUE(log.readAll().contains(QByteArray("$RS485\r").toHex(' ')));

    const QPointer<frmIndMdm01> guard(w);
    w->close();
    // Deferred deletes are delivered on each pass, because the closed screen is only destroyed
    // when they run.
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guard.isNull();
    }, 20000));
    EXPECT_TRUE(main.isEnabled());
    link->mnuDesc_Click();
    EXPECT_EQ(st.gMdmEst, 0);
    delete link;
    setPortStartDir(previousDir);
}
