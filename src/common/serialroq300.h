#pragma once
// The RS485 port records of the 1 KB instruments: one record of 4 bytes per
// port (baud-rate code, byte-format code, address high, address low).
#include <QByteArray>
#include <QString>
#include <optional>

namespace SerialRoq300 {

// The port selector 1..3: the record's first byte, the port label, the
// highest address accepted and whether 38400 baud is offered.
struct Porta {
    int numero;
    int registro;
    const char* rotulo;
    int enderecoMaximo;
    bool oferece38400;
};
// Selector values outside 1..3 are port 1.
const Porta& porta(int nrSerial);

// CodBaudRate: code i + 1 is option i (600, 1200, 2400, 4800, 9600, 19200,
// 38400); options 0..3 are never shown.
inline constexpr int kBauds = 7;
const char* legendaBaud(int i);
// CodFormatoByte: code i + 1 is option i. The caption at load is prefix,
// the translated parity text, suffix.
inline constexpr int kFormatos = 4;
struct Formato {
    const char* legenda;
    const char* prefixo;
    const char* chave;
    const char* sufixo;
};
const Formato& formato(int i);

struct Registro {
    int baud = 0;
    int formato = 0;
    int endereco = 0;
};
inline constexpr int kResposta = 9;
Registro decodificar(const QByteArray& resposta);   // record bytes at reply 3..6
// [A, 69, 0, R, 0, 4, baud, format, address hi, lo]
QByteArray escrita(int a, const Porta& p, const Registro& r);

// The address box: empty, accepted, or refused (not a whole number, or
// outside 1..the port's maximum).
struct Endereco {
    enum class Estado { Vazio, Aceito, Recusado };
    Estado estado = Estado::Vazio;
    int valor = 0;
};
Endereco checarEndereco(const QString& texto, const Porta& p);

inline constexpr int kEsperaMs = 5000;
// From the write to the apply frame: four ticks of 200 ms.
inline constexpr int kPausaMs = 4 * 200;

} // namespace SerialRoq300
