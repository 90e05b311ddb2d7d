#pragma once
// The measuring fields of a ROQ300 in its 1 KB memory, 0x010 to 0x041 (word
// Wk at 0x010 + 2k, unsigned): what the field screen shows of them and the
// words it computes back from typed values.
//
//   W0 secondary voltage × 10^W1     W1 its decimals
//   W2 calibration voltage (V)       W3 primary current × 10^W4, W5 unit exp.
//   W6 primary voltage at W2 volts on the secondary side × 10^W7, W8 unit exp.
//   W9 nominal power mantissa × 10^W10, W11 power exponent
//   W13 energy field code 1..8       W16 secondary current × 1000 (rev >= 10)
//   W21 secondary current × 10 (rev < 10)    W24 CT arrangement (1 three, 2 two)
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace CamposRoq300 {

inline constexpr int kPalavras = 25;   // 0x010 to 0x041
inline constexpr int kBytes = 2 * kPalavras;

using Palavras = std::array<int, kPalavras>;
// Words 0..24 of a function-67 reply of the 50 bytes from 0x010.
Palavras decodificar(const QByteArray& resposta);

// What the screen shows of the words.
struct Leitura {
    std::optional<QString> txtUsc;   // nothing when the decimals name no format
    std::optional<QString> txtUpm;
    std::optional<QString> txtIpm;
    QString lblIsec;
    bool possuiTP = false;
    bool possuiTC = false;
    std::optional<int> unidadeU;   // 0 "V", 1 "kV"
    std::optional<int> unidadeI;   // 0 "A", 1 "kA"
    int tpRede = 0;                // W24
    int cpEng = 0;                 // W13
    int uCal = 0;                  // W2
};
Leitura mostrar(const Palavras& w, int revisao);

// The text of a value with 0..3 decimals ("0", "0.0", ...), none otherwise.
std::optional<QString> formatar(double v, int casas);

// The typed values and choices of a write.
struct Digitado {
    QString txtUsc, txtUpm, txtIpm;
    bool kV = false;
    bool kA = false;
    int cpEng = 0;
    int tpRede = 0;
    int uCal = 0;
};
// The words of the four writes, or the reason they cannot be written (naming
// the box).
struct Escrita {
    std::optional<Palavras> w;
    QString erro;
};
Escrita calcular(const Digitado& d);

} // namespace CamposRoq300
