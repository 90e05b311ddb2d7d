/*
 * Builds the LYS144 master. memoriaFabrica lays out the 950-byte factory image, and prepare pads
 * it with 255 up to kMemorySize, stores it, clears the apply hook and fills three slave blocks
 * with bloco.
 */
#include "sim/lys144.h"

namespace SimLys144 {

QByteArray memoriaFabrica()
{
    QByteArray m(kMemoria, char(0));
    auto b = [&m](int a, int v) { m[a] = char(v); };
    for (int a : {0, 1, 2, 3, 17, 18, 19, 24, 25, 26, 27, 28, 29, 947, 948, 949})
        b(a, 255);
    b(5, 1);
    b(6, 3);
    // Words are stored high byte first, so 800 becomes 3, 32 and 500 becomes 1, 244.
    b(7, 800 >> 8), b(8, 800 & 255);
    b(9, 500 >> 8), b(10, 500 & 255);
    b(11, 1), b(12, 0), b(13, 2);
    b(14, 1), b(15, 0), b(16, 3);
    for (int n = 0; n < 31; ++n) {
        // There are 31 records of 12 bytes starting at 30, and the last one ends at 401, just
        // before the display loop.
        const int e = 30 + 12 * n;
        b(e + 1, 1);            // RTC x 10
        b(e + 3, 1);            // RTP x 10
        b(e + 4, 2), b(e + 5, 88);   // 600 V
        b(e + 7, 5);            // 5 A
        b(e + 9, (n == 0 || n == 18) ? 1 : 2);
    }
    const int loop[3][15] = {{37, 13, 1, 4, 7, 10, 14, 18, 22, 13, 25, 31, 34, 40, 42},
                             {38, 17, 2, 5, 8, 11, 15, 19, 23, 17, 0, 32, 35, 41, 43},
                             {39, 26, 3, 6, 9, 12, 16, 20, 24, 21, 26, 33, 36, 0, 0}};
    // Each display has one 16-byte row starting at 402, with 15 steps used; 451..946 are then
    // filled with spaces.
    for (int d = 0; d < 3; ++d)
        for (int s = 0; s < 15; ++s)
            b(402 + 16 * d + s, loop[d][s]);
    b(450, 13);
    for (int a = 451; a < 947; ++a)
        b(a, 32);
    return m;
}

void bloco(SimInstrument& inst, int escravo, Bloco tipo, int escravos)
{
    const int base = 100 * (escravo - 1);
    // Word number k of slave n lands at register 100 (n - 1) + k - 80, so slave 3's word 166 is
    // register 286; the mask v & 0xFFFF stores -16384 as 49152.
    auto w = [&](int numero, int v) { inst.setReg(base + numero - 80, std::uint16_t(v & 0xFFFF)); };
    for (int k = 80; k < 180; ++k)
        w(k, 0);
    w(166, escravos);
    if (tipo == Bloco::Invalido)
        return;
    w(177, 1);
    if (tipo == Bloco::Wex600) {
        w(172, 1);
        return;
    }
    const int escala[] = {5000, 3, 0, 1150, 1, 0, 1000, 0, 0, 3};
    for (int i = 0; i < 10; ++i)
        w(80 + i, escala[i]);
    w(94, 1);
    w(97, 1);
    for (int k = 100; k <= 105; ++k)
        w(k, 16384);
    w(106, 16384), w(107, 8192), w(108, -16384);
    for (int k = 110; k <= 113; ++k)
        w(k, 16384);
    for (int k = 114; k <= 121; ++k)
        w(k, 8192);
    w(122, 16384), w(123, -8192), w(124, 16384), w(125, 16384);
    w(126, 9830);
    w(127, 12), w(128, 345), w(129, 678);
    w(134, 1);
    w(139, 4096), w(140, 4097), w(141, -2048), w(142, -4096);
    for (int k = 143; k <= 148; ++k)
        w(k, 16384);
}

void prepare(SimInstrument& inst)
{
    QByteArray m = memoriaFabrica();
    m.append(QByteArray(SimInstrument::kMemorySize - kMemoria, char(255)));
    inst.setEeprom(0, m);
    inst.setApplyHook({});
    bloco(inst, 1, Bloco::Medidor, 3);
    bloco(inst, 2, Bloco::Invalido, 3);
    bloco(inst, 3, Bloco::Wex600, 3);
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome != QLatin1String("lys144"))
        return false;
    prepare(inst);
    return true;
}

} // namespace SimLys144
