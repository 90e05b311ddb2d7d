#pragma once
// The holding registers, coils and discrete inputs of the ROQ300 (and of the
// 1 KB instruments that share its map: PUX96 G3, KAV SA): the blocks the
// indication screens read, the waveform capture through the register window,
// the digital outputs and inputs, and the word readers of a reply.
#include <QByteArray>
#include <cstdint>

namespace MapaRegMedicao {

// One function-3 block: registers first .. first + count - 1.
struct Bloco {
    int primeiro;
    int quantidade;
    int resposta() const { return 5 + 2 * quantidade; }   // reply bytes
    QByteArray pedido(int endereco) const;                 // request, without CRC
};

inline constexpr Bloco kEscala{77, 13};      // scale registers 77..89
inline constexpr Bloco kMedidas{100, 100};   // measured values 100..199
inline constexpr Bloco kThd{156, 20};        // harmonic distortion 156..175
inline constexpr Bloco kTabela{100, 69};     // the variable table's 100..168

// Word k of a function-3 reply, counted from 0: signed (two's complement).
int palavra(const QByteArray& resposta, int k);
// Register r of a reply to a read that starts at `primeiro`.
inline int registro(const QByteArray& resposta, int primeiro, int r) { return palavra(resposta, r - primeiro); }

// Digital outputs DO1..DO4: coils 200..203, function 5; the frame carries one
// more 0 byte than the value (seven bytes before the CRC). Reply 8 bytes.
inline constexpr int kPrimeiraSaida = 200;
inline constexpr int kRespostaSaida = 8;
QByteArray pedidoSaida(int endereco, int saida /*0..3*/, bool ligada);

// Digital inputs DI1..DI4: discrete inputs 100..103, function 2; reply
// [addr, 2, 1, byte, CRC], DI1 in bit 0.
inline constexpr int kRespostaEntradas = 6;
QByteArray pedidoEntradas(int endereco);
inline int byteEntradas(const QByteArray& resposta) { return resposta.size() > 3 ? std::uint8_t(resposta[3]) : 0; }

// Waveform capture: command 10 (parameters 4, 3, 2, 1) to the register window
// 495..499; channel c (0..5) holds 250 samples from register 500 + 256 c,
// read as 125 registers from 500 + 256 c and 125 from 625 + 256 c.
inline constexpr int kCanais = 6;
inline constexpr int kAmostras = 250;
inline constexpr int kMeioBloco = 125;
inline constexpr int kRespostaComando = 8;
QByteArray pedidoCaptura(int endereco);
inline Bloco blocoCanal(int canal /*0..5*/, int metade /*0, 1*/)
{
    return Bloco{500 + 256 * canal + kMeioBloco * metade, kMeioBloco};
}

} // namespace MapaRegMedicao
