/*
 * Turns the slot-table words into six slots, each with an occupied flag and a display line.
 * lerSlots walks blocks of ten words and treats a first word of 65535 as empty. For an occupied
 * slot, linha formats the count of its first four words as a trigger time.
 */
#include "roq300/calibration/oscilografia.h"

#include "link/tempoms1970.h"

namespace Oscilografia {

namespace {
QString pad(qint64 v, int n)
{
    return QString::number(v).rightJustified(n, QLatin1Char('0'));
}
} // namespace

QString linha(int s, std::optional<quint64> t)
{
    QString l = QString::number(s) + QStringLiteral(" -  ");
    if (!t)
        return l + QStringLiteral("Não possui oscilografia ");
    const auto d = TempoMs1970::decodificar(*t);
    return l + pad(d.dia, 2) + QStringLiteral(" / ") + pad(d.mes, 2) + QStringLiteral(" / ") + pad(d.ano, 4)
           + QStringLiteral("   --   ") + pad(d.hora, 2) + QStringLiteral(" : ") + pad(d.minuto, 2)
           + QStringLiteral(" : ") + pad(d.segundo, 2) + QLatin1Char(',') + pad(d.ms, 3);
}

std::array<Slot, kSlots> lerSlots(const std::vector<quint16>& w)
{
    std::array<Slot, kSlots> out;
    // Words past the end read as 0, not 65535, so a slot beyond a short vector counts as occupied
    // with a zero count.
    auto p = [&](std::size_t i) { return i < w.size() ? w[i] : quint16(0); };
    for (int s = 0; s < kSlots; ++s) {
        const std::size_t b = std::size_t(10 * s);
        Slot& slot = out[std::size_t(s)];
        if (p(b) == 65535) {
            slot.linha = linha(s + 1, std::nullopt);
            continue;
        }
        slot.ocupado = true;
        slot.linha = linha(s + 1, TempoMs1970::contagem({p(b), p(b + 1), p(b + 2), p(b + 3)}));
    }
    return out;
}

} // namespace Oscilografia
