#pragma once
// The live readings of the SOV144: one function-3 block (registers 177 to
// 245 with the analog inputs, or 221 to 245 without them) decoded into the
// values of the three winding panels and the analog-input panel.
//
// Per winding k (1..3): oil temperature (230), winding temperature
// (230 + k), final temperature (233 + k), primary current, secondary current
// (236 + k, 16384 = 5 A) and load (239 + k, 0.1 %). The primary current is
// the secondary register times N / 10^d / 16384 with d decimals, N, d and
// the prefix code (0: " _", else " k") in the winding's three scale
// registers (221 + 3(k - 1)...). Analog inputs 177..180, 16384 = 100 %.
// Every register is a signed word. Without a reply every value is "####".
#include "app/logvarflags.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace IndicacaoSOV {

// The block a screen reads: with the analog inputs 177..245, without 221..245.
struct Bloco {
    int primeiro;
    int quantidade;
    int resposta() const { return 5 + 2 * quantidade; }
};
inline constexpr Bloco kComEntradas{177, 69};
inline constexpr Bloco kSemEntradas{221, 25};

struct Leitura {
    // Winding k's six rows at [6 (k - 1) + row]: oil, winding, final
    // temperature, primary current, secondary current, load.
    std::array<QString, 18> enrolamentos;
    std::array<QString, 4> entradas;       // only with the analog inputs
    std::array<QString, 3> unidadeIprim;   // prefix & "A"
    QString prefixo;                       // of the winding decoded last
};

// The values of a reply of b (none: a time-out). `decimal` is the shown
// decimal separator.
Leitura decodificar(const QByteArray* resposta, const Bloco& b, QChar decimal);

// A typed poll interval: the number at the start of the text; above 5 it
// becomes whole milliseconds (a half to even), at most 65535; otherwise the
// interval stays as it is.
int intervalo(const QString& texto, int atual);

// The header fields of the history file: "Data", "Hora", then the items of
// each chosen group of currents, voltages, line voltages, apparent, active,
// reactive powers, power factors and frequency. `prefixo` goes before the
// currents' "A".
QStringList cabecalho(const LogVarFlags& f, const QString& prefixo);

// The panels' places on a resize, in twips: none below 1000; otherwise each
// of the n winding panels w = Int((largura - 340) / divisor) wide, the first
// at 130 and each next w + 10 further.
struct Paineis {
    int largura;
    std::array<int, 3> esquerda;
};
std::optional<Paineis> paineis(int larguraTwips, int divisor);

} // namespace IndicacaoSOV
