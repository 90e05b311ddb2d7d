#pragma once
// DNP3 link frames as the DNP3 windows compose them, with the DNP3 CRC
// (CRC-16/DNP: reflected polynomial 0xA6BC, preset 0, complemented at the
// end, sent low byte first). This is not the CRC-16/MODBUS of the instrument
// link.
//
// A frame text is a list of decimal byte values separated by commas. The
// composer writes every value with one leading blank and a comma after it
// (" 5, 100, 15,"), so a composed text ends with a comma.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace dnp3 {

// One byte into the DNP3 CRC register.
void CalCRC(std::uint16_t& reg, std::uint8_t byte);
// The DNP3 CRC of a block (register preset 0, complemented at the end).
std::uint16_t crc(const QByteArray& bytes);

// The value of one field of a frame text: its leading number, 0 when it has
// none. nullopt when it is not a whole number from 0 to 255.
std::optional<int> valorCampo(const QString& campo);

// The composer: the first eight fields (padded with 0 up to eight) are the
// header, followed by their CRC; every field after the eighth is user data,
// followed by one CRC over all of it (none when there are no user data). The
// length byte is left as it stands. nullopt when a field is no whole byte;
// *campoRuim then holds its index (0 = the first field).
std::optional<QString> CRC_DNP3(const QString& texto, int* campoRuim = nullptr);

// The request texts before composing: the analog read ("Leitura Analógico")
// and the link status request ("Reset Link"), from the boxes as typed.
QString textoLeitura(const QString& slave, const QString& master, const QString& objeto,
                     const QString& inicio, const QString& fim);
QString textoReset(const QString& slave, const QString& master);

// What the windows' sender puts on the line for a frame text: the fields that
// a comma follows; the part after the last comma is not sent. Nothing (an
// empty array) for a text without a comma. nullopt when a field to be sent is
// no whole byte (*campoRuim as above).
std::optional<QByteArray> bytesEnvio(const QString& texto, int* campoRuim = nullptr);

// The value line of a reply of at least 25 bytes: bytes 24 and 23 with at
// least two digits, then their 16-bit value ("18, 52 -  4660"); an empty
// text for a shorter reply.
QString linhaValor(const QByteArray& resposta);

} // namespace dnp3
