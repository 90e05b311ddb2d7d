#pragma once
// What the calibration screens of the 1 KB instruments need of a simulated
// one, on top of its service behaviour (sim/roq300servico.h):
//
// Angles: registers 139..141 hold each phase's deviation (Servico::desvioFase)
//   plus its trim times kGrausPorAjuste, the trim being the last 65/30/4 value
//   heard for that phase (0 at the start); 142 their mean. Registers 149..151
//   are the service's phase-voltage angles. Every 65/30 step is recorded
//   (Servico::passos).
// Analog outputs: while register 268 holds 9 (test mode) the counts 264..267
//   follow the forced values 260..263: forced x ganhoSaida + erroSaida,
//   rounded and kept within 0..65535; otherwise they keep their value. 268
//   keeps what was written.
#include "sim/instrument.h"
#include "sim/roq300servico.h"

#include <array>
#include <memory>

namespace Calibracao1kSim {

struct Estado {
    static constexpr double kGrausPorAjuste = 0.05;
    std::shared_ptr<Roq300Sim::Servico> srv;
    std::array<int, 3> ajustes{};
    std::array<double, 4> ganhoSaida{1, 1, 1, 1};
    std::array<double, 4> erroSaida{};
    virtual ~Estado() = default;
    // Test mode: register 268 holds 9.
    static bool modoTeste(const SimInstrument& inst) { return inst.reg(268) == 9; }
};

// Whether a request of count registers from start covers any of n from primeiro.
inline bool cobre(int start, int count, int primeiro, int n)
{
    return start < primeiro + n && primeiro < start + count;
}
// The register word of a value, two's complement.
inline std::uint16_t palavra(long long v)
{
    return std::uint16_t(v & 0xFFFF);
}

// Adds the behaviour above to an instrument with the service behaviour
// (c->srv); registers 260..268 start at 0.
void instalar(SimInstrument& inst, const std::shared_ptr<Estado>& c);

// The header at 44: voltage x 100, current x 1000, serial, month, year, product.
void cabecalho(SimInstrument& inst, int tensao100, int corrente1000, int serie, int mes, int ano, int produto);

// The n-th request (1 = the next) with function fn (and, when inicio >= 0,
// that first register or address, for function 65 sub-code x 256 + step)
// gets no reply; the others are answered. Replaces the fault hook.
void faltarNa(SimInstrument& inst, int fn, int inicio, int n);

} // namespace Calibracao1kSim
