#pragma once
// The fixture of the classic indication screens: a simulated instrument with
// the indication profile on an in-process port, virtual time, scripted
// dialogs and a stand-in main window.
#include "app/screen.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/classicindication.h"
#include "sim/simport.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

class IndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gBdRt = 9600;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.janelaPrincipal = &principal;
        // Every translated text is "T" and its number.
        for (int k = 10; k <= 218; ++k)
            st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] =
                QStringLiteral("T%1").arg(k, 3, 10, QLatin1Char('0'));
        principal.show();
    }
    void TearDown() override
    {
        const auto telas = st.telas;
        for (const auto& s : telas)
            if (s)
                s->close();
        vc.clock.advance(5000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SimInstrument& instrumento(int endereco = 1)
    {
        SimInstrument& i = bus->add(std::uint8_t(endereco));
        ClassicIndication::perfil(i);
        return i;
    }
    static QString texto(QWidget* w, const char* nome)
    {
        auto* l = w->findChild<QLabel*>(QString::fromLatin1(nome));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(nome));
    }
    // The requests the bus heard, as hex.
    QStringList pedidos() const
    {
        QStringList out;
        for (const auto& e : bus->exchanges())
            out << QString::fromLatin1(e.request.toHex(' '));
        return out;
    }
    QList<qint64> tempos() const
    {
        QList<qint64> out;
        for (const auto& e : bus->exchanges())
            out << e.atMs;
        return out;
    }
    int contar(const char* hex) const { return int(pedidos().count(QString::fromLatin1(hex))); }
    // Runs f ms from now, also inside a wait that is running then (a wait
    // of a screen moves virtual time on by itself).
    void em(int ms, std::function<void()> f) { Clock::instance().schedule(ms, nullptr, std::move(f)); }
    void apagarFechadas() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static constexpr const char* kPrincipal = "01 03 00 50 00 45 84 28";
    static constexpr const char* kMaximo = "01 03 00 be 00 28 25 f0";
    static constexpr const char* kMinimo = "01 03 00 e6 00 28 a4 23";

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QWidget principal;
};
