/*
 * Finds the zero crossings of a sample block and resamples the first full period to 64 points.
 * reamostrar relies on the crossings alternating in sign, so its first and third crossings bound
 * one period. linhasVlrY writes the result as work-file lines.
 */
#include "classic/waveform/periodo.h"

#include <algorithm>
#include <cmath>

namespace periodo {

std::vector<double> cruzamentos(const std::vector<int>& s)
{
    std::vector<double> t;
    int ultimo = 0;      // position of the last non-zero sample; 0 = none yet
    int valorUltimo = 0;
    for (int j = 1; j <= int(s.size()); ++j) {
        const int cur = s[std::size_t(j - 1)];
        if (cur == 0)
            continue;
        if (ultimo > 0 && ((valorUltimo < 0 && cur > 0) || (valorUltimo > 0 && cur < 0))) {
            const double prev = valorUltimo;
            // Places zero linearly between the two non-zero samples. For example, 3 at position 1,
            // then a 0, then -1 at position 3 gives 1 + 3/4 * 2 = 2.5.
            t.push_back(ultimo + prev / (prev - cur) * (j - ultimo));
        }
        ultimo = j;
        valorUltimo = cur;
    }
    return t;
}

std::optional<std::vector<int>> reamostrar(const std::vector<int>& s)
{
    const std::vector<double> t = cruzamentos(s);
    if (t.size() < 3)
        return std::nullopt;
    const double t1 = t[0];
    const double passo = (t[2] - t1) / 64;
    const int n = int(s.size());
    // Indices clamp to 1..n, so an x at the last sample reads that sample twice instead of reading
    // past the block.
    auto amostra = [&](int k) { return double(s[std::size_t(std::clamp(k, 1, n) - 1)]); };
    std::vector<int> v;
    v.reserve(64);
    for (int i = 1; i <= 64; ++i) {
        const double x = t1 + i * passo;
        const int k = int(std::floor(x));
        const double y0 = amostra(k);
        const double y1 = amostra(k + 1);
        v.push_back(int(std::floor(y0 + (x - k) * (y1 - y0))));
    }
    return v;
}

QStringList linhasVlrY(const std::vector<int>& valores)
{
    QStringList out{QStringLiteral("0,0")};
    for (int v : valores)
        out << QString::number(v) + QStringLiteral(",0");
    return out;
}

} // namespace periodo
