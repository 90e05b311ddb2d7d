/*
 * Builds the display-screen instruments: a full PUX144, an overlay with display codes no screen
 * offers, the PUX96 default loop, and a fault hook that stops replies after n requests. pux144()
 * writes each display setting both to configuration memory and to its RAM copy, and the loop
 * tables are built by loopPux144() with five empty steps appended. The other fixtures write only
 * configuration memory, so they are meant to be laid over an instrument that already holds the
 * rest.
 */
#include "sim/displayfixtures.h"

#include <initializer_list>
#include <memory>

namespace DisplayFixtures {
namespace {
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}
} // namespace

void tipo(SimInstrument& inst, int codigo)
{
    // Big-endian: 391 gives bytes 0x01, 0x87 at 77 and 78.
    inst.setEeprom(77, bytes({(codigo >> 8) & 0xFF, codigo & 0xFF}));
}

QByteArray loopPux144(int display)
{
    // Any display number other than 1 or 2 gets loop 3.
    switch (display) {
    case 1: return bytes({1, 5, 31, 20, 9, 15, 14, 26, 39, 34, 35, 40, 41, 47, 48});
    case 2: return bytes({2, 6, 28, 21, 10, 16, 32, 26, 39, 34, 35, 40, 42, 44, 49});
    default: return bytes({3, 7, 29, 22, 11, 17, 25, 26, 39, 34, 35, 40, 43, 45, 50});
    }
}

void pux144(SimInstrument& inst)
{
    inst.setEeprom(58, bytes({0x9C, 0x40, 0x83}));   // 40000 / 2^3 = 5000 A
    inst.setEeprom(61, bytes({0x35, 0xE8, 0x80}));   // 13800 V
    inst.setEeprom(64, bytes({2, 1, 0, 107, 107}));  // decimals; unit codes kA, kV
    inst.setEeprom(69, bytes({0x50, 0x00, 0x8C}));   // 5 A secondary
    inst.setEeprom(72, bytes({0x39, 0x80, 0x87}));   // 115 V secondary
    inst.setEeprom(76, bytes({5}));                  // energy field
    tipo(inst, 391);
    inst.setEeprom(79, bytes({0x39, 0x80, 0x88}));   // 57.5 V calibration
    inst.setEeprom(82, bytes({2, 37}));              // baud code, RS485 address
    inst.setEeprom(84, bytes({0x30, 0x39, 0x07, 0xE3, 11}));   // serial 12345, 11/2019
    inst.setEeprom(103, bytes({0x4E, 0x20, 0x83}));  // 2500 Wh per pulse
    inst.setEeprom(108, bytes({2, 3}));              // network types configured, hardware
    inst.setEeprom(135, bytes({16}));                // local configuration disabled
    inst.setEeprom(155, bytes({0x38, 0x40, 0x83}));  // 1800 half seconds
    inst.setEeprom(239, bytes({3, 2, 3}));           // analog output, fault summary, language
    inst.setRam(0x0B57, bytes({131}));               // program revision 1.31
    inst.setEeprom(123, bytes({3, 2, 5, 0, 0, 0, 9, 21, 26}));
    // The RAM copy is three bytes longer than the 9 at EE 123, zeroing 0x0B61..0x0B63.
    inst.setRam(0x0B58, bytes({3, 2, 5, 0, 0, 0, 9, 21, 26, 0, 0, 0}));
    inst.setEeprom(160, bytes({0}));
    inst.setRam(0x0C3A, bytes({0}));
    inst.setEeprom(191, bytes({0, 4}));
    inst.setRam(0x3D30, bytes({0, 4}));
    // The text has no NUL inside, so this copies all 16 bytes, trailing spaces included.
    inst.setEeprom(193, QByteArray(kTextoPux144));
    inst.setRam(0x3D32, QByteArray(kTextoPux144));
    const QByteArray vazios(5, char(0xFF));
    // Each loop is 15 steps plus 5 bytes of 255, 20 bytes in all, so the tables sit at 336, 356,
    // 376 and RAM 0x5170, 0x5184, 0x5198.
    for (int d = 1; d <= 3; ++d) {
        inst.setEeprom(336 + 20 * (d - 1), loopPux144(d) + vazios);
        inst.setRam(0x5170 + 20 * (d - 1), loopPux144(d) + vazios);
    }
}

void displaysIncomuns(SimInstrument& inst)
{
    // Only EE 123..131 changes; the RAM copy at 0x0B58 keeps what it had.
    inst.setEeprom(123, bytes({4, 0, 10, 0, 1, 4, 4, 255, 0}));
}

QByteArray bytesLoopPux96()
{
    // Three 20-byte loops, each 15 steps followed by 5 empty steps of 255.
    return bytes({0x2F, 0x35, 0x22, 0x3A, 0x32, 0x31, 0x30, 0x14, 0x0F, 0x09, 0x38, 0x37, 0x36, 0x1F, 0x01,
                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                  0x28, 0x28, 0x0E, 0x28, 0x28, 0x28, 0x28, 0x15, 0x10, 0x0A, 0x28, 0x28, 0x28, 0x1C, 0x02,
                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                  0x1A, 0x2C, 0x34, 0x39, 0x18, 0x13, 0x1B, 0x16, 0x11, 0x0B, 0x07, 0x06, 0x05, 0x1D, 0x03,
                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
}

void loopPux96(SimInstrument& inst)
{
    inst.setEeprom(336, bytesLoopPux96());
    inst.setEeprom(191, bytes({0, 15}));
    // The explicit length copies exactly 16 bytes, the 255 byte among them.
    inst.setEeprom(193, QByteArray("LOOP \xFF PUX96    ", 16));
}

SimInstrument::FaultHook semRespostaApos(int n)
{
    // Shared by every copy of the returned hook, so all of them count requests together.
    auto contagem = std::make_shared<int>(0);
    return [contagem, n](const QByteArray&) -> std::optional<SimFaults> {
        // With n = 2, requests 1 and 2 are answered and every one from the third on gets no reply.
        if (++*contagem <= n)
            return std::nullopt;
        SimFaults f;
        f.noReply = true;
        return f;
    };
}

} // namespace DisplayFixtures
