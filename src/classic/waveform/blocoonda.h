#pragma once
// The waveform block of one measuring channel of a classic instrument and the
// scale that says what its samples stand for.
//
// Each channel keeps its recent samples in 122 holding registers (voltages
// U1..U3 from register 400, currents I1..I3 from 790, blocks 130 registers
// apart), one sample every 0.25 ms, as 16-bit two's complement counts. The
// screens read 121 of them: Int((249 - 6) / 2) samples of a 249-byte reply.
//
// The scale comes from registers 77 to 88, read as sign-and-magnitude words
// (unlike the indication screens, which read these registers as two's
// complement): R77 = word 77 / 10^word 78, R79 unscaled, the current nominal
// In and the voltage nominal Un with their decimals and unit exponents. A
// sample of 32767 counts is the full-scale value F of its channel.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace onda {

// The six channels, in the order of the menu "Variáveis".
struct Canal {
    int numero;             // 1..6
    const char* menu;       // the menu item's design name
    const char* legenda;    // the menu item's caption (UTF-8)
    int registro;           // first register of the block
    const char* texto;      // the request text after the address
    bool tensao;            // U1..U3; else a current
};
const std::vector<Canal>& canais();
// Channel 1..6; channel 1 for any other number.
const Canal& canal(int numero);

constexpr int kRegistrosBloco = 122;
constexpr int kRespostaBloco = 249;          // 5 + 2 * 122
constexpr int kPrimeiroEscala = 77;
constexpr int kRegistrosEscala = 12;
constexpr int kRespostaEscala = 29;          // 5 + 2 * 12
// The request text after the address of the scale read.
inline const char* textoEscala() { return ",03,00,77,00,12"; }

// The scale values of the scale read.
struct EscalaOnda {
    double R77 = 0;       // word 1 / 10^word 2
    double R79 = 0;       // word 3
    double In = 0;        // word 4 / 10^word 5
    double Un = 0;        // word 7 / 10^word 8
    int expI = 0;         // word 6
    int expU = 0;         // word 9

    // From the 29-byte reply of the scale read (words counted from 1 at byte 3).
    static EscalaOnda daResposta(const QByteArray& resposta);
};

// The full-scale value of a channel: what 32767 counts stand for, in the
// channel's unit times 10^exponent. None when the scale gives no usable
// value (R77 of 0 for a voltage, a result that is not a positive number):
// such a channel draws and analyses nothing.
std::optional<double> fundoEscala(const EscalaOnda& e, int canal);

// The samples of a reply of L bytes: Int((L - 6) / 2) of them, sample k from
// bytes 2k + 1 and 2k + 2 (counted from 0), two's complement. A block reply
// gives 121; the block's last register is never used.
std::vector<int> amostras(const QByteArray& resposta);

} // namespace onda
