#pragma once
// The simulated ROQ300 (type 388): a 1 KB configuration memory and the
// registers its configuration screens read. Later personas of the 1 KB family
// (PUX96 G3, KAV SA, SOV144) start from it.
//
// The configuration memory is exactly 1024 bytes (a read or write past 0x3FF
// gets exception 2). Writes (function 69) go into the memory at once, where
// reads see them: that is the pending image. Function 72 makes the pending
// image the applied one, the configuration the instrument works with.
//
// Contents (imagem()):
//   0x000..0x0FF and 0x380..0x3FF  the factory blocks, except as below
//   0x100..0x37F                    the default pattern (i * 7 + 3) & 0xFF
//   0x010  field block: 11500 (115.00 V), 2, 300, 1000 A, 0, 0 (A),
//          360 (13.8 with the calibration voltage), 1, 3 (kV), 3600, 2, 6,
//          network type 3, energy field 5
//   header, revision 10 (at 0x02C): 30000, 51961, 5000, 4500, serial 1234,
//          month 6, year 2025, product 388, then 0, 0, 1 (three CTs at
//          0x040), 0, 0
//   header, revision 9 (at 0x030): serial 1, month 7, year 2006, product
//          388, 3000, 50 (secondary current 5.0 A at 0x03A), seven zeros;
//          0x02C..0x02F 0x75 0x30 0xCA 0xF9
//   RS485 records: port 1 (0x0A6) 6, 4, 0, 1; port 3 (0x0AA) 5, 2, 0, 17;
//          port 2 (0x0D0) 5, 4, 1, 44 (address 300)
//   mass-memory list (0x3AF): interval 15, count 5, codes 106, 100, 127,
//          128, 129, then 0 up to 0x3BF
//   sag/swell limits (0x3C0): 16688, 20397 (198 V and 242 V at 220 V)
//   triggers (0x3D0): 0, 2 steps, (0, 1, 576, 20397), (3, 2, 288, 9271),
//          the other step bytes 0, 0x3F6 = 0, 0x3F7 = 1 (128 points)
// Registers: 1 = revision (low byte), 2..5 = 0; scale block 77..89 =
//   0, 0, 0, 5000, 3, 0, 220, 0, 0, 3300, 0, 3, 1; 94 = 1; 97 = 5; the
//   measured values 100..148 keep their default pattern. The quep-sim
//   profiles add the measured values of sim/roq300medicoes.h.
// Function 16 writing 90 to register 390 resets the energy counters (counted).
#include "sim/instrument.h"

#include <QByteArray>
#include <map>
#include <memory>

namespace Roq300Sim {

struct Estado {
    QByteArray aplicada;   // the image after the last apply frame (or the start)
    int resetsEnergia = 0;
    // Faulty memory: a write (function 69 or 70) of 8 bytes at this address keeps `bytesRuins` of
    // them wrong (the first ones, inverted), `vezes` times.
    struct Defeito {
        int bytesRuins = 1;
        int vezes = 1;
    };
    std::map<int, Defeito> defeitos;
    // Addresses whose bytes ignore every write (the value kept).
    std::map<int, char> fixos;
    void ignorarEscritas(const SimInstrument& inst, int inicio, int n);
};

// One of the three factory blocks of 128 bytes (at 0x000, 0x080, 0x380).
QByteArray blocoFabrica(int inicio);

// The seeded image for a firmware revision (9 or 10).
QByteArray imagem(int revisao = 10);

// Makes inst a ROQ300 of that revision; the returned state follows it.
std::shared_ptr<Estado> persona(SimInstrument& inst, int revisao = 10);

// The profiles of quep-sim: "roq300" (revision 10, with the oscillography
// records and harmonic analysis of sim/roq300oscilografia.h), "roq300-9" and
// "roq300-memoria" (revision 10 with the load profile and the sag/swell
// memory of sim/roq300memoria.h).
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace Roq300Sim
