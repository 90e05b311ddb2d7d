#pragma once
// The quantity table of the KAV meters' indication (registers 100 to 199 of
// the classic map read from 100): quantity name and phase to register, value
// per count and decimals. The KAV144 screen shows most of it; the KAV G3
// self-test screen uses the ten names from "UModulo" to "DSModulo" it needs.
//
// Value per count: voltage, current and power scales come from the scale
// registers (nominal mantissa / 10^decimals / 16384); phase 4 of the power
// rows is the total and counts three times the power scale, and so do the
// three demand rows, which read one register whatever the phase.
#include <QByteArray>
#include <QString>
#include <optional>

namespace GrandezasKav {

// Scales and decimals of one meter; before the scale registers were read,
// every value per count is 1 and nothing has decimals.
struct Escalas {
    double kU = 1, kI = 1, kP = 1;
    int decU = 0, decI = 0, decP = 0;
};
// The scales from the nominal registers: current 80 (mantissa), 81
// (decimals); voltage 83, 84; power 86, 87. `reg(r)` gives register r as a
// signed word.
template <class Reg>
Escalas escalasDe(Reg reg)
{
    Escalas e;
    auto escala = [](int mantissa, int decimais) {
        double v = mantissa;
        for (int i = 0; i < decimais; ++i)
            v /= 10;
        for (int i = 0; i > decimais; --i)
            v *= 10;
        return v / 16384;
    };
    e.decI = reg(81);
    e.kI = escala(reg(80), e.decI);
    e.decU = reg(84);
    e.kU = escala(reg(83), e.decU);
    e.decP = reg(87);
    e.kP = escala(reg(86), e.decP);
    return e;
}

struct Valor {
    double valor = 0;   // value per count x the register's word
    QString texto;      // formatted by the decimals; empty outside 0 to 3
};

// The register of a quantity at a phase (100 to 199); nullopt for an unknown
// name or a phase the quantity does not have.
std::optional<int> registro(const QString& nome, int fase);

// `Ler_Variavel`: the quantity from a reply of function 3 that starts at
// register 100 (register r is data word r - 100). A phase it does not have
// gives nullopt.
std::optional<Valor> Ler_Variavel(const QString& nome, int fase, const Escalas& e, const QByteArray& resposta);

// A value formatted with 0 to 3 decimals ("0", "0.0", "0.00", "0.000", the
// user's decimal separator); any other count gives an empty text.
QString formatar(double v, int decimais);

} // namespace GrandezasKav
