/*
 * Models six oscillography record slots and the harmonic analysis, served through register-window
 * commands and function-65 sub-codes. oscilografia seeds slots 1..5 and then wraps the hooks
 * already installed. Its window hook answers commands 20 and 30..33, and its command hook answers
 * sub-codes 9, 8, 10 and 30 with step 5; everything else goes to the earlier hook. Both hooks hold
 * the same Oscilografia, so recordings, erasures and an agora clock set on the returned object
 * show in later listings and headers. Samples are computed on demand by amostra, never stored.
 */
#include "sim/roq300oscilografia.h"

#include "link/frame.h"
#include "link/tempoms1970.h"

#include <cmath>

namespace Roq300Sim {

namespace {

// Splits a millisecond count since 1970 into the four TempoMs1970 time words.
std::array<std::uint16_t, 4> tempo(quint64 t)
{
    const TempoMs1970::Palavras p = TempoMs1970::palavras(t);
    return {p[0], p[1], p[2], p[3]};
}

std::array<std::uint16_t, 4> tempo(int ano, int mes, int dia, int h, int m, int s, int ms)
{
    // A date that cannot be encoded yields the words of time 0.
    return tempo(TempoMs1970::codificar(ano, mes, dia, h, m, s, ms).value_or(0));
}

// Appends v big-endian, high byte first.
void palavra(QByteArray& r, std::uint16_t v)
{
    r.append(char(v >> 8));
    r.append(char(v & 0xFF));
}

} // namespace

std::array<std::uint16_t, 4> tempoDisparo()
{
    return tempo(2026, 1, 1, 12, 0, 0, 0);
}

std::uint16_t Oscilografia::amostra(int slot, int canal, int i)
{
    // The first two samples of channel 0 are fixed words that replace the sine.
    if (canal == 0 && i == 0)
        return 0x8000;
    if (canal == 0 && i == 1)
        return 40000;
    const double amp = canal < 3 ? 9272 : 4636;
    const double fase = (canal % 3) * 2 * M_PI / 3 + (canal >= 3 ? 0.5 : 0);
    // The sine has a period of 61.44 samples, and slot is added after rounding. For example, slot
    // 3, channel 1, i = 0 gives -8030 + 3 = -8027, stored as 57509.
    const int v = int(std::lround(amp * std::sin(2 * M_PI * i / 61.44 - fase))) + slot;
    return std::uint16_t(v & 0xFFFF);
}

std::uint16_t Oscilografia::descritor(int slot, int w) const
{
    const Registro& r = lugares[std::size_t(slot)];
    // An empty slot reads 0xFFFF in words 0..5, and every slot reads 0 in words 6..9.
    if (w < 4)
        return r.ocupado ? r.tempo[std::size_t(w)] : 0xFFFF;
    if (w == 4)
        return r.ocupado ? r.periodo : 0xFFFF;
    if (w == 5)
        return r.ocupado ? r.gatilho : 0xFFFF;
    return 0;
}

bool Oscilografia::gravar()
{
    // disparos is counted even when no slot is free.
    ++disparos;
    for (Registro& r : lugares) {
        if (!r.ocupado) {
            r.ocupado = true;
            // The first unoccupied slot in index order is taken. Its time comes from agora when
            // that is set, else from the fixed tempoDisparo.
            r.tempo = agora ? tempo(agora()) : tempoDisparo();
            r.periodo = 6510;
            r.gatilho = 3200;
            return true;
        }
    }
    return false;
}

std::uint16_t palavraHarmonica(int canal, int k)
{
    // k counts from 1, so k = 1 is order 0 (40 + canal) and k = 2 gives 8000. Odd orders give 8000
    // · (canal + 2) / (4h), with 100 for order 3 of channel 0. Even orders give 20 + canal. For
    // example, channel 1 with k = 6 gives 24000 / 20 = 1200.
    const int h = k - 1;   // the order
    if (h == 0)
        return std::uint16_t(40 + canal);
    if (h == 1)
        return 8000;
    if (h == 3 && canal == 0)
        return 100;   // 1.3 %
    if (h % 2 == 1)
        return std::uint16_t(8000 * (canal + 2) / (h * 4));
    return std::uint16_t(20 + canal);
}

namespace {

// Command 20 with the harmonic words at the stride.
bool analise(SimInstrument& in, std::uint16_t cmd, int passoHarmonico)
{
    if (cmd != 20)
        return false;
    // Channel c's block starts at kWindowResult + stride · c, with word k at offset k - 1. The
    // stride is 128 for the ROQ300 and 64 for analisePux.
    for (int c = 0; c < 6; ++c)
        for (int k = 1; k <= passoHarmonico; ++k)
            in.setReg(SimInstrument::kWindowResult + passoHarmonico * c + k - 1, palavraHarmonica(c, k));
    return true;
}

} // namespace

void analisePux(SimInstrument& inst)
{
    SimInstrument::WindowHook antes = inst.windowHook();
    inst.setWindowHook([antes](SimInstrument& in, std::uint16_t cmd, const SimInstrument::WindowParams& p) {
        // analise handles only command 20. Every other command reaches the earlier hook, if there
        // is one.
        if (!analise(in, cmd, 64) && antes)
            antes(in, cmd, p);
    });
}

std::shared_ptr<Oscilografia> oscilografia(SimInstrument& inst)
{
    auto o = std::make_shared<Oscilografia>();
    // The oscillography readers send the scale read with a 0 byte after the count.
    inst.setAcceptsTrailingZero(true);
    // The lambda captures by reference but runs only inside this function.
    auto ocupar = [&](int s, std::array<std::uint16_t, 4> t, int periodo, int gatilho) {
        o->lugares[std::size_t(s)] = {true, t, std::uint16_t(periodo), std::uint16_t(gatilho)};
    };
    ocupar(1, tempo(2005, 7, 4, 21, 36, 40, 500), 6510, 3200);
    ocupar(2, tempo(1972, 2, 29, 0, 0, 0, 0), 6510, 0);
    ocupar(3, tempo(2000, 2, 29, 12, 34, 56, 789), 3255, 6399);
    ocupar(4, tempo(2100, 2, 29, 23, 59, 59, 999), 6510, 1600);
    ocupar(5, tempo(2024, 12, 31, 8, 0, 0, 250), 6510, 3200);

    constexpr int r0 = SimInstrument::kWindowResult;
    SimInstrument::WindowHook antes = inst.windowHook();
    inst.setWindowHook([o, antes](SimInstrument& in, std::uint16_t cmd, const SimInstrument::WindowParams& p) {
        // Command 20 is answered at stride 128 before the record commands are checked.
        if (analise(in, cmd, 128))
            return;
        switch (cmd) {
        case 30:
            o->gravar();
            return;
        case 31:
            for (int s = 0; s < 6; ++s)
                for (int w = 0; w < 10; ++w)
                    in.setReg(r0 + 10 * s + w, o->descritor(s, w));
            return;
        case 32:
        case 33: {
            const int n = p[0];
            // Command 32 selects channels 0..2 and command 33 selects channels 3..5, with p[1] a
            // 1-based phase (command 33, phase 2 gives channel 4). Record p[0] maps to slot p[0] -
            // 1. An out-of-range record or phase fills all 1600 registers with 0.
            const int canal = 3 * (cmd - 32) + p[1] - 1;
            for (int k = 0; k < 1600; ++k)
                in.setReg(r0 + k, n >= 1 && n <= 6 && canal >= 0 && canal < 6
                                      ? Oscilografia::amostra(n - 1, canal, p[2] + k) : 0);
            return;
        }
        default:
            break;
        }
        if (antes)
            antes(in, cmd, p);
    });

    SimInstrument::CommandHook cmdAntes = inst.commandHook();
    inst.setCommandHook([o, cmdAntes](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        const int sub = f.size() > 2 ? std::uint8_t(f[2]) : -1;
        QByteArray r;
        r.append(char(in.address()));
        r.append(char(CodFuncao::Comando));
        r.append(char(sub));
        // The 6-byte request carries the slot in byte 3. The reply is 3 header bytes, a 0 status
        // byte, 16 words and 4 zero bytes, 42 bytes with the CRC. A slot of 6 or more gives
        // all-zero words.
        if (sub == SubCodComando::OscCabecalho && f.size() == 6) {
            const int s = std::uint8_t(f[3]);
            r.append(char(0));
            for (int w = 0; w < 16; ++w) {
                std::uint16_t v = 0;
                if (s < 6) {
                    const Oscilografia::Registro& g = o->lugares[std::size_t(s)];
                    if (!g.ocupado)
                        v = w == 0 ? 0xFFFF : 0;
                    else if (w >= 2 && w <= 5)
                        v = g.tempo[std::size_t(w - 2)];
                    else if (w == 6)
                        v = g.periodo;
                    else if (w == 7)
                        v = g.gatilho;
                }
                palavra(r, v);
            }
            r.append(QByteArray(4, '\0'));
            return withCrc(r);
        }
        if (sub == SubCodComando::OscDados && f.size() == 12) {
            // Here ph is 0-based (0..2), unlike the window command's phase, and the sample offset
            // is a big-endian 16-bit value.
            const int q = std::uint8_t(f[3]), ph = std::uint8_t(f[4]), s = std::uint8_t(f[5]);
            const int off = (std::uint8_t(f[6]) << 8) | std::uint8_t(f[7]);
            const int n = std::uint8_t(f[8]);
            r.append(char(n));
            for (int i = 0; i < n; ++i)
                palavra(r, s < 6 && q < 2 && ph < 3 ? Oscilografia::amostra(s, 3 * q + ph, off + i) : 0);
            return withCrc(r);
        }
        if (sub == SubCodComando::OscApagar && f.size() == 6) {
            const int s = std::uint8_t(f[3]);
            // Every number heard is logged, including numbers of 6 or more that match no slot.
            o->apagados.push_back(s);
            if (s < 6)
                o->lugares[std::size_t(s)].ocupado = false;
            r.append(char(0));
            return withCrc(r);
        }
        // Only step 5 of sub-code 30 records. Other steps go to the earlier command hook.
        if (sub == SubCodComando::Calibracao && f.size() == 6 && std::uint8_t(f[3]) == 5) {
            o->gravar();
            r.append(char(0));
            return withCrc(r);
        }
        return cmdAntes ? cmdAntes(in, f) : std::nullopt;
    });
    return o;
}

} // namespace Roq300Sim
