#pragma once
// Helpers of the waveform, spectrum and phasor screen tests: a simulated
// instrument with sample blocks, in virtual time, with a start directory
// holding the shipped twiddle table.
#include "app/screen.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/formasonda.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ondatest {

// A text with the user's decimal separator in place of ".".
inline QString dec(const char* t)
{
    QString s = QString::fromUtf8(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}

inline SimFaults semResposta()
{
    SimFaults f;
    f.noReply = true;
    return f;
}

// Answers every message box after letting `ms` of virtual time pass, as a
// user who reads the box for that long.
class DialogoDemorado : public ScriptedDialogService {
public:
    VirtualClock* relogio = nullptr;
    int ms = 0;
    MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                     QWidget* parent) override
    {
        // The box is open while the user reads it.
        const OpenDialog aberta;
        const MsgResult r = ScriptedDialogService::msgBox(text, buttons, icon, title, parent);
        if (relogio && ms > 0)
            relogio->advance(ms);
        return r;
    }
};

class OndaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gDirInicial = dir.path();
        for (int k = 10; k <= 218; ++k)
            st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] = QStringLiteral("T%1").arg(k, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUEP_DATA_DIR "/WP01.dat"), dir.filePath("WP01.dat")));
        inst = &bus->add(1);
        ClassicFixtures::formasDeOnda(*inst);
    }
    void TearDown() override
    {
        for (const QPointer<Screen>& s : st.telas.values())
            if (s)
                s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Requests the instrument heard, as hex.
    QStringList pedidos() const
    {
        QStringList out;
        for (const auto& e : bus->exchanges())
            out << QString::fromLatin1(e.request.toHex());
        return out;
    }
    // A read request of `count` registers from `first` at address 1, CRC included.
    static QString leitura(int first, int count, int endereco = 1)
    {
        return QString::fromLatin1(
            QuadroModbus::leitura(std::uint8_t(endereco), CodFuncao::LerHolding, first, count).toBytes().toHex());
    }
    template <class W>
    static QString texto(QWidget* tela, const char* nome)
    {
        auto* w = tela->findChild<W*>(QString::fromLatin1(nome));
        return w ? w->text() : QStringLiteral("<no %1>").arg(QLatin1String(nome));
    }
    void avancar(qint64 ms) { vc.clock.advance(ms); }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    QTemporaryDir dir;
    ProgramState st;
    SimInstrument* inst = nullptr;
};

} // namespace ondatest
