#pragma once
// A network of instruments under a calibration check: up to 12 instruments of
// mixed models on one line, all fed by one calibrator (voltage, current,
// angle, frequency) that the test or the operator sets.
//
// Each instrument keeps its type code and serial number where its model does:
//   classic (385, 386, 387, 390, 391, 392, 400, 401): type at configuration
//     memory 77..78; serial number, year (2 bytes) and month at 84..88
//   ROQ300 (388) and KAV144 K47123 (403): type at 58..59; holding register 1
//     with a low byte below 10 puts number, month and year (three words) at
//     48..53, otherwise at 52..57
//   PUX96 K47127 (407): type at 58..59; number, month and year at 52..57
// and answers its registers 77..151: 79 the nominal voltage in volts (as
// 83 / 10^84 of the classic scale), 80 / 10^81 the nominal current; and 100
// to 129 measured from the calibrator at each read, in counts of 16384 = the
// nominal, with the instrument's gain error and seeded noise of a few counts.
#include "sim/instrument.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace RedeCalibracao {

struct Calibrador {
    double U = 0;     // volts, every phase
    double I = 0;     // amperes, every phase
    double Ang = 0;   // degrees, current after voltage negative
    double F = 60;    // hertz
};

// The calibrator's outputs, shared by every instrument of the network (and,
// in quep-sim, set from another thread).
class Entrada {
public:
    void set(const Calibrador& c)
    {
        std::lock_guard<std::mutex> g(m_);
        c_ = c;
    }
    Calibrador get() const
    {
        std::lock_guard<std::mutex> g(m_);
        return c_;
    }

private:
    mutable std::mutex m_;
    Calibrador c_;
};

// A line "U I ANG F" (blanks or commas between the numbers).
std::optional<Calibrador> lerLinha(const QString& linha);

struct Instrumento {
    int tipo = 390;            // model type code
    int codigoTipo = -2;       // the code in its memory: -2 = tipo; 0 and -1 as they are
    int numero = 1;            // serial number
    int mes = 1;
    int ano = 2011;
    int registro1 = 3;         // ROQ300 / K47123: low byte of register 1 (<10: serial at 48)
    int UNominal = 220;        // volts (register 79)
    int INominal = 5000;       // register 80
    int IDecimais = 3;         // register 81: 5000 / 10^3 = 5 A
    double ganho = 1.0;        // reading = true value x ganho
    int ruido = 1;             // noise of at most this many counts
    unsigned semente = 1;
    bool silencioso = false;   // unplugged
};

// Gives an instrument the contents and behaviour of one network member.
void montar(SimInstrument& inst, const Instrumento& d, std::shared_ptr<Entrada> entrada);

// The network of the tests: n instruments (at most 12) at addresses 1..n of
// mixed models, each with its own serial number and a small gain error.
std::vector<Instrumento> redePadrao(int n);

// The counts an instrument reads for one calibrator value (for tests).
int contagem(double valor, double nominal, double ganho);

} // namespace RedeCalibracao

class SimBus;

namespace RedeCalibracao {

// Puts the first n instruments of redePadrao() on the bus at addresses 1..n,
// the ones listed in `silenciosos` unplugged and those in `codigos` (address,
// code) with another type code in their memory. Returns their calibrator.
std::shared_ptr<Entrada> montarRede(SimBus& bus, int n, const std::vector<int>& silenciosos,
                                    const std::vector<std::pair<int, int>>& codigos);

// Reads calibrator lines ("U I ANG F") from the standard input on a thread of
// its own, for as long as the program runs; other lines are ignored. Each
// line taken is confirmed on the standard output: "calibrator U I ANG F".
void lerEntradaPadrao(std::shared_ptr<Entrada> entrada);

} // namespace RedeCalibracao
