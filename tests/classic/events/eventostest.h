#pragma once
// Helpers of the event screen tests: a simulated meter with its event
// memory, the program state, and the frames the line carried.
#include "testbytes.h"
#include "app/screen.h"
#include "classic/events/eventoslogica.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"
#include "platform/scripteddialogs.h"
#include "sim/eventos.h"
#include "sim/simport.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace eventostest {

using testbytes::bytes;

class EventosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.textos[QStringLiteral("Msg044")] = QStringLiteral("Sem resposta");
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gEndereco = 1;
        st.gDirInicial = dir.path();
        st.janelaPrincipal = &principal;
        principal.show();
        memoria = SimEventos::preparar(bus->add(1));
    }
    void TearDown() override
    {
        for (const QPointer<Screen>& s : st.telas)
            if (s)
                s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<Screen>& s : st.telas)
            delete s.data();
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    }

    template <class T>
    T* abrir()
    {
        T* t = Screen::mostrar<T>(st);
        bus->clearExchanges();
        return t;
    }
    void apagarFechadas() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SimInstrument& inst() { return *bus->instrument(1); }
    // The requests the line carried since the last clear, without CRC.
    std::vector<QByteArray> pedidos() const
    {
        std::vector<QByteArray> out;
        for (const auto& e : bus->exchanges())
            out.push_back(e.request.left(e.request.size() - 2));
        return out;
    }
    int quantos() const { return int(bus->exchanges().size()); }

    // The record the simulated ring holds at a word address.
    Eventos::RegistroEvento noAnel(int palavra) const
    {
        Eventos::RegistroEvento r;
        const auto& a = memoria->anel;
        r.tempo = (std::uint32_t(a[std::size_t(palavra)]) << 16) | a[std::size_t(palavra + 1)];
        r.evento = a[std::size_t(palavra + 2)] >> 8;
        r.tipo = a[std::size_t(palavra + 2)] & 0xFF;
        r.valor = a[std::size_t(palavra + 3)];
        return r;
    }
    QString caminho(const QString& nome) const { return dir.filePath(nome); }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QMainWindow principal;
    QTemporaryDir dir;
    std::shared_ptr<SimEventos::Memoria> memoria;
};

// Runs a Python script with the arguments; its standard output, or the
// failure, as text.
inline QString python(const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("FAILED: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Reads a CSV file with Python's csv module (cp1252, the given delimiter)
// and prints: the number of rows, the header, the last row, and the rows
// whose first field is given.
inline const char* kLeitorCsv = R"PY(
import csv, sys, json
with open(sys.argv[1], newline='', encoding='cp1252') as f:
    rows = list(csv.reader(f, delimiter=sys.argv[2]))
print(json.dumps(rows, ensure_ascii=False))
)PY";

} // namespace eventostest
