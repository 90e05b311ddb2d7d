#pragma once
// What the calibration screens read from the instrument when they open: 22
// bytes of the configuration memory from address 69 (function 67, 27-byte
// reply), giving the nominal secondary current and voltage, the product
// number and the serial number with the date of manufacture.
#include "core/valor.h"

#include <QByteArray>
#include <QString>

namespace ConfCalibracao {

inline constexpr int kInicio = 69;
inline constexpr int kBytes = 22;
inline constexpr int kResposta = 27;
QString textoLeitura(int addr);   // ",67,00,69,00,22"

struct Dados {
    double In = 0;    // nominal secondary current (69..71)
    double Un = 0;    // nominal secondary voltage (72..74)
    int produto = 0;  // 77, 78
    int ano = 0;      // 86, 87: the last two digits
    int mes = 0;      // 88
    int serie = 0;    // 84, 85
    // Product, year, month and serial padded to 3, 2, 2 and 4 digits, one
    // after the other ("39211051234"); longer numbers keep all their digits.
    QString nrSerie() const;
};
// Decodes a 27-byte reply (data byte k = memory address 68 + k).
Dados decodificar(const QByteArray& resposta);

// The calibrator values of the gain step of the PUX144 screen: 1.2 times
// the nominal current (1 or 5 A) and voltage (63, 127, 220 or 254 V, each
// found from a band of nominal values); unset for any other nominal value.
Valor correnteTeste(double In);
Valor tensaoTeste(double Un);

} // namespace ConfCalibracao
