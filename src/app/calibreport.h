#pragma once
// The calibration report record: the serial number and the 135 values of the
// last calibration report file opened (27 rows of five test points). Only the
// report opener fills it, and only the report sheet shows it. Every value is
// unset until a report is opened.
#include "core/valor.h"

#include <QString>
#include <array>

struct CalibReport {
    static constexpr int kLinhas = 27;
    static constexpr int kPontos = 5;

    // The rows in file order; the variable of row r, point k (1..5) is named
    // "gRlt" + kNomeLinha[r] + k (gRltVrIp1, gRltEI23, gRltVrQtp4, ...).
    static constexpr std::array<const char*, kLinhas> kNomeLinha = {
        "VrIp", "EI1",  "EI2", "EI3", "VrUp", "EU1",  "EU2", "EU3", "VrPp", "EP1", "EP2", "EP3", "VrPtp", "EPt",
        "VrQp", "EQ1",  "EQ2", "EQ3", "VrQtp", "EQt", "VrCp", "EC1", "EC2", "EC3", "ECt", "VrFp", "EF1"};

    Valor gRltNrSr;
    std::array<std::array<Valor, kPontos>, kLinhas> gRltValores;

    // The name of a value variable without its "gRlt" prefix ("EI23").
    static QString nomeValor(int linha, int ponto)
    {
        return QString::fromLatin1(kNomeLinha[std::size_t(linha)]) + QString::number(ponto + 1);
    }
    // True for the rows of reference values (the others hold deviations).
    static bool linhaReferencia(int linha) { return kNomeLinha[std::size_t(linha)][0] == 'V'; }
};
