#pragma once
// The harmonic analysis of the ROQ300 (and the KAV SA) and of the PUX96 G3,
// through their register window: command 20 with the parameters 4, 3, 2, 1
// (registers 495..499), then, at once and without polling register 499, one
// read of the chosen channel's block of harmonic words.
//
// The block of channel c (0..5 = U1, U2, U3, I1, I2, I3) starts at register
// 500 + stride * c: stride 128 on the ROQ300, 64 on the PUX96 G3. Word k of
// the block (from 1) is order k - 1: word 1 order 0, word 2 the fundamental.
// Words are unsigned.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class LinkSerial;

namespace harmonicos {

constexpr int kPassoROQ300 = 128;
constexpr int kPassoPUXG3 = 64;
constexpr int kCanais = 6;

// The first register of a channel's block.
inline int primeiroRegistro(int passo, int canal) { return 500 + passo * canal; }

// The captions of the channel buttons and the channel names (" U1" ...).
QString legendaCanal(int canal);   // "Tensão fase 1" ... "Corrente fase 3"
QString nomeCanal(int canal);      // "U1" ... "I3"

// Word k (from 1) of a function-3 reply, unsigned; 0 past its end.
std::uint16_t palavra(const QByteArray& resposta, int k);

// The percentage of a word against the fundamental F, "0.0" with the given
// decimal separator (the user's when none is given). F = 0 counts as 1.
QString percentual(std::uint16_t palavra, std::uint16_t fundamental, QChar separador);
QString percentual(std::uint16_t palavra, std::uint16_t fundamental);
double valorPercentual(std::uint16_t palavra, std::uint16_t fundamental);

struct Resultado {
    bool ok = false;        // the read came back complete and valid
    int canal = 0;          // the channel whose block was read
    QByteArray resposta;    // the whole read reply (address, 3, count, words, CRC)

    // Word k (from 1) of the block.
    std::uint16_t palavra(int k) const { return harmonicos::palavra(resposta, k); }
    std::uint16_t fundamental() const { return palavra(2); }
};

} // namespace harmonicos

// One harmonic analysis: the command, then the read of `registros` registers
// (125 or 64) from the block of the channel that `canal` names when the read
// is sent (a channel chosen while the command waits is read in the same
// analysis). The command's reply decides nothing: the read follows whether it
// came or not.
harmonicos::Resultado AnaliseHarmonica(LinkSerial& link, int endereco, int passo,
                                       const std::function<int()>& canal, int registros);
