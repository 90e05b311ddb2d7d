/*
 * Writes the KAV SA indication values over the ROQ300 ones, optionally adding the classic
 * identification in the memory. It also chains a window hook that fills six waveform channels on
 * command 10.
 */
#include "sim/kavsaind.h"

#include "sim/kavsa.h"
#include "sim/roq300medicoes.h"

#include <cmath>

namespace KavSaIndSim {

std::uint16_t amostraOnda(int c, int i)
{
    // Voltages sit at 0, 120 and 240 degrees, and currents are 30 degrees later, so channel 4 gets
    // 150 degrees.
    const double fase = (c % 3) * 2 * M_PI / 3 + (c >= 3 ? M_PI / 6 : 0);
    // With 125 samples per period, 250 samples cover two periods; a sample of -9272 is stored as
    // 0xDBC8.
    const int v = int(std::lround(9272 * std::sin(2 * M_PI * i / 125.0 - fase)));
    return std::uint16_t(v & 0xFFFF);
}

void medicoes(SimInstrument& inst, bool identificacaoKav144)
{
    // The simulated ROQ300's values, with what differs on this instrument.
    Roq300Sim::medicoes(inst);
    inst.setRegs(77, {100, 0, 100, 5000, 3, 0, 2200, 1, 0, 1100, 0, 3, 3});
    inst.setReg(94, 1);
    inst.setReg(97, 5);
    inst.setReg(109, 0xFFFF);
    inst.setReg(126, 8192);
    inst.setRegs(127, {12, 345, 678});
    inst.setReg(147, 0x8000);
    if (identificacaoKav144) {
        QByteArray id(2, 0);
        id[0] = char(390 >> 8);
        id[1] = char(390 & 0xFF);
        inst.setEeprom(77, id);
        inst.setEeprom(84, QByteArray("\x12\x34\x00\x2A\x05", 5));
    }
    // Command 10 places this instrument's samples over the ROQ300's.
    SimInstrument::WindowHook roq = inst.windowHook();
    // The earlier hook runs first so its results stay, and then channel c's samples overwrite 250
    // registers starting at kWindowResult + 256 c.
    inst.setWindowHook([roq](SimInstrument& in, std::uint16_t cmd, const SimInstrument::WindowParams& p) {
        if (roq)
            roq(in, cmd, p);
        if (cmd == 10)
            for (int c = 0; c < 6; ++c)
                for (int i = 0; i < 250; ++i)
                    in.setReg(SimInstrument::kWindowResult + 256 * c + i, amostraOnda(c, i));
    });
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome == QLatin1String("@kavsa-ind")) {
        KavSaSim::persona(inst);
        medicoes(inst, false);
        return true;
    }
    // No persona call here: the values go onto the instrument as it stands, with the
    // identification on by default.
    if (nome == QLatin1String("@kav144-ind")) {
        medicoes(inst);
        return true;
    }
    return false;
}

} // namespace KavSaIndSim
