#pragma once
// The range table that the PUX144 calibration writes into the classic
// configuration memory at 16 to 51: 18 words, high byte first, in six groups
// of three (phases 1 to 3): current, voltage and third range start (0), then
// current, voltage and third range end (4095, 4095, 4000). It depends on
// nothing: every run writes the same 36 bytes.
#include <QString>
#include <array>
#include <optional>

namespace TabelaFaixas {

inline constexpr int kInicio = 16;
inline constexpr int kBytes = 36;

// The six values in table order (three starts, three ends).
std::array<int, 6> valores();
// The write frame (",69,00,16,00,36," and the 36 bytes); none when a start
// lies below 0 or an end above 32767 (the screen then says "Valor fora do
// Range" and sends nothing).
std::optional<QString> texto(int addr, const std::array<int, 6>& v = valores());

} // namespace TabelaFaixas
