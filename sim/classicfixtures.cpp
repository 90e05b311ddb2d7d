/*
 * Fills simulated classic meters with fixture contents: configuration memory through ee, RAM
 * through ram, and a few holding registers directly. pux96 and kavG3 write the same configuration
 * addresses with different values, and both then call classicDigitalOutputs. desconhecido starts
 * from pux96 and overwrites a few fields. The functions only write, so memory they do not name
 * keeps what the instrument held before.
 */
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

void ee(SimInstrument& inst, int addr, std::initializer_list<int> b)
{
    inst.setEeprom(addr, bytes(b));
}

void ram(SimInstrument& inst, int addr, std::initializer_list<int> b)
{
    inst.setRam(addr, bytes(b));
}
} // namespace

std::uint8_t classicSignallingByte(int i)
{
    // Byte 0 is 1 and byte 1 is 3; the rest follow i × 5 + 17 modulo 256, e.g. byte 2 = 27 and
    // byte 50 = 267 & 0xFF = 11.
    if (i == 0)
        return 1;
    if (i == 1)
        return 3;   // the number of steps
    return std::uint8_t((i * 5 + 17) & 0xFF);
}

void classicDigitalOutputs(SimInstrument& inst)
{
    // Four RAM blocks of 16 bytes each.
    ram(inst, 0x3E10, {0x05, 0x01, 0x00, 0x40, 0x00, 0xA0, 0x00, 0x00, 0x0A, 0x01, 0x2C, 0x02, 0x00, 0x01, 0x50, 0x00});
    ram(inst, 0x3E70, {0x62, 0x00, 0x01, 0x20, 0x00, 0x90, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0xCD, 0x00, 0xC0, 0x00});
    ram(inst, 0x3EE0, {0x0C, 0x02, 0x00, 0x10, 0x00, 0x88, 0x00, 0x01, 0x00, 0x00, 0x05, 0x04, 0x00, 0x01, 0x60, 0x00});
    ram(inst, 0x3F40, {0x21, 0x03, 0x01, 0x7F, 0xFF, 0x80, 0x01, 0x00, 0x02, 0x80, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01});
    // The stored copies in configuration memory, 16 bytes apart from 0x0410.
    const int emRam[4] = {0x3E10, 0x3E70, 0x3EE0, 0x3F40};
    // This loop must come after the RAM writes, because it copies back from RAM; block i goes to
    // 0x0410 + 16i, e.g. the block at 0x3EE0 goes to 0x0430.
    for (int i = 0; i < 4; ++i)
        inst.setEeprom(0x0410 + 16 * i, inst.ram().mid(emRam[i], 16));
}

void pux96(SimInstrument& inst)
{
    ee(inst, 58, {0x9C, 0x40, 0x83});   // 40000 / 2^3 = 5000 A
    ee(inst, 61, {0x35, 0xE8, 0x80});   // 13800 V
    ee(inst, 64, {2, 1});               // decimals of current, voltage
    ee(inst, 67, {107, 107});           // kA, kV
    ee(inst, 69, {0x50, 0x00, 0x8C});   // 20480 / 2^12 = 5 A
    ee(inst, 72, {0x39, 0x80, 0x87});   // 14720 / 2^7 = 115 V
    ee(inst, 76, {5});                  // energy field
    ee(inst, 77, {0x01, 0x88});         // product 392
    ee(inst, 79, {0x39, 0x80, 0x88});   // 14720 / 2^8 = 57.5 V
    ee(inst, 82, {2, 37});              // baud code, RS485 address
    ee(inst, 84, {0x30, 0x39, 0x07, 0xE3, 11});   // serial 12345, 2019, November
    ee(inst, 103, {0x4E, 0x20, 0x83});  // 20000 / 2^3 = 2500 Wh
    ee(inst, 108, {2, 3});              // configured, hardware network type
    ee(inst, 123, {2, 3, 5, 0, 1, 2, 10, 20, 30});   // displays: sampling, mode, variable
    ee(inst, 135, {16});                // local configuration disabled
    ee(inst, 155, {0x38, 0x40, 0x83});  // 14400 / 2^3 = 1800 half seconds
    ee(inst, 191, {0, 6});              // loop step count
    ee(inst, 193, {0x41, 0xE7, 0xE3, 0x6F, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20, 0x31, 0x00, 0x00, 0x20, 0x20, 0x00});
    ee(inst, 214, {0x8B, 0xB8, 0x80, 0x05, 7});   // record 1: -3000, -5, 7
    ee(inst, 224, {0x9C, 0x40, 0x00, 0x64, 8});   // record 2: 40000, 100, 8
    ee(inst, 234, {0x0B, 0xB8, 0x81, 0x00, 9});   // record 3: 3000, -256, 9
    ee(inst, 239, {3, 2, 3});           // analog output, fault summary, language
    // Three loop lists of 15 bytes each at 336, 356 and 376: loop 1 holds 101..115, loop 2 holds
    // 121..135, and loop 3 holds 141..145 followed by ten 0xFF bytes.
    QByteArray loops(55, char(0xFF));
    for (int i = 0; i < 15; ++i) {
        loops[i] = char(101 + i);
        loops[20 + i] = char(121 + i);
    }
    for (int i = 0; i < 5; ++i)
        loops[40 + i] = char(141 + i);
    inst.setEeprom(336, loops.left(15));
    inst.setEeprom(356, loops.mid(20, 15));
    inst.setEeprom(376, loops.mid(40, 15));
    ram(inst, 0x0B57, {131});           // program revision 1.31
    classicDigitalOutputs(inst);
}

void kavG3(SimInstrument& inst)
{
    ee(inst, 58, {0x7D, 0x00, 0x85});   // 32000 / 2^5 = 1000 A
    ee(inst, 61, {0x6E, 0x00, 0x87});   // 28160 / 2^7 = 220 V
    ee(inst, 64, {1, 2});
    ee(inst, 67, {95, 95});             // A, V
    ee(inst, 69, {0x40, 0x00, 0x8E});   // 16384 / 2^14 = 1 A
    ee(inst, 72, {0x6E, 0x00, 0x87});   // 220 V
    ee(inst, 76, {4});
    ee(inst, 77, {0x01, 0x90});         // product 400
    ee(inst, 79, {0x78, 0x00, 0x87});   // 30720 / 2^7 = 240 V
    ee(inst, 82, {5, 1});
    ee(inst, 84, {0x01, 0x00, 0x07, 0xE8, 3});    // serial 256, 2024, March
    ee(inst, 103, {0x40, 0x00, 0x8F});  // 16384 / 2^15 = 0.5 Wh
    ee(inst, 108, {1, 1});
    ee(inst, 123, {1, 1, 1, 1, 1, 1, 5, 6, 7});
    ee(inst, 135, {0});
    ee(inst, 155, {0x1C, 0x20, 0x80});  // 7200 half seconds
    ee(inst, 191, {0, 15});
    // The 16-character text fills the same 16 bytes at 193 that the PUX96 fills with its byte
    // list.
    inst.setEeprom(193, QByteArray("KAV G3 LOOP     "));
    ee(inst, 214, {0x0B, 0xB8, 0x00, 0x00, 1});
    ee(inst, 224, {0x0B, 0xB8, 0x80, 0x0A, 2});
    ee(inst, 234, {0x0F, 0xA0, 0x00, 0x14, 3});
    ee(inst, 239, {1, 1, 1});
    QByteArray loop1, loop3;
    for (int i = 0; i < 15; ++i) {
        loop1.append(char(1 + i));
        loop3.append(char(20 + i));
    }
    inst.setEeprom(336, loop1);
    // Loop 2 is all 0xFF, while loops 1 and 3 hold 1..15 and 20..34.
    inst.setEeprom(356, QByteArray(15, char(0xFF)));
    inst.setEeprom(376, loop3);
    ram(inst, 0x0B57, {154});
    classicDigitalOutputs(inst);

    ee(inst, 0x04A7, {75, 0});          // impulse width 150 ms
    QByteArray prg;
    // 122 bytes from classicSignallingByte, the same length as the program that sinalizacao writes
    // at 0x0380.
    for (int i = 0; i < 122; ++i)
        prg.append(char(classicSignallingByte(i)));
    inst.setEeprom(0x0380, prg);
    // Ten consecutive holding registers, 80 through 89, are set in one call.
    inst.setRegs(80, {5000, 3, 0, 1150, 1, 0, 3450, 2, 3, 1});
    inst.setReg(94, 1);
    inst.setReg(97, 6);
}

void desconhecido(SimInstrument& inst)
{
    // Starts from the full PUX96 contents and overwrites only the decimals, the units and the
    // product.
    pux96(inst);
    ee(inst, 64, {0, 0});
    ee(inst, 67, {0, 200});
    ee(inst, 77, {0x03, 0x09});         // product 777
}

} // namespace ClassicFixtures
