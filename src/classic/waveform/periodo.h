#pragma once
// One period of a sampled waveform, cut at its zero crossings and resampled
// to 64 equally spaced points for the 64-point harmonic analysis.
#include <QStringList>
#include <optional>
#include <vector>

namespace periodo {

// The zero crossings of samples 1..n (sample j at position j), rising and
// falling together, in order. A crossing lies between a negative and a
// positive sample; a run of samples of exactly 0 between them is part of the
// same one crossing, whose place is interpolated between the two non-zero
// samples on either side. A run of zeros between samples of one sign, and
// zeros at the start, are no crossing.
std::vector<double> cruzamentos(const std::vector<int>& amostras);

// The 64 resampled values of the period from the first crossing t1 to the
// third t3 (one full period, whichever direction the first has): point i at
// x = t1 + i (t3 - t1) / 64, linear between the samples on either side of x,
// rounded down (Int, so -0.2 gives -1). None with fewer than three crossings.
std::optional<std::vector<int>> reamostrar(const std::vector<int>& amostras);

// The lines of the resampled work file: "0,0" (the first crossing itself),
// then each value, a comma and 0.
QStringList linhasVlrY(const std::vector<int>& valores);

} // namespace periodo
