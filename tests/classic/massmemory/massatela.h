#pragma once
// A program state, a simulated instrument with a mass memory on the screens'
// port and the scripted dialogs, in virtual time, for the reader screens.
#include "app/massmemory/massatest.h"
#include "app/screen.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "sim/massa.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace massatela {

inline QByteArray hex(const char* t)
{
    return QByteArray::fromHex(QByteArray(t).replace(' ', ""));
}

inline SimFaults semResposta()
{
    SimFaults f;
    f.noReply = true;
    return f;
}

inline bool funcao(const QByteArray& fr, int fn, int sub = -1)
{
    return fr.size() > 2 && std::uint8_t(fr[1]) == fn && (sub < 0 || std::uint8_t(fr[2]) == sub);
}

// The requests an instrument heard with this function (and sub-code).
inline std::vector<QByteArray> pedidos(const SimInstrument& inst, int fn, int sub = -1)
{
    std::vector<QByteArray> out;
    for (const auto& r : inst.requests())
        if (funcao(r.frame, fn, sub))
            out.push_back(r.frame);
    return out;
}

// The word address of a record request.
inline int enderecoPedido(const QByteArray& fr)
{
    return (std::uint8_t(fr[3]) << 8) | std::uint8_t(fr[4]);
}

} // namespace massatela

class MassaTela : public ::testing::Test {
protected:
    MassaTela()
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 232;
        st.gEndereco = 1;
        st.janelaPrincipal = &main;
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("NO ANSWER");
        st.textos[QStringLiteral("Msg082")] = QStringLiteral("T082");
        st.textos[QStringLiteral("Msg122")] = QStringLiteral("INVALID PORT");
    }
    ~MassaTela() override
    {
        for (const QPointer<Screen>& s : st.telas)
            if (s)
                s->close();
        flush();
        const auto telas = st.telas;
        for (const QPointer<Screen>& s : telas)
            delete s.data();
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    SimInstrument& inst(int a = 1) { return *bus->instrument(std::uint8_t(a)); }
    // A KAV G3 logging U1N, I1, EPC, f and Phi1 (N = 7, S = 9), or the memory given.
    SimInstrument& kavG3(SimMassa::Memoria m = {7, 6000, {100, 106, 127, 128, 129, 126, 139}})
    {
        SimInstrument& i = bus->add(1);
        SimMassa::escalaKavG3(i);
        SimMassa::memoria(i, m);
        return i;
    }
    QByteArray arquivo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    UserLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    QMainWindow main;
};

// QString in test messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
