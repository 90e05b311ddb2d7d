#pragma once
// The waveform capture of the newer instruments through their register
// window: command 10 with the parameters 4, 3, 2, 1, then, at once and
// without polling register 499, the samples of each shown phase of the chosen
// quantity (voltage or current).
//
//                 samples  stride  first block of channel c      reads a channel
//   ROQ300        250      256     500 + 256 c                   125 + 125
//   KAV SA        250      256     500 + 256 c                   125 + 125
//   PUX96 G3      128      128     500 + 128 c                   125 + 3
// Channel c: U1, U2, U3, I1, I2, I3 = 0..5. Samples are signed words.
//
// Scale (registers 77 to 89, one read): 9272 counts stand for the nominal.
//   ROQ300    voltage (R83 / 10^R84) / 9272      current (R80 / 10^R81) / 9272
//   PUX96 G3  voltage R79 (R83 / 10^R84) / (16384 R77 / 10^R78)
//             current (R80 / 10^R81) / 16384
//   KAV SA    voltage R79 (R83 / 10^R84) / (9272 R77 / 10^R78)
//             current (R80 / 10^R81) / 9272
// The unit prefix is " _" for an exponent of 0 (R85 voltage, R82 current)
// and " k" for any other. A PUX96 G3 or KAV SA whose register 77 reads 0 has
// no voltage factor.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct PedidoJanela;

namespace CapturaOnda {

enum class Modelo { ROQ300, PUXG3, KAVSA };

struct Formato {
    int amostras;
    int passo;
};
Formato formato(Modelo m);

inline int primeiroRegistro(Modelo m, int canal) { return 500 + formato(m).passo * canal; }
// The channel of phase p (1..3) of the quantity (0 voltage, 1 current).
inline int canal(int grandeza, int fase) { return grandeza == 0 ? fase - 1 : fase + 2; }

struct Escala {
    std::optional<double> fatorTensao;   // none: the voltage cannot be scaled
    double fatorCorrente = 0;
    QString prefixoTensao;               // " _" or " k"
    QString prefixoCorrente;
};
// The scale from registers 77.. (at least 13 of them), as read.
Escala escala(Modelo m, const std::vector<std::uint16_t>& r77);

// "Tensão _ V", "Corrente k A": the stem, the prefix and the unit.
QString titulo(int grandeza, const Escala& e);

// The window request of one capture: command 10, then the samples of each
// shown phase (fases[p - 1] true) of the quantity.
PedidoJanela pedido(Modelo m, int grandeza, const bool fases[3]);

} // namespace CapturaOnda
