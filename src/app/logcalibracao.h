#pragma once
// The monthly calibration log: one text file per calendar month and per
// prefix (prefix, year in four digits, month in two, ".txt"), one line per
// calibration, appended at the end; the lines already there are never
// rewritten.
//
// A line holds 23 items in print zones of 14 columns: the serial-number text
// (or the number 0 when the screen holds none), the six chip registers and
// the phase offset (thousandths of a degree) of CH 1, of CH 2 and of CH 3,
// and the calibration option. A number is written as its sign (a blank when
// not negative), its digits and one blank; a text as it is. A line with a
// serial number of up to 13 characters has its items at columns 1, 15, 29,
// ..., 309, and 311 characters.
#include "core/valor.h"

#include <QDate>
#include <QString>
#include <array>

namespace LogCalibracao {

// The prefixes of the writers.
inline const QString kPux96 = QStringLiteral("PUX96Clb");
inline const QString kPux144 = QStringLiteral("PUX144Clb");
inline const QString kKavSa = QStringLiteral("KAVSAClb");

inline constexpr int kItens = 23;

// "PUX96Clb202405.txt".
QString nomeArquivo(const QString& prefixo, const QDate& data);

struct Entrada {
    Valor serie = 0;                     // a text, or the number 0
    std::array<long long, 21> valores{}; // items 2 to 22
    int opcao = 0;                       // item 23
};
// A phase offset in degrees as the log keeps it: floor(1000 x), so -0.0004
// gives -1.
long long milesimos(double graus);
// The line, without its line end.
QString linha(const Entrada& e);

// Appends the line to the month's log of the prefix in pasta (created when
// it is the month's first entry), and flushes it. On failure nothing of the
// line stays in the file, false is returned and *erro says why.
bool acrescentar(const QString& pasta, const QString& prefixo, const QDate& data, const QString& linha,
                 QString* erro = nullptr);

} // namespace LogCalibracao
