#pragma once
// Helpers of the classic configuration tests.
#include "classic/config/mapaeelegado.h"
#include "core/conv.h"
#include "link/frame.h"
#include "sim/classicfixtures.h"
#include "sim/instrument.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace classictest {

// The instrument's reply to a read of block b (as the reader asks for it).
inline QByteArray resposta(SimInstrument& inst, const MapaEeLegado::Bloco& b)
{
    return inst.handle(withCrc(b.pedido(inst.address()))).value_or(QByteArray());
}

// A number text with the user's decimal separator in place of ".".
inline QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}

inline SimFaults semResposta()
{
    SimFaults f;
    f.noReply = true;
    return f;
}

// Gives the replies to reads of the memory place (function, start) the
// faults f; every other request is answered as usual.
inline void falharPedido(SimInstrument& inst, std::uint8_t funcao, int inicio, SimFaults f)
{
    inst.setFaultHook([=](const QByteArray& fr) -> std::optional<SimFaults> {
        if (fr.size() >= 4 && std::uint8_t(fr[1]) == funcao
            && ((std::uint8_t(fr[2]) << 8) | std::uint8_t(fr[3])) == inicio)
            return f;
        return std::nullopt;
    });
}

// Where two memories differ, as "address: got (expected)" one per line;
// empty when they are the same.
inline QString diferencas(const QByteArray& obtida, const QByteArray& esperada)
{
    QString out;
    const qsizetype n = qMax(obtida.size(), esperada.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int a = i < obtida.size() ? std::uint8_t(obtida[i]) : -1;
        const int b = i < esperada.size() ? std::uint8_t(esperada[i]) : -1;
        if (a != b)
            out += QStringLiteral("%1: %2 (%3)\n").arg(i).arg(a, 2, 16, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace classictest
