#pragma once
// Frames on the line: the CRC-16, the request text and the function codes.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Function codes used on the link.
namespace CodFuncao {
enum : std::uint8_t {
    LerEntradas = 2, LerHolding = 3, LerInput = 4, EscreverBobina = 5, EscreverRegistros = 16,
    Comando = 65, LerRam = 66, LerEeprom = 67, EscreverRam = 68, EscreverEeprom = 69,
    EscreverEeprom70 = 70, Aplicar = 72
};
}

// Sub-codes after function 65.
namespace SubCodComando {
enum : std::uint8_t {
    ResetMaxMin = 2, LerMassa = 3, ResetMassa = 4, LerEventos = 6, ResetEventos = 7,
    OscDados = 8, OscCabecalho = 9, OscApagar = 10, LerSagSwell = 11, ApagarSagSwell = 12,
    AutoTeste = 19, ChipLer = 23, ChipEscrever = 25, Calibracao = 30
};
}

// Adds one byte to a running CRC-16/MODBUS register (preset 0xFFFF).
void CalCRC(std::uint16_t& reg, std::uint8_t byte);
// CRC-16/MODBUS of a block.
std::uint16_t crc16(const QByteArray& bytes, int from = 0, int count = -1);
// The bytes with their CRC appended, low byte first; none for none.
QByteArray withCrc(const QByteArray& bytes);
// True when the last two bytes are the CRC of the ones before (low byte first).
bool crcMatches(const QByteArray& frame);
// The same for the frame formed by the first n bytes (none when fewer are there).
bool crcMatches(const QByteArray& bytes, int n);

// A request text ("1,03,00,80,00,69") read field by field into bytes.
struct TextoQuadro {
    enum class Error { None, FieldOutOfRange };
    // The bytes the text spells, without CRC; empty optional when a field lies
    // outside 0..255 (nothing may then be sent). An empty text is one 0 byte.
    static std::optional<QByteArray> parse(const QString& text, int* badField = nullptr);
    // The text of a byte block as the screens build it ("1,3,0,80,0,69").
    static QString fromBytes(const QByteArray& bytes);
};

// The first byte of a frame for an address: the address where one byte holds
// it (0..255). None beyond (a shared address loaded from a file or typed past
// a byte): no frame may then be built, and a builder that gets none gives an
// empty frame, which the link refuses as an address that is no instrument's.
// Whether a frame to address 0, the broadcast, may go on the line is the
// link's decision when the frame is sent (LinkSerial::Difusao), not the
// builder's: a frame recorded into a download file carries it too.
std::optional<std::uint8_t> byteEndereco(long long endereco);

// One frame on the line: address, function, data and the CRC.
struct QuadroModbus {
    std::uint8_t endereco = 0;
    std::uint8_t funcao = 0;
    QByteArray dados;
    QByteArray toBytes() const;   // with the CRC
    static QuadroModbus leitura(std::uint8_t addr, std::uint8_t fn, int first, int count);
    // The bytes, CRC included, of a read of `count` registers from `first`
    // at an address; empty where no byte holds it (byteEndereco).
    static QByteArray pedidoLeitura(long long endereco, std::uint8_t fn, int first, int count);
};

// Reply length, address and CRC included, of a register read of `count` registers.
inline int replyLenRegisters(int count) { return 5 + 2 * count; }
