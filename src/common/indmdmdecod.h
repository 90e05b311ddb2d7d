#pragma once
// Decoding of the remote classic indication: the 70 holding registers 80 to
// 149 of a classic instrument, read in one function-3 request (145-byte
// reply), scaled with the scale registers that the same reply carries.
//
// Every register is a 16-bit two's-complement word (high byte first), the
// scale and energy registers too. A value whose number format, unit exponent
// or energy code is not one the instrument family defines is shown blank, so
// that nothing stale or unscaled passes for a live reading.
#include "app/indscale.h"
#include "core/valor.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// The scale block of the classic indication, as the reply carries it.
struct EscalaIndMdm {
    int gIndNomI = 0;    // 80 current nominal
    int gIndDecI = 0;    // 81 current decimals
    int gIndExpI = 0;    // 82 current unit exponent
    int gIndNomU = 0;    // 83 voltage nominal
    int gIndDecU = 0;    // 84 voltage decimals
    int gIndExpU = 0;    // 85 voltage unit exponent
    int gIndNomP = 0;    // 86 power nominal
    int gIndDecP = 0;    // 87 power decimals
    int gIndExpP = 0;    // 88 power unit exponent
    int gIndMltD = 0;    // 89 multiplier of the three-phase totals and the power demands
    int gFmtSnl = 0;     // 94 sign format (does not change the reading)
    int gIndCpEng = 0;   // 97 energy field code
};

namespace indmdm {

constexpr int kPrimeiro = 80;
constexpr int kQuantidade = 70;
constexpr int kResposta = 145;   // 5 + 2 * 70

// Register r (80..149) of the reply: bytes 2 (r - 80) + 3 and + 4, WordComp2.
int LerReg(const QByteArray& buf, int r);

EscalaIndMdm lerEscala(const QByteArray& buf);

// The shared scale block of the classic indication from one good reply: the
// registers 80 to 89 and 97 into their IndScale fields and 94 into the sign
// format. The maximum and minimum blocks and their flags are not touched.
void escreverEscala(const EscalaIndMdm& e, IndScale& escala, Valor& gFmtSnl);

// Scale factors: current, phase voltage, line voltage (phase x 1.73205), power.
struct Fatores {
    double FI = 0;
    double FU = 0;
    double FL = 0;
    double FP = 0;
};
Fatores fatores(const EscalaIndMdm& e);

// Number pattern for 0 to 3 decimals ("###0", "##0.0", "#0.00", "#0.000").
std::optional<QString> formatoDecimais(int decimais);

enum class Grandeza { Corrente, Tensao, Ativa, Reativa, Aparente };
// Unit text for an exponent: 0 and 3 for all, 6 for the powers only.
std::optional<QString> unidade(Grandeza g, int expoente);

struct FormatoEnergia {
    QString formato;
    QString ativa;     // "kWh", "MWh", "GWh"
    QString reativa;   // "kvarh", "Mvarh", "Gvarh"
};
// Energy field codes 1 to 8.
std::optional<FormatoEnergia> formatoEnergia(int codigo);

double energia(int w1, int w2, int w3);   // w1 x 1000 + w2 + w3 / 1000
double frequencia(int raw);               // raw x 50 / 8192 Hz
double angulo(int raw);                   // raw x 360 / 16384 degrees
// "Cap" for 0..90 and -180..-90, "Ind" for 90.01..180 and -90..0 (open);
// none beyond +-180.
std::optional<QString> marcaAngulo(double graus);

// Every value and unit label of the screen by its name, for one good reply.
// Blank ("") where the instrument's codes define no format or unit. The
// decimal separator is the user's unless given.
QMap<QString, QString> decodificar(const QByteArray& buf);
QMap<QString, QString> decodificar(const QByteArray& buf, QChar separador);

} // namespace indmdm
