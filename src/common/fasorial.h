#pragma once
// The phasor diagram of a classic instrument: decoding of the read of
// registers 80 to 152 and the diagram's geometry in twips, without widgets.
//
// Every register is a signed word in the form the shared sign-format flag
// gives (1 two's complement, any other value sign and magnitude); the first
// reply's register 94 sets that flag. Voltages and currents are scaled by
// their nominal (16384 counts = nominal / 10^decimals), power factors are
// count / 16384, the frequency count x 50 / 8192 Hz and the angles
// count x 360 / 16384 degrees.
//
// The diagram: three voltage phasors at 90, 210 and 330 degrees (counter-
// clockwise from the rightward horizontal, as the user sees it) and three
// currents, each turned from its voltage by its phase angle. A phasor's
// length is 0.09 twips per raw count whatever its unit, so voltages and
// currents are each drawn against their own nominal (16384 counts = 1474.56
// twips). Coordinates are twips inside the diagram frame, y downwards.
#include "core/valor.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace fasorial {

constexpr int kPrimeiro = 80;
constexpr int kQuantidade = 73;
constexpr int kResposta = 151;   // 5 + 2 * 73
constexpr double kXc = 2280;
constexpr double kYc = 2040;
constexpr double kK = 0.09;

// Register r (80..152) of the reply, in the form that gFmtSnl gives.
int registro(const QByteArray& resposta, int r, const Valor& gFmtSnl);

// The scale block of the first reply.
struct Escala {
    double fI = 0, fU = 0;           // value per count
    int decI = 0, decU = 0;          // decimals shown (registers 81, 84)
    std::optional<QString> unI, unU; // "A"/"kA", "V"/"kV"; none: the labels stay as they are
};
// Reads the first reply's scale block: register 94 first, decoded with the
// flag as it stood, into gFmtSnl; then registers 82, 85, 81, 84, 80 and 83
// decoded with the new flag.
// With sempreComp2 every register is two's complement whatever the flag
// says; register 94 still goes into it.
Escala lerEscala(const QByteArray& resposta, Valor& gFmtSnl, bool sempreComp2 = false);

struct Leitura {
    std::array<int, 3> u{}, i{};             // raw counts of U1..U3, I1..I3
    std::array<double, 3> phi{};             // phase angles of phases 1..3, degrees
    // The labels written, by name, in decoding order; a label whose value has
    // no format (decimals outside 0..3) or whose angle has no mark is absent.
    std::vector<std::pair<QString, QString>> textos;
};
// The capacitive/inductive marks: 0 degrees capacitive, or inductive.
enum class Marca { ZeroCapacitivo, ZeroIndutivo };
Leitura decodificar(const QByteArray& resposta, const Escala& e, const Valor& gFmtSnl,
                    Marca marca = Marca::ZeroCapacitivo);

// Degrees to radians as the diagram takes them: x 3.1415 / 180.
double radianos(double graus);

struct Ponto {
    double x = 0, y = 0;
};
struct Diagrama {
    // Tips (X1, Y1) of lnhU1, lnhU2, lnhU3, lnhI1, lnhI2, lnhI3; each line
    // ends at the centre (kXc, kYc).
    std::array<Ponto, 6> ponta;
    // Top-left corners of lblFU1..lblFU3, lblFI1..lblFI3.
    std::array<Ponto, 6> rotulo;
};
Diagrama geometria(const std::array<int, 3>& u, const std::array<int, 3>& i, const std::array<double, 3>& phiRad);

} // namespace fasorial
