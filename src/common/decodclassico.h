#pragma once
// Decoding of the classic register map as the classic indication screens show
// it: logic only, no widget.
//
// A classic instrument reports its measured values as 16-bit words in which
// 16384 counts are the nominal value; the nominal, its decimals and its unit
// exponent come from the scale registers 80 to 88, the multiplier of the
// three-phase totals and power demands from register 89 and the energy unit
// code from register 97. What differs from screen to screen is a parameter
// here: where the scale block comes from (the shared IndScale or a screen's
// own), whether values are rounded to single precision, the order in which
// the values are taken and which words of the reply hold them.
//
//   register map (reply of a function 3 read from register 80, index 0 = the
//   address byte): register r at bytes 2 (r - 80) + 3 (high) and + 4 (low)
//   maximum and minimum blocks (registers 190..229 / 230..269): word k at
//   bytes 2k + 3 and 2k + 4; words 0..26 hold the quantities of registers
//   100..126, words 27..36 those of registers 139..148
#include "app/indscale.h"
#include "common/indmdmdecod.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace decodclassico {

// The scale block of a screen: registers 80 to 89 and 97 as signed words.
using Escala = EscalaIndMdm;

// ------------------------------------------------------------ word readers

// Word k of a block reply; none when its bytes lie beyond the reply. With
// comp2 a two's-complement word (0x8000 = -32768, 0xFFFF = -1), otherwise
// sign and magnitude (0x8000 = 0, 0xFFFF = -32767).
std::optional<int> LerWord(const QByteArray& resposta, int k, bool comp2 = true);
// Register r of a reply to the read from register 80.
std::optional<int> LerReg(const QByteArray& resposta, int r, bool comp2 = true);

// The scale block of a reply from register 80 (every register two's
// complement; register 94 is not read).
Escala LerEscala(const QByteArray& resposta);
// The scale block kept in the shared IndScale, and back.
Escala daIndScale(const IndScale& s);
void paraIndScale(const Escala& e, IndScale& s);

// --------------------------------------------------------------- the rules

// Value per count of each kind of quantity: nominal / 10^decimals / 16384;
// the line voltage is the phase voltage's times 1.73205.
struct FatorEscala {
    double corrente = 0;
    double fase = 0;
    double linha = 0;
    double potencia = 0;
    static FatorEscala de(const Escala& e);
};

double FatorPotencia(int raw);                     // raw / 16384
double Frequencia(int raw);                        // raw x 50 / 8192 Hz
double AnguloFase(int raw);                        // raw x 360 / 16384 degrees
double EnergiaTresRegs(int w1, int w2, int w3);    // w1 x 1000 + w2 + w3 / 1000

// --------------------------------------------------------- display patterns

// "###0", "##0.0", "#0.00", "#0.000" for 0 to 3 decimals; none for any other
// value (the label is then left as it is).
std::optional<QString> FormatoDecimais(double decimais);
// The pattern of the energies for the energy unit codes 1 to 8; none otherwise.
std::optional<QString> FormatoEnergia(double codigo);
// "Cap" for 0..90 and -180..-90 degrees, "Ind" for 90.01..180 and -90..0
// (both open at 0 and -90); none beyond +-180 (the mark is left as it is).
std::optional<QString> CapInd(double graus);
// The same marks with 0 degrees inductive: "Cap" for 0.01..90 and
// -180..-90, "Ind" for 90.01..180 and -90.01..0; none otherwise.
std::optional<QString> CapIndZeroIndutivo(double graus);

// ------------------------------------------------------------ unit captions

enum class Grupo { Corrente, Tensao, Ativa, Reativa, Aparente, EnergiaAtiva, EnergiaReativa };
// The unit caption of a group: by the unit exponent (0, 3, and 6 for the
// powers) or, for the energies, by the energy unit code (1-4 k, 5-7 M, 8 G);
// none for any other value (the captions are left as they are).
std::optional<QString> UnidadeEscala(Grupo g, double seletor);
// The unit labels of a group on the indication screens.
const QStringList& rotulosUnidade(Grupo g);

// A caption or value written to a label.
struct Escrita {
    QString rotulo;
    QString texto;
    bool operator==(const Escrita& o) const { return rotulo == o.rotulo && texto == o.texto; }
};

// The unit captions of the first decoded poll, in the order currents,
// voltages, powers (then the energies when asked), for the selectors that
// have a caption.
std::vector<Escrita> unidades(const Escala& e, bool energias);

// ------------------------------------------------------------ the values

// History column groups, in row order (the LogVarFlags of the same name).
enum class GrupoHst { I, U, UL, P, Q, S, FP, Ang, Frq, DI, DP, E };
constexpr int kGruposHst = 12;

struct Opcoes {
    enum class Ordem {
        Indicacao,   // the indication screens: currents and demands, voltages, powers, ...
        MaxMin,      // the maximum and minimum blocks: the same without energies
        Historico    // the history screen: the order of the history columns
    };
    Ordem ordem = Ordem::Indicacao;
    bool comp2 = true;               // the sign format of the words
    bool precisaoSimples = false;    // each value rounded to single precision
    QChar separador = QLatin1Char('.');   // the decimal separator of the labels
};

// One measured value, computed whether or not its label is written.
struct Medida {
    GrupoHst grupo;
    double valor;
    QString padraoLog;   // "###0.000", "###0.0" (angles) or "###0.00" (frequency)
};

struct Decodificacao {
    std::vector<Escrita> escritas;   // labels and marks, in decoding order
    std::vector<Medida> valores;      // every value decoded, in decoding order
    // False when the pass stopped at a word beyond the reply or a value that
    // is not a number; what came before it stands.
    bool completa = true;
};

// Decodes the measured values of one reply. The decimals, the multiplier and
// the energy code come from `e`, the factors from `f` (which a screen keeps
// from its first decoded poll).
Decodificacao decodificar(const QByteArray& resposta, const Escala& e, const FatorEscala& f, const Opcoes& o);

// A value as a history field: its log pattern, the given decimal separator.
QString textoLog(const Medida& v, QChar separador);

} // namespace decodclassico
