#pragma once
// The fixture of the frame tool tests: a program state with a configured
// port, a simulated instrument at address 1 and a DNP3 outstation on the same
// line, scripted dialogs, virtual time and a start directory of its own.
#include "testbytes.h"
#include "app/screen.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/dnp3outstation.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ferramentasteste {

using testbytes::bytes;
using testbytes::hex;

} // namespace ferramentasteste

class FerramentasTeste : public ::testing::Test {
public:
    void SetUp() override
    {
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("SEM RESPOSTA");
        st.textos[QStringLiteral("Msg082")] = QStringLiteral("Aviso");
        st.textos[QStringLiteral("Msg122")] = QStringLiteral("PORTA INVALIDA");
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        ASSERT_TRUE(dir.isValid());
        st.gDirInicial = dir.path();
        st.janelaPrincipal = &main;
        bus->add(1);
        outstation.ligar(*bus);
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

    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <class T>
    T* abrir()
    {
        return Screen::mostrar<T>(st);
    }
    template <class T>
    void fechar(T* w)
    {
        w->close();
        vc.clock.settle();
        flush();
    }

    SimInstrument& inst(int a = 1) { return *bus->instrument(std::uint8_t(a)); }
    // The port of the screen opened last.
    SimPort* porta() { return ports.last(); }
    // Everything the screens wrote to the line, write by write.
    QList<QByteArray> escritos() { return porta() ? porta()->written() : QList<QByteArray>(); }
    QString arquivo(const QString& nome) const { return QDir(dir.path()).filePath(nome); }
    void gravar(const QString& nome, const QByteArray& conteudo)
    {
        QFile f(arquivo(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    QByteArray ler(const QString& nome) const
    {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimDnp3Outstation outstation{1};
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow main;
};
