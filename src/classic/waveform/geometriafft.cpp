/*
 * Lays out the spectrum chart from the window's inner size and turns the 33 relative harmonic
 * values into bar heights. layout fixes every twip position for one size. GrFFT then rewrites only
 * each bar's top and height, standing the bar on the baseline yB that layout computed, so it must
 * get the layout of the current size.
 */
#include "classic/waveform/geometriafft.h"

#include <algorithm>
#include <cmath>

namespace fftgr {

namespace {
int intv(double x)
{
    return int(std::floor(x));
}
} // namespace

Layout layout(int sw, int sh)
{
    Layout l;
    const int H = sh - 840;
    // The plot width is a whole number of 120-twip steps, one step short. For example, sw = 9345
    // gives floor(9225 / 120) = 76, so W = 9000.
    const int W = 120 * intv((sw - 120) / 120.0) - 120;
    l.Shape1 = {120, 720, W, H};
    l.yB = intv(0.9 * H + 720);
    l.H100 = intv(0.8 * H);
    l.Shape2 = {60, 10, sw - 120, sh - 60};
    l.Shape4 = l.Shape2;
    l.x0 = intv(0.1 * W);
    // With W = 9000, x0 = 900 and passo = 225. Ra32 then starts at 8100, and the axis and grid
    // lines end at 8600.
    l.passo = intv(0.8 * W / 32);
    for (int k = 0; k < kBarras; ++k)
        l.Ra[std::size_t(k)] = {l.x0 + k * l.passo, 100, kLarguraBarra, 5};
    const int fim = l.Ra[32].left + 500;
    l.Line121 = {l.x0 - 100, l.yB, fim, l.yB};
    l.LineExY = {l.x0, l.yB - intv(1.05 * l.H100), l.x0, l.yB + 150};
    const double p[5] = {0.2, 0.4, 0.6, 0.8, 1};
    for (int m = 0; m < 5; ++m) {
        const int y = l.yB - intv(p[m] * l.H100);
        l.LineEx[std::size_t(m)] = {l.x0 - 100, y, fim, y};
        l.lblY[std::size_t(m)] = {l.x0 - 500, y - 200};
    }
    for (int m = 1; m <= 6; ++m) {
        const int x = l.Ra[std::size_t(5 * m)].left + 25;
        l.LineEy[std::size_t(m - 1)] = {x, l.yB, x, l.yB + 150};
        l.lblX[std::size_t(m - 1)] = {x - 200, l.yB + 100};
    }
    l.Shape6Left = W - 1455 + 120;
    l.Shape5Left = W - 130 - 100;
    l.Command1Left = l.Shape6Left + 100;
    return l;
}

bool GrFFT(const Layout& l, const std::vector<double>& valores, std::array<RetTwips, kBarras>& barras)
{
    if (int(valores.size()) < kBarras)
        return false;
    for (int k = 0; k < kBarras; ++k) {
        // Limited before it becomes a whole number: a value of the file far
        // beyond the window (or no number at all) has no height as an int.
        const double v = valores[std::size_t(k)] * l.H100 / 32767.0;
        const int alto = std::max(0, l.yB);
        // !(v > 0) also catches a value that is no number, giving height 0.
        const int h = !(v > 0) ? 0 : v >= alto ? alto : intv(v);
        RetTwips& b = barras[std::size_t(k)];
        b.height = h;
        b.top = l.yB - h;
    }
    return true;
}

} // namespace fftgr
