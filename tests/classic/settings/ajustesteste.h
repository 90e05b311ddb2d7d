#pragma once
// The fixture of the settings-screen tests: a program state with a configured
// RS485 port, the test access words, a simulated classic instrument at
// address 1 with the settings contents, and virtual time.
#include "testbytes.h"
#include "app/acessoteste.h"
#include "app/screen.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/classicsettings.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace ajustesteste {

using testbytes::bytes;
using testbytes::hex;

} // namespace ajustesteste

class AjustesTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = dir.path();
        gravarAcessoTeste(dir.path());
        senha("configuracao");
        st.janelaPrincipal = &main;
        main.show();
        ClassicSettings::ajustes(bus->add(1));
    }
    void TearDown() override
    {
        const auto telas = st.telas.values();
        for (const QPointer<Screen>& s : telas)
            if (s)
                s->close();
        flush();
        for (const QPointer<Screen>& s : st.telas)
            delete s.data();
    }

    void senha(const char* nome) { st.gSenha = nome ? palavraTeste(QLatin1String(nome)) : Valor(); }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <class T>
    T* abrir()
    {
        return Screen::mostrar<T>(st);
    }

    SimInstrument& inst(int a = 1) { return *bus->instrument(std::uint8_t(a)); }
    // The frames the instrument heard, in order.
    std::vector<QByteArray> ouvidos(int a = 1)
    {
        std::vector<QByteArray> out;
        for (const auto& r : inst(a).requests())
            out.push_back(r.frame);
        return out;
    }
    // When the instrument heard its k-th frame.
    qint64 quando(int k, int a = 1) { return inst(a).requests().at(std::size_t(k)).atMs; }

    // A memory after a write: the one before with exactly these bytes changed.
    static QByteArray com(QByteArray antes, const std::map<int, int>& mudados)
    {
        for (const auto& [pos, v] : mudados)
            antes[pos] = char(std::uint8_t(v));
        return antes;
    }

    // The instrument answers nothing from its n-th frame on (counting from 1).
    void mudoApos(int n, int a = 1)
    {
        auto contagem = std::make_shared<int>(0);
        inst(a).setFaultHook([contagem, n](const QByteArray&) -> std::optional<SimFaults> {
            if (++*contagem < n)
                return std::nullopt;
            SimFaults f;
            f.noReply = true;
            return f;
        });
    }

    QTemporaryDir dir;
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow main;
};
