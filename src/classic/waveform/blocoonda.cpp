/*
 * Holds the six waveform channels with their request texts, and decodes the instrument's replies:
 * the scale reply into EscalaOnda, the full scale of each channel, and a block reply into signed
 * samples.
 */
#include "classic/waveform/blocoonda.h"

#include "link/encodings.h"

#include <cmath>

namespace onda {

const std::vector<Canal>& canais()
{
    static const std::vector<Canal> c = {
        {1, "mnuVrU1", "Tensão U1", 400, ",03,01,144,00,122", true},
        {2, "mnuVrU2", "Tensão U2", 530, ",03,02,18,00,122", true},
        {3, "mnuVrU3", "Tensão U3", 660, ",03,02,148,00,122", true},
        {4, "mnuVrI1", "Corrente I1", 790, ",03,03,22,00,122", false},
        {5, "mnuVrI2", "Corrente I2", 920, ",03,03,152,00,122", false},
        {6, "mnuVrI3", "Corrente I3", 1050, ",03,04,26,00,122", false},
    };
    return c;
}

const Canal& canal(int numero)
{
    const auto& c = canais();
    // A number outside 1..6 falls back to channel 1.
    return numero >= 1 && numero <= int(c.size()) ? c[std::size_t(numero - 1)] : c.front();
}

EscalaOnda EscalaOnda::daResposta(const QByteArray& resposta)
{
    const ReplyReader r(resposta);
    EscalaOnda e;
    // In the order the screens take them: words 3 to 9, then 1 and 2.
    e.R79 = r.LerWrd(3);
    // In, Un and R77 are each a word divided by ten to the power of the next word: 2300 and 1 give
    // 230.
    e.In = r.LerWrd(4) / std::pow(10.0, r.LerWrd(5));
    e.expI = r.LerWrd(6);
    e.Un = r.LerWrd(7) / std::pow(10.0, r.LerWrd(8));
    e.expU = r.LerWrd(9);
    e.R77 = r.LerWrd(1) / std::pow(10.0, r.LerWrd(2));
    return e;
}

std::optional<double> fundoEscala(const EscalaOnda& e, int numero)
{
    // The constants as the instruments' scale defines them: 1.4142, not the
    // exact square root of 2.
    double f = 0;
    // Voltage channels scale by Un / R77 * R79 and give none for an R77 of 0; current channels use
    // In alone.
    if (canal(numero).tensao) {
        if (e.R77 == 0)
            return std::nullopt;
        f = (e.Un / e.R77) * e.R79 * 1.2 * 1.4142 / 0.848506;
    } else {
        f = e.In * 1.2 * 1.4142 / 0.848506;
    }
    // A non-finite or non-positive result gives none, so an In of 0 also yields no full scale.
    if (!std::isfinite(f) || f <= 0)
        return std::nullopt;
    return f;
}

std::vector<int> amostras(const QByteArray& resposta)
{
    // Six bytes of the reply are not samples, and the rest is read as 2-byte words: a 249-byte
    // reply gives floor(243 / 2) = 121 samples, and a reply under 6 bytes gives none.
    const int n = int(std::floor((resposta.size() - 6) / 2.0));
    std::vector<int> s;
    const ReplyReader r(resposta);
    for (int k = 1; k <= n; ++k)
        s.push_back(r.Ler_Int(k));
    return s;
}

} // namespace onda
