#pragma once
// The metering chips of the classic meters (one CS 5460A per phase channel,
// CH 1 to CH 3), reached only through the instrument with function 65 and the
// sub-codes 20 to 25; and the blocks of the configuration memory where the
// calibration keeps what the chips learnt.
//
// Every request is a frame text that starts with the instrument address
// written as conv::str writes it (a blank before the number); the chip byte,
// the channel and the register commands are written with two digits
// (",65,23,01,02"), a command byte of sub-code 21 with its digits
// (",65,21,224").
//
//   sub-code  request after the address          reply
//   20        65, 20, 1         reset the chips   none
//   21        65, 21, command                     6 bytes after a DC offset
//                                                 command, none otherwise
//   22        65, 22, 1         restart           none
//   23        65, 23, chip, read command          9 bytes: bytes 5..7 (from 1)
//                                                 the register, high first
//   24        65, 24, channel   select a chip     6 bytes
//   25        65, 25, chip, write command, high, middle, low   5 bytes
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace AcessoChip {

// The six chip registers the calibration reads and writes.
enum class Reg { IDCoff, Ign, VDCoff, Vgn, IACoff, VACoff };
inline constexpr int kRegistros = 6;
inline constexpr int kCanais = 3;

struct InfoReg {
    Reg reg;
    const char* nome;   // as the screens caption it
    int enderecoChip;   // the register's address in the chip
    int leitura() const { return 2 * enderecoChip; }        // read command
    int escrita() const { return 64 + 2 * enderecoChip; }   // write command
};
const InfoReg& info(Reg r);

// The order in which a channel's registers are read, and written back.
inline constexpr std::array<Reg, kRegistros> kOrdemLeitura{Reg::IDCoff, Reg::Ign, Reg::IACoff,
                                                           Reg::VDCoff, Reg::Vgn, Reg::VACoff};
inline constexpr std::array<Reg, kRegistros> kOrdemEscrita{Reg::IDCoff, Reg::IACoff, Reg::Ign,
                                                           Reg::VDCoff, Reg::VACoff, Reg::Vgn};

// A chip register on the link: three bytes, most significant first, taken as
// an unsigned count 0 .. 2^24 - 1 (offsets too: no sign, no scaling).
struct Int24Chip {
    std::uint8_t alto = 0;
    std::uint8_t medio = 0;
    std::uint8_t baixo = 0;
    long valor() const { return long(alto) * 65536 + long(medio) * 256 + long(baixo); }
    bool operator==(const Int24Chip&) const = default;
};

// A screen's copy of one channel's registers: the bytes last read (written
// back to the chip and into the calibration memory) and their values (shown
// and logged). "Salvar Arq" sets the values to 0 and leaves the bytes.
struct RegistrosCanal {
    std::array<Int24Chip, kRegistros> bytes{};
    std::array<long, kRegistros> valores{};
    const Int24Chip& bytesDe(Reg r) const { return bytes[std::size_t(r)]; }
    long valorDe(Reg r) const { return valores[std::size_t(r)]; }
    void guardar(Reg r, const Int24Chip& b)
    {
        bytes[std::size_t(r)] = b;
        valores[std::size_t(r)] = b.valor();
    }
};

// What the option buttons choose.
enum Opcao { UeI = 0, SoU = 1, SoI = 2, Angulo = 3 };

// The chip commands of sub-code 21.
inline constexpr int kIniciarConversoes = 224;   // start conversions, one computation cycle
// The calibration command of each kind for the option (both channels, the
// voltage channel, the current channel); none for "Angulo".
std::optional<int> comandoOffsetDC(int opcao);   // 217, 209, 201
std::optional<int> comandoOffsetAC(int opcao);   // 221, 213, 205
std::optional<int> comandoGanho(int opcao);      // 222, 214, 206

// ---- frame texts (address first, as conv::str writes it)
QString endereco(int addr);
QString textoReset(int addr);                       // ",65,20,01"
QString textoComando(int addr, int comando);        // ",65,21,224"
QString textoReinicio(int addr);                    // ",65,22,01"
QString textoLeitura(int addr, int chip, Reg r);    // ",65,23,01,02"
QString textoSelecao(int addr, int canal);          // ",65,24,01"
QString textoEscrita(int addr, int chip, Reg r, const Int24Chip& v);   // ",65,25,01,66, 1, 2, 3"
QString textoAplicar(int addr);                     // ",72,00"

inline constexpr int kRespostaComando = 6;   // 65/21 after a DC offset command, 65/24
inline constexpr int kRespostaLeitura = 9;   // 65/23
inline constexpr int kRespostaEscrita = 5;   // 65/25
inline constexpr int kRespostaBloco = 8;     // function 69

// The register value in a 65/23 reply (bytes 5 to 7, counted from 1).
Int24Chip registroDaResposta(const QByteArray& resposta);

// ---- the calibration block (BlocoCalibracao): 54 bytes from 0x0100, six
// blocks of nine bytes, a register of CH 1, CH 2 and CH 3 each, high first.
struct BlocoCal {
    Reg reg;
    int endereco;        // 0x0100 + offset
    bool tensao;         // a voltage block (written with "U e I" and "U")
};
// In the order they are written: VACoff, VDCoff, Vgn, IACoff, IDCoff, Ign.
const std::array<BlocoCal, 6>& blocos();
inline constexpr int kInicioBloco = 0x0100;
// True when the option writes this block.
bool escreveBloco(const BlocoCal& b, int opcao);
// ",69,01,18,00,09," and the nine bytes of CH 1, CH 2, CH 3.
QString textoBloco(int addr, const BlocoCal& b, const std::array<RegistrosCanal, kCanais>& canais);

// ---- the phase-offset bytes: one signed byte per channel at 0x0139, 0x013C,
// 0x013F, 45 counts per degree; the bytes between them are not written.
int enderecoFase(int canal);   // canal 1..3
// ",69,01,57,00,01," and the byte.
QString textoFase(int addr, int canal, int byte);
// Reading them back: 10 bytes from 0x0139 (",67,01,57,00,10", 15-byte reply);
// the bytes of CH 1, CH 2, CH 3 are reply bytes 4, 7 and 10 (from 1).
QString textoLeituraFases(int addr);
inline constexpr int kRespostaFases = 15;
std::array<std::uint8_t, kCanais> fasesDaResposta(const QByteArray& resposta);

// ---- reply readers (positions counted from 1, as the screens count them)
int LerFr(const QByteArray& resposta, int i);      // byte i
int LerByte(const QByteArray& resposta, int k);    // data byte k of a 3 or 67 reply: byte k + 3
int LerWord(const QByteArray& resposta, int k);    // data word k (from 0) of a 3 reply, two's complement

// ---- how values are shown
// A register value: at least six digits, grouped by three with the user's
// thousands separator ("000,005", "4,194,304"); sete: at least seven digits.
QString textoRegistro(long valor, bool sete = false);

} // namespace AcessoChip
