#pragma once
// Screens at a shared address that is no instrument's: 0, the broadcast
// address, which every instrument on the network obeys and none answers, and
// 256 and 257, which no byte holds (a frame that narrowed them to a byte would
// reach the broadcast address and instrument 1). Nothing may go on the line,
// no instrument may change, and the screen must say that the address is no
// instrument's, naming it, never that the instrument does not answer.
#include "testbytes.h"
#include "app/programstate.h"
#include "app/screen.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/bus.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace enderecoinvalido {

inline constexpr int kEnderecos[] = {0, 256, 257};

// What the link says where it refused a frame for its address.
inline QString textoEndereco(int a)
{
    return QStringLiteral("Endereço do instrumento inválido: %1").arg(a);
}

// Everything a screen shows in words: the text of each of its labels (its
// status panels among them) and the tool tip of each control, then the text
// of each box shown.
inline QString ditos(QWidget* tela, const ScriptedDialogService& dlg)
{
    QStringList out;
    if (tela) {
        for (const QLabel* l : tela->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                out << l->text();
        for (const QWidget* w : tela->findChildren<QWidget*>())
            if (!w->toolTip().isEmpty())
                out << w->toolTip();
    }
    out << dlg.msgTexts();
    return out.join(QLatin1Char('\n'));
}

// Closes every screen, lets every delayed close run out and deletes them.
inline void fecharTelas(ProgramState& st, VirtualClock& relogio)
{
    for (const QPointer<Screen>& s : st.telas.values())
        if (s)
            s->close();
    relogio.advance(10000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<Screen>& s : st.telas.values())
        delete s.data();
    st.telas.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Caso {
    const char* nome;
    // Opens the screen and does on it what the user does (a click, a poll
    // tick); returns the screen, or null where it closed.
    std::function<QWidget*()> executar;
    // Where the screen refuses the address itself before the link sees it,
    // its own refusal (Msg083, ...); empty: the link's text naming the address.
    QString recusa = {};
};

// Runs every case at every address: nothing on the line, no instrument
// changed, the address named as the cause.
inline void conferir(const std::vector<Caso>& casos, ProgramState& st, SimBus& bus, ScriptedDialogService& dlg,
                     VirtualClock& relogio)
{
    for (const Caso& c : casos) {
        for (const int a : kEnderecos) {
            SCOPED_TRACE(QStringLiteral("%1 at address %2").arg(QString::fromUtf8(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            const QString antes = bus.stateText();
            const int mudancas = bus.changeCount();
            bus.clearExchanges();
            dlg.clear();
            const QPointer<QWidget> tela = c.executar();
            const QString dito = ditos(tela, dlg);
            EXPECT_TRUE(bus.exchanges().empty())
                << "on the line: " << testbytes::hex(bus.exchanges().front().request);
            EXPECT_EQ(bus.changeCount(), mudancas);
            EXPECT_EQ(bus.stateText(), antes);
            const QString esperado = c.recusa.isEmpty() ? textoEndereco(a) : c.recusa;
            EXPECT_TRUE(dito.contains(esperado)) << "expected " << esperado.toStdString() << " in:\n"
                                                 << dito.toStdString();
            EXPECT_FALSE(dito.contains(QStringLiteral("Msg044"))) << dito.toStdString();
            EXPECT_FALSE(dito.contains(QStringLiteral("não responde"), Qt::CaseInsensitive)) << dito.toStdString();
            fecharTelas(st, relogio);
        }
    }
}

// Whether what a screen said (the texts of its boxes, its status panels, its
// labels) names `endereco` as no instrument's, with the link's text or the
// screen's own refusal `recusa` (its Msg083 text), and nowhere says that the
// instrument does not answer (`semResposta`: the no-answer text Msg044 as
// the test translates it).
inline ::testing::AssertionResult nomeado(const QStringList& ditos, int endereco, const QString& recusa,
                                          const QString& semResposta)
{
    const QString nome = QStringLiteral("Endereço do instrumento inválido: ") + QString::number(endereco);
    bool achou = false;
    for (const QString& t : ditos) {
        if (t.contains(QLatin1String("não responde")) || (!semResposta.isEmpty() && t.contains(semResposta)))
            return ::testing::AssertionFailure() << "said that the instrument does not answer: " << t.toStdString();
        const qsizetype i = t.indexOf(nome);
        if (i >= 0 && (i + nome.size() == t.size() || !t.at(i + nome.size()).isDigit()))
            achou = true;
        if (!recusa.isEmpty() && t == recusa)
            achou = true;
    }
    if (!achou)
        return ::testing::AssertionFailure() << "the address is not named in: "
                                             << ditos.join(QStringLiteral(" | ")).toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace enderecoinvalido
