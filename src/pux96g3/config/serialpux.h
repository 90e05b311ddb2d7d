#pragma once
// The RS485 record of a PUX96 G3: 6 bytes at 166 of its 1 KB memory
// (0, byte-format code, address high, address low, 0, baud-rate code), read
// with function 67 (11-byte reply) and written with function 70.
//
// Baud codes 0..3: 4800, 9600, 19200, 38400 (options 3 to 6 of the screen).
// Format codes 0..3: 8,n,2; 8,e,1; 8,o,1; 8,n,1 (options 0 to 3).
#include <QByteArray>
#include <optional>

namespace SerialPux {

inline constexpr int kRegistro = 166;
inline constexpr int kBytes = 6;
inline constexpr int kResposta = kBytes + 5;
inline constexpr int kCodigos = 4;
inline constexpr int kPrimeiraOpcaoBaud = 3;
// The pause between the write and the apply frame: four ticks of 200 ms.
inline constexpr int kTickMs = 200;
inline constexpr int kTicks = 4;
inline constexpr int kEsperaMs = 5000;

struct Registro {
    int formato = 0;    // as read or chosen; sent as it is
    int endereco = 0;
    int baud = 0;
};
// The record of an 11-byte reply (data from byte 3).
Registro decodificar(const QByteArray& resposta);
// [A, 67, 0, 166, 0, 6]
QByteArray leitura(int a);
// [A, 70, 0, 166, 0, 6, 0, format, address hi, lo, 0, baud]
QByteArray escrita(int a, const Registro& r);

} // namespace SerialPux
