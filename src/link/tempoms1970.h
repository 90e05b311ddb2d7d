#pragma once
// The absolute clock of the 1 KB family: milliseconds since 1 January 1970
// 00:00:00.000 of local wall-clock time (no time zone, no daylight saving),
// held in four registers (185 to 188 on the ROQ300), most significant word
// first. Its calendar has a leap year every fourth year and no century rule.
//
// Encoding does not normalise the fields: an excess carries over (31 February
// is 3 March, hour 24 is 00 h of the next day). Decoding takes whole 1461-day
// cycles at once, so any register content decodes at once, beyond the year
// 10 000 too.
#include <QtGlobal>
#include <array>
#include <optional>

namespace TempoMs1970 {

struct DataHora {
    qint64 ano = 1970;
    int mes = 1;
    int dia = 1;
    int hora = 0;
    int minuto = 0;
    int segundo = 0;
    int ms = 0;
    bool operator==(const DataHora&) const = default;
};

// THH, THL, TLH, TLL.
using Palavras = std::array<quint16, 4>;

bool bissexto(qint64 ano);

// The count of a date and time given as whole numbers, carried over as they
// are; nullopt when the count would lie before 1970 or beyond 2^64 - 1 (no
// register form).
std::optional<quint64> codificar(qint64 ano, qint64 mes, qint64 dia, qint64 hora, qint64 minuto, qint64 segundo,
                                 qint64 ms);
inline std::optional<quint64> codificar(const DataHora& d)
{
    return codificar(d.ano, d.mes, d.dia, d.hora, d.minuto, d.segundo, d.ms);
}

Palavras palavras(quint64 t);
quint64 contagem(const Palavras& p);

DataHora decodificar(quint64 t);
inline DataHora decodificar(const Palavras& p) { return decodificar(contagem(p)); }

} // namespace TempoMs1970
