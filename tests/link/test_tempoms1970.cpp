/*
 * Checks the millisecond count since 1970-01-01 00:00 UTC that codificar makes from a date and
 * time. It also checks how palavras splits that count into four 16-bit words, and that decodificar
 * turns words or counts back into the date. The cases are fixed vectors, every day up to 2099 as
 * QDateTime gives it, fields outside their range, and both ends of the 64-bit range.
 */
#include "link/tempoms1970.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace TempoMs1970;

TEST(TempoMs1970, Vetores)
{
    struct Caso {
        DataHora d;
        quint64 t;
        Palavras p;
    };
    // The words run from high to low. For example, 1686832245123 is 392 × 4294967296 + 48905 ×
    // 65536 + 27011.
    const Caso casos[] = {
        {{1970, 1, 1, 0, 0, 0, 0}, 0ULL, {0, 0, 0, 0}},
        {{2023, 6, 15, 12, 30, 45, 123}, 1686832245123ULL, {0, 392, 48905, 27011}},
        {{2000, 1, 1, 0, 0, 0, 0}, 946684800000ULL, {0, 220, 27343, 44032}},
        {{2099, 12, 31, 23, 59, 59, 999}, 4102444799999ULL, {0, 955, 11459, 55295}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(codificar(c.d), c.t);
        EXPECT_EQ(palavras(c.t), c.p);
        EXPECT_EQ(decodificar(c.p), c.d);
    }
    EXPECT_EQ(codificar(2024, 1, 15, 10, 0, 0, 0), 1705312800000ULL);
    // 2024 is a leap year, so the counts for February 29 and March 1 differ by 86400000 ms,
    // exactly one day.
    EXPECT_EQ(codificar(2024, 2, 29, 0, 0, 0, 0), 1709164800000ULL);
    EXPECT_EQ(codificar(2024, 3, 1, 0, 0, 0, 0), 1709251200000ULL);
    EXPECT_EQ(decodificar(1709164800000ULL), (DataHora{2024, 2, 29, 0, 0, 0, 0}));
    EXPECT_EQ(decodificar(1709251200000ULL), (DataHora{2024, 3, 1, 0, 0, 0, 0}));
}

TEST(TempoMs1970, CarregaOExcesso)
{
    // A field past its range carries forward instead of failing. February 2023 has 28 days, so day
    // 31 lands on March 3, and hour 24 is the next day's midnight.
    EXPECT_EQ(codificar(2023, 2, 31, 0, 0, 0, 0), codificar(2023, 3, 3, 0, 0, 0, 0));
    EXPECT_EQ(codificar(2023, 6, 15, 24, 0, 0, 0), codificar(2023, 6, 16, 0, 0, 0, 0));
    // A moment before 1970 has no count, so the optional result is empty.
    EXPECT_FALSE(codificar(1969, 12, 31, 23, 59, 59, 999));
}

TEST(TempoMs1970, CadaDiaDe1970a2099ComoQDateTimeEmUTC)
{
    QDate d(1970, 1, 1);
    const QDate fim(2099, 12, 31);
    for (; d <= fim; d = d.addDays(1)) {
        // QDateTime in UTC is the reference for all 47482 days from 1970 to 2099. ASSERT stops at
        // the first day that differs instead of reporting thousands of failures.
        const qint64 esperado = QDateTime(d, QTime(13, 7, 9, 321), Qt::UTC).toMSecsSinceEpoch();
        const auto t = codificar(d.year(), d.month(), d.day(), 13, 7, 9, 321);
        ASSERT_EQ(t, quint64(esperado)) << d.toString(Qt::ISODate).toStdString();
        const DataHora back = decodificar(*t);
        ASSERT_EQ(back, (DataHora{d.year(), d.month(), d.day(), 13, 7, 9, 321}));
    }
}

TEST(TempoMs1970, PalavrasTodas65535DecodificamDeImediato)
{
    const DataHora d = decodificar(Palavras{65535, 65535, 65535, 65535});
    EXPECT_GT(d.ano, 99999);
    EXPECT_GE(d.mes, 1);
    EXPECT_LE(d.mes, 12);
    // Every field stays in range even for the largest count, and the milliseconds are its
    // remainder by 1000, which is 615.
    EXPECT_EQ(d.ms, int(0xFFFFFFFFFFFFFFFFULL % 1000));
    // The result is the year-by-year walk's, for a count well beyond 2099.
    const quint64 t = 400000000000000ULL;
    const DataHora w = decodificar(t);
    EXPECT_EQ(codificar(w), t);
}

// Every count the four registers hold is made again from its own date and
// time, up to the last one; what lies beyond 64 bits has no count.
TEST(TempoMs1970, ContagensAte64BitsVoltamDaSuaData)
{
    for (const quint64 t : {0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL, 0x8000000000000328ULL,
                            0xFFFFFFFFFFFFFFFFULL}) {
        EXPECT_EQ(codificar(decodificar(t)), t) << t;
    }
    const DataHora ultimo = decodificar(0xFFFFFFFFFFFFFFFFULL);
    // One millisecond past the date of 2^64 − 1 would need a 65th bit, so it gives no count. Year
    // 2^40 gives none either.
    EXPECT_FALSE(
        codificar(ultimo.ano, ultimo.mes, ultimo.dia, ultimo.hora, ultimo.minuto, ultimo.segundo, ultimo.ms + 1));
    EXPECT_FALSE(codificar(qint64(1) << 40, 1, 1, 0, 0, 0, 0));
}
