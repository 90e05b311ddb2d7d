/*
 * Simulates an instrument's event memory. preparar() fills a ring of 4-word records with computed
 * timestamps and codes, sets the pointer, entry-count and code registers and the scale, and
 * installs a command hook for function 65. That hook serves ring reads (sub-function 6) and clears
 * the ring (sub-function 7). The returned Memoria is shared with the hook, so a test sees its
 * reset count and any clearing. falharLeituras() drops replies to chosen ring reads, and perfil()
 * picks options by profile name.
 */
#include "sim/eventos.h"

#include "link/frame.h"

namespace SimEventos {

namespace {
const QDateTime kBase(QDate(2024, 3, 1), QTime(0, 0, 0));
constexpr int kRegistroPonteiro = 25;   // the record at the default pointer

// The table is 122 bytes at 0x0300: byte 1 holds the entry count and up to 20 six-byte entries
// start at byte 2. Entry 1, for example, puts its code at byte 8, 17 at byte 9 and 0x20 at byte
// 10.
void escreverTabela(SimInstrument& inst, int entradas)
{
    QByteArray t(122, '\0');
    t[1] = char(entradas);
    const int n = qMin(entradas, 20);
    for (int e = 0; e < n; ++e) {
        t[2 + 6 * e] = char(kCodigos[std::size_t(e)]);
        t[3 + 6 * e] = char(1 + 16 * (e % 3));
        t[4 + 6 * e] = char(0x20);
    }
    inst.setEeprom(0x0300, t);
}
} // namespace

std::uint32_t tempo(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    // Mixed radix over year mod 100, month, day, hour, minute and second. The base, 2024-03-01
    // 00:00:00, gives ((24*13+3)*32+1)*25*61*61 = 937785025, which a record splits into the words
    // 14309 and 30401.
    return std::uint32_t(((((std::uint64_t(d.year() % 100) * 13 + d.month()) * 32 + d.day()) * 25 + h.hour()) * 61
                          + h.minute())
                             * 61
                         + h.second());
}

std::array<std::uint16_t, 4> registro(int r)
{
    // A positive modulo: record 25 gets order 0, the base time; record 26 comes 10 minutes later;
    // record 24 gets the last order, the latest time.
    const int ordem = ((r - kRegistroPonteiro) % kRegistros + kRegistros) % kRegistros;
    const std::uint32_t t = tempo(kBase.addSecs(600LL * ordem));
    const int evento = kEventos[std::size_t(r % int(kEventos.size()))];
    // Record 1, for example, has type 7 and last word 348 (331 + 17).
    const int tipo = (7 * r) % 256;
    return {std::uint16_t(t >> 16), std::uint16_t(t & 0xFFFF), std::uint16_t((evento << 8) | tipo),
            std::uint16_t((331 * r + 17) & 0xFFFF)};
}

void definirPonteiro(SimInstrument& inst, int ponteiro)
{
    inst.setReg(295, std::uint16_t(ponteiro));
}

void definirEntradas(SimInstrument& inst, int entradas)
{
    escreverTabela(inst, entradas);
    // High byte 0x5A, low byte the count: 12 entries give 0x5A0C.
    inst.setReg(296, std::uint16_t(0x5A00 | (entradas & 0xFF)));
    // Registers 297..315 hold the first min(entradas, 19) codes under 0x5A; the rest hold 0x5A00.
    for (int k = 0; k < 19; ++k)
        inst.setReg(297 + k, std::uint16_t(0x5A00 | (k < qMin(entradas, 19) ? kCodigos[std::size_t(k)] : 0)));
}

std::shared_ptr<Memoria> preparar(SimInstrument& inst, const Opcoes& o)
{
    auto m = std::make_shared<Memoria>();
    // Record r fills words 4r..4r+3 of the ring.
    for (int r = 0; r < kRegistros; ++r) {
        const auto w = registro(r);
        for (int i = 0; i < 4; ++i)
            m->anel[std::size_t(4 * r + i)] = w[std::size_t(i)];
    }
    definirPonteiro(inst, o.ponteiro);
    definirEntradas(inst, o.entradas);
    inst.setRegs(80, {5000, 3, 0, 1200, 1, 0, 6000, 1, 0});
    inst.setReg(94, std::uint16_t(o.formatoSinal));
    inst.setReg(97, 6);
    inst.setCommandHook([m](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        // Only function 65 requests of at least 5 bytes are served; for any other request the hook
        // returns nullopt.
        if (f.size() < 5 || std::uint8_t(f[1]) != 65)
            return std::nullopt;
        const int sub = std::uint8_t(f[2]);
        QByteArray r;
        r.append(char(in.address()));
        r.append(char(65));
        r.append(char(sub));
        // Clearing fills every word with 0xFFFF, resets the pointer to 0, counts the reset and
        // replies with one 0 byte.
        if (sub == 7) {
            std::fill(m->anel.begin(), m->anel.end(), std::uint16_t(0xFFFF));
            definirPonteiro(in, 0);
            ++m->resets;
            r.append(char(0));
            return withCrc(r);
        }
        if (sub != 6 || f.size() < 9)
            return std::nullopt;
        // The start word is big-endian and the count comes from byte 6, capped at 120. Reads wrap,
        // so starting at the last word for 2 words returns that word and then word 0.
        const int palavra = (std::uint8_t(f[3]) << 8) | std::uint8_t(f[4]);
        const int n = qMin(int(std::uint8_t(f[6])), 120);
        r.append(char(n));
        for (int i = 0; i < n; ++i) {
            const std::uint16_t w = m->anel[std::size_t((palavra + i) % kPalavras)];
            r.append(char(w >> 8));
            r.append(char(w & 0xFF));
        }
        return withCrc(r);
    });
    return m;
}

void falharLeituras(SimInstrument& inst, int k, int vezes)
{
    auto visto = std::make_shared<int>(0);
    inst.setFaultHook([=](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() < 3 || std::uint8_t(f[1]) != 65 || std::uint8_t(f[2]) != 6)
            return std::nullopt;
        const int n = ++*visto;
        // Counts only reads of sub-function 6. With k = 2 and vezes = 3, reads 2, 3 and 4 go
        // unanswered and read 5 is answered; a negative vezes drops every read from the k-th on.
        if (n >= k && (vezes < 0 || n < k + vezes)) {
            SimFaults x;
            x.noReply = true;
            return x;
        }
        return std::nullopt;
    });
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    Opcoes o;
    // Only these two names are known; any other returns false and leaves the instrument as it was.
    if (nome == QLatin1String("eventos-comp2"))
        o.formatoSinal = 1;
    else if (nome != QLatin1String("eventos"))
        return false;
    preparar(inst, o);
    return true;
}

} // namespace SimEventos
