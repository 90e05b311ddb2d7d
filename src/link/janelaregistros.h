#pragma once
// The register window of the newer instruments.
//
// The PC writes a command and four parameters into holding registers 495..499
// (function 16), the instrument prepares the result, and the PC reads it from
// register 500 upward with ordinary register reads (function 3). For the
// commands that take time, register 499 doubles as a status register whose low
// byte is 0 once the data are ready; the PC polls it before reading.
//
//  command        parameters            status poll           result
//  10 waveforms   4, 3, 2, 1            none                  per-channel blocks from 500
//  20 harmonics   4, 3, 2, 1            none                  per-channel blocks from 500
//  30 trigger     0, 0, 0, 1            none                  none
//  31 osc header  4, 3, 2, 1            80 registers from 499 the poll reply itself
//  32 + selector  record/block values,1 10 registers from 499 blocks of 96 from 500
//  40 sag/swell   start, count, 0, 1    10 registers from 499 `count` registers from 500
//  41 erase s/s   0, 0, 0, 1            none                  none
//
// Limits: a status poll that times out is sent again, but reaching its fourth
// sending ends the operation without that reply being looked at (the header
// poll ends at its first time-out); at most five polls are answered, and only
// the status of the first four decides. Data blocks hold at most 125
// registers; each is sent once, or (oscillography data and sag/swell) up to
// four times with the same rule as the polls. Commands without a poll are read
// right after the command's reply, without delay. Nothing is shown by the
// window itself: the link's no-answer notices are the only report, and the
// outcome goes back to the caller.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class LinkSerial;

// Registers read as one request: the first register and how many.
struct BlocoRegistros {
    int primeiro = 0;
    int quantidade = 0;
};

struct PedidoJanela {
    enum class Status {
        Nenhum,      // read right after the command
        Curto,       // 10 registers from 499 (25-byte reply)
        Cabecalho    // 80 registers from 499 (165 bytes); the header is in the reply
    };
    enum class Repeticao {
        Nenhuma,      // a data request that times out ends the operation
        QuatroEnvios  // sent again while it times out; the fourth sending ends it
    };

    int comando = 0;
    std::array<int, 4> parametros{};
    Status status = Status::Nenhum;
    // The registers to read once the data are ready, in order; a range of more
    // than 125 registers is read as consecutive blocks of 125 and a rest.
    std::vector<BlocoRegistros> blocos;
    Repeticao repeticao = Repeticao::Nenhuma;
    // The sag/swell reader over the window counts the reply to every sending
    // (a good fourth reply goes on) and the status of the fifth poll too; with
    // `comandoRepetido` its command write is sent like the data, and one that
    // gets no reply ends the operation.
    bool ultimaRespostaConta = false;
    bool quintoPollConta = false;
    bool comandoRepetido = false;

    // Waveform capture: `amostras` samples of each channel in `canais`
    // (1 to 6), channel c from register 500 + 256 * (c - 1).
    static PedidoJanela formasDeOnda(const std::vector<int>& canais, int amostras);
    // Harmonic analysis, read in the blocks the screen chooses.
    static PedidoJanela harmonicos(std::vector<BlocoRegistros> blocos);
    static PedidoJanela dispararOscilografia();
    // The header registers follow register 499 in the poll reply: see
    // ResultadoJanela::registro(500 + k).
    static PedidoJanela cabecalhoOscilografia();
    // Command 32 + seletor with the screen's record and block values;
    // parameter 4 is 1.
    static PedidoJanela dadosOscilografia(int seletor, int p1, int p2, int p3, std::vector<BlocoRegistros> blocos);
    // `quantidade` registers from 500 (6 a record), from the typed start value.
    static PedidoJanela sagSwell(int inicio, int quantidade);
    static PedidoJanela apagarSagSwell();
};

// Register window layout.
namespace janela {
constexpr int kComando = 495;
constexpr int kStatus = 499;
constexpr int kResultado = 500;
constexpr int kMaxBloco = 125;
constexpr int kCanalPasso = 256;   // channel c starts at 500 + 256 * (c - 1)
constexpr int kMaxPolls = 5;
constexpr int kMaxEnvios = 4;
inline int primeiroDoCanal(int canal) { return kResultado + kCanalPasso * (canal - 1); }
}

struct ResultadoJanela {
    enum class Fim {
        Complete,   // every block was read
        TimedOut,   // a poll or a data request got no usable reply within its sendings
        NotReady,   // the status never read ready in the polls allowed
        Closed,     // the screen closed meanwhile
        NotSent     // the command could not be sent (a value outside 0..65535,
                    // an address the link refused, or another exchange under way)
    };
    struct Bloco {
        int primeiro = 0;
        int quantidade = 0;
        QByteArray resposta;   // the whole reply: address, 3, byte count, data, CRC
    };

    Fim fim = Fim::NotSent;
    bool comandoConfirmado = false;   // the 8-byte reply to the command write came
    int polls = 0;                    // status polls answered
    bool lendoDados = false;          // the data reads had begun
    QByteArray status;                // the last poll reply looked at
    // What was read, in order, up to where the operation stopped. For the
    // oscillography header the poll reply with the status is the block
    // (80 registers from 499).
    std::vector<Bloco> blocos;

    bool completo() const { return fim == Fim::Complete; }
    // The value of register r as read (high byte first), when a block holds it.
    std::optional<std::uint16_t> registro(int r) const;
    // Consecutive registers as read; an unread one ends the list early.
    std::vector<std::uint16_t> registros(int primeiro, int quantidade) const;
};

// Runs one command of the window on the screen's link, for the instrument at
// `endereco`, and reads its data.
ResultadoJanela JanelaRegistros(LinkSerial& link, int endereco, const PedidoJanela& pedido);
