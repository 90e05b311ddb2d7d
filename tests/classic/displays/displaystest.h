/*
 * Shared fixture for the display screen tests. Base sets up a program state whose texts are their
 * own keys, and an access file holding the tests' words. It also opens a main window and puts a
 * simulated instrument at address 1 on the in-process bus, all under the virtual clock. The
 * helpers read back the frames the instrument heard and compare two memory images byte by byte.
 * TearDown closes every screen the state lists, flushes deferred deletes, deletes any screens
 * still alive, then flushes again.
 */
#pragma once
// Helpers of the display screen tests: a program state, a simulated PUX144 at
// address 1 on the in-process port, scripted dialogs and the virtual clock.
#include "app/acesso.h"
#include "app/screen.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/displayfixtures.h"
#include "sim/simport.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace displaystest {

// Access words of the tests' own access file (not the shipped words).
inline const QString kFabrica = QStringLiteral("teste-fabrica");
inline const QString kConfiguracao = QStringLiteral("teste-configuracao");
inline const QString kCalibracao = QStringLiteral("teste-calibracao");

// Turns a hex text into bytes; spaces between byte pairs are allowed, since QByteArray::fromHex
// skips characters that are not hex digits.
inline QByteArray hex(const char* h)
{
    return QByteArray::fromHex(QByteArray(h));
}

// The bytes that differ between two memories: address -> new value.
inline std::map<int, int> diferencas(const QByteArray& antes, const QByteArray& depois)
{
    std::map<int, int> d;
    // Only the common length is compared, so bytes past the end of the shorter memory are never
    // reported; antes 01 02 and depois 01 05 give {1: 5}.
    for (int i = 0; i < antes.size() && i < depois.size(); ++i)
        if (antes[i] != depois[i])
            d[i] = std::uint8_t(depois[i]);
    return d;
}

class Base : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each key Msg001..Msg218 maps to itself, so a screen's captions show their keys and the
        // tests compare against the keys directly.
        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        st.gIdioma = 1;
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gTipoInstr = 391;
        st.gDirInicial = dir.path();
        escreverAcesso();
        st.janelaPrincipal = &main;
        main.show();
        DisplayFixtures::pux144(bus->add(1));
    }
    void TearDown() override
    {
        // Closing first lets each screen run its own close handling; the flush then deletes those
        // that scheduled deletion, so their QPointers read null in the loop below.
        for (const QPointer<Screen>& s : st.telas)
            if (s)
                s->close();
        flush();
        for (const QPointer<Screen>& s : st.telas)
            delete s.data();
        flush();
    }

    void escreverAcesso()
    {
        QFile f(dir.filePath(QStringLiteral("Acesso.cnf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray salt("sal-de-teste");
        // Each line is name, salt in hex, hash in hex, ended by CRLF; all three levels share one
        // salt.
        for (const auto& [nome, palavra] : {std::pair{"fabrica", kFabrica}, std::pair{"configuracao", kConfiguracao},
                                            std::pair{"calibracao", kCalibracao}})
            f.write(QByteArray(nome) + ',' + salt.toHex() + ',' + hashAcesso(salt, palavra).toHex() + "\r\n");
    }

    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    SimInstrument& inst(int a = 1) { return *bus->instrument(std::uint8_t(a)); }
    // The frames the instrument heard, CRC included.
    std::vector<QByteArray> pedidos(int a = 1)
    {
        std::vector<QByteArray> out;
        for (const auto& r : inst(a).requests())
            out.push_back(r.frame);
        return out;
    }

    // Declaration order matters: ports takes bus, so bus must exist first, and members are
    // destroyed in reverse, so the window and state go before the dialogs, port scope and clock.
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    QMainWindow main;
};

} // namespace displaystest
