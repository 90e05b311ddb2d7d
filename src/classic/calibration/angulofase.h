#pragma once
// The phase-angle correction of the classic meters: one signed byte per
// channel in the configuration memory (0x0139, 0x013C, 0x013F), 45 counts per
// degree, of which the calibration writes only even values from -126 to 126
// (at most 2.8 degrees either way). The instrument measures the phase angle
// of each phase in holding registers 139 to 141 (142 is the total), in units
// of 360/16384 degree.
#include <QString>
#include <array>
#include <cstdint>

namespace AnguloFase {

inline constexpr int kPrimeiroRegistro = 139;
inline constexpr int kRegistros = 4;      // 139..142, the last not used
inline constexpr int kAmostras = 3;
inline constexpr int kLimite = 126;       // the byte's reach either way

// The frame text of the read of registers 139 to 142 (13-byte reply).
QString textoLeitura(int addr);
inline constexpr int kResposta = 13;

// A register word (two's complement) as degrees.
double graus(int palavra);

// The byte that corrects an offset in degrees (the negated average angle):
// p = 2 * floor(22.5 * offset), held to -126 .. 126, negative values in two's
// complement. *limitado tells whether the offset lay beyond the byte's reach.
std::uint8_t byteCorrecao(double offset, bool* limitado = nullptr);

// A phase-offset byte as degrees (its signed value / 45).
double grausDoByte(std::uint8_t b);

// How an angle is shown: "#.00" (".50", "-.50", "1.23") and "0.0" ("2.8").
QString textoAngulo(double graus);
QString textoByte(std::uint8_t b);

} // namespace AnguloFase
