#pragma once
// What the ROQ300's calibration, clock and test screens need of a simulated
// ROQ300 (on top of Roq300Sim::persona):
//
// Clocks: the real-time clock (registers 170 to 176, as the classic
// instruments keep it) and the absolute clock (185 to 188, milliseconds since
// 1970 on the every-fourth-year calendar) run on the program clock: virtual
// time in process, real time in quep-sim. A function-16 write that covers
// 170..176 sets the real-time clock, one that covers 185..188 the absolute
// clock (184 is kept as written); broadcasts act the same, unanswered.
// Switches: a frozen clock (both stand still) and a 2-second step (both
// advance in steps of two seconds).
//
// Angles: registers 139..142 hold the phase angles (0 plus the deviation set
// per phase), 149..151 the phase-voltage angles U1 0, U2 -120, U3 +120 degrees
// plus settable deviations; 16384 counts = 360 degrees.
// Analog inputs: registers 177..180, settable per input in percent
// (16384 counts = 100 %).
//
// Function 65 sub-code 30: steps 1, 2 and 4 (with phase and trim) are
// recorded; step 5 puts a record with the current absolute time into the
// first empty slot of the oscillography table. The table (six gravacoes of ten
// words, first word 65535 = empty) is what command 31 of the register window
// places from register 500; the status follows setWindowBusyPolls.
// Digital outputs DO1..DO4 are coils 200..203, inputs DI1..DI4 discrete
// inputs 100..103 (entradasDigitais sets them from one byte, DI1 = bit 0;
// with `espelho` each input follows its output).
#include "sim/instrument.h"

#include <QDateTime>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Roq300Sim {

struct Servico {
    // Clocks
    bool congelado = false;
    bool passo2s = false;
    // Angle deviations in degrees.
    std::array<double, 3> desvioFase{};
    std::array<double, 3> desvioTensao{};
    // The inputs follow the outputs (DI n closed while DO n is on), as on a
    // test jig with each output wired to its input (quep-sim's profiles).
    bool espelho = false;
    // Analog inputs in percent.
    std::array<double, 4> entradas{5, 5, 5, 5};
    // Function 65/30 steps heard: (step, phase, trim), phase and trim -1 when absent.
    struct Passo {
        int etapa;
        int fase;
        int ajuste;
    };
    std::vector<Passo> passos;
    // Oscillography gravacoes: the trigger time, or nothing when empty.
    std::array<std::optional<quint64>, 6> gravacoes{};
    // Internal state of the clocks.
    QDateTime rtcBase;
    bool rtcParado = false;
    quint64 absBase = 0;
    qint64 baseRtcMs = 0;
    qint64 baseAbsMs = 0;
    qint64 congeladoEm = 0;

    // Sets the discrete inputs 100..103 from bits 0..3.
    static void entradasDigitais(SimInstrument& inst, int byte);
    // The absolute clock's count as the instrument would now show it.
    quint64 absolutoAgora() const;
    QDateTime rtcAgora() const;
    void congelar(bool on);
};

// Adds the service behaviour to a ROQ300 persona; the clocks start at `inicio`.
std::shared_ptr<Servico> servico(SimInstrument& inst, const QDateTime& inicio);

} // namespace Roq300Sim
