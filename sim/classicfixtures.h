#pragma once
// Simulated classic instruments for the configuration reader: the
// configuration memory, RAM and scale registers of a PUX96, a KAV G3 and an
// instrument with a product number the program does not know.
//
// Each function fills the places the reader reads; every other cell keeps the
// instrument's default pattern. The values are chosen so that each field
// decodes to a distinct, checkable value and a misplaced offset shows. The
// same contents are in tests/classic/fixtures/ (pux96.txt, kavg3.txt,
// desconhecido.txt) for quep-sim --instrument ADDR:FILE.
//
// PUX96 (product 392):
//   primary current 5000 A at 58 (9C 40 83, exponent 131), unit 107 (kA),
//   2 decimals; primary voltage 13800 V (35 E8 80, exponent 128), unit 107,
//   1 decimal; secondary current 5 A, secondary voltage 115 V, calibration
//   voltage 57.5 V; energy field 5; baud code 2 (4800); RS485 address 37;
//   serial 12345, made 11/2019; pulse value 2500 Wh; network types:
//   configured 2, hardware 3; displays: sampling 2, 3, 5, modes 0, 1, 2,
//   variables 10, 20, 30; local configuration 16; integration 1800 half
//   seconds (15 min); loop of 6 steps, text "Ação LOOP 1" NUL NUL "  " NUL;
//   adjustment records (-3000, -5, 7), (40000, 100, 8), (3000, -256, 9);
//   analog output 3; fault summary 2; display language 3; loops 101..115,
//   121..135, 141..145 then empty (255); program revision 131 ("01.31");
//   digital outputs as in classicDigitalOutputs().
// KAV G3 (product 400):
//   1000 A (unit 95, 1 decimal), 220 V (unit 95, 2 decimals), 1 A, 220 V,
//   calibration 240 V; energy field 4; baud code 5 (19200); address 1; serial
//   256, made 3/2024; pulse value 0.5 Wh; network types 1, 1; displays
//   sampling 1, 1, 1, modes 1, 1, 1, variables 5, 6, 7; local configuration 0;
//   integration 7200 (60 min); loop of 15 steps, text "KAV G3 LOOP     ";
//   adjustment records (3000, 0, 1), (3000, -10, 2), (4000, 20, 3); analog
//   output 1; fault summary 1; language 1; loops 1..15, all empty, 20..34;
//   revision 154 ("01.54"); the same digital outputs;
//   impulse width 75 (150 ms) at 0x04A7; signalling program at 0x0380 with
//   3 steps at 0x0381 (classicSignallingByte()); scale registers 80..88 =
//   5000, 3, 0, 1150, 1, 0, 3450, 2, 3; 89 = 1; 94 = 1; 97 = 6.
// ROQ30 (product 385):
//   100 A (unit 95, 0 decimals), 13.8 kV (13800 V, unit 107, 1 decimal),
//   5 A, 115 V, calibration 115 V; energy field 4; baud code 5 (19200);
//   address 1; serial 4321, made 6/2023; pulse value 1500 Wh; network types
//   1, 1; integration 1800 half seconds (15 min); revision 120 ("01.20");
//   the digital outputs of the others.
// Unknown (product 777): the PUX96's contents with product 777, unit codes
//   0 (current) and 200 (voltage), and 0 decimals for both.
#include "sim/instrument.h"

#include <cstdint>

namespace ClassicFixtures {

void pux96(SimInstrument& inst);
void kavG3(SimInstrument& inst);
void desconhecido(SimInstrument& inst);
// ROQ30 (product 385), in classicroq30.cpp.
void roq30(SimInstrument& inst);

// The four 16-byte digital-output blocks (RAM 0x3E10, 0x3E70, 0x3EE0, 0x3F40,
// and the same bytes in configuration memory at 0x0410, 0x0420, 0x0430,
// 0x0440) of every model:
//   1: variable 5, mode 1, contact 0, max 100 %, min -50 %, start 10 s,
//      delay 300 s, hysteresis 3.125 %, list 1, limit 125 %
//   2: 98, 0, 1, 50 %, -25 %, 60 s, 0 s, 205 counts (1.2512... %), 0, -100 %
//   3: 12, 2, 0, 25 %, -12.5 %, 256 s, 5 s, 6.25 %, 1, 150 %
//   4: 33, 3, 1, 32767 counts, -1 count, 2 s, -2 s, 0 %, 0, 1 count
void classicDigitalOutputs(SimInstrument& inst);

// Byte i (0..121) of the KAV G3 signalling program at 0x0380.
std::uint8_t classicSignallingByte(int i);

} // namespace ClassicFixtures
