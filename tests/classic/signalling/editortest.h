#pragma once
// Helpers of the classic table editor tests: a simulated KAV G3 with the
// editors' tables, the program state, and the frames the line carried.
#include "testbytes.h"
#include "app/screen.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/classiceditores.h"
#include "sim/classicfixtures.h"
#include "sim/simport.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace editortest {

using testbytes::bytes;

// A number text with the user's decimal separator in place of ".".
inline QString dec(const char* t)
{
    return QString::fromLatin1(t).replace(QLatin1Char('.'), conv::decimalSeparator());
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 10; k <= 218; ++k)
            st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] =
                QStringLiteral("T%1").arg(k, 3, 10, QLatin1Char('0'));
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.janelaPrincipal = &principal;
        principal.show();
        ClassicFixtures::kavG3Editores(bus->add(1));
    }
    void TearDown() override
    {
        for (const QPointer<Screen>& s : st.telas)
            if (s)
                s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<Screen>& s : st.telas)
            delete s.data();
    }

    template <class T>
    T* abrir()
    {
        return Screen::mostrar<T>(st);
    }
    void apagarFechadas() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SimInstrument& inst() { return *bus->instrument(1); }
    // The requests the line carried since the last clear, CRC included.
    std::vector<QByteArray> quadros() const
    {
        std::vector<QByteArray> out;
        for (const auto& e : bus->exchanges())
            out.push_back(e.request);
        return out;
    }
    // The same without their CRC.
    std::vector<QByteArray> pedidos() const
    {
        std::vector<QByteArray> out;
        for (const auto& e : bus->exchanges())
            out.push_back(e.request.left(e.request.size() - 2));
        return out;
    }
    // Withholds the reply to requests of function `funcao` whose data start
    // with `inicio` (all of them when empty).
    void semRespostaPara(int funcao, QByteArray inicio = {})
    {
        inst().setFaultHook([=](const QByteArray& fr) -> std::optional<SimFaults> {
            if (fr.size() >= 2 && std::uint8_t(fr[1]) == funcao && fr.mid(2).startsWith(inicio)) {
                SimFaults f;
                f.noReply = true;
                return f;
            }
            return std::nullopt;
        });
    }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow principal;
};

// The request frames of a scale read and the table reads, without CRC.
inline QByteArray leituraEscala(int a = 1) { return bytes({a, 3, 0, 80, 0, 69}); }
inline QByteArray consulta() { return bytes({0, 65}); }

} // namespace editortest
