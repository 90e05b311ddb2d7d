#include "link/tempoms1970.h"

#include <limits>

namespace TempoMs1970 {

namespace {
constexpr qint64 kMsDia = 86400000;
constexpr int kDiasMes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr qint64 kDiasCiclo = 1461;   // four years, one of them a leap year

// Days from 1 January 1970 to 1 January of `ano` (ano >= 1970).
qint64 diasAteAno(qint64 ano)
{
    return 365 * (ano - 1970) + (ano - 1969) / 4;
}
} // namespace

bool bissexto(qint64 ano)
{
    return ano % 4 == 0;
}

std::optional<quint64> codificar(qint64 ano, qint64 mes, qint64 dia, qint64 hora, qint64 minuto, qint64 segundo,
                                 qint64 ms)
{
    // Beyond these bounds the count leaves 64 bits; no box holds such values.
    constexpr qint64 kLimite = qint64(1) << 40;
    for (qint64 v : {ano, mes, dia, hora, minuto, segundo, ms})
        if (v < -kLimite || v > kLimite)
            return std::nullopt;
    if (ano < 1970)
        return std::nullopt;
    const qint64 s = segundo + 60 * minuto + 3600 * hora + 86400 * (dia - 1);
    qint64 diasMes = 0;
    for (qint64 m = 1; m < mes && m <= 12; ++m)
        diasMes += kDiasMes[m - 1];
    if (bissexto(ano) && mes >= 3)
        diasMes += 1;
    const qint64 n = diasAteAno(ano) + diasMes;
    // Summed wider than the count: the registers hold counts up to 2^64 - 1,
    // beyond what a signed 64-bit sum can carry.
    const __int128 t = __int128(kMsDia) * n + __int128(1000) * s + ms;
    if (t < 0 || t > __int128(std::numeric_limits<quint64>::max()))
        return std::nullopt;
    return quint64(t);
}

Palavras palavras(quint64 t)
{
    return {quint16(t >> 48), quint16(t >> 32), quint16(t >> 16), quint16(t)};
}

quint64 contagem(const Palavras& p)
{
    return (quint64(p[0]) << 48) | (quint64(p[1]) << 32) | (quint64(p[2]) << 16) | quint64(p[3]);
}

DataHora decodificar(quint64 t)
{
    DataHora d;
    d.ms = int(t % 1000);
    d.segundo = int((t / 1000) % 60);
    d.minuto = int((t / 60000) % 60);
    d.hora = int((t / 3600000) % 24);
    quint64 n = t / quint64(kMsDia);

    // 1970 begins a cycle of 365, 365, 366, 365 days (1972 is the leap year).
    const quint64 ciclos = n / kDiasCiclo;
    n -= ciclos * kDiasCiclo;
    qint64 ano = 1970 + qint64(ciclos) * 4;
    for (;;) {
        const quint64 dias = bissexto(ano) ? 366 : 365;
        if (n < dias)
            break;
        n -= dias;
        ++ano;
    }
    d.ano = ano;
    int diaAno = int(n);   // from 0
    int mes = 0;
    for (; mes < 11; ++mes) {
        const int len = kDiasMes[mes] + (mes == 1 && bissexto(ano) ? 1 : 0);
        if (diaAno < len)
            break;
        diaAno -= len;
    }
    d.mes = mes + 1;
    d.dia = diaAno + 1;
    return d;
}

} // namespace TempoMs1970
