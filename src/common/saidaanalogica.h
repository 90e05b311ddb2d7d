#pragma once
// The analog outputs of the SOV144 (and of the instruments that share their
// block): four outputs, each tied to a measured variable, with the
// variable's start and end value and the signal at each.
//
// The block is 24 signed words (high byte first) in six groups of four, one
// word per output: start value, end value (counts of the variable), signal
// at the start, signal at the end (counts of the signal, 16384 = 10 V or
// 20 mA), the variable's code (230..242) and the signal type (1 = 0...10 V,
// 2 = 0...20 mA). Where it lies, how it is read and written, where the
// scales are read from, the variable list with its scales and the reading of
// typed values are data (Perfil), so that another instrument with the same
// block (the KAV SA) uses the same screen.
//
// Counts: temperatures and loads 10 per unit; a winding current 16384 per
// nominal current, its nominal, decimals and kilo flag read from three
// registers per winding.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace SaidaAnalogica {

struct Escala;

struct Perfil {
    const char* nomeTela;   // the screen's name (its one copy)
    const char* legenda;    // the window caption
    int regEscalas;         // first scale register
    int qtdRegEscalas;      // registers read for the scales
    int fnLeitura;          // function that reads the block (function 67 form)
    int fnEscrita;          // function that writes the block (function 69 form)
    int bloco;              // memory address of the block
    bool endereco232;       // an RS232 link makes the shared address 1 at load
    // The variable list: its texts, the code of a position and the position
    // a stored code shows (0 for a code without an entry).
    const std::vector<QString>& (*textos)();
    int (*codigo)(int posicao);
    int (*posicao)(int codigo);
    // What the screen shows for a position and how it counts it, from the
    // scale registers read (two's complement words from regEscalas).
    Escala (*escala)(int posicao, const std::vector<int>& registros);
    // The counts of a typed start or end value of the variable; none refuses
    // it (the box is emptied and 0 stored).
    std::optional<int> (*contasGrandeza)(const QString& texto, double fator, bool inicio);
    static const Perfil& sov144();
};

inline constexpr int kSaidas = 4;
inline constexpr int kPalavras = 24;
inline constexpr int kBytes = 2 * kPalavras;
inline constexpr int kCodigoBase = 230;
inline constexpr int kVariaveis = 13;

// One winding's current scale.
struct EscEnr {
    int nominal = 0;
    int decimais = 0;
    int kilo = 0;
    QString unidade() const;   // "_A" or "kA"
    QString faixa() const;     // "0 . . . " number unit; no number for decimals outside 0..4
    // Counts per ampere (or kiloampere); none for a nominal not above 0.
    std::optional<double> contasPorUnidade() const;
};
std::array<EscEnr, 3> escalas(const std::vector<int>& palavras);

struct Bloco {
    std::array<int, kSaidas> IGr{}, FGr{}, IVl{}, FVl{}, VrVinc{}, TpSnl{};
    static Bloco dePalavras(const std::vector<int>& w);   // 24 signed words
    QByteArray bytes() const;                              // 48 bytes, two's complement
};

// The list texts of the variables, index = code - 230.
const std::vector<QString>& textosVariaveis();

// What the screen shows for a variable and how it counts it.
struct Escala {
    QString unidade;              // lblEi, lblEf
    QString faixa;                // lblSnEnt
    std::optional<double> fator;  // counts per unit; none leaves the boxes as they are
    int decimais = 1;
};
Escala escalaVariavel(int indice, const std::array<EscEnr, 3>& enr);

// The signal: 1638.4 counts per volt when type is 1, else 819.2 per mA.
bool emVolts(int tipoSaida1);
double fatorSinal(bool volts);

// A value shown with d decimals and "." as the decimal point, so that it
// reads back as shown; empty for d outside 0..4.
QString mostrar(double v, int decimais);
// The typed-value rule: the number at the start of the text ("." the only
// decimal point; a comma ends it) times the counts per unit, rounded down;
// counts outside 0..32767 give none (the box is emptied and 0 stored).
std::optional<int> contas(const QString& texto, double fator);

} // namespace SaidaAnalogica
