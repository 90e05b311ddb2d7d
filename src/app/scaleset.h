#pragma once
// Nominal scaling of the classic instruments' measured values.
//
// The instruments report measured values as 16-bit counts in which 16384
// counts are the nominal value. The nominal values, their decimals and their
// unit exponents are holding registers 80 to 88; the scale read takes the
// 69 registers from 80 and computes the unit texts and per-count factors of
// the shared ScaleSet from them.
#include "app/configimage.h"
#include "core/valor.h"

#include <QByteArray>
#include <QString>
#include <optional>

class LinkSerial;

// Unit texts and per-count factors, shared by the screens that turn counts
// into values with units. Every field is unset until the first scale read.
struct ScaleSet {
    Valor gDecP;   // decimals of the power nominal (register 87)
    Valor gUnI;    // current unit: "A" or "kA"
    Valor gUnU;    // voltage unit: "V" or "kV"
    Valor gUnP;    // active power unit: "W", "kW" or "MW"
    Valor gUnQ;    // reactive power unit: "var", "kvar" or "Mvar"
    Valor gUnS;    // apparent power unit: "VA", "kVA" or "MVA"
    Valor gFtI;    // current per count, in gUnI
    Valor gFtU;    // phase voltage per count, in gUnU
    Valor gFtUL;   // line voltage per count
    Valor gFtP;    // power per count, in the units of register 88
};

// Unit texts by unit exponent (0 no prefix, 3 prefix k, 6 prefix M); none
// where the exponent gives that quantity no unit (the text stays as it was).
namespace ExpUnidade {
std::optional<QString> corrente(int expoente);
std::optional<QString> tensao(int expoente);
std::optional<QString> potenciaAtiva(int expoente);
std::optional<QString> potenciaReativa(int expoente);
std::optional<QString> potenciaAparente(int expoente);
} // namespace ExpUnidade

// The nominal value in counts, and the factor of phase to line voltage (this
// value, not the exact square root of 3).
inline constexpr double kContagemNominal = 16384.0;
inline constexpr double kFatorLinha = 1.73205;

// Value per count: 16384 counts are the nominal, nominal / 10^decimals.
double EscalaNominal(double nominal, double decimais);

// The scale registers as the scale read takes them (two's complement words).
struct RegistrosEscala {
    static constexpr int kPrimeiro = 80;
    static constexpr int kQuantidade = 69;
    static constexpr int kBytesResposta = 5 + 2 * kQuantidade;   // 143

    int nomI = 0, decI = 0, expI = 0;   // 80, 81, 82
    int nomU = 0, decU = 0, expU = 0;   // 83, 84, 85
    int nomP = 0, decP = 0, expP = 0;   // 86, 87, 88
    int multiplicador = 0;              // 89 (not used by the scale)
    int formatoSinal = 0;               // 94: 1 two's complement, else sign and magnitude
    int campoEnergia = 0;               // 97: energy field code 1..8

    // From a function 3 reply of registers 80..148 (index 0 = address byte).
    static RegistrosEscala daResposta(const QByteArray& resposta);
    // The same, each word read in the instrument's own sign format: register
    // 94 is read first as sign and magnitude, and its value 1 makes the other
    // words two's complement; any other value leaves them sign and magnitude.
    static RegistrosEscala daRespostaPeloFormato(const QByteArray& resposta);
};

// Unit texts and factors from the registers. Unit texts whose exponent is
// outside the table stay as they were; the factors are always computed.
void calcularEscala(const RegistrosEscala& r, ScaleSet& escala);

// The scale read of the configuration reader: reads registers 80..148 of the
// instrument at `endereco` through the link, and on a reply fills `escala`,
// the decimals gDecI and gDecU and the energy field gCpEng of the image, and
// the sign format `gFmtSnl`; an energy field code outside 1..8 leaves gCpEng
// as it was. Without a reply nothing is assigned (the link reports it) and
// the result is false.
bool LerConf_B(LinkSerial& link, int endereco, ScaleSet& escala, ConfigImage& img, Valor& gFmtSnl);
