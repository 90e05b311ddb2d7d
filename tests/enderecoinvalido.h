#pragma once
// The shared addresses that no request may carry outside a broadcast, and
// how a screen's report of one is told apart from a no-answer report.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace enderecoinvalido {

// The broadcast address, which every instrument on a network obeys, and two
// that no byte holds (257 would reach instrument 1 as a byte).
inline constexpr int kEnderecos[] = {0, 256, 257};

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
