#pragma once
// The factory data of a classic instrument as the factory-values screen reads
// and writes it: the frames of its two writes, the checks of what they carry,
// and the decoding of its reads. No widget here; frmCfgCV drives it.
//
// Identification write: serial number (EE 84..85), product number (EE 77..78),
// year and month of manufacture from the PC's date (EE 86..88).
// Characteristics write: secondary current (EE 69..71, [0, value, 0]),
// hardware network type (EE 109), filter (EE 136), calibration voltage
// (EE 79..81, [0, value, 0]), analog output type (EE 239).
// Each is one function-69 frame acknowledged with 8 bytes; neither write sends
// the RAM copy nor function 72.
#include "core/valor.h"

#include "app/relogio.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace ValoresFabrica {

// ---- the PC's clock (the date of manufacture, the instrument clock)

using Relogio::agoraPC;
using Relogio::AgoraPCScope;

// ---- the writes

// One configuration-memory write: [a, 69, 0, endereco, 0, n, dados].
struct Passo {
    QString nome;        // the caption of the value, for the message of a write that stops
    int endereco = 0;    // configuration-memory address
    QByteArray dados;
    // The frame without the address byte in front and without CRC.
    QByteArray quadro() const;
};

enum class Recusa {
    Nenhuma,
    Serie,      // serial number not a whole number 0..65535
    Produto,    // product number not a whole number 0..65535
    Corrente,   // no secondary current chosen
    Tensao,     // no calibration voltage chosen
    Rede,       // hardware network type not 1..4
    Filtro,     // no filter value (1..250)
    Saida       // analog output type not 1..3
};
// The refusal's message text (critical icon, title "Aviso").
QString textoRecusa(Recusa r);

// The identification write: serial and product number as typed (their leading
// numbers), the PC's year and month.
Recusa passosIdentificacao(const QString& serie, const QString& produto, const QDate& hoje,
                           std::vector<Passo>& passos);
// The characteristics write.
Recusa passosCaracteristicas(std::optional<int> corrente, const Valor& gTRhd, std::optional<double> filtro,
                             std::optional<int> tensao, const Valor& gSdA, std::vector<Passo>& passos);

// ---- the reads

// The leading number of a box's text ("." the only decimal point; 0 without one).
double numeroInicial(const QString& texto);
// Angle adjustment: mantissa in sign and magnitude, exponent e (e >= 128 divides
// by 2^(e - 128), else multiplies by 2^e).
double angulo(std::uint8_t hi, std::uint8_t lo, std::uint8_t e);

// The product kinds that the product box remembers in gCabArq.
inline constexpr const char* kCabROQ = "ArquivoconfROQ";
inline constexpr const char* kCabKAV = "ArquivoconfKAV";

} // namespace ValoresFabrica
