/*
 * Adds a service layer to the simulated instrument. It provides a real-time clock and an absolute
 * millisecond clock derived from the platform clock, angle and analog-input registers computed
 * from adjustable deviations, a log of calibration steps, and recordings stamped on step 5. All of
 * it lives in one shared Servico that the access, command and window hooks close over. Reads
 * recompute the registers they cover, and writes to the clock registers rebase the clocks. The
 * command and window hooks are installed without keeping the ones set before.
 */
#include "sim/roq300servico.h"

#include "link/tempoms1970.h"
#include "link/frame.h"
#include "platform/clock.h"

#include <cmath>

namespace Roq300Sim {

namespace {
constexpr int kRtc = 170;
constexpr int kAbs = 185;
constexpr int kAngulos = 139;
constexpr int kAngulosTensao = 149;
constexpr int kEntradas = 177;

bool cobre(int start, int count, int primeiro, int n)
{
    // Tests whether the half-open ranges [start, start + count) and [primeiro, primeiro + n)
    // overlap. For example, a read at 168 with count 4 covers register 170.
    return start < primeiro + n && primeiro < start + count;
}

std::uint16_t contagem(double v, double escala)
{
    // Rounds to the nearest count and keeps the low 16 bits. For example, -120° · 16384 / 360 =
    // -5461.33 rounds to -5461, stored as 60075.
    const long long c = std::llround(v * escala);
    return std::uint16_t(c & 0xFFFF);
}

quint64 tempoDe(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return TempoMs1970::codificar(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec())
        .value_or(0);
}

qint64 emPassos(const Servico& s, qint64 decorrido)
{
    // With passo2s set, elapsed time moves in whole 2-second steps, so 4999 ms counts as 4000.
    return s.passo2s ? (decorrido / 2000) * 2000 : decorrido;
}

qint64 agora(const Servico& s)
{
    // While frozen, both clocks read the instant of freezing.
    return s.congelado ? s.congeladoEm : Clock::instance().nowMs();
}
} // namespace

void Servico::entradasDigitais(SimInstrument& inst, int byte)
{
    // Bit i of byte drives discrete input 100 + i, for bits 0..3.
    for (int i = 0; i < 4; ++i)
        inst.setDiscreteInput(100 + i, (byte >> i) & 1);
}

quint64 Servico::absolutoAgora() const
{
    // Each clock is its base plus the time elapsed since its own rebase instant, so writing one
    // clock leaves the other running.
    return absBase + quint64(emPassos(*this, agora(*this) - baseAbsMs));
}

QDateTime Servico::rtcAgora() const
{
    return rtcBase.addMSecs(emPassos(*this, agora(*this) - baseRtcMs));
}

void Servico::congelar(bool on)
{
    // Only the first freeze records the instant. Unfreezing leaves the bases unchanged, so the
    // clocks continue as if never stopped.
    if (on && !congelado)
        congeladoEm = Clock::instance().nowMs();
    congelado = on;
}

std::shared_ptr<Servico> servico(SimInstrument& inst, const QDateTime& inicio)
{
    auto s = std::make_shared<Servico>();
    s->rtcBase = inicio;
    s->absBase = tempoDe(inicio);
    // Both clocks start at inicio at the same platform instant.
    s->baseRtcMs = s->baseAbsMs = Clock::instance().nowMs();
    inst.setReg(184, 5);

    inst.addAccessHook([s](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        // With espelho set, a coil write to 200..203 copies the coil to discrete input 100..103
        // and skips the register logic.
        if (fn == CodFuncao::EscreverBobina && write && s->espelho && start >= 200 && start <= 203) {
            in.setDiscreteInput(100 + start - 200, in.coil(start));
            return;
        }
        if (fn != CodFuncao::LerHolding && fn != CodFuncao::EscreverRegistros)
            return;
        if (write) {
            if (cobre(start, count, kRtc, 7)) {
                // The date is read from year 176, month 174 and day 173, and register 175 is not
                // used. An invalid date or time stops the RTC, and reads then leave the written
                // registers as they are.
                const QDate d(in.reg(176), in.reg(174), in.reg(173));
                const QTime t(in.reg(172), in.reg(171), in.reg(170));
                s->rtcParado = !d.isValid() || !t.isValid();
                s->rtcBase = QDateTime(d, t);
                s->baseRtcMs = agora(*s);
            }
            if (cobre(start, count, kAbs, 4)) {
                // A write touching any of 185..188 rebases the absolute clock from all four
                // registers.
                s->absBase = TempoMs1970::contagem({in.reg(185), in.reg(186), in.reg(187), in.reg(188)});
                s->baseAbsMs = agora(*s);
            }
            return;
        }
        // Each read refreshes only the register groups it overlaps.
        if (cobre(start, count, kRtc, 7) && !s->rtcParado) {
            const QDateTime r = s->rtcAgora();
            in.setRegs(kRtc, {std::uint16_t(r.time().second()), std::uint16_t(r.time().minute()),
                              std::uint16_t(r.time().hour()), std::uint16_t(r.date().day()),
                              std::uint16_t(r.date().month()), 0, std::uint16_t(r.date().year())});
        }
        if (cobre(start, count, kAbs, 4)) {
            const auto p = TempoMs1970::palavras(s->absolutoAgora());
            in.setRegs(kAbs, {p[0], p[1], p[2], p[3]});
        }
        // The overlap test spans four registers, but only 139..141 are written.
        if (cobre(start, count, kAngulos, 4)) {
            for (int k = 0; k < 3; ++k)
                in.setReg(kAngulos + k, contagem(s->desvioFase[std::size_t(k)], 16384.0 / 360.0));
        }
        if (cobre(start, count, kAngulosTensao, 4)) {
            // Voltage angles are the nominal 0, -120 and 120 degrees plus each deviation, at 16384
            // counts per 360°.
            const double base[3] = {0, -120, 120};
            for (int k = 0; k < 3; ++k)
                in.setReg(kAngulosTensao + k,
                          contagem(base[k] + s->desvioTensao[std::size_t(k)], 16384.0 / 360.0));
        }
        if (cobre(start, count, kEntradas, 4)) {
            for (int k = 0; k < 4; ++k)
                in.setReg(kEntradas + k, contagem(s->entradas[std::size_t(k)], 16384.0 / 100.0));
        }
    });

    inst.setCommandHook([s](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        // f: the request with its CRC; [a, 65, 30, step, ...].
        if (f.size() < 6 || std::uint8_t(f[2]) != SubCodComando::Calibracao)
            return std::nullopt;
        const int etapa = std::uint8_t(f[3]);
        // The data bytes lie between the step byte and the 2-byte CRC. A missing one is logged as
        // -1.
        const int dados = int(f.size()) - 6;
        Servico::Passo p{etapa, dados >= 1 ? int(std::uint8_t(f[4])) : -1, dados >= 2 ? int(std::uint8_t(f[5])) : -1};
        s->passos.push_back(p);
        if (etapa == 5) {
            // Step 5 stamps the first empty entry of gravacoes with the absolute clock. When all
            // entries are taken, nothing is stamped, but the reply is still 0.
            for (auto& slot : s->gravacoes) {
                if (!slot) {
                    slot = s->absolutoAgora();
                    break;
                }
            }
        }
        QByteArray r;
        r.append(char(in.address()));
        r.append(char(CodFuncao::Comando));
        r.append(char(SubCodComando::Calibracao));
        r.append(char(0));
        return withCrc(r);
    });

    inst.setWindowHook([s](SimInstrument& in, std::uint16_t cmd, const SimInstrument::WindowParams&) {
        if (cmd != 31)
            return;
        // The header area is cleared first. An empty slot then gets 0xFFFF in its first word, and
        // a stamped slot gets its four time words followed by 1 and 2.
        for (int k = 0; k < SimInstrument::kOscHeaderRegisters; ++k)
            in.setReg(SimInstrument::kWindowResult + k, 0);
        for (int slot = 0; slot < 6; ++slot) {
            const int r = SimInstrument::kWindowResult + 10 * slot;
            if (!s->gravacoes[std::size_t(slot)]) {
                in.setReg(r, 0xFFFF);
                continue;
            }
            const auto p = TempoMs1970::palavras(*s->gravacoes[std::size_t(slot)]);
            in.setRegs(r, {p[0], p[1], p[2], p[3], 1, 2});
        }
    });
    return s;
}

} // namespace Roq300Sim
