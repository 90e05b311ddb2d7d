#pragma once
// A simulated classic instrument for the waveform, spectrum and phasor
// screens: its scale registers, its measured values and the sample blocks of
// its six measuring channels. The same contents are in
// tests/classic/fixtures/formasonda.txt for quep-sim --instrument ADDR:FILE.
//
// Scale (registers 77..88): R77 = 1 (77 = 1, 78 = 0), R79 = 1; current
// nominal 500 with 2 decimals (5.00 A), exponent 0; voltage nominal 11500
// with 2 decimals (115.00 V), exponent 0; power 1000, 1 decimal, exponent 3.
// Register 94 = 0: every word is sign and magnitude (bit 15 the sign).
// Measured values (100..152, the others 0): U1..U3 = 16384, 16000, 15500;
// I1..I3 = 16384, 12000, 8192; power factors 0, 8192, 14189, total 8192;
// frequency 8192 (50 Hz); angles 4096 (90 degrees), -4095, 1365 (30
// degrees), total 0.
//
// Sample blocks (channel c from register 400 + 130 (c - 1), 122 registers,
// sample k = 1..122, two's complement), each A sin(2 pi (k - k0) / 80)
// rounded to the nearest count except where said:
//   1 U1  A = 20000, k0 = 3.3, plus a third harmonic of 10 %
//         (A (sin t + 0.1 sin 3t)), whose zero crossings are the fundamental's
//   2 U2  A = 18000, k0 = 7.6
//   3 U3  A = 15000, k0 = 10: every crossing falls on a sample of exactly 0
//   4 I1  A = 12000, k0 = 21.25
//   5 I2  flat: every sample 0
//   6 I3  A = 12000 over a period of 200 samples, k0 = 10.5: only two
//         crossings in the block
#include "sim/instrument.h"

namespace ClassicFixtures {

void formasDeOnda(SimInstrument& inst);

// Sample k (1..122) of channel c (1..6) as formasDeOnda() stores it (signed).
int amostraOnda(int canal, int k);

} // namespace ClassicFixtures
