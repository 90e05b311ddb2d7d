/*
 * Seeds the ROQ300's load profile into the mass-memory ring and its sag/swell memory, and serves
 * the sag/swell words. memoriaMassa writes the code list at 0x3AF, registers 182/183 and one
 * record per ring position, each stamped by tempoMassa. memoriaSagSwell seeds eventosSag and
 * shares a SagSwellSim with an access hook that refreshes register 269. It places a command hook
 * and a window hook in front of those set before, so it must be called after them. encherSagSwell
 * replaces the memory with a full ring of repeated seed records.
 */
#include "sim/roq300memoria.h"

#include "link/frame.h"
#include "link/tempoms1970.h"

namespace Roq300Sim {

std::array<std::uint16_t, 4> tempoMassa(const QDateTime& recente, int k)
{
    // Position k lies k - 1 steps of 15 minutes before recente. Position 1 is recente itself and
    // position 3 is 30 minutes older. A time that TempoMs1970 cannot encode becomes 0.
    const QDateTime t = recente.addSecs(-qint64(k - 1) * 15 * 60);
    const QDate d = t.date();
    const QTime h = t.time();
    const quint64 ms =
        TempoMs1970::codificar(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), h.msec()).value_or(0);
    const auto p = TempoMs1970::palavras(ms);
    return {p[0], p[1], p[2], p[3]};
}

void memoriaMassa(SimInstrument& inst, const QDateTime& recente)
{
    const int lista[] = {15, 6, 100, 106, 127, 128, 129, 159};
    QByteArray& mem = inst.eeprom();
    for (int i = 0; i < 8; ++i)
        mem[0x3AF + i] = char(lista[i]);
    inst.setReg(182, 6);
    inst.setReg(183, kPonteiroMassa);
    const int L = kTamanhoRegistroMassa;
    std::vector<std::uint16_t>& m = inst.massa();
    // There are 61439 / 10 = 6143 positions. Position k starts at (P - k · L) mod 65536, so k = 1
    // starts at 0 and k = 2 at -10 + 65536 = 65526: records run downward from the pointer and
    // wrap.
    for (int k = 1; k <= 61439 / L; ++k) {
        // C++ % keeps the dividend's sign, so a negative start must be brought back into 0..65535.
        int a = (kPonteiroMassa - k * L) % 65536;
        if (a < 0)
            a += 65536;
        const auto t = tempoMassa(recente, k);
        const std::uint16_t w[kTamanhoRegistroMassa] = {
            t[0], t[1], t[2], t[3], std::uint16_t(16384 - k), std::uint16_t(8192 + k), 12, 345,
            std::uint16_t(678 + k), 1638};
        // Indexing each word modulo 65536 lets a record that starts near the top of the ring spill
        // over into word 0.
        for (int j = 0; j < L; ++j)
            m[std::size_t((a + j) % 65536)] = w[j];
    }
}

namespace {
// One event is six words: the four time words, then the type in the high byte and the phase in the
// low byte (type 1, phase 1 gives 0x0101), then the raw count.
void evento(std::vector<std::uint16_t>& m, quint64 ms, int tipo, int fase, int bruto)
{
    for (std::uint16_t w : TempoMs1970::palavras(ms))
        m.push_back(w);
    m.push_back(std::uint16_t((tipo << 8) | fase));
    m.push_back(std::uint16_t(bruto));
}
} // namespace

std::vector<std::uint16_t> eventosSag()
{
    // The optional is dereferenced without a check, so each of these dates must be accepted by
    // codificar.
    const quint64 sag = *TempoMs1970::codificar(2000, 2, 29, 10, 0, 0, 0);
    const quint64 swell = *TempoMs1970::codificar(2100, 3, 1, 8, 0, 0, 500);
    const quint64 di = *TempoMs1970::codificar(2000, 2, 29, 11, 0, 0, 0);
    const quint64 sag3 = *TempoMs1970::codificar(2000, 2, 29, 12, 0, 0, 0);
    std::vector<std::uint16_t> m;
    evento(m, sag, 1, 1, 9000);
    evento(m, sag + 250, 2, 1, 15000);
    evento(m, swell, 3, 2, 21000);
    evento(m, swell + 1500, 4, 2, 18543);
    evento(m, di, 5, 3, 0);
    evento(m, di + 2000, 6, 3, 0);
    evento(m, sag3, 1, 3, 5000);
    evento(m, sag3 + 100, 2, 3, 16000);
    return m;
}

namespace {
// Word w of the ring of 65536 words; 0 past the records.
std::uint16_t palavraSag(SimInstrument& in, int w)
{
    // Masking to 16 bits makes word 65536 read as word 0. Indexes beyond the stored vector read 0.
    const std::size_t i = std::size_t(w & 0xFFFF);
    return i < in.sagSwell().size() ? in.sagSwell()[i] : 0;
}
} // namespace

void encherSagSwell(SimInstrument& inst)
{
    const std::vector<std::uint16_t> seeds = eventosSag();
    std::vector<std::uint16_t>& m = inst.sagSwell();
    m.clear();
    // The memory is cleared first, so it ends at exactly 10922 · 6 = 65532 words. Record k copies
    // seed k % 8.
    for (int k = 0; k < kEventosSagCheia; ++k)
        for (int j = 0; j < 6; ++j)
            m.push_back(seeds[std::size_t(6 * (k % kEventosSag) + j)]);
}

std::shared_ptr<SagSwellSim> memoriaSagSwell(SimInstrument& inst)
{
    auto s = std::make_shared<SagSwellSim>();
    inst.sagSwell() = eventosSag();
    // The voltage reference 1.000 (77, 78) and the factor 1 (79): the full
    // scale of the sag/swell values is the nominal, register 83.
    inst.setRegs(77, {1000, 3, 1});
    inst.addAccessHook([s](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        // Only a function-3 read whose range includes register 269 refreshes it. The value is the
        // ponteiro override when one is set, else the memory size in words capped at 65535.
        if (fn == 3 && !write && start <= 269 && 269 < start + count)
            in.setReg(269, std::uint16_t(s->ponteiro.value_or(int(qMin<size_t>(in.sagSwell().size(), 65535)))));
    });
    const SimInstrument::CommandHook antes = inst.commandHook();
    inst.setCommandHook([antes](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        const int sub = f.size() > 2 ? std::uint8_t(f[2]) : -1;
        QByteArray r;
        r.append(char(in.address()));
        r.append(char(CodFuncao::Comando));
        r.append(char(sub));
        // The 9-byte frame (CRC included) carries the word address in bytes 3..4 and the count in
        // byte 6. The reply echoes the count, then big-endian words. For example, address 6 with
        // count 6 returns the second seeded event.
        if (sub == SubCodComando::LerSagSwell && f.size() == 9) {
            const int primeira = (std::uint8_t(f[3]) << 8) | std::uint8_t(f[4]);
            const int n = std::uint8_t(f[6]);
            r.append(char(n));
            for (int i = 0; i < n; ++i) {
                const std::uint16_t v = palavraSag(in, primeira + i);
                r.append(char(v >> 8));
                r.append(char(v & 0xFF));
            }
            return withCrc(r);
        }
        // Erase accepts any frame length and replies with a single 0 byte.
        if (sub == SubCodComando::ApagarSagSwell) {
            in.sagSwell().clear();
            r.append(char(0));
            return withCrc(r);
        }
        return antes ? antes(in, f) : std::nullopt;
    });
    const SimInstrument::WindowHook janelaAntes = inst.windowHook();
    inst.setWindowHook([janelaAntes](SimInstrument& in, std::uint16_t cmd, const SimInstrument::WindowParams& p) {
        if (cmd == 40) {
            // The copy stops at the end of the register space even when p[1] asks for more words.
            for (int k = 0; k < p[1] && SimInstrument::kWindowResult + k < SimInstrument::kRegisters; ++k)
                in.setReg(SimInstrument::kWindowResult + k, palavraSag(in, p[0] + k));
        } else if (cmd == 41) {
            in.sagSwell().clear();
        } else if (janelaAntes) {
            janelaAntes(in, cmd, p);
        }
    });
    return s;
}

} // namespace Roq300Sim
