#pragma once
// The fixture of the LYS144 screen tests: a program state with the port
// configured (or not), the test access words, a simulated LYS144 master at
// address 1 and virtual time.
#include "testbytes.h"
#include "app/acessoteste.h"
#include "app/screen.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/lys144.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace lysteste {

using testbytes::bytes;
using testbytes::hex;

// A frame as written out in a test, with its CRC.
inline std::string quadro(std::initializer_list<int> v)
{
    return hex(withCrc(bytes(v)));
}

} // namespace lysteste

class LysTeste : public ::testing::Test {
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
        st.gTipoInstr = 397;
        st.gDirInicial = dir.path();
        gravarAcessoTeste(dir.path());
        st.janelaPrincipal = &main;
        main.show();
        SimLys144::prepare(bus->add(1));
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
        flush();
    }

    void senha(const char* nome) { st.gSenha = nome ? palavraTeste(QLatin1String(nome)) : Valor(); }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <class T>
    T* abrir()
    {
        return Screen::mostrar<T>(st);
    }

    SimInstrument& inst(int a = 1) { return *bus->instrument(std::uint8_t(a)); }
    std::vector<QByteArray> ouvidos(int a = 1)
    {
        std::vector<QByteArray> out;
        for (const auto& r : inst(a).requests())
            out.push_back(r.frame);
        return out;
    }
    std::vector<std::string> ouvidosHex(int a = 1)
    {
        std::vector<std::string> out;
        for (const auto& f : ouvidos(a))
            out.push_back(lysteste::hex(f));
        return out;
    }
    // A memory after a write: the one before with exactly these bytes changed.
    static QByteArray com(QByteArray antes, int inicio, const QByteArray& novos)
    {
        antes.replace(inicio, novos.size(), novos);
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
    QString arquivo(const char* nome) const { return dir.filePath(QString::fromLatin1(nome)); }

    QTemporaryDir dir;
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow main;
};
