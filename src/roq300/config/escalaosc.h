#pragma once
// EscalaOsc: the count scale of the ROQ300's disturbance functions (sag/swell
// limits, oscillography set points, recorded extreme values): 18543 counts
// equal the quantity's scale value S, which the instrument publishes as
// digits over a power of ten in its scale registers.
//
// The sag/swell limits are signed counts (two's complement words). A typed
// limit becomes value / k, k = S / 18543, taken as a number of 15
// significant digits (so that a quotient within rounding of a whole number
// counts as that number) and cut down towards minus infinity.
#include <QString>
#include <optional>

namespace EscalaOsc {

inline constexpr double kContagens = 18543;

// The phase-voltage scale of registers 83 (digits), 84 (decimals) and 85
// (unit exponent), each a two's-complement word.
struct EscalaTensao {
    double S = 0;          // register 83 / 10^register 84
    double k = 0;          // S / 18543, the value of one count
    QString prefixo;       // " _" for volts (register 85 = 0), " k" otherwise
    bool valida() const { return k != 0; }
};
EscalaTensao escalaTensao(int r83, int r84, int r85);

// The range line above the limits: "0 . . . " Str(S) " " prefix "V".
QString rotuloFaixa(const EscalaTensao& e);

// A count shown in the unit of S with one decimal ("0.0", the user's
// separator).
QString mostrar(int contagem, double k);

// The count of a typed limit: "," or "." as the decimal point (the shared
// walk). None for a text without a digit, or a count outside -32768..32767,
// which would not read back as written.
std::optional<int> contagem(const QString& texto, double k);

// The quotient value / k cut to a whole number as described above; none
// when it is no number or its count lies outside -32768..32767.
std::optional<int> contagemCortada(double valor, double k);

} // namespace EscalaOsc
