/*
 * Fills a simulated instrument with fixed scale registers, measured values and six sampled channel
 * waveforms; formasDeOnda stores each sample that amostraOnda computes, so a test can recompute
 * any stored value.
 */
#include "sim/formasonda.h"

#include <cmath>
#include <numbers>

namespace ClassicFixtures {
namespace {
// A signed value as a sign-and-magnitude word.
std::uint16_t sm(int v)
{
    // The magnitude keeps 15 bits and bit 15 carries the sign: -4095 becomes 0x8FFF, and 0 stays
    // 0.
    return v < 0 ? std::uint16_t(0x8000 | (-v & 0x7FFF)) : std::uint16_t(v & 0x7FFF);
}
} // namespace

int amostraOnda(int canal, int k)
{
    const double pi = std::numbers::pi;
    auto seno = [&](double A, double k0, double periodo) { return A * std::sin(2 * pi * (k - k0) / periodo); };
    double v = 0;
    switch (canal) {
    case 1: {
        // The harmonic shares t, so sin t + 0.1 sin 3t is zero exactly where sin t is: at k = 3.3,
        // 43.3 and 83.3.
        const double t = 2 * pi * (k - 3.3) / 80;
        v = 20000 * (std::sin(t) + 0.1 * std::sin(3 * t));
        break;
    }
    case 2: v = seno(18000, 7.6, 80); break;
    case 3: v = seno(15000, 10, 80); break;
    case 4: v = seno(12000, 21.25, 80); break;
    case 5: v = 0; break;
    case 6: v = seno(12000, 10.5, 200); break;
    default: break;
    }
    return int(std::lround(v));
}

void formasDeOnda(SimInstrument& inst)
{
    inst.setRegs(77, {1, 0, 1, 500, 2, 0, 11500, 2, 0, 1000, 1, 3});
    inst.setReg(94, 0);
    for (int r = 100; r <= 152; ++r)
        inst.setReg(r, 0);
    inst.setRegs(100, {16384, 16000, 15500});
    inst.setRegs(106, {16384, 12000, 8192});
    inst.setRegs(122, {0, 8192, 14189, 8192, 8192});
    inst.setRegs(139, {sm(4096), sm(-4095), sm(1365), sm(0)});
    for (int c = 1; c <= 6; ++c)
        for (int k = 1; k <= 122; ++k)
            inst.setReg(400 + 130 * (c - 1) + k - 1, std::uint16_t(amostraOnda(c, k) & 0xFFFF));
}

} // namespace ClassicFixtures
