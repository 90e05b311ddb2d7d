// A simulated ROQ30, the classic model whose digital outputs the main window
// offers.
#include "sim/classicfixtures.h"

namespace ClassicFixtures {

void roq30(SimInstrument& inst)
{
    auto ee = [&inst](int addr, std::initializer_list<int> b) {
        QByteArray out;
        for (int v : b)
            out.append(char(v));
        inst.setEeprom(addr, out);
    };
    ee(58, {0x00, 0x64, 0x00});   // 100 A
    ee(61, {0x35, 0xE8, 0x00});   // 13800 V
    ee(64, {0, 1});               // decimals of current, voltage
    ee(67, {95, 107});            // A, kV
    ee(69, {0x00, 0x05, 0x00});   // 5 A secondary
    ee(72, {0x00, 0x73, 0x00});   // 115 V secondary
    ee(76, {4});                  // energy field
    ee(77, {0x01, 0x81});         // product 385
    ee(79, {0x00, 0x73, 0x00});   // 115 V calibration
    ee(82, {5, 1});               // baud code, RS485 address
    ee(84, {0x10, 0xE1, 0x07, 0xE7, 6});   // serial 4321, 2023, June
    ee(103, {0x05, 0xDC, 0x00});  // 1500 Wh per pulse
    ee(108, {1, 1});              // configured, hardware network type
    ee(155, {0x38, 0x40, 0x83});  // 14400 / 2^3 = 1800 half seconds (15 min)
    inst.setRam(0x0B57, QByteArray(1, char(120)));   // program revision 1.20
    classicDigitalOutputs(inst);
}

} // namespace ClassicFixtures
