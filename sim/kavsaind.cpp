#include "sim/kavsaind.h"

#include "sim/kavsa.h"

#include <cmath>

namespace KavSaIndSim {

std::uint16_t amostraOnda(int c, int i)
{
    const double fase = (c % 3) * 2 * M_PI / 3 + (c >= 3 ? M_PI / 6 : 0);
    const int v = int(std::lround(9272 * std::sin(2 * M_PI * i / 125.0 - fase)));
    return std::uint16_t(v & 0xFFFF);
}

void medicoes(SimInstrument& inst, bool identificacaoKav144)
{
    auto s = [](int v) { return std::uint16_t(v & 0xFFFF); };
    inst.setRegs(77, {100, 0, 100, 5000, 3, 0, 2200, 1, 0, 1100, 0, 3, 3});
    inst.setReg(94, 1);
    inst.setReg(97, 5);
    inst.setRegs(100, {
        16384, 16384, 16384, 16384, 16384, 16384, 8192, 8192, 8192, 0xFFFF,   // 100..109
        8192, 8192, 8192, 8192, 4096, 4096, 4096, 4096,                      // 110..117
        9000, 9000, 9000, 9000,                                               // 118..121
        s(-8192), s(-8192), s(-8192), s(-8192), 8192,                         // 122..126
        12, 345, 678, 1, 2, 3, 10, 20, 30, 7, 8, 9,                           // 127..138
        5461, 5461, 5461, 5461,                                               // 139..142
        4096, 4096, 4096, 2048, 0x8000, 2048,                                 // 143..148
        0, s(-5461), 5461, 1000, s(-4461), 6461,                              // 149..154
        14189, 14189, 14189, 14189,                                           // 155..158
        1000, 1000, 1000, 1000, 1000, 1000,                                   // 159..164
    });
    if (identificacaoKav144) {
        QByteArray id(2, 0);
        id[0] = char(390 >> 8);
        id[1] = char(390 & 0xFF);
        inst.setEeprom(77, id);
        inst.setEeprom(84, QByteArray("\x12\x34\x00\x2A\x05", 5));
    }
    SimInstrument::WindowHook antes = inst.windowHook();
    inst.setWindowHook([antes](SimInstrument& in, std::uint16_t cmd, const SimInstrument::WindowParams& p) {
        if (cmd != 10) {
            if (antes)
                antes(in, cmd, p);
            return;
        }
        for (int c = 0; c < 6; ++c)
            for (int i = 0; i < 256; ++i)
                in.setReg(SimInstrument::kWindowResult + 256 * c + i, i < 250 ? amostraOnda(c, i) : 0);
    });
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome == QLatin1String("@kavsa-ind")) {
        KavSaSim::persona(inst);
        medicoes(inst, false);
        return true;
    }
    if (nome == QLatin1String("@kav144-ind")) {
        medicoes(inst);
        return true;
    }
    return false;
}

} // namespace KavSaIndSim
