/*
 * Computes the waveform plot's twip geometry for a window size and maps sample values onto the 120
 * trace segments. regraTamanho runs first for the current size. Grafico then sets every segment's
 * x from the segment width, while desenharPontos sets only the y ends, through yPonto, so the x
 * must be redone after each resize.
 */
#include "classic/waveform/geometriaosc.h"

#include <algorithm>
#include <cmath>

namespace osc {

namespace {
int intv(double x)
{
    return int(std::floor(x));
}
} // namespace

Geometria regraTamanho(int sw, int sh)
{
    Geometria g;
    const int topo = 720;
    const int base = sh - 120;
    g.Shape1 = {120, topo, 0, sh - 120 - topo};
    g.Shape2 = {60, 10, sw - 120, sh - 60};
    const int a = intv((sw - 120) / 120.0);
    // a*120 - 120 is a multiple of 120, so the segment width is a - 1. For example, sw = 9345
    // gives a = 76, a segment width of 75 and a plot of 9000 twips.
    g.larguraSegmento = intv((a * 120 - 120) / 120.0);
    g.larguraPlot = 120 * g.larguraSegmento;
    g.Shape1.width = g.larguraPlot;
    g.Shape6Left = g.larguraPlot - 1455 + 120;
    g.Shape5Left = g.larguraPlot - 130 - 100;
    g.Command1Left = g.Shape6Left + 100;
    for (int k = 1; k <= 11; ++k) {
        // One line every 10 segments: the 11 inner lines split the 120 segments into 12 divisions.
        const int x = 120 + 10 * k * g.larguraSegmento;
        g.LineEy[std::size_t(k - 1)] = {x, topo, x, base};
    }
    g.eixoY = intv(g.Shape1.height / 2.0 + topo);
    g.LineEx = {120, g.eixoY, 120 + g.larguraPlot, g.eixoY};
    g.Label1Left = 150 + 120 + 60 * g.larguraSegmento;
    g.Shape4Left = g.Label1Left - 220;
    // Half the frame height plus 60 twips, so full scale lies just outside the frame.
    g.meiaAltura = intv((g.Shape1.height + 120) / 2.0);
    const double f[8] = {0.2, -0.2, 0.4, -0.4, 0.6, -0.6, 0.8, -0.8};
    for (int i = 0; i < 8; ++i) {
        const int y = g.eixoY + intv(f[i] * g.meiaAltura);
        g.LineExN[std::size_t(i)] = {120, y, 120 + g.larguraPlot, y};
    }
    return g;
}

void Grafico(const Geometria& g, Traco& t)
{
    for (int k = 1; k <= kSegmentos; ++k) {
        LinhaTwips& l = t.Line[std::size_t(k - 1)];
        l.x1 = 120 + (k - 1) * g.larguraSegmento;
        l.x2 = 120 + k * g.larguraSegmento;
    }
}

int yPonto(const Geometria& g, double valor, double ganho)
{
    double y = valor * ganho;
    // The scale buttons step the gain without limit: a sample of 0 times an
    // infinite gain is no number, and lies on the axis. Held within the plot,
    // y then converts to a whole number of twips.
    if (std::isnan(y))
        y = 0;
    if (y > 32767)
        y = 32767;
    if (y < -32767)
        y = -32767;
    // Dividing by -32767 turns positive values upwards. For example, 16384 with gain 1 and
    // meiaAltura 3187 gives floor(-1593.6) = -1594, which is 1594 twips above the axis.
    return g.eixoY + intv(y * g.meiaAltura / -32767.0);
}

void desenharPontos(const Geometria& g, const std::vector<int>& valores, double ganho, Traco& t)
{
    const int n = std::min<int>(int(valores.size()), kPontos);
    for (int p = 1; p <= n; ++p) {
        const int y = yPonto(g, valores[std::size_t(p - 1)], ganho);
        // A segment is marked drawn only once both its ends are set, so a single value marks none.
        if (p >= 2) {
            t.Line[std::size_t(p - 2)].y2 = y;
            t.desenhado[std::size_t(p - 2)] = true;
        }
        if (p <= kSegmentos)
            t.Line[std::size_t(p - 1)].y1 = y;
    }
}

} // namespace osc
