#pragma once
// The calibration rules of the PUX96 G3 without widgets: the header words
// the calibration screen takes (H2 the calibration current × 100, H4 to H7
// the serial number, month, year and product), the serial-number text and
// the line-voltage correction write at 176 (function 70). The wizard's
// steps, the angle words and the correction words are those of the 1 KB
// family (Calibracao).
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace CalibracaoPux {

inline constexpr int kCabecalho = 44;
inline constexpr int kBytesCabecalho = 26;
inline constexpr double kTensao = 254;
inline constexpr int kCorrecao = 176;
inline constexpr int kAmostras = 4;
inline constexpr int kTickMs = 500;

struct Cabecalho {
    std::optional<double> corrente;   // 1 or 5 A; none for another H2
    QString nrSerie;
};
// The header of the 31-byte reply (words two's complement).
Cabecalho cabecalho(const QByteArray& resposta);
// Product "000", year modulo 100 "00", month "00", serial "0000".
QString nrSerie(int produto, int ano, int mes, int serie);

// The correction write [A, 70, 0, 176, 0, 6, h1, l1, h2, l2, h3, l3] of the
// mean angles of U2 and U3 in degrees; none when a word lies outside
// -32768..32767.
std::optional<QByteArray> escritaCorrecao(int a, double angU2, double angU3);

} // namespace CalibracaoPux
