#pragma once
// The fixture of the JEB screen tests: a program state with a configured
// RS485 port at 9600 baud, a simulated JEB controller at address 1, the
// scripted dialogs and virtual time. The screens are opened through their
// menu items.
#include "testbytes.h"
#include "app/screen.h"
#include "core/conv.h"
#include "jeb/frmjeb.h"
#include "jeb/frmjebhrm.h"
#include "jeb/frmjebhrmc.h"
#include "mainwindow/telasmenu.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/jeb.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace jebteste {

using testbytes::bytes;
using testbytes::hex;

inline const QString kSemResposta = QStringLiteral("SEM RESPOSTA");

// The menu item and the name of each of the five screens.
struct Tela {
    const char* item;
    const char* nome;
    int intervalo;
    int n;   // reply length
};
inline const Tela kTelas[] = {
    {"mnuJEB", "frmJEB", 1000, 81},
    {"mnuHrmU", "frmJEBHrmU", 2000, 101},
    {"mnuHrmI", "frmJEBHrmI", 2000, 101},
    {"mnuHrmUC", "frmJEBHrmU_C", 2000, 101},
    {"mnuHrmIGrf", "frmJEBHrmI_C", 2000, 101},
};

} // namespace jebteste

class JebTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.textos[QStringLiteral("Msg044")] = jebteste::kSemResposta;
        st.textos[QStringLiteral("Msg082")] = QStringLiteral("Aviso");
        st.textos[QStringLiteral("Msg122")] = QStringLiteral("PORTA INVALIDA");
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gTipoInstr = QStringLiteral("JEB");
        st.gDirInicial = dir.path();
        st.janelaPrincipal = &main;
        main.show();
        SimJeb::persona(bus->add(1));
    }
    void TearDown() override
    {
        for (const QPointer<Screen>& s : st.telas.values())
            delete s.data();
        flush();
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Opens a screen through its menu item; the load (and its first poll) has run.
    TelaJEB* abrir(const char* item)
    {
        carga = agora();
        for (const TelaMenu& t : telasMenu())
            if (QLatin1String(t.item) == QLatin1String(item)) {
                t.abrir(st);
                return qobject_cast<TelaJEB*>(st.telas.value(QLatin1String(t.tela)).data());
            }
        return nullptr;
    }
    template <class T>
    T* abrirComo(const char* item)
    {
        return qobject_cast<T*>(abrir(item));
    }

    SimInstrument& inst() { return *bus->instrument(1); }
    int pedidos() { return int(inst().requests().size()); }
    std::vector<QByteArray> ouvidos()
    {
        std::vector<QByteArray> out;
        for (const auto& r : inst().requests())
            out.push_back(r.frame);
        return out;
    }
    qint64 agora() const { return vc.clock.nowMs(); }
    void avancar(qint64 ms) { vc.clock.advance(ms); }
    // Lets virtual time pass up to the time ms.
    void ate(qint64 ms) { avancar(ms - agora()); }
    // The time of tick k of the screen opened last (its load starts the poll timer).
    qint64 tick(TelaJEB* t, int k) const { return carga + qint64(k) * t->tmrTimer2->interval(); }

    qint64 carga = 0;   // when the last screen was opened
    QTemporaryDir dir;
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow main;
};
