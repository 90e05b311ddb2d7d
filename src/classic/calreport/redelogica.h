#pragma once
// The network calibration check without its widgets: the models and classes
// of the check, the scan interval, the bases and scaling of the readings, the
// serial number, the test points with their calibrator panel, and the
// deviation calculation with its verdict and report items.
//
// Quantities are numbered 0 to 18 (IndGrandeza):
//   0-2 phase voltages, 3-5 currents, 6-8 active power per phase, 9 total
//   active power, 10-12 reactive power per phase, 13 total reactive power,
//   14-16 power factor per phase, 17 total power factor, 18 frequency.
#include "core/valor.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace redecalib {

constexpr int kSlots = 12;
constexpr int kGrandezas = 19;
constexpr int kAmostras = 5;
constexpr int kPontos = 20;
constexpr int kEtapaFim = 40;      // the step that ends the check
constexpr int kEtapaFinda = 41;    // a finished check

using Linha19 = std::array<double, kGrandezas>;

// ---------------------------------------------------------------- models

struct Modelo {
    const char* item;      // the menu item's name
    const char* legenda;   // its caption
    const char* codigo;    // catalogue code
    const char* modelo;    // model name, with its leading blank
    const char* titulo;    // title of the check (ends with two blanks)
    int tipo;              // type code
    int classe;            // index into kClasses of the model's default class
};
extern const std::array<Modelo, 11> kModelos;

struct Classe {
    const char* item;
    const char* legenda;
    const char* classe;    // the class text of the report, with a decimal comma
};
extern const std::array<Classe, 3> kClasses;

// The deviation-limit options: captions and limits (the caption times 0.98,
// or 0.999 for "0.20"); the limit before any option is clicked.
extern const std::array<const char*, 4> kLegendasLimite;
extern const std::array<double, 4> kLimites;
constexpr double kLimiteInicial = 0.15;
constexpr const char* kCodigoInicial = "ROQ300";

// The model of a catalogue code; nullptr when no item has it.
const Modelo* modeloDoCodigo(const QString& codigo);
// The types whose code lies at configuration-memory address 77 (the others,
// and no type, at 58).
bool tipoClassico(std::optional<int> tipo);

// ------------------------------------------------------------------ scan

// The scan interval for n evaluated slots: (1000 - 50 n) / n ms, 950 ms
// when none is evaluated.
int intervaloScan(int avaliados);

// The address typed in a slot's box: a whole number 1 to 255, else none.
std::optional<int> enderecoDigitado(const QString& texto);

// --------------------------------------------------------------- scaling

// The register of each quantity in the read from register 100.
extern const std::array<int, kGrandezas> kRegistro;

// The bases of a check, from the first instrument's registers 79 (nominal
// voltage), 80 and 81 (nominal current = 80 / 10^81).
struct Bases {
    double UNominal = 0;
    double UTeste = 0;     // UNominal raised to the next multiple of 5
    double ITeste = 0;
    double INominal = 0;
    double FtU = 0, FtI = 0, FtP = 0, FtPT = 0;
    double FtFP = 1.0 / 16384;
    double FtF = 100.0 / 16384;

    static Bases deRegistros(int r79, int r80, int r81);
    // From the reply to the read of registers 77 to 151; none when the reply
    // is too short.
    static std::optional<Bases> daResposta(const QByteArray& resposta);
    // A check needs a voltage and a current to test at.
    bool validas() const { return UNominal > 0 && ITeste > 0; }
    // The full-scale value of each quantity.
    Linha19 fundoEscala() const;
};

// The readings of one reply to the read of registers 100 to 129; none when
// the reply is too short.
std::optional<Linha19> leituras(const QByteArray& resposta, const Bases& b);

// The serial number: year "00", month "00" and number "0000", one after the other.
QString numeroSerie(int ano, int mes, int nr);

// ---------------------------------------------------------- test points

// The calibrator set points and what follows from them.
struct Calibrador {
    double U = 0, I = 0, Ang = 0, F = 0;
    double P = 0, Q = 0, FP = 0;
    // P = U I cos, Q = -(U I sin), FP = cos of the angle (pi as 3.1415926).
    void recalcular();
    // The reference value of each quantity.
    Linha19 referencia() const;
};

// Assigns the set points of test point n (1 to 20) that the point changes,
// from the test bases Ut and It, and recomputes P, Q and FP.
void pontoTeste(int n, double Ut, double It, Calibrador& c);

// The labels of the calibrator panel.
enum RotuloPainel { Info = 1, U = 2, I = 4, Ang = 8, F = 16, FP = 32 };
struct Painel {
    int reescritos;   // rewritten at the adjust step
    int amarelos;     // turned yellow at the adjust step
    int brancos;      // turned white at the measure step
};
Painel painelDoPonto(int n);
// The texts of the angle and frequency labels at point n: fixed texts at
// points 1 and 2, the set point formatted otherwise.
QString textoAngulo(int n, const Calibrador& c);
QString textoFrequencia(int n, const Calibrador& c);

// ------------------------------------------------------------ deviation

// 100 x sqrt(U^2 + (mean - R)^2) / B with U = 2.571 s / sqrt(5); 0 when B is 0.
double desvio(const std::array<double, kAmostras>& x, double R, double B);

// The group of a test point: 0 current and active power (1-5), 1 voltage and
// reactive power (6-10), 2 power factor (11-15), 3 frequency (16-20).
int grupo(int ponto);
// The status text of a slot at point n from its deviations.
QString textoStatus(int ponto, const Linha19& erro);
// True when a deviation shown at point n is above the limit.
bool acimaDoLimite(int ponto, const Linha19& erro, double limite);
// Items 0 to 9 of the report at point n (unset where the group has none).
std::array<Valor, 10> itensRelatorio(int ponto, const Linha19& erro, const Linha19& referencia);

// The question when a slot fails.
QString textoPergunta(double limite);
constexpr const char* kTituloPergunta = "Desvio acima do limite";

} // namespace redecalib
