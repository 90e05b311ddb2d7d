/*
 * Builds the classic editor tables byte by byte and writes each into a simulated instrument's
 * configuration memory at its fixed address. signallingStep and eventEntry produce single entries,
 * which sinalizacao and eventos concatenate into whole tables. kavG3Editores lays these tables
 * over the KAV G3 fixture.
 */
#include "sim/classiceditores.h"

#include "sim/classicfixtures.h"

#include <initializer_list>

namespace ClassicFixtures {
namespace {
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}
} // namespace

QByteArray signallingStep(int k)
{
    switch (k) {
    case 1: return bytes({106, 17, 0, 5, 0, 10, 0, 0, 3, 232, 0, 20, 0, 0});      // I1, Minimo, SD1
    case 2: return bytes({113, 32, 0, 2, 0, 3, 0, 0, 31, 64, 0, 100, 0, 0});      // PT, Maximo, SD2
    case 3: return bytes({122, 57, 0, 1, 0, 1, 0, 0, 48, 0, 0, 164, 0, 0});       // FP 3 f, Minimo, SD3
    case 4: return bytes({104, 66, 0, 0, 0, 1, 0, 30, 64, 0, 1, 0, 32, 0});       // U23, Max + Partida, SD4
    case 5: return bytes({110, 27, 0, 4, 0, 4, 0, 0, 1, 244, 0, 50, 0, 0});       // P 3 f, unbalance, SD1
    case 6: return bytes({106, 28, 1, 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});         // I 3 f, Impulso, SD1
    case 7: return bytes({126, 32, 0, 0, 0, 0, 0, 0, 47, 255, 0, 10, 0, 0});      // f, Maximo, SD2
    case 8: return bytes({139, 49, 0, 2, 0, 2, 0, 0, 240, 0, 0, 100, 0, 0});      // Phi1, Minimo, SD3
    // Any k outside 1..8 gives a step of 14 zero bytes.
    default: return QByteArray(14, '\0');
    }
}

QByteArray eventEntry(int k)
{
    static const int codigos[20] = {106, 100, 103, 122, 110, 113, 126, 143, 146, 139,
                                    107, 101, 104, 123, 111, 114, 118, 121, 148, 142};
    // The codes repeat every 20 entries starting at k = 1: k = 1 and k = 21 both take 106.
    const int codigo = codigos[(k - 1) % 20];
    // e.g. k = 3: odd gives 1, plus 16 × 0, so 1; k = 4: 2 + 16 × 1 = 18. The set point is 1000 +
    // 100k and the hysteresis 10 + k, both high byte first.
    const int funcao = (k % 2 ? 1 : 2) + 16 * (k % 3);
    const int sp = 1000 + 100 * k;
    const int hst = 10 + k;
    return bytes({codigo, funcao, sp >> 8, sp & 0xFF, hst >> 8, hst & 0xFF});
}

void sinalizacao(SimInstrument& inst, int contagem)
{
    // The table is 2 + 8 × 14 + 8 = 122 bytes; all eight steps are written whatever the count.
    QByteArray b = bytes({1, contagem});
    for (int k = 1; k <= 8; ++k)
        b += signallingStep(k);
    for (int i = 0; i < 8; ++i)
        b.append(char(0xA1 + i));
    inst.setEeprom(0x0380, b);
}

void larguraPulso(SimInstrument& inst, int largura)
{
    inst.setEeprom(0x04A7, bytes({largura, 0}));
}

void eventos(SimInstrument& inst, int contagem)
{
    QByteArray b = bytes({0x5A, contagem});
    for (int k = 1; k <= 20; ++k)
        b += k <= contagem ? eventEntry(k) : QByteArray(6, char(0xFF));
    inst.setEeprom(0x0300, b);
}

void massa(SimInstrument& inst, int intervalo, const std::vector<int>& registros, int contagem)
{
    // Always 30 bytes: at most 28 register numbers, the rest zero. An explicit count may differ
    // from the list's length.
    QByteArray b(30, '\0');
    b[0] = char(intervalo);
    b[1] = char(contagem < 0 ? int(registros.size()) : contagem);
    for (std::size_t i = 0; i < registros.size() && i < 28; ++i)
        b[2 + int(i)] = char(registros[i]);
    inst.setEeprom(0x04AF, b);
}

void kavG3Editores(SimInstrument& inst)
{
    kavG3(inst);
    sinalizacao(inst, 3);
    larguraPulso(inst, 75);
    eventos(inst, 3);
    massa(inst, 15, {106, 127, 128, 129, 126, 100});
}

} // namespace ClassicFixtures
