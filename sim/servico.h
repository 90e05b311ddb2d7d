#pragma once
// What the service screens of the classic instruments need of a simulated
// instrument: a running clock, the contents of a KAV144 and a KAV G3, a
// faulty KAV G3, memories to compare and raw A/D values.
//
// Clock: registers 170 to 176 (seconds, minutes, hours, day, month, 0, year)
// show a clock that runs on the program clock from the date and time given.
// A write of those registers sets it; a date or time that no calendar holds
// (hour 24, 31 February) is kept as written and the clock then stands still.
//
// KAV144: scale registers 77 to 89 with current 200.0 A (2000, 1 decimal,
// exponent 0), voltage 13.8 kV (138, 1 decimal, exponent 3), power 2000 (0
// decimals); configuration memory from 69: secondary current 5 A, secondary
// voltage 115 V, product 390, serial 4321, made 5/2023; values 100 to 199 at
// nominal: voltages, currents, powers 16384, power factors 16384, angles 0,
// demands 8192.
// KAV G3: scale registers 80 to 88 = 5000, 3, 0, 1200, 1, 0, 6000, 1, 0
// (5.000 A, 120.0 V, 600.0 per count 16384); values 100 to 149 as the KAV144's.
// Faulty KAV G3: its configuration memory keeps 7 at address 164 whatever is
// written there, the mass memory loses the bytes written to its byte 55, and
// the clock runs one hour behind the one given.
//
// A/D: RAM 82 * 256 holds ten sign-magnitude words: P1..P3 = 100, -100, 0;
// I1..I3 = 16384, -16384, 1; U1..U3 = 32767, -32767, -1; the tenth 12345.
#include "sim/instrument.h"

#include <QDateTime>
#include <QString>

namespace SimServico {

void relogio(SimInstrument& inst, const QDateTime& inicio);
void kav144(SimInstrument& inst);
void kavG3(SimInstrument& inst);
void kavG3Defeituoso(SimInstrument& inst, const QDateTime& inicio);
void conversorAD(SimInstrument& inst);

// Makes the first 1280 bytes of the configuration memory differ from the
// default contents (which every simulated unit shares) at `quantas`
// addresses: 300 first, then the ones after it.
void diferencasMemoria(SimInstrument& inst, int quantas);

// A profile by name, for quep-sim --instrument ADDR:@NAME: kav144, kavg3,
// kavg3-defeituoso, ad, diferente-1, diferente-250. False for an unknown name.
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace SimServico
