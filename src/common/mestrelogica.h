#pragma once
// The LYS144 network master's configuration memory (950 bytes, words high
// byte first) as its configuration screens read and write it: logic only.
//
//   5        number of slaves on the network (1..31)
//   6        significant digits (3..5)
//   7..8     reply time-out, ms (10..2500)
//   9..10    polling time, ms (10..2500)
//   11..13   RS485 port 1: baud code (0 4800, 1 9600, 2 19200), byte-format
//            code (0 8,n,2; 1 8,e,1; 2 8,o,1; 3 8,n,1), the master's address
//   14..16   RS485 port 2: the same, baud code 3 = 38400 as well
//   17       display timer, s (1..120)
//   24..27   serial number, date of manufacture (year x 15 + month)
//   30..401  31 slave entries of 12 bytes: RTC x 10, RTP x 10, Usec, Isec,
//            slave address, slave type (0 ROQ30/ROQ300, 1 WEX600)
//   402..450 display loop
//   451..946 31 slave tags of 16 characters, padded with blanks
//
// Frames are returned without their CRC; the link appends it.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace Mestre {

inline constexpr int kTamanhoMemoria = 950;
inline constexpr int kEscravos = 31;
inline constexpr int kBytesConfirmacao = 8;
inline constexpr int kEsperaConfigMs = 300;

// A read of count bytes of configuration memory from start (function 67);
// the reply is count + 5 bytes, memory byte start + k at reply byte 3 + k.
QByteArray leitura(int endereco, int inicio, int quantidade);
// A write of configuration memory from start (function 69).
QByteArray escrita(int endereco, int inicio, const QByteArray& dados);

// A whole number typed in a box: its leading number (an empty box is 0),
// refused when it has a fraction or lies outside min..max.
std::optional<int> inteiro(const QString& texto, int min, int max);

// ------------------------------------------------------- master functions

struct CampoFuncao {
    const char* caixa;      // the text box
    int endereco;           // first memory byte
    int largura;            // 1 or 2 bytes
    int min, max;
    const char* mensagem;   // shown when the value is refused
};
// In screen order: slaves, digits, time-out, polling time, display timer.
const std::array<CampoFuncao, 5>& camposFuncoes();

// The two writes: memory 5..10, then 17.
QByteArray escritaFuncoes1(int endereco, const std::array<int, 5>& v);
QByteArray escritaFuncoes2(int endereco, const std::array<int, 5>& v);

// ------------------------------------------------------------ RS485 ports

// First memory byte of port 1 or 2 (11, 14) and its number of baud options.
int inicioPorta(int porta);
int opcoesBaud(int porta);
QByteArray escritaPorta(int endereco, int porta, int baud, int formato, int enderecoPorta);

// -------------------------------------------------------------- slave table

inline constexpr int kInicioEntradas = 30;
inline constexpr int kBytesEntrada = 12;
inline constexpr int kInicioTags = 451;
inline constexpr int kBytesTag = 16;

int enderecoEntrada(int escravo);   // 30 + 12 (N - 1)
int enderecoTag(int escravo);       // 451 + 16 (N - 1)

// The requests of the slave table screen: the master's first 20 bytes (25
// back), 25 bytes from the entry (30 back), 20 from the tag (25 back).
QByteArray leituraContagem(int endereco);
QByteArray leituraEntrada(int endereco, int escravo);
QByteArray leituraTag(int endereco, int escravo);

struct Entrada {
    int rtc10 = 0, rtp10 = 0, usec = 0, isec = 0, endereco = 0, tipo = 0;
};
// The entry from data bytes 0..11 of a reply (reply byte 3 + k).
Entrada lerEntrada(const QByteArray& resposta);
QByteArray escritaEntrada(int endereco, int escravo, const Entrada& e);

// A typed value as a word: the leading number (an empty box is 0) times
// `escala`, to the nearest whole number with halves to even; none when it
// falls outside 0..65535.
std::optional<int> palavra(const QString& texto, int escala = 1);
// A stored ratio word as shown: word / 10 with one decimal ("2.5", "0.7").
QString textoRazao(int palavra10);

// The 16 tag bytes of a typed text: Windows-1252 codes, padded with blanks,
// cut after 16 characters.
QByteArray bytesTag(const QString& texto);
// A tag read back: all 16 characters as stored.
QString textoTag(const QByteArray& bytes16);
QByteArray escritaTag(int endereco, int escravo, const QString& texto);

} // namespace Mestre
