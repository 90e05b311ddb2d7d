#pragma once
// The work files of the waveform and spectrum screens and the twiddle table,
// all in the start directory:
//   "DadosY.dat"  the samples of the last block, one signed integer a line
//   "VlrY.dat"    one resampled period: "0,0", then 64 lines "v,0"
//   "FFT.dat"     33 lines: k, a tab, the component relative to the fundamental
//   "WP01.dat"    the twiddle table, shipped with the program and only read
// Text files with CR LF line ends; each work file is rewritten whole.
#include "classic/waveform/fft64.h"

#include <QString>
#include <optional>
#include <vector>

namespace arquivosonda {

// The one name of each file ("Vlry.dat" in some places is the same file).
inline const char* const kDadosY = "DadosY.dat";
inline const char* const kVlrY = "VlrY.dat";
inline const char* const kFFT = "FFT.dat";
inline const char* const kWP01 = "WP01.dat";

// A file of the start directory.
QString caminho(const QString& dirInicial, const char* nome);

// Writes the samples; false when the file could not be written.
bool gravarDadosY(const QString& path, const std::vector<int>& amostras);
// The values of the file, in order, up to the first line that is not a
// whole number; none when the file cannot be read.
std::optional<std::vector<int>> lerDadosY(const QString& path);

bool gravarLinhas(const QString& path, const QStringList& linhas);

// The records of "VlrY.dat" (real part, imaginary part); none when the file
// cannot be read or holds fewer than 65 records.
std::optional<std::vector<fft64::Complexo>> lerVlrY(const QString& path);

// The relative values of "FFT.dat", the second number of each line, in line
// order; none when the file cannot be read.
std::optional<std::vector<double>> lerFFT(const QString& path);

// The twiddle table; none when the file is missing or short.
std::optional<fft64::TabelaTwiddle> lerWP01(const QString& path);

} // namespace arquivosonda
