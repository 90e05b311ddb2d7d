/*
 * Fills a classic instrument's registers and configuration bytes for the live indication screens,
 * and can make later reads of the main block see changed values. perfil() writes the scale and
 * diagnostic registers, the measured values 100..148 with the registers after them cleared, then
 * builds the maximum and minimum blocks from those same live words before overriding U1 and I1,
 * and ends with the model and serial bytes. animar() replaces the instrument's fault hook with one
 * that counts reads starting at register 80, changes registers from the second read on, and then
 * defers to the caller's own hook.
 */
#include "sim/classicindication.h"

#include <memory>

namespace ClassicIndication {

namespace {
// Keeps the low 16 bits, so a negative count is stored as its two's-complement word: -14189
// becomes 51347.
std::uint16_t w(int v)
{
    return std::uint16_t(v & 0xFFFF);
}
} // namespace

void perfil(SimInstrument& inst)
{
    inst.setRegs(80, {5000, 3, 0, 2200, 1, 0, 1000, 0, 3, 3});
    inst.setRegs(90, {7, 0xFFFF, 150, 0});
    inst.setReg(94, 1);
    inst.setReg(97, 1);
    // Index r - 100 holds register r; any register in 100..148 that is not set below stays 0.
    std::vector<std::uint16_t> vivos(49, 0);   // 100..148
    auto set = [&](int r, int v) { vivos[std::size_t(r - 100)] = w(v); };
    set(100, 16384), set(101, 16384), set(102, 16384);
    set(103, 16384), set(104, 8192), set(105, 8192);
    set(106, 16384), set(107, 8192), set(108, 4096);
    set(110, 16384), set(113, 16384), set(114, 8192), set(118, 16384);
    set(122, 16384), set(125, -14189), set(126, 8192);
    set(127, 12), set(128, 345), set(129, 678);
    set(133, 1), set(134, 2), set(135, 500);
    set(139, 4096), set(140, 4097), set(141, -4096), set(142, -4095);
    set(143, 16384), set(146, 16384);
    inst.setRegs(100, vivos);
    for (int r = 149; r <= 186; ++r)
        inst.setReg(r, 0);

    // The blocks: words 0..26 the quantities of 100..126, 27..36 those of 139..148.
    std::vector<std::uint16_t> maximo(40, 0), minimo(40, 0);
    // Block words 0..26 copy registers 100..126 one for one.
    for (int k = 0; k < 27; ++k)
        maximo[std::size_t(k)] = minimo[std::size_t(k)] = vivos[std::size_t(k)];
    // Words 27..36 take vivos[39..48], which are registers 139..148; words 37..39 stay 0 in both
    // blocks.
    for (int k = 27; k < 37; ++k)
        maximo[std::size_t(k)] = minimo[std::size_t(k)] = vivos[std::size_t(k + 12)];
    // Word 0 is U1 and word 6 is I1, so only these two differ from the live values.
    maximo[0] = 17000, maximo[6] = 19661;
    minimo[0] = 15000, minimo[6] = 8192;
    inst.setRegs(190, maximo);
    inst.setRegs(230, minimo);

    // Big-endian product code: 0x0186 = 390.
    inst.setEeprom(77, QByteArray::fromHex("0186"));         // model 390
    inst.setEeprom(84, QByteArray::fromHex("0005006403"));   // serial 30005
}

bool leitura(const QByteArray& frame, int funcao, int inicio)
{
    // Frames shorter than 4 bytes never match; the start address is read big-endian from bytes 2
    // and 3.
    return frame.size() >= 4 && std::uint8_t(frame[1]) == funcao
           && ((std::uint8_t(frame[2]) << 8) | std::uint8_t(frame[3])) == inicio;
}

void animar(SimInstrument& inst, Animacao a)
{
    // Held through a shared pointer because the lambda captures by value, and every call must
    // update the same count.
    auto leituras = std::make_shared<int>(0);
    SimInstrument* alvo = &inst;
    inst.setFaultHook([=](const QByteArray& frame) -> std::optional<SimFaults> {
        if (leitura(frame, 3, 80)) {
            ++*leituras;
            // The first counted read sees perfil's values unchanged; each later one adds a count
            // first, so after three reads register 106 has risen by two.
            if (a.valoresMudam && *leituras > 1)
                alvo->setReg(106, std::uint16_t(alvo->reg(106) + 1));
            if (a.escalaMuda && *leituras > 1)
                alvo->setReg(80, 1000);
        }
        // Without a caller hook, no request is faulted.
        return a.falhas ? a.falhas(frame) : std::nullopt;
    });
}

} // namespace ClassicIndication
