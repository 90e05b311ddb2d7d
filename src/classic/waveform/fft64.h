#pragma once
// The 64-point harmonic analysis of one resampled period.
//
// An in-place radix-2 FFT in 6 stages of 32 butterflies (input in natural
// order, output in bit-reversed order, no reordering pass). Butterfly j takes
// its twiddle factor from record j of the twiddle table "WP01.dat": the
// butterfly on s K and K + S (S the span of its stage) needs
// W^p = cos(2 pi p / 64) - i sin(2 pi p / 64) with p = r(K div S), r the 6-bit
// bit reversal. Because the 64 points span exactly one period, spectral line
// k is harmonic k.
#include <QString>
#include <QStringList>
#include <array>
#include <complex>
#include <optional>
#include <vector>

namespace fft64 {

using Complexo = std::complex<double>;

struct Twiddle {
    double p = 0;    // the exponent; not used by the transform
    double re = 0;   // cos(2 pi p / 64)
    double im = 0;   // -sin(2 pi p / 64)
};
constexpr int kRegistros = 192;
using TabelaTwiddle = std::array<Twiddle, kRegistros>;

// 6-bit bit reversal: r(1) = 32, r(2) = 16, r(3) = 48, ...
int reverso6(int x);

// The table by its rule, record j for butterfly j.
TabelaTwiddle gerarTabela();
// The table as the file holds it: one record a line, "p,re,im", the parts
// with 17 significant digits.
QStringList linhasTabela(const TabelaTwiddle& t);
// Reads a table: numbers separated by commas or line ends, three a record;
// further records after the 192nd are not read. None when fewer than 192
// records are there or a field is not a number.
std::optional<TabelaTwiddle> lerTabela(const QString& texto);

// The transform in place: slot s then holds spectral line r(s).
void transformar(std::array<Complexo, 64>& s, const TabelaTwiddle& w);

// M(0)..M(32): |line k| / 32, the peak amplitude of harmonic k in counts
// (M(0) twice the mean, M(32) twice an alternating component).
std::array<double, 33> amplitudes(const std::array<Complexo, 64>& s);

// What one analysis shows and writes.
struct Resultado {
    std::array<double, 33> M{};
    std::array<QString, 33> LblRa;    // [1..32]: RMS value, "00.00 " + prefix + unit
    std::array<QString, 33> LblRaP;   // [1..32]: "00.0" + " %"
    QString lblThd;                   // "0.0"
    QStringList linhasFFT;            // the 33 lines of "FFT.dat": k, a tab, 32767 M(k) / M(1)
};

// The analysis of records 0..63 with the channel's full scale F, prefix and
// unit. None when the fundamental is 0 (a flat input), which defines no
// percentage.
std::optional<Resultado> analisar(const std::vector<Complexo>& registros, const TabelaTwiddle& w,
                                  double fundoEscala, const QString& prefixo, const QString& unidade);

// Reads the numbers of a text in sequence, commas, blanks and line ends
// separating them; stops at the first field that is not a number.
std::vector<double> numeros(const QString& texto);

} // namespace fft64
