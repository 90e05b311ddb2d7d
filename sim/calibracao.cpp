/*
 * Implements the calibration chips as hooks on a SimInstrument. instalar wraps the instrument's
 * command hook so that function-65 frames reach comando, which resets, calibrates, reads, selects
 * or writes the Chips registers, and it wraps the apply hook so that each apply ends in reiniciar.
 * reiniciar reloads the registers from the calibration block in configuration memory and derives
 * the phase-angle holding registers. Both hooks share one Chips through a shared_ptr. preencher,
 * through pux96 and pux144, writes the memory that reiniciar and modeloDoProduto later read.
 */
#include "sim/calibracao.h"

#include "link/frame.h"

#include <cmath>
#include <initializer_list>

namespace SimCalibracao {

namespace {
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

std::uint8_t u8(const QByteArray& f, int i)
{
    // Bytes past the end read as 0, so a short frame or a read beyond the end of memory yields
    // zeros instead of going out of range.
    return i < f.size() ? std::uint8_t(f[i]) : 0;
}

// The index of a register by its chip address; -1 for a register the
// calibration does not use.
int indice(int enderecoChip)
{
    // Linear search over the six chip addresses; e.g. chip address 16 gives index 4 (IACoff).
    for (std::size_t i = 0; i < kEnderecosChip.size(); ++i)
        if (kEnderecosChip[i] == enderecoChip)
            return int(i);
    return -1;
}

// Indices of the registers, as in kEnderecosChip.
enum { IDCoff = 0, Ign = 1, VDCoff = 2, Vgn = 3, IACoff = 4, VACoff = 5 };

// Where the calibration block keeps each register of CH 1 (the next two
// channels follow at +3 and +6).
struct Lugar { int reg; int endereco; };
// Six registers × three chips × three bytes take 54 bytes, from 0x0100 to 0x0135; each register's
// three copies fill 9 bytes.
constexpr Lugar kBloco[] = {
    {IACoff, 0x0100}, {IDCoff, 0x0109}, {VACoff, 0x0112}, {VDCoff, 0x011B}, {Ign, 0x0124}, {Vgn, 0x012D},
};
// The signed phase-offset byte of each chip, 3 bytes apart.
constexpr int kFase[] = {0x0139, 0x013C, 0x013F};

// The reply carries the instrument's own address and the Comando function, then the body, with the
// CRC added by withCrc.
QByteArray resposta(SimInstrument& inst, std::initializer_list<int> corpo)
{
    QByteArray out;
    out.append(char(inst.address()));
    out.append(char(CodFuncao::Comando));
    for (int b : corpo)
        out.append(char(b));
    return withCrc(out);
}

void resetChips(Chips& c)
{
    // Only the registers and the selection change; the counters and the command log are kept.
    for (auto& chip : c.reg) {
        chip.fill(0);
        chip[Ign] = kGanhoReset;
        chip[Vgn] = kGanhoReset;
    }
    c.selecionado = 1;
}

// One calibration command to one chip (0..2).
void calibrar(Chips& c, int chip, int comando)
{
    // The top three bits 110 mark a calibration command; e.g. 0xCD = 110 01 101 has channel bits
    // 01 (current) and type 5 (AC offset).
    if ((comando & 0xE0) != 0xC0)
        return;   // not a calibration command (224 starts conversions)
    const int canais = (comando >> 3) & 3;
    const int tipo = comando & 7;
    for (int canal = 1; canal <= 2; ++canal) {
        if (!(canais & canal))
            continue;   // bit 0: current, bit 1: voltage
        // Types other than 1, 5 and 6 leave r at -1 and change nothing.
        int r = -1;
        if (tipo == 1)
            r = canal == 1 ? IDCoff : VDCoff;
        else if (tipo == 5)
            r = canal == 1 ? IACoff : VACoff;
        else if (tipo == 6)
            r = canal == 1 ? Ign : Vgn;
        if (r >= 0)
            c.reg[std::size_t(chip)][std::size_t(r)] = valorCalibrado(chip + 1, canal, tipo, comando);
    }
}

int chipDe(const Chips& c, int chipByte)
{
    // The PUX96 ignores the frame's chip byte and uses the selected chip. With either model, a
    // number outside 1..3 gives -1, which callers treat as read 0 or skip.
    const int n = c.modelo == Modelo::Pux96 ? c.selecionado : chipByte;
    return n >= 1 && n <= 3 ? n - 1 : -1;
}

// nullopt means the sub-code is not handled here, so instalar's hook passes the frame on to the
// earlier hook; an empty QByteArray means handled with no reply.
std::optional<QByteArray> comando(SimInstrument& inst, Chips& c, const QByteArray& f)
{
    // f: the request, CRC included.
    const int sub = u8(f, 2);
    switch (sub) {
    case 20:
        resetChips(c);
        ++c.resets;
        return QByteArray();
    case 21: {
        const int cmd = u8(f, 3);
        if (c.modelo == Modelo::Pux96) {
            // The PUX96 logs and calibrates only the selected chip; the PUX144 kind logs one entry
            // per chip for all three.
            c.comandos.push_back({c.selecionado, cmd});
            calibrar(c, c.selecionado - 1, cmd);
        } else {
            for (int chip = 0; chip < 3; ++chip) {
                c.comandos.push_back({chip + 1, cmd});
                calibrar(c, chip, cmd);
            }
        }
        // Only type 1 (DC offset) answers; e.g. 0xC9 = 110 01 001 answers [addr, 65, 21, 0, CRC].
        const bool offsetDC = (cmd & 0xE0) == 0xC0 && (cmd & 7) == 1;
        if (offsetDC)
            return resposta(inst, {21, 0});
        return QByteArray();
    }
    case 22:
        reiniciar(inst, c);
        return QByteArray();
    case 23: {
        const int chip = chipDe(c, u8(f, 3));
        // The read command is twice the chip address; e.g. 32 gives chip address 16, IACoff. An
        // unknown chip or address reads as 0 but still gets the full reply.
        const int r = indice(u8(f, 4) / 2);
        const std::uint32_t v = chip >= 0 && r >= 0 ? c.reg[std::size_t(chip)][std::size_t(r)] : 0;
        return resposta(inst, {23, u8(f, 3), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
    }
    case 24: {
        const int n = u8(f, 3);
        // A channel outside 1..3 keeps the old selection but is still acknowledged.
        if (n >= 1 && n <= 3)
            c.selecionado = n;
        return resposta(inst, {24, 0});
    }
    case 25: {
        const int chip = chipDe(c, u8(f, 3));
        // Write commands are 64 plus twice the chip address, e.g. 66 gives 1, IDCoff. The value
        // comes high byte first, and an ignored write is still acknowledged.
        const int r = indice((u8(f, 4) - 64) / 2);
        if (chip >= 0 && r >= 0 && u8(f, 4) >= 64)
            c.reg[std::size_t(chip)][std::size_t(r)] = (std::uint32_t(u8(f, 5)) << 16) | (u8(f, 6) << 8) | u8(f, 7);
        return resposta(inst, {25});
    }
    default:
        return std::nullopt;
    }
}

// un is written both at 72 and at 79; the product, serial and year are stored high byte first.
void preencher(SimInstrument& inst, int produto, QByteArray un, int serie, int ano, int mes)
{
    QByteArray faixas;
    for (int i = 0; i < 36; ++i)
        faixas.append(char(0x81 + i));
    inst.setEeprom(16, faixas);
    inst.setEeprom(69, bytes({0x50, 0x00, 0x8C}));   // 5 A secondary
    inst.setEeprom(72, un);
    inst.setEeprom(75, bytes({0x11, 5}));
    inst.setEeprom(77, bytes({produto >> 8, produto & 0xFF}));
    inst.setEeprom(79, un);                          // calibration voltage
    inst.setEeprom(82, bytes({2, 1}));               // baud code, RS485 address
    inst.setEeprom(84, bytes({serie >> 8, serie & 0xFF, ano >> 8, ano & 0xFF, mes}));
    QByteArray bloco;
    // 54 bytes from 0x30 upward fill the whole block that reiniciar reads, so each register starts
    // non-zero and distinct.
    for (int i = 0; i < 54; ++i)
        bloco.append(char(0x30 + i));   // an earlier calibration
    inst.setEeprom(0x0100, bloco);
    // Ten bytes from 0x0136 to 0x013F. The phase bytes land at 0x0139 (10), 0x013C (0xF6, read as
    // -10) and 0x013F (4), with filler between them.
    inst.setEeprom(0x0136, bytes({0xB1, 0xB2, 0xB3, 10, 0xA1, 0xA2, 0xF6, 0xA3, 0xA4, 4}));
}
} // namespace

Modelo modeloDoProduto(int produto)
{
    return produto == 392 ? Modelo::Pux96 : Modelo::Pux144;
}

std::uint32_t Chips::valor(int chip, int enderecoChip) const
{
    const int r = indice(enderecoChip);
    return chip >= 1 && chip <= 3 && r >= 0 ? reg[std::size_t(chip - 1)][std::size_t(r)] : 0;
}

std::uint32_t valorCalibrado(int chip, int canal, int tipo, int comando)
{
    // Offsets pack chip, type, channel and command into separate bit fields; e.g. chip 2, channel
    // 1, type 5, command 0xCD gives 0x200000 | 0x50000 | 0x1000 | 0xCD = 0x2510CD. Gains are added
    // to kGanhoReset instead.
    const std::uint32_t v = (std::uint32_t(canal) << 12) | std::uint32_t(comando);
    if (tipo == 6)
        return kGanhoReset + (std::uint32_t(chip) << 16) + v;
    return (std::uint32_t(chip) << 20) | (std::uint32_t(tipo) << 16) | v;
}

void reiniciar(SimInstrument& inst, Chips& c)
{
    // Each register is three bytes, high first; addresses past the end of memory read as 0.
    const QByteArray& ee = inst.eeprom();
    for (int chip = 0; chip < 3; ++chip) {
        for (const Lugar& l : kBloco) {
            const int a = l.endereco + 3 * chip;
            c.reg[std::size_t(chip)][std::size_t(l.reg)] =
                (std::uint32_t(u8(ee, a)) << 16) | (u8(ee, a + 1) << 8) | u8(ee, a + 2);
        }
        const int b = u8(ee, kFase[chip]);
        // The byte is read as signed: 0xF6 gives -10.
        c.faseAplicada[std::size_t(chip)] = b < 128 ? b : b - 256;
    }
    c.selecionado = 1;
    ++c.reinicios;
    double soma = 0;
    for (int f = 0; f < 3; ++f) {
        // e.g. phase 1 with erroFase 0.5 and byte 10: 0.5 + 10/45 ≈ 0.722°, times 16384/360 ≈
        // 32.9, stored as 33.
        const double angulo = c.erroFase[std::size_t(f)] + c.faseAplicada[std::size_t(f)] / 45.0;
        soma += angulo;
        // A negative angle is stored as its 16-bit two's-complement word.
        inst.setReg(139 + f, std::uint16_t(std::lround(angulo * 16384.0 / 360.0) & 0xFFFF));
    }
    inst.setReg(142, std::uint16_t(std::lround(soma / 3 * 16384.0 / 360.0) & 0xFFFF));
}

std::shared_ptr<Chips> instalar(SimInstrument& inst)
{
    const QByteArray& ee = inst.eeprom();
    return instalar(inst, modeloDoProduto((u8(ee, 77) << 8) | u8(ee, 78)));
}

std::shared_ptr<Chips> instalar(SimInstrument& inst, Modelo modelo)
{
    auto c = std::make_shared<Chips>();
    c->modelo = modelo;
    Chips* chips = c.get();
    SimInstrument::CommandHook antes = inst.commandHook();
    // The lambda holds the shared_ptr, so the Chips live as long as the hook does. Frames comando
    // does not handle go to the previous hook, or get nullopt when there was none.
    inst.setCommandHook([c, antes](SimInstrument& i, const QByteArray& f) -> std::optional<QByteArray> {
        if (auto r = comando(i, *c, f))
            return r;
        return antes ? antes(i, f) : std::nullopt;
    });
    SimInstrument::ApplyHook aplicarAntes = inst.applyHook();
    // The earlier apply behaviour runs first, then the chips restart from the memory as it now
    // stands.
    inst.setApplyHook([c, aplicarAntes](SimInstrument& i) {
        if (aplicarAntes)
            aplicarAntes(i);
        reiniciar(i, *c);
    });
    // Installing restarts the chips at once, then clears the counter so that only later restarts
    // are counted.
    reiniciar(inst, *chips);
    chips->reinicios = 0;
    return c;
}

void pux96(SimInstrument& inst)
{
    preencher(inst, 392, bytes({0x3F, 0x80, 0x86}), 1234, 2011, 5);   // 254 V
}

void pux144(SimInstrument& inst, int produto)
{
    preencher(inst, produto, bytes({0x3F, 0x80, 0x87}), 42, 2024, 3);   // 127 V
}

} // namespace SimCalibracao
