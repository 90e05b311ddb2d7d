#pragma once
// The measuring fields of a PUX96 G3 without widgets: the field block 16..65
// of its 1 KB memory (word Wk at 16 + 2k, two's complement as this screen
// reads it), the entry check of the three value boxes, the reading of a
// typed value, the nominal power and the words of the field writes.
//
//   W0/W1   secondary voltage, digits and decimals
//   W3/W4/W5 primary current, digits, decimals, unit exponent (0 A, 3 kA)
//   W6/W7/W8 primary voltage, digits, decimals, unit exponent (0 V, 3 kV)
//   W9/W10/W11 nominal power, digits, decimals, exponent (multiple of 3)
//   W12 network type 0..4   W13 energy field 1..8
//   H2 (word 16) secondary current in thousandths of an ampere (revision 10
//   on); the word at 58 (word 21) the same in tenths (below revision 10)
#include "common/telacampos1k.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace CamposPux {

inline constexpr int kInicio = 16;
inline constexpr int kBytes = 50;
inline constexpr int kPalavras = kBytes / 2;
inline constexpr int kResposta = kBytes + 5;
inline constexpr int kRevisaoH2 = 10;

using Palavras = std::array<int, kPalavras>;
// Words 0..24 of the 55-byte reply, two's complement.
Palavras decodificar(const QByteArray& resposta);

// The secondary current in amperes by the firmware revision.
double correnteSecundaria(const Palavras& w, int revisao);

// ---- the entry check of txtUsc, txtUpm and txtIpm

enum class Caixa { Corrente, Tensao };
enum class Recusa { Nenhuma, Msg084, Msg085, Msg086, Msg087 };
struct Checagem {
    Recusa recusa = Recusa::Nenhuma;
    // What reaches the program state (checked characters only): the text
    // for the current, the leading number for a voltage.
    std::optional<QString> texto;
    std::optional<double> numero;
};
// Three characters, four with one decimal separator ("," or "."); digits
// only (and CR in the current box); a text that counts as zero passes
// whatever its length ("0" in the current box, a voltage reading 0).
Checagem checar(Caixa c, const QString& texto);
QString chave(Recusa r);

// ---- a typed value

// Dec_Tx_Vl: digits before and after a "," or "."; "-" makes it negative,
// other characters are skipped. The decimals are 0..3 (kept as they were,
// `decimais` untouched, for an empty text or four and more decimals).
double Dec_Tx_Vl(const QString& texto, int& decimais);

// ---- the write

// The codes as read or chosen (raw words for negative reads).
using Digitado = DigitadoCampos1K;
struct Escrita {
    std::array<int, 3> corrente{};   // W3, W4, W5
    std::array<int, 3> tensao{};     // W6, W7, W8
    std::array<int, 3> potencia{};   // W9, W10, W11
    std::array<int, 2> secundaria{}; // W0, W1
    int cpEng = 0;                   // W13, 0..65535
    int tpRede = 0;                  // W12, 0..65535
};
// `decimais` is the screen's mNrDec, carried from conversion to conversion.
Escrita calcular(const Digitado& d, int& decimais);

// The nominal power in watts as its three words: digits below 1000 with two
// decimals or fewer, exponent a multiple of 3.
std::array<int, 3> potencia(double watts);

// A number rounded to the nearest whole, a half to the even neighbour.
int arredondar(double v);

} // namespace CamposPux
