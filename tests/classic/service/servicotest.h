/*
 * Gives the service-screen tests a shared fixture and a few helpers. Its members install, in this
 * order, a virtual clock, a simulated bus behind the serial port, scripted dialogs and a fixed
 * "now". The program state is then set to port 1, 9600,n,8,2, RS-485, address 1, with the main
 * window and four message texts. Members are destroyed in reverse order, so the screens, which the
 * destructor deletes first, and then the state and window go before any scope. The clock scope
 * outlives everything else.
 */
#pragma once
// A program state, simulated instruments on the screens' port and the
// scripted dialogs, in virtual time, for the tests of the service screens.
#include "testbytes.h"
#include "app/screen.h"
#include "classic/config/valoresfabrica.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/servico.h"
#include "sim/simport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <QPointer>
#include <gtest/gtest.h>

namespace servicotest {

// "01 03 00 AA" -> bytes.
inline QByteArray hex(const char* t)
{
    // Spaces are stripped first so fromHex sees one run of digits; "01 03" gives the two bytes
    // 0x01, 0x03.
    return QByteArray::fromHex(QByteArray(t).replace(' ', ""));
}

using testbytes::bytes;

inline SimFaults semResposta()
{
    // A default fault set with only noReply turned on, returned by fault hooks that silence chosen
    // frames.
    SimFaults f;
    f.noReply = true;
    return f;
}

// The requests an instrument heard with this function code.
inline std::vector<QByteArray> pedidos(const SimInstrument& inst, int funcao)
{
    std::vector<QByteArray> out;
    for (const auto& r : inst.requests())
        if (r.frame.size() > 1 && std::uint8_t(r.frame[1]) == funcao)
            out.push_back(r.frame);
    return out;
}

} // namespace servicotest

class ServicoTest : public ::testing::Test {
protected:
    ServicoTest()
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.janelaPrincipal = &main;
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("NO ANSWER");
        st.textos[QStringLiteral("Msg082")] = QStringLiteral("T082");
        st.textos[QStringLiteral("Msg086")] = QStringLiteral("YEAR 2000 TO 2099");
        st.textos[QStringLiteral("Msg122")] = QStringLiteral("INVALID PORT");
    }
    ~ServicoTest() override
    {
        // Closing first lets each open screen run its close handling; flush then runs any deferred
        // deletes, which null the QPointers.
        for (const QPointer<Screen>& s : st.telas)
            if (s)
                s->close();
        flush();
        // A copy is walked so the loop does not rely on st.telas staying unchanged while screens
        // are deleted; deleting a screen already gone deletes null, which does nothing.
        const auto telas = st.telas;
        for (const QPointer<Screen>& s : telas)
            delete s.data();
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Dereferences what the bus returns, so the instrument at that address must have been added
    // first.
    SimInstrument& inst(int a = 1) { return *bus->instrument(std::uint8_t(a)); }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ValoresFabrica::AgoraPCScope agora{QDateTime(QDate(2024, 3, 15), QTime(12, 30, 5))};
    ProgramState st;
    QMainWindow main;
};
