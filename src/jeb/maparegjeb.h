#pragma once
// The JEB power factor controller's input registers, the three requests its
// screens send, and the texts they make of the replies. No widgets here.
//
// Input registers, read with function 4:
//   0..37     19 measured values, value k (1..19) in registers 2k - 2 and
//             2k - 1 as FloatInvertido (first register = low 16 bits):
//             1 RMS voltage [V], 2 voltage THD [%], 3 frequency [Hz],
//             4 fundamental voltage [V], 5 RMS current [A], 6 current THD [%],
//             7 fundamental current [A], 8 reactive current [A], 9 active
//             current [A], 10 cos phi (above 1: capacitive, shown as 2 - v),
//             11 power factor, 12 active power [W], 13 reactive power [Var],
//             14 apparent power [VA]; 15..19 are read and not shown.
//   501..548  voltage harmonics, order h (2..49) in register 499 + h
//   601..648  current harmonics, order h in register 599 + h
// The harmonic registers are unsigned words in tenths of a percent of the
// fundamental (0.0 to 6553.5 %).
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace MapaRegJEB {

enum class Grandeza { Tensao, Corrente };

inline constexpr int kValores = 19;         // measured values read
inline constexpr int kValoresMostrados = 14;
inline constexpr int kOrdens = 48;          // harmonic orders 2..49
inline constexpr int kRespostaMedicoes = 81;     // 5 + 2 * 38
inline constexpr int kRespostaHarmonicos = 101;  // 5 + 2 * 48

// The request texts (address with its leading blank, function 4, start, count):
// " 1,04,00,00,00,38", " 1,04,01,245,00,48", " 1,04,02,89,00,48".
QString textoMedicoes(int endereco);
QString textoHarmonicos(Grandeza g, int endereco);
// The first register of a quantity's harmonics (order 2): 501 or 601.
int primeiroHarmonico(Grandeza g);

// ---- the measurement screen

// Value 10 as shown: above 1 it is 2 - v with "  Cap" (not limited: 2.5 gives
// -0.5); any other value, 1 included, unchanged with "  Ind".
struct CosPhi {
    double valor = 0;
    QString marca;
};
CosPhi cosPhi(double valor10);

// The three boxes: names, values and units, each starting with one line break
// and every row ending with CR LF (three names with a tab before it).
struct CaixasMedicoes {
    QString nomes;
    QString valores;
    QString unidades;
};
// From a complete reply of 81 bytes, values with the decimal separator given.
CaixasMedicoes caixasMedicoes(const QByteArray& resposta, QChar separador);
// Before the first reply: the names and units, empty values and no mark.
CaixasMedicoes caixasSemLeitura();
// The 14 name texts as shown (the three short ones with their tab).
QStringList nomesMedicoes();

// ---- the harmonic tables: three column pairs of 16 rows

inline constexpr int kPares = 3;
inline constexpr int kLinhas = 16;
// The order on row r (1..16) of pair c (1..3): 16 (c - 1) + r + 1.
int ordemDaLinha(int par, int linha);
// The label of an order: four characters, " 2  ".." 9  ", " 10 ".." 49 ".
QString rotuloOrdem(int ordem);
// "% de U1" or "% de I1".
QString cabecalhoValores(Grandeza g);
// A word as the table shows it: word / 10 in "0.0", then " %".
QString textoPercentual(int palavra, QChar separador);
// The label box of pair c: "Nr", an empty line, the 16 labels; CR LF after each.
QString caixaRotulos(int par);
// The value box of pair c from a complete reply of 101 bytes.
QString caixaValores(Grandeza g, int par, const QByteArray& resposta, QChar separador);
// The value box before the first reply: the heading, an empty line and 16 empty rows.
QString caixaValoresSemLeitura(Grandeza g);

// ---- the harmonic charts: 48 bars

// " 2", " 3", ..., " 49".
QStringList rotulosGrafico();
// Word r + 1 of the reply / 10 for bar r (0..47).
QVector<double> valoresGrafico(const QByteArray& resposta);
// " Harmônicos de Tensão" or " Harmônicos de Corrente".
QString tituloGrafico(Grandeza g);

} // namespace MapaRegJEB
