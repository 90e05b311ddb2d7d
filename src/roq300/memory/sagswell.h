#pragma once
// The ROQ300's sag/swell event memory as the sag/swell readers keep it.
//
// An event record is six words (12 bytes, high byte first): the instant of
// the start or end (milliseconds since 1970, most significant word first),
// the kind (1/2 sag start/end, 3/4 swell start/end, 5/6 digital-input event
// start/end) and the phase (1 to 3) or input (1 to 4), and the voltage as a
// raw count, 18543 counts the full-scale value.
//
// Every file of the readers starts with the same 120-byte header: bytes 0 to
// 43 of the reply to the read of registers 77 to 96 (register r at 3 + 2 (r -
// 77)), the number of event words (6 x records) at 44 and 45, a marker 20, 31
// at 50 and 51 in the files that carry one, and zeros.
//
// The listing pairs each start with its end per phase (sags, swells) or input,
// one line per pair: start date, time and milliseconds, kind, number, for sags
// and swells the two values, and the duration; fields joined by TAB, lines
// ended by CR LF.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace SagSwell {

inline constexpr int kBytesRegistro = 12;
inline constexpr int kPalavrasRegistro = 6;
inline constexpr int kBytesCabecalho = 120;
inline constexpr int kContagensFundoEscala = 18543;
inline constexpr int kMarcador1 = 20;
inline constexpr int kMarcador2 = 31;

struct Evento {
    std::array<quint16, 4> tempo{};
    int tipo = 0;
    int fase = 0;
    double valor = 0;   // in the unit the prefix names
};

// The header of a read-out: the scale reply (its first 44 bytes), the event
// word count and, when asked, the marker.
QByteArray cabecalho(const QByteArray& respostaEscala, int palavrasEventos, bool marcador);
inline int palavrasEventos(const QByteArray& cab)
{
    return cab.size() >= 46 ? (std::uint8_t(cab[44]) << 8) | std::uint8_t(cab[45]) : 0;
}
inline bool temMarcador(const QByteArray& cab)
{
    return cab.size() >= 52 && std::uint8_t(cab[50]) == kMarcador1 && std::uint8_t(cab[51]) == kMarcador2;
}
// Register r (77 to 96) of a header, unsigned.
int registro(const QByteArray& cab, int r);
// Byte i of a header (0 outside it).
int byteCab(const QByteArray& cab, int i);

// Records a pointer of words holds: whole records only.
inline int registrosDePalavras(int palavras) { return palavras / kPalavrasRegistro; }

// One record of 12 bytes, its voltage count times `fator` rounded to 2 decimals.
Evento evento(const QByteArray& registro12, double fator);

// The factor from a record's voltage count to volts in the unit of the
// nominal, or nothing when the header cannot give one (a register it needs at
// 32768 or more, a divisor 0). fatorNominal: 18543 counts are the nominal,
// register 83 over 10 to the power of byte 18. fatorFundoEscala: 18543 counts
// are register 79 x the nominal / (register 77 over 10 to the power of byte 6).
std::optional<double> fatorNominal(const QByteArray& cab);
std::optional<double> fatorFundoEscala(const QByteArray& cab);
// The unit prefix of a header: " _" when byte 20 is `sublinhado`, " k" when it
// is 3, nothing (the prefix in use stays) otherwise.
std::optional<QString> prefixoUnidade(const QByteArray& cab, int sublinhado);

// A raw record line of the block readers: the word address, the words 0 to 3,
// " - ", the two bytes of word 4 and word 5 (signed when `quintaComSinal`),
// each number with a leading blank unless negative, TAB after each, CR LF.
QString linhaBruta(int endereco, const QByteArray& registro12, bool quintaComSinal);

// The listing of `indice` (0 sags, 1 swells, 2 to 5 inputs 1 to 4).
QString listagem(const std::vector<Evento>& eventos, int indice, const QString& prefixo, QChar separadorDecimal);

// The date, time and milliseconds of a start: "dd/mm/yyyy", TAB, "hh:mm:ss", TAB, "mmm".
QString textoInicio(const std::array<quint16, 4>& tempo);

} // namespace SagSwell
