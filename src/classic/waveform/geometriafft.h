#pragma once
// The spectrum chart in twips (from the top-left corner of the window's inner
// area, y downwards): plot area, bars, axes, grid lines, ticks and their
// labels, from the inner size of the window; and the bars' heights from the
// relative spectrum. Drawing is left to the screen.
#include "classic/waveform/geometriaosc.h"

#include <array>
#include <vector>

namespace fftgr {

using osc::LinhaTwips;
using osc::RetTwips;

constexpr int kBarras = 33;          // Ra0 (DC) .. Ra32
constexpr int kLarguraBarra = 105;
constexpr int kLarguraMinima = 5500;
constexpr int kAlturaMinima = 4000;

struct Rotulo {
    int left = 0, top = 0;
};

struct Layout {
    RetTwips Shape1, Shape2, Shape4;
    int yB = 0;       // baseline
    int H100 = 0;     // height of 100 %
    int x0 = 0;       // bar origin
    int passo = 0;    // bar pitch
    std::array<RetTwips, kBarras> Ra{};    // parked: top 100, height 5
    LinhaTwips Line121;                    // x axis
    LinhaTwips LineExY;                    // y axis
    std::array<LinhaTwips, 5> LineEx{};    // 20 % .. 100 %
    std::array<Rotulo, 5> lblY{};          // lblY20 .. lblY100
    std::array<LinhaTwips, 6> LineEy{};    // ticks under Ra5 .. Ra30
    std::array<Rotulo, 6> lblX{};          // lblX5 .. lblX30
    int Shape6Left = 0, Shape5Left = 0, Command1Left = 0;
};

// The layout for an inner size of sw x sh twips.
Layout layout(int sw, int sh);

// The fixed places of the design (twips).
inline constexpr int kShape6Top = 120, kShape6Width = 1455, kShape6Height = 495;
inline constexpr int kShape5Top = 240, kShape5Size = 255;
inline constexpr int kCommand1Top = 240, kCommand1Width = 855, kCommand1Height = 255;
inline constexpr RetTwips kFrame1{120, 120, 6735, 6735};
inline constexpr RetTwips kLblTtl{2640, 240, 2415, 255};
// The client area of the design.
inline constexpr int kLarguraDesenho = 9345, kAlturaDesenho = 7095;

// GrFFT: the bars' heights and tops from the 33 relative values (32767 = the
// fundamental). Height = Int(v * H100 / 32767), at most the baseline so that
// no bar leaves the window; the bar stands on the baseline. Fewer than 33
// values change no bar.
bool GrFFT(const Layout& l, const std::vector<double>& valores, std::array<RetTwips, kBarras>& barras);

} // namespace fftgr
