#pragma once
// The KAV SA's mass-memory export: how the scale, the logging list and a
// record's words become the lines of the mass-memory CSV file.
//
// A record is S = N + 2 words: the date (day, month bytes), the time (hour,
// minute bytes), then one two's complement word per list position, an
// energy taking three (thousands, units, thousandths of its unit). The scale
// (registers 80 to 148) and the list (bytes 943 to 974 of the configuration
// memory) are those of the ROQ300's export (common/massmemory/registroms.h), and
// so are the names, units and factors of the codes: angles 139 to 142 are
// 360/16384 of a degree with one decimal and no unit, energies have three
// decimals, a code without a name is "C" and its number, its word raw.
//
// The list must fit its 28 code bytes, end no energy early and take the N
// words of the records; the decimals of the scale must lie in 0 to 9.
#include "common/massmemory/registroms.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct ProgramState;

namespace ExportacaoKAV {

using RegistroMS::Coluna;
using RegistroMS::Escala;
inline constexpr int kBytesEscala = RegistroMS::kBytesEscala;
inline constexpr int kBytesLista = RegistroMS::kBytesLista;
inline constexpr int kMaxDecimais = 9;

inline QString pedidoEscala(int endereco) { return RegistroMS::pedidoEscala(endereco); }
inline QString pedidoLista(int endereco) { return RegistroMS::pedidoLista(endereco); }

// The columns of a list reply for records of N logged words, or none with
// the reason in `erro`.
std::optional<std::vector<Coluna>> colunas(const QByteArray& respostaLista, int N, QString* erro = nullptr);

// The scale's decimals lie in 0 to kMaxDecimais; otherwise the reason.
std::optional<QString> escalaRecusada(const Escala& e);

// The shared scale of the program after a scale read: voltage and power
// units, factors and decimals, and the energy field when it is 1 to 8.
void publicar(const Escala& e, ProgramState& st);

// A value with that many decimals, with the decimal separator.
QString texto(double valor, int decimais, QChar separadorDecimal);

// The names and units of the header lines.
using RegistroMS::nomes;
using RegistroMS::unidades;
// A row: date "dd / mm", time "hh : mm" (bytes 4 to 7 of the reply) and one
// value per column.
QStringList campos(const std::vector<Coluna>& cols, const QByteArray& resposta, const Escala& e,
                   QChar separadorDecimal);

} // namespace ExportacaoKAV
