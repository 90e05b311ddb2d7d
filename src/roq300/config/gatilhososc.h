#pragma once
// The oscillography triggers of the ROQ300: the 40-byte block at 0x3D0 of the
// 1 KB memory (0x3D0 reserved, 0x3D1 step count 1..6, six steps of 6 bytes
// from 0x3D2, 0x3F6 reserved, 0x3F7 points-per-cycle code 1..3), and the
// scales that turn a set point into EscalaOsc counts.
//
// A step: quantity (0 phase voltage, code 100; 3 current, code 106),
// function (1 maximum, 0 minimum, 2 surge), pre-fault (typed value × the
// points-per-cycle factor, unsigned word), set point (counts, unsigned word).
#include <QByteArray>
#include <QString>
#include <optional>

namespace GatilhosOsc {

inline constexpr int kBytes = 40;
inline constexpr int kMaxEtapas = 6;
inline constexpr int kContagem = 1;
inline constexpr int kPrimeiraEtapa = 2;
inline constexpr int kReservado = 38;
inline constexpr int kPontos = 39;

// 576, 288, 144 for codes 1, 2, 3 (128, 64, 32 points per cycle).
int fatorPontos(int codigo);

// The scales of the trigger screen, from registers 80 to 148 (LerVar).
struct Escalas {
    double iPorContagem = 0, uPorContagem = 0, ulPorContagem = 0, pPorContagem = 0;
    double iFS = 0, uFS = 0, pFS = 0, ulMax = 0;
    int decI = 0, decU = 0, decP = 0;
    QString unI, unU, unP, unQ, unS;
    int r81 = 0;   // current decimals, for gDecI
    int r97 = 0;   // energy field code, for gCpEng
};
// Decodes a full reply of 69 registers from 80 (143 bytes) into e, starting
// from what e holds (unit texts whose exponent is not listed stay).
void LerVar(const QByteArray& resposta, Escalas& e);

// What Var_Vnc selects for a code; none for codes outside the groups.
struct Selecao {
    double porContagem = 0;
    int decimais = 0;
    QString unidade;
    double maximo = 0;
    double minimo = 0;
};
std::optional<Selecao> Var_Vnc(int codigo, const Escalas& e);

// The range label: min "  . . .  " max "  " unit, by a pattern of 0..4
// decimals; other decimals give "  " unit.
QString faixa(const Selecao& s);
// The set point text with 0..3 decimals; empty otherwise.
QString Frmt_Val(double valor, int decimais);

// A value as counts of `fator`: the magnitude of the whole part (towards
// minus infinity) of value / factor. None above 65535 or for a factor 0.
std::optional<int> Cnv_DecHex(double valor, double fator);

} // namespace GatilhosOsc
