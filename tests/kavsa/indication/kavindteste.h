#pragma once
// The fixture of the KAV SA indication tests: a simulated KAV SA with its
// measured values at address 1 on an in-process port, virtual time, the
// scripted dialogs, a German user locale ("," decimal, ";" list separator)
// and a stand-in main window. Every translated text is "T" and its number.
#include "testbytes.h"
#include "app/screen.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"
#include "sim/kavsaind.h"
#include "sim/simport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testbytes::bytes;
using testbytes::hex;

class KavIndTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 10; k <= 218; ++k)
            st.textos[QStringLiteral("Msg%1").arg(k, 3, 10, QLatin1Char('0'))] =
                QStringLiteral("T%1").arg(k, 3, 10, QLatin1Char('0'));
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gBdRt = 9600;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gTipoInstr = 403;
        st.gDirInicial = dir.path();
        st.janelaPrincipal = &principal;
        principal.show();
        instrumento(1);
    }
    void TearDown() override
    {
        const auto telas = st.telas;
        for (const auto& s : telas)
            if (s)
                s->close();
        vc.clock.advance(5000);
        flush();
    }
    SimInstrument& instrumento(int endereco)
    {
        SimInstrument& i = bus->add(std::uint8_t(endereco));
        KavSaIndSim::medicoes(i);
        return i;
    }
    SimInstrument& inst(int a = 1) { return *bus->instrument(std::uint8_t(a)); }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The frames the instrument heard, as hex.
    std::vector<std::string> ouvidos(int a = 1)
    {
        std::vector<std::string> out;
        for (const auto& r : inst(a).requests())
            out.push_back(hex(r.frame));
        return out;
    }
    // Requests with this function (and, when given, this 16-bit start) get f.
    void falhar(int fn, int inicio, SimFaults f, int a = 1)
    {
        inst(a).setFaultHook([=](const QByteArray& fr) -> std::optional<SimFaults> {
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
    static QString dec(const char* t)
    {
        QString s = QString::fromLatin1(t);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    // The same with the separator of the screens that format by conv::format.
    static QString decConv(const char* t)
    {
        QString s = QString::fromLatin1(t);
        s.replace(QLatin1Char('.'), conv::decimalSeparator());
        return s;
    }
    static QString texto(QWidget* w, const char* nome)
    {
        auto* l = w->findChild<QLabel*>(QString::fromLatin1(nome));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(nome));
    }
    static QByteArray lerArquivo(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    void todosGrupos()
    {
        for (Valor* v : {&st.gHstI, &st.gHstU, &st.gHstUL, &st.gHstP, &st.gHstQ, &st.gHstS, &st.gHstFP, &st.gHstAng,
                         &st.gHstFrq, &st.gHstDI, &st.gHstDP, &st.gHstE})
            *v = 1;
    }

    UserLocaleScope de{QLocale(QLocale::German, QLocale::Germany)};
    QTemporaryDir dir;
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    SimPortScope ports{bus};
    ScriptedDialogScope dlg;
    ProgramState st;
    QWidget principal;
};
