#pragma once
// The waveform plot in twips (1/1440 inch, from the top-left corner of the
// window's inner area, y downwards): frames, grid, axis and the 120 trace
// segments, from the inner size of the window. Drawing is left to the screen.
//
// 121 samples 0.25 ms apart make 120 segments across 12 time divisions of
// 2.5 ms; full scale (32767 counts after the gain) lies half a height from
// the axis, 60 twips outside the plot frame.
#include <QString>
#include <array>
#include <vector>

namespace osc {

// The smallest outer size of the window, twips.
constexpr int kLarguraMinima = 5500;
constexpr int kAlturaMinima = 4000;
constexpr int kSegmentos = 120;
constexpr int kPontos = 121;

struct RetTwips {
    int left = 0, top = 0, width = 0, height = 0;
};
struct LinhaTwips {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Geometria {
    int larguraSegmento = 0;
    int larguraPlot = 0;
    int eixoY = 0;            // y of the zero axis (LineEx)
    int meiaAltura = 0;       // full scale from the axis
    RetTwips Shape1, Shape2;  // plot frame, outer frame
    int Shape4Left = 0, Label1Left = 0, Shape6Left = 0, Shape5Left = 0, Command1Left = 0;
    std::array<LinhaTwips, 11> LineEy{};   // LineEy1..LineEy11
    LinhaTwips LineEx;
    std::array<LinhaTwips, 8> LineExN{};   // LineEx1..LineEx8
};

// The resize rule for an inner size of sw x sh twips.
Geometria regraTamanho(int sw, int sh);

// The fixed places of the design (twips).
inline constexpr RetTwips kShape3{120, 120, 2295, 495};
inline constexpr RetTwips kLabel3{240, 240, 855, 255};
inline constexpr RetTwips kCmdDw{1200, 240, 495, 255};
inline constexpr RetTwips kCmdUp{1800, 240, 495, 255};
inline constexpr int kShape4Top = 120, kShape4Width = 975, kShape4Height = 495;
inline constexpr int kLabel1Top = 240, kLabel1Width = 735, kLabel1Height = 255;
inline constexpr int kShape6Top = 120, kShape6Width = 1455, kShape6Height = 495;
inline constexpr int kCommand1Top = 240, kCommand1Width = 855, kCommand1Height = 255;
inline constexpr int kShape5Top = 240, kShape5Size = 255;

// The trace: segment k (Line1..Line120) and whether it has been drawn.
struct Traco {
    std::array<LinhaTwips, kSegmentos> Line{};
    std::array<bool, kSegmentos> desenhado{};
};

// Grafico: the x of every segment for the geometry.
void Grafico(const Geometria& g, Traco& t);

// The y of one point: value x gain, clamped to -32767..32767, drawn half a
// height from the axis at full scale, positive values above the axis.
int yPonto(const Geometria& g, double valor, double ganho);

// Draws points 1..n (n <= 121) of the values: point 1 is the start of Line1,
// point k the end of Line(k-1) and the start of Line k, point 121 the end of
// Line120. Segments beyond the values given keep their positions.
void desenharPontos(const Geometria& g, const std::vector<int>& valores, double ganho, Traco& t);

} // namespace osc
