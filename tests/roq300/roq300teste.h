#pragma once
// The fixture of the ROQ300 configuration tests: a program state with a
// configured RS485 port, the test access words, a simulated ROQ300 at
// address 1, the scripted dialogs and virtual time.
#include "testbytes.h"
#include "app/acessoteste.h"
#include "app/screen.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/roq300.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace roq300teste {

using testbytes::bytes;
using testbytes::hex;

// A number text with the user's decimal separator in place of ".".
inline QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}

// Where two memories differ, as "address: got (expected)" one per line.
inline QString diferencas(const QByteArray& obtida, const QByteArray& esperada)
{
    QString out;
    const qsizetype n = qMax(obtida.size(), esperada.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int a = i < obtida.size() ? std::uint8_t(obtida[i]) : -1;
        const int b = i < esperada.size() ? std::uint8_t(esperada[i]) : -1;
        if (a != b)
            out += QStringLiteral("%1: %2 (%3)\n").arg(i).arg(a).arg(b);
    }
    return out;
}

// The first register of a request frame.
inline int inicio(const QByteArray& f)
{
    return (std::uint8_t(f[2]) << 8) | std::uint8_t(f[3]);
}

// A memory with exactly these bytes changed.
inline QByteArray com(QByteArray antes, const std::map<int, int>& mudados)
{
    for (const auto& [pos, v] : mudados)
        antes[pos] = char(std::uint8_t(v));
    return antes;
}

} // namespace roq300teste

class Roq300Teste : public ::testing::Test {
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
        st.gTipoInstr = 388;
        st.gDirInicial = dir.path();
        gravarAcessoTeste(dir.path());
        senha("fabrica");
        st.janelaPrincipal = &main;
        main.show();
        roq = Roq300Sim::persona(bus->add(1), revisao());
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
    virtual int revisao() const { return 10; }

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
    // The frames heard with this function code.
    std::vector<QByteArray> ouvidosFn(int fn, int a = 1)
    {
        std::vector<QByteArray> out;
        for (const auto& r : inst(a).requests())
            if (r.frame.size() > 1 && std::uint8_t(r.frame[1]) == fn)
                out.push_back(r.frame);
        return out;
    }

    // The frames heard with this function and 16-bit start, in hex.
    std::vector<std::string> quadros(int fn, int inicio = -1)
    {
        std::vector<std::string> out;
        for (const QByteArray& f : ouvidosFn(fn))
            if (inicio < 0 || (f.size() >= 4 && ((std::uint8_t(f[2]) << 8) | std::uint8_t(f[3])) == inicio))
                out.push_back(testbytes::hex(f));
        return out;
    }
    void passar(int ms) { vc.clock.advance(ms); }

    // Requests with this function (and, when given, this 16-bit start) get f.
    void falhar(int fn, int inicio, SimFaults f)
    {
        inst().setFaultHook([=](const QByteArray& fr) -> std::optional<SimFaults> {
            if (fr.size() >= 4 && std::uint8_t(fr[1]) == fn
                && (inicio < 0 || ((std::uint8_t(fr[2]) << 8) | std::uint8_t(fr[3])) == inicio))
                return f;
            return std::nullopt;
        });
    }
    static SimFaults mudo()
    {
        SimFaults f;
        f.noReply = true;
        return f;
    }

    QTemporaryDir dir;
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow main;
    std::shared_ptr<Roq300Sim::Estado> roq;
};
