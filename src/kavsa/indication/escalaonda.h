#pragma once
// The scale of the KAV SA waveform capture, from the scale registers 77..89
// (a reply of 31 bytes, every word two's complement):
//   voltage per count  R79 x (R83 / 10^R84) / (9272 x R77 / 10^R78)
//   current per count  (R80 / 10^R81) / 9272
//   prefixes           " _" when R85 (voltage) or R82 (current) is 0, else " k"
// so that 9272 counts stand for the nominal current, and for the nominal
// voltage times R79 / (R77 / 10^R78). Logic only.
#include <QByteArray>
#include <QString>
#include <optional>

namespace EscalaOnda {

inline constexpr int kContagemNominal = 9272;

struct Escala {
    std::optional<double> ftU;   // none when R77 is 0 (the voltage factor is undefined)
    double ftI = 0;
    QString prfU, prfI;
};

// The scale of a reply to the read of 77..89; none when a decimal exponent
// (R78, R81, R84) lies outside -9..9, which no instrument sends.
std::optional<Escala> ler(const QByteArray& resposta);

// The chart title: "Tensão" + prefix + " V", or "Corrente" + prefix + " A".
QString titulo(bool correntes, const QString& prefixo);

} // namespace EscalaOnda
