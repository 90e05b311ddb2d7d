/*
 * Builds simulated instrument profiles for the service screens of the classic instruments. relogio
 * keeps one shared state object alive inside an access hook, and that hook turns reads and writes
 * of registers 170..176 into a clock that runs on the program clock. The kav144, kavG3 and
 * conversorAD functions only preload registers, configuration memory or RAM. kavG3Defeituoso calls
 * kavG3 first and then adds the clock and two hooks on top of it. perfil maps a profile name to
 * one of these builders.
 */
#include "sim/servico.h"

#include "link/frame.h"
#include "platform/clock.h"

#include <memory>

namespace SimServico {
namespace {
// First of the seven clock registers, 170..176.
constexpr int kRelogio = 170;
constexpr int kRegsRelogio = 7;

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

// The registers of a date and time.
void escreverRelogio(SimInstrument& inst, int seg, int min, int hora, int dia, int mes, int ano)
{
    // Register 175 is always written as 0, and the year goes in with all four digits.
    inst.setRegs(kRelogio, {std::uint16_t(seg), std::uint16_t(min), std::uint16_t(hora), std::uint16_t(dia),
                            std::uint16_t(mes), 0, std::uint16_t(ano)});
}

void valoresNominais(SimInstrument& inst)
{
    for (int r = 100; r <= 121; ++r)
        inst.setReg(r, 16384);
    // Has to come after the loop over 100..121, which would otherwise set 109 back to 16384.
    inst.setReg(109, 0);
    for (int r = 122; r <= 125; ++r)
        inst.setReg(r, 16384);
    for (int r = 139; r <= 142; ++r)
        inst.setReg(r, 0);
    for (int r = 146; r <= 148; ++r)
        inst.setReg(r, 8192);
}
} // namespace

void relogio(SimInstrument& inst, const QDateTime& inicio)
{
    // Shared through the hook's capture, so the clock state lives as long as the hook does.
    struct Estado {
        QDateTime base;
        qint64 baseMs = 0;
        bool parado = false;
    };
    auto e = std::make_shared<Estado>();
    e->base = inicio;
    e->baseMs = Clock::instance().nowMs();
    // Overlap test of [start, start + count) with [170, 177). For example, start 168 with count 3
    // covers 170, but start 177 with count 5 does not.
    auto cobre = [](int start, int count) { return start < kRelogio + kRegsRelogio && kRelogio < start + count; };
    inst.addAccessHook([e, cobre](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        if (fn != CodFuncao::LerHolding && fn != CodFuncao::EscreverRegistros)
            return;
        if (!cobre(start, count))
            return;
        if (write) {
            // QDate takes year, month, day, so the registers are read as 176, 174, 173, and 175 is
            // ignored.
            const QDate d(in.reg(176), in.reg(174), in.reg(173));
            const QTime t(in.reg(172), in.reg(171), in.reg(170));
            // An impossible date or time, such as hour 24, stops the clock; the registers keep
            // what was written.
            e->parado = !d.isValid() || !t.isValid();
            e->base = QDateTime(d, t);
            e->baseMs = Clock::instance().nowMs();
            return;
        }
        if (e->parado)
            return;
        // Elapsed program-clock time is added to the base. For example, base 10:00:00 set at 1000
        // ms, read at 4500 ms, gives 10:00:03.5, and register 170 shows 3.
        const QDateTime agora = e->base.addMSecs(Clock::instance().nowMs() - e->baseMs);
        escreverRelogio(in, agora.time().second(), agora.time().minute(), agora.time().hour(), agora.date().day(),
                        agora.date().month(), agora.date().year());
    });
}

void kav144(SimInstrument& inst)
{
    inst.setRegs(77, {0, 0, 0, 2000, 1, 0, 138, 1, 3, 2000, 0, 0, 0});
    inst.setEeprom(69, bytes({0x50, 0x00, 0x8C,      // 20480 / 2^12 = 5 A
                              0x39, 0x80, 0x87}));   // 14720 / 2^7 = 115 V
    inst.setEeprom(77, bytes({0x01, 0x86}));          // product 390
    inst.setEeprom(84, bytes({0x10, 0xE1, 0x07, 0xE7, 5}));   // serial 4321, 2023, May
    valoresNominais(inst);
}

void kavG3(SimInstrument& inst)
{
    inst.setRegs(80, {5000, 3, 0, 1200, 1, 0, 6000, 1, 0});
    valoresNominais(inst);
}

void kavG3Defeituoso(SimInstrument& inst, const QDateTime& inicio)
{
    kavG3(inst);
    // Here the clock's base is the given start minus 3600 s.
    relogio(inst, inicio.addSecs(-3600));
    inst.addAccessHook([](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        // After any EEPROM write whose range includes 164, the byte there is put back to 7.
        if (write && fn == CodFuncao::EscreverEeprom && start <= 164 && 164 < start + count)
            in.eeprom()[164] = char(7);
    });
    inst.setCommandHook([](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        // f: the request with its CRC; [a, 65, 19, address (3 bytes), n, n bytes].
        if (f.size() < 9 || std::uint8_t(f[2]) != SubCodComando::AutoTeste)
            return std::nullopt;
        // Byte address, high byte first: 0x00 0x00 0x36 gives 54.
        const int start = (std::uint8_t(f[3]) << 16) | (std::uint8_t(f[4]) << 8) | std::uint8_t(f[5]);
        const int n = std::uint8_t(f[6]);
        // Only a frame of exactly 7 header bytes, n data bytes and a 2-byte CRC is taken, and only
        // if all n bytes fit in the mass memory.
        if (f.size() != 9 + n || start + n > 2 * SimInstrument::kMassWords)
            return std::nullopt;
        for (int i = 0; i < n; ++i) {
            const int b = start + i;
            // Bytes aimed at byte 55 are dropped, so that byte keeps its old value.
            if (b == 55)
                continue;
            std::uint16_t& w = in.massa()[std::size_t(b / 2)];
            const int v = std::uint8_t(f[7 + i]);
            // An even byte address is the high byte of word b / 2 and an odd one the low byte, so
            // bytes 54 and 55 share word 27.
            w = (b % 2) ? std::uint16_t((w & 0xFF00) | v) : std::uint16_t((w & 0x00FF) | (v << 8));
        }
        // The reply is address, function, sub-code and 0, with the CRC added.
        return withCrc(bytes({in.address(), CodFuncao::Comando, SubCodComando::AutoTeste, 0}));
    });
}

void conversorAD(SimInstrument& inst)
{
    // Each word is high byte first with the top bit as sign, so 0x80 0x64 reads as -100 and 0xFF
    // 0xFF as -32767.
    inst.setRam(82 * 256, bytes({0x00, 100, 0x80, 100, 0x00, 0x00,      // P1..P3
                                 0x40, 0x00, 0xC0, 0x00, 0x00, 0x01,     // I1..I3
                                 0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0x01,     // U1..U3
                                 0x30, 0x39}));
}

void diferencasMemoria(SimInstrument& inst, int quantas)
{
    for (int i = 0; i < quantas; ++i) {
        // Addresses wrap at 1280. A count above 1280 revisits addresses and writes the same value
        // there again.
        const int a = (300 + i) % 1280;
        // Bit 0 of the default byte is flipped, so each chosen address differs from the default
        // whatever it held before.
        inst.eeprom()[a] = char(SimInstrument::defaultEepromByte(a) ^ 0x01);
    }
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome == QLatin1String("kav144"))
        kav144(inst);
    else if (nome == QLatin1String("kavg3"))
        kavG3(inst);
    else if (nome == QLatin1String("kavg3-defeituoso"))
        kavG3Defeituoso(inst, QDateTime::currentDateTime());
    else if (nome == QLatin1String("ad"))
        conversorAD(inst);
    else if (nome == QLatin1String("diferente-1"))
        diferencasMemoria(inst, 1);
    else if (nome == QLatin1String("diferente-250"))
        diferencasMemoria(inst, 250);
    else
        return false;
    return true;
}

} // namespace SimServico
