/*
 * Adds the 1 KB calibration behaviour to a simulated instrument through two hooks. An access hook
 * recomputes the angle registers on reads and, in test mode, the analog-output counts. A command
 * hook records each phase trim before passing the frame on. The shared Estado carries the trims,
 * the output gains and errors, and the service state whose deviations feed the angles.
 */
#include "sim/calibracao1k.h"

#include "link/frame.h"

#include <algorithm>
#include <cmath>

namespace Calibracao1kSim {

namespace {
constexpr int kAngulos = 139;
constexpr int kForcados = 260;
constexpr int kLidos = 264;
} // namespace

void instalar(SimInstrument& inst, const std::shared_ptr<Estado>& c)
{
    // Nine registers, 260 through 268, so test mode (268 == 9) starts off.
    inst.setRegs(260, {0, 0, 0, 0, 0, 0, 0, 0, 0});

    // After the service's own hook, which sets the angles first.
    inst.addAccessHook([c](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        if (fn != CodFuncao::LerHolding && fn != CodFuncao::EscreverRegistros)
            return;
        // Any read touching 139..142 rebuilds all four, so a read of 141 alone also sees fresh
        // values.
        if (!write && cobre(start, count, kAngulos, 4)) {
            double soma = 0;
            for (int k = 0; k < 3; ++k) {
                // e.g. deviation 1.0° with trim 4: 1.0 + 4 × 0.05 = 1.2°, times 16384/360 ≈ 54.6,
                // stored as 55.
                const double g = c->srv->desvioFase[std::size_t(k)] + c->ajustes[std::size_t(k)] * Estado::kGrausPorAjuste;
                soma += g;
                in.setReg(kAngulos + k, palavra(std::llround(g * 16384.0 / 360.0)));
            }
            in.setReg(kAngulos + 3, palavra(std::llround(soma / 3 * 16384.0 / 360.0)));
        }
        // Reads and writes touching the forced or counted registers both refresh the counts; e.g.
        // forced 1000 with gain 1.01 and error -3 gives 1007.
        if (Estado::modoTeste(in) && (cobre(start, count, kForcados, 4) || cobre(start, count, kLidos, 4))) {
            for (int k = 0; k < 4; ++k) {
                const long long v = std::llround(in.reg(kForcados + k) * c->ganhoSaida[std::size_t(k)] + c->erroSaida[std::size_t(k)]);
                in.setReg(kLidos + k, palavra(std::clamp<long long>(v, 0, 65535)));
            }
        }
    });

    // The angle trims act on the angles read; the service records the steps.
    auto anterior = inst.commandHook();
    inst.setCommandHook([c, anterior](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        // Sub-code Calibracao, step 4: byte 4 is the phase and byte 5 the trim, taken unsigned; a
        // phase of 3 or more is ignored.
        if (f.size() >= 8 && std::uint8_t(f[2]) == SubCodComando::Calibracao && std::uint8_t(f[3]) == 4) {
            const int fase = std::uint8_t(f[4]);
            if (fase < 3)
                c->ajustes[std::size_t(fase)] = std::uint8_t(f[5]);
        }
        // This hook never answers by itself; the previous hook decides the reply.
        return anterior ? anterior(in, f) : std::nullopt;
    });
}

void cabecalho(SimInstrument& inst, int u, int i, int serie, int mes, int ano, int produto)
{
    auto grava = [&inst](int a, int w) {
        inst.eeprom()[a] = char(std::uint8_t((w >> 8) & 0xFF));
        inst.eeprom()[a + 1] = char(std::uint8_t(w & 0xFF));
    };
    grava(44, u);
    grava(48, i);
    int a = 52;
    // Serial, month, year and product follow at 52, 54, 56 and 58, each high byte first.
    for (int w : {serie, mes, ano, produto}) {
        grava(a, w);
        a += 2;
    }
}

void faltarNa(SimInstrument& inst, int fn, int inicio, int n)
{
    // The count is shared by every copy of the hook and only grows on matching requests.
    auto conta = std::make_shared<int>(0);
    inst.setFaultHook([=](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() < 4 || std::uint8_t(f[1]) != fn)
            return std::nullopt;
        // The start is bytes 2..3, high first; for function 65 this is sub-code × 256 + step.
        if (inicio >= 0 && ((std::uint8_t(f[2]) << 8) | std::uint8_t(f[3])) != inicio)
            return std::nullopt;
        // Only the n-th match fails; e.g. with n = 2 the first match is answered, the second gets
        // none, and the third is answered again.
        if (++*conta != n)
            return std::nullopt;
        SimFaults s;
        s.noReply = true;
        return s;
    });
}

} // namespace Calibracao1kSim
