/*
 * Builds, writes and reads the 192-record twiddle table, runs the 64-point transform and turns its
 * output into the spectrum screen's labels and lines. gerarTabela and transformar walk the stages
 * and butterflies in the same order with the same counter j, so record j is the factor of
 * butterfly j. analisar copies 64 records, transforms them, reads the amplitudes from the
 * bit-reversed slots and formats the RMS values, percentages, THD and FFT.dat lines.
 */
#include "classic/waveform/fft64.h"

#include "core/conv.h"

#include <QRegularExpression>
#include <cmath>
#include <numbers>

namespace fft64 {

int reverso6(int x)
{
    int r = 0;
    // Bit b moves to bit 5 - b: x = 3 (000011) gives 48 (110000).
    for (int b = 0; b < 6; ++b)
        if (x & (1 << b))
            r |= 1 << (5 - b);
    return r;
}

TabelaTwiddle gerarTabela()
{
    TabelaTwiddle t{};
    int j = 0;
    for (int S = 32; S >= 1; S /= 2) {
        for (int K = 0; K < 63; K += S) {
            // The inner loop advances K too, so each group covers S butterflies and the outer step
            // then skips their S partners; for S = 16, K runs 0..15 (p = r(0) = 0) and 32..47 (p =
            // r(2) = 16).
            for (int b = 0; b < S; ++b, ++K) {
                const int p = reverso6(K / S);
                const double a = 2 * std::numbers::pi * p / 64;
                double re = std::cos(a);
                double im = -std::sin(a);
                // No negative zero in the file.
                if (re == 0)
                    re = 0;
                if (im == 0)
                    im = 0;
                t[std::size_t(j++)] = {double(p), re, im};
            }
        }
    }
    return t;
}

QStringList linhasTabela(const TabelaTwiddle& t)
{
    QStringList out;
    // With 17 significant digits, reading a value back gives the same double.
    for (const Twiddle& w : t)
        out << QStringLiteral("%1,%2,%3")
                   .arg(QString::number(w.p, 'g', 17), QString::number(w.re, 'g', 17), QString::number(w.im, 'g', 17));
    return out;
}

std::vector<double> numeros(const QString& texto)
{
    static const QRegularExpression sep(QStringLiteral("[,\\s]+"));
    std::vector<double> v;
    for (const QString& campo : texto.split(sep, Qt::SkipEmptyParts)) {
        bool ok = false;
        const double x = campo.toDouble(&ok);
        // A bad or infinite field ends the read, so one damaged field before record 192 leaves the
        // table short and lerTabela rejects it.
        if (!ok || !std::isfinite(x))
            break;
        v.push_back(x);
    }
    return v;
}

std::optional<TabelaTwiddle> lerTabela(const QString& texto)
{
    const std::vector<double> n = numeros(texto);
    if (n.size() < std::size_t(3 * kRegistros))
        return std::nullopt;
    TabelaTwiddle t{};
    for (int j = 0; j < kRegistros; ++j)
        t[std::size_t(j)] = {n[std::size_t(3 * j)], n[std::size_t(3 * j + 1)], n[std::size_t(3 * j + 2)]};
    return t;
}

void transformar(std::array<Complexo, 64>& x, const TabelaTwiddle& w)
{
    constexpr int N = 64;
    int j = 0;
    for (int S = 32; S >= 1; S /= 2) {
        int K = 0;
        while (K < N - 1) {
            for (int b = 0; b < S; ++b, ++K) {
                // j counts butterflies exactly as gerarTabela counts records, which pairs each
                // butterfly with its factor; the p field is never read.
                const Twiddle& t = w[std::size_t(j++)];
                const Complexo a = x[std::size_t(K)];
                const Complexo bb = x[std::size_t(K + S)];
                const Complexo tw(t.re * bb.real() - t.im * bb.imag(), t.re * bb.imag() + t.im * bb.real());
                x[std::size_t(K)] = a + tw;
                x[std::size_t(K + S)] = a - tw;
            }
            K += S;
        }
    }
}

std::array<double, 33> amplitudes(const std::array<Complexo, 64>& s)
{
    std::array<double, 33> M{};
    for (int k = 0; k <= 32; ++k) {
        // Line k sits in slot r(k); dividing by 32 (64 / 2) maps a full-period sine of peak A
        // counts to M(k) = A.
        const Complexo& c = s[std::size_t(reverso6(k))];
        M[std::size_t(k)] = std::sqrt(c.real() * c.real() + c.imag() * c.imag()) / 32;
    }
    return M;
}

std::optional<Resultado> analisar(const std::vector<Complexo>& registros, const TabelaTwiddle& w,
                                  double fundoEscala, const QString& prefixo, const QString& unidade)
{
    if (registros.size() < 64)
        return std::nullopt;
    std::array<Complexo, 64> x{};
    for (int n = 0; n < 64; ++n)
        x[std::size_t(n)] = registros[std::size_t(n)];
    transformar(x, w);
    Resultado r;
    r.M = amplitudes(x);
    const double M1 = r.M[1];
    if (!(M1 > 0))
        return std::nullopt;
    double soma = 0;
    for (int h = 1; h <= 32; ++h) {
        // m / 32767 is the fraction of full scale and the division by sqrt 2 gives the RMS: m =
        // 32767 with F = 100 gives 70.71.
        const double m = r.M[std::size_t(h)];
        // The RMS value: the value of the prefix is not divided out.
        r.LblRa[std::size_t(h)] = conv::format(m / 32767 / std::numbers::sqrt2 * fundoEscala, QStringLiteral("00.00"))
                                  + QStringLiteral(" ") + prefixo + unidade;
        r.LblRaP[std::size_t(h)] = conv::format(100 * m / M1, QStringLiteral("00.0")) + QStringLiteral(" %");
        if (h >= 2)
            soma += m * m;
    }
    // The root of the sum of squares of harmonics 2 to 32 over the fundamental, in percent;
    // harmonic 1 itself always reads 100.0 % in LblRaP.
    r.lblThd = conv::format(100 * std::sqrt(soma) / M1, QStringLiteral("0.0"));
    for (int k = 0; k <= 32; ++k)
        r.linhasFFT << conv::format(k, QStringLiteral("##0")) + QLatin1Char('\t')
                           + conv::format(32767 * r.M[std::size_t(k)] / M1, QStringLiteral("##0"));
    return r;
}

} // namespace fft64
