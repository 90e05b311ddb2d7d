#pragma once
// The energy pulse output of a KAV SA: the 6-byte block at 514..519 of its
// 1 KB memory (0, width code, pulse value as Float3Bytes mantissa high and
// low, 0, exponent) and the range of pulse values that the instrument's
// total nominal power allows.
#include <QByteArray>
#include <QString>
#include <optional>

namespace PulsoKavSa {

inline constexpr int kBloco = 514;
inline constexpr int kBytes = 6;

// Width options "200ms" .. "1000ms", "2000ms" and their codes.
inline constexpr int kLarguras = 6;
int codigoLargura(int opcao);              // 1, 2, 3, 4, 5, 10
std::optional<int> opcaoLargura(int codigo);   // 10 and 6 give "2000ms"; none outside 1..6, 10

struct Bloco {
    int largura = 0;   // word at 514
    double valor = 0;  // Wh per pulse: 516, 517 and 519 as Float3Bytes
};
Bloco decodificar(const QByteArray& resposta);   // the 11-byte function-67 reply
// The 6 bytes to write: 0, width, mantissa high, low, 0, exponent; none for
// a value that no Float3Bytes carries.
std::optional<QByteArray> bytes(int largura, double valor);

// The range from the power scale (registers 86, 87, 88).
struct Faixa {
    double potMax = 0;   // 3 x N x 10^X / 10^D, W
    long long minimo = 1;
    long long maximo = 0;
    int unidade = 0;     // option of optGSp: 0 Wh, 1 kWh, 2 MWh
    double divisor = 1;
    QString rotulo;      // lblSpl, after the translated text and a carriage return
};
// None for a negative maximum, or one too large to count in whole Wh.
std::optional<Faixa> faixa(int n, int d, int x);

// The value box: digits, "," or "." (each starts the fraction again at
// tenths); every other character, a minus sign too, is skipped. None for an
// empty box.
std::optional<double> lerValor(const QString& texto);

} // namespace PulsoKavSa
