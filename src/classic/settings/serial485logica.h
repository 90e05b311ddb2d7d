#pragma once
// The RS485 settings of a classic instrument in its configuration memory:
// baud-rate code at 82, the instrument's network address at 83 and the
// byte-format code at 245.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace Serial485 {

// CodBaudRate: code i + 1 is option i.
struct Baud {
    int codigo;
    const char* legenda;
};
// 1 9600, 2 4800, 3 2400, 4 1200, 5 19200, 6 600.
const std::vector<Baud>& bauds();

// CodFormatoByte: code i is option i. The caption at load is
// prefixo + the translated parity text + sufixo.
struct Formato {
    int codigo;
    const char* legenda;    // at design
    const char* prefixo;
    const char* chave;      // Msg203 no parity, Msg204 even, Msg205 odd
    const char* sufixo;
};
const std::vector<Formato>& formatos();

// The read of addresses 82 to 247 and its reply length.
inline constexpr int kInicioLeitura = 82;
inline constexpr int kBytesLidos = 166;
inline constexpr int kBytesResposta = kBytesLidos + 5;
QByteArray quadroLeitura(int a);   // [a, 67, 0, 82, 0, 166] with its CRC

// The three settings in a full reply to quadroLeitura.
struct Lidos {
    int baud;
    int endereco;
    int formato;
};
Lidos decodificar(const QByteArray& resposta);

// The frames of Configure, CRC included. Every frame of this file is empty
// where no byte holds the address a (byteEndereco).
QByteArray quadroBaudEndereco(int a, int baud, int novo);   // [a, 69, 0, 82, 0, 2, b, n]
QByteArray quadroFormato(int a, int formato);                // [a, 69, 0, 245, 0, 1, f]
QByteArray quadroAplicar(int a);                             // [a, 72, 0]

// The address field: empty, an address 1 to 255, or refused (a number
// outside that range, or text that is not a whole number).
struct Endereco {
    enum class Estado { Vazio, Aceito, Recusado };
    Estado estado = Estado::Vazio;
    int valor = 0;
};
Endereco checarEndereco(const QString& texto);

// Reply time-out of the address query and the read.
inline constexpr int kEsperaMs = 5000;
// The pause after each write: four ticks of 200 ms.
inline constexpr int kPausaMs = 4 * 200;

} // namespace Serial485
