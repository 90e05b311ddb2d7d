/*
 * Fills a simulated instrument with a classic mass memory or with FAW 30 counters. memoria writes
 * the logging list to RAM or EEPROM, then calls registros, which sets the information registers
 * and lays every record of the ring below P, each record's words coming from registro and valor.
 * memoria also hooks the reset command so that P returns to 0. perfil maps each profile name to
 * these calls with fixed lists and returns false for any other name.
 */
#include "sim/massa.h"

#include "link/frame.h"

namespace SimMassa {
namespace {
constexpr int kRamLista = 17007;
constexpr int kEepromLista = 0x3AF;
constexpr int kAnel = 61439;

// Record size S: for N = 7 it is 9 words, or 11 with four time words.
int tamanho(const Memoria& m)
{
    return m.N + (m.quatroPalavras ? 4 : 2);
}
} // namespace

std::vector<std::uint16_t> registro(int R, int S, bool quatro)
{
    std::vector<std::uint16_t> w(std::size_t(S), 0);
    int primeira = 2;
    if (quatro) {
        for (int k = 0; k < 4 && k < S; ++k)
            w[std::size_t(k)] = std::uint16_t((4 * R + k) & 0xFFFF);
        primeira = 4;
    } else {
        if (S > 0)
            w[0] = std::uint16_t(((R % 100) << 8) | (R / 100 % 100));
        if (S > 1)
            w[1] = std::uint16_t(((R % 24) << 8) | (R % 60));
    }
    for (int j = primeira; j < S; ++j)
        w[std::size_t(j)] = valor(R, j);
    return w;
}

void registros(SimInstrument& inst, int N, int P, bool quatroPalavras)
{
    inst.setRegs(182, {std::uint16_t(N), std::uint16_t(P), 0, 0, 0});
    const int S = tamanho({N, P, {}, -1, Lista::Ram, quatroPalavras});
    auto& massa = inst.massa();
    for (int R = 1; R <= kAnel / S; ++R) {
        const std::vector<std::uint16_t> w = registro(R, S, quatroPalavras);
        // Record R starts R*S words below P, and indexes wrap at 16 bits. With N = 7 and P = 6000,
        // S is 9, the last record is 61439 / 9 = 6826, and it starts at (6000 - 61434) & 0xFFFF =
        // 10102.
        const int a = P - R * S;
        for (int k = 0; k < S; ++k)
            massa[std::size_t((a + k) & 0xFFFF)] = w[std::size_t(k)];
    }
}

void escalaKavG3(SimInstrument& inst)
{
    inst.setRegs(80, {5000, 3, 0, 1200, 1, 0, 6000, 1, 0, 1});
    inst.setReg(94, 1);
    inst.setReg(97, 1);
}

void memoria(SimInstrument& inst, const Memoria& m)
{
    const int contagem = m.contagem < 0 ? int(m.codigos.size()) : m.contagem;
    QByteArray lista;
    if (m.lista == Lista::Eeprom)
        lista.append(char(15));
    lista.append(char(contagem));
    for (int c : m.codigos)
        lista.append(char(c));
    while (lista.size() < 41)
        lista.append(char(0));
    if (m.lista == Lista::Ram)
        inst.setRam(kRamLista, lista);
    else
        inst.setEeprom(kEepromLista, lista);

    registros(inst, m.N, m.P, m.quatroPalavras);
    // An emptied memory starts again at the bottom of the ring.
    inst.setCommandHook([](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        // Byte 2 of the frame is the sub-code; the hook only moves P back to 0 and returns no
        // reply of its own.
        if (f.size() > 2 && std::uint8_t(f[2]) == SubCodComando::ResetMassa)
            in.setReg(183, 0);
        return std::nullopt;
    });
}

void faw30(SimInstrument& inst, const std::array<std::uint16_t, 12>& contadores)
{
    inst.setRegs(0, std::vector<std::uint16_t>(contadores.begin(), contadores.end()));
    inst.addAccessHook([](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        // Only a write of at least 24 at address 0 clears the counters; other writes leave them as
        // they are.
        if (write && fn == CodFuncao::EscreverEeprom && start == 0 && count >= 24)
            for (int r = 0; r < 12; ++r)
                in.setReg(r, 0);
    });
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome == QLatin1String("massa-kavg3")) {
        escalaKavG3(inst);
        memoria(inst, {7, 6000, {100, 106, 127, 128, 129, 126, 139}});
    } else if (nome == QLatin1String("massa-kavg3-s6")) {
        escalaKavG3(inst);
        memoria(inst, {4, 6000, {100, 106, 126, 139}});
    } else if (nome == QLatin1String("massa-kav144")) {
        escalaKavG3(inst);
        memoria(inst, {7, 6000, {100, 112, 154, 155, 156, 152, 178}});
    } else if (nome == QLatin1String("massa-roq300")) {
        escalaKavG3(inst);
        Memoria m{7, 6000, {100, 106, 127, 128, 129, 126, 139}};
        m.lista = Lista::Eeprom;
        m.quatroPalavras = true;
        memoria(inst, m);
    } else if (nome == QLatin1String("faw30")) {
        faw30(inst, {3, 10, 4, 2, 0, 0, 0, 0, 1, 0, 500, 0});
    } else {
        return false;
    }
    return true;
}

} // namespace SimMassa
