#pragma once
// The field block of a KAV SA (also the KAV144 with analog output) in its
// 1 KB memory, addresses 16 to 43, fourteen signed words (Wk at 16 + 2k),
// read with the factory header behind it up to 65:
//
//   W0 secondary voltage x 10^W1 (always 2 decimals when written)
//   W2 calibration voltage (not used)
//   W3 primary current x 10^W4, W5 its unit exponent (0 A, 3 kA)
//   W6 primary voltage x 10^W7 (W7 may be -1: tens), W8 unit exp. (0 V, 3 kV)
//   W9 power x 10^W10, W11 its exponent (W, kW, MW ...): primary current in
//      A times primary voltage in V, with no factor for the phases
//   W12 network type (1 three CTs, 2 two CTs)   W13 energy field code 1..8
//   W16 secondary current x 1000 (revision 10 and later)
//   W21 secondary current x 10 (revision below 10)
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace CamposKavSa {

inline constexpr int kInicio = 16;
inline constexpr int kPalavras = 25;   // 16 to 65
inline constexpr int kBytes = 2 * kPalavras;

using Palavras = std::array<int, kPalavras>;
// Words 0..24 of the function-67 reply, two's complement.
Palavras decodificar(const QByteArray& resposta);

// What the screen shows of the words; nothing where a control keeps what it
// showed.
struct Leitura {
    std::optional<QString> txtUsc;   // none when the decimals name no format
    std::optional<QString> txtUpm;
    std::optional<QString> txtIpm;
    QString lblIsec;
    std::optional<bool> possuiTP;    // none when the secondary voltage is 0
    std::optional<bool> possuiTC;    // none when the secondary current is 0
    std::optional<int> unidadeU;     // 0 "V", 1 "kV"
    std::optional<int> unidadeI;     // 0 "A", 1 "kA"
    int tpRede = 0;                  // W12
    int cpEng = 0;                   // W13
    int label1 = 0;                  // W6 as read
};
Leitura mostrar(const Palavras& w, int revisao);

// The typed values and choices of a write.
struct Digitado {
    QString txtUsc, txtUpm, txtIpm;
    bool kV = false;
    bool kA = false;
    int cpEng = 0;
    int tpRede = 0;
};
// Words 0..13 to write (W2 is not written), or why they cannot be (naming
// the box): more than three decimals, or a word outside -32768..32767.
struct Escrita {
    std::optional<std::array<int, 14>> w;
    QString erro;
};
Escrita calcular(const Digitado& d);

} // namespace CamposKavSa
