#pragma once
// The calibration screens against a simulated PUX96 or PUX144 with its
// metering chips, in virtual time.
#include "testbytes.h"
#include "classic/calibration/frmclb05.h"
#include "classic/calibration/frmclb06.h"
#include "classic/config/valoresfabrica.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/calibracao.h"
#include "sim/simport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable failures: texts and lists of texts as they read.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n  " << l.join(QStringLiteral("\n  ")).toStdString() << "\n";
}

namespace calibtest {

using testbytes::bytes;

// A request as the tests write it: the bytes after the address, without the
// CRC, comma-separated ("65,23,1,2").
inline QString curto(const QByteArray& quadro)
{
    QStringList p;
    for (int i = 1; i < quadro.size() - 2; ++i)
        p << QString::number(std::uint8_t(quadro[i]));
    return p.join(QLatin1Char(','));
}

// The reads of one channel's six registers with chip byte `chip`, in read
// order (IDCoff, Ign, IACoff, VDCoff, Vgn, VACoff).
inline QStringList leituras(int chip)
{
    QStringList out;
    for (int cmd : {2, 4, 32, 6, 8, 34})
        out << QStringLiteral("65,23,%1,%2").arg(chip).arg(cmd);
    return out;
}

// The register value that the simulated chips leave after a command.
inline long calibrado(int chip, int canal, int tipo, int comando)
{
    return long(SimCalibracao::valorCalibrado(chip, canal, tipo, comando));
}

// A fault hook: the n-th request heard from now on gets no reply (it is
// still acted on).
inline SimInstrument::FaultHook semRespostaNo(int n)
{
    auto k = std::make_shared<int>(0);
    return [k, n](const QByteArray&) -> std::optional<SimFaults> {
        if (++*k != n)
            return std::nullopt;
        SimFaults f;
        f.noReply = true;
        return f;
    };
}

class Base : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.textos[QStringLiteral("Msg082")] = QStringLiteral("T082");
        st.textos[QStringLiteral("Msg122")] = QStringLiteral("PORTA INVALIDA");
        st.textos[QStringLiteral("Msg123")] = QStringLiteral("PORTA EM USO");
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = dir.path();
    }
    void TearDown() override
    {
        for (const QPointer<Screen>& s : st.telas)
            if (s)
                s->close();
        flush();
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A PUX96 (or the PUX144 kind) at address 1 with its chips.
    SimInstrument& pux96()
    {
        SimInstrument& i = bus->add(1);
        SimCalibracao::pux96(i);
        chips = SimCalibracao::instalar(i);
        return i;
    }
    SimInstrument& pux144(int produto = 391)
    {
        SimInstrument& i = bus->add(1);
        SimCalibracao::pux144(i, produto);
        chips = SimCalibracao::instalar(i);
        return i;
    }
    SimInstrument& inst() { return *bus->instrument(1); }

    // The requests the instrument heard since the last call, short form.
    QStringList pedidos()
    {
        QStringList out;
        for (std::size_t k = visto_; k < inst().requests().size(); ++k)
            out << curto(inst().requests()[k].frame);
        visto_ = inst().requests().size();
        return out;
    }
    void esquecerPedidos() { visto_ = inst().requests().size(); }

    QByteArray log(const QString& nome = QStringLiteral("PUX96Clb202405.txt"))
    {
        QFile f(QDir(dir.path()).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ValoresFabrica::AgoraPCScope agora{QDateTime(QDate(2024, 5, 14), QTime(10, 20, 30))};
    ProgramState st;
    std::shared_ptr<SimCalibracao::Chips> chips;

private:
    std::size_t visto_ = 0;
};

} // namespace calibtest
