#pragma once
// The SOV144's mass-memory export: the winding scales, the logging list and
// how a record's words become the fields of the mass-memory CSV file.
//
// Scales: registers 221 to 229 (read as 49 registers from 221), three per
// winding: nominal current, its decimals, unit exponent (0 "A", 3 "kA"; any
// other leaves the unit text as it was), each a sign-and-magnitude word. A
// current count is nominal / 10^decimals / 16384 amperes (or kA).
//
// List: 32 configuration bytes from 943: the interval, the count at 944, the
// codes from 945, at most 28 of them (the rest of a larger count is cut).
//
// Codes 230 to 242 are the measured-value registers of the same quantity:
//   230 "TO", 231..233 "TE1".."TE3", 234..236 "TF1".."TF3"   ºC, 0.1, 1 decimal
//   237..239 "I1".."I3"   the winding's unit, scale and decimals
//   240..242 "Kp1".."Kp3" %, 0.1, 1 decimal
// Another code is named by its number and its words are written raw, without
// decimals or unit. A record word is two's complement; the decimals of a
// format are held to 0..3, so every value gets its field.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace ExportacaoSOV {

inline constexpr int kBytesEscala = 103;
inline constexpr int kBytesLista = 37;
inline constexpr int kCodigosMaximo = 28;

QString pedidoEscala(int endereco);
QString pedidoLista(int endereco);

struct Enrolamento {
    double fator = 0;
    int decimais = 0;
    QString unidade;
};

struct Escala {
    std::array<Enrolamento, 3> enrolamentos;
    // From a reply of 49 registers from 221; the unit texts keep their text
    // for an exponent other than 0 and 3.
    void aplicar(const QByteArray& resposta);
};

// The list's codes, in record order.
std::vector<int> lista(const QByteArray& resposta);

QString nome(int codigo);
QString unidade(int codigo, const Escala& e);

struct Formato {
    double fator = 1;
    int decimais = 0;
};
Formato formato(int codigo, const Escala& e);

QStringList nomes(const std::vector<int>& lista);
QStringList unidades(const std::vector<int>& lista, const Escala& e);
// Date, time and the S - 2 values of a record read; word j of the values
// takes list code j (a value past the list is written raw).
QStringList campos(const QByteArray& registro, const std::vector<int>& lista, int S, const Escala& e);

} // namespace ExportacaoSOV
