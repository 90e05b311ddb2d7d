#pragma once
// The replies of the ROQ300's oscillography read-out (function 65) as they
// fill the record a writer writes: the scale registers, a slot's header and
// a piece of one channel's samples. Each takes a whole reply the link took.
#include "roq300/oscillography/oscillographyfile.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace RespostaOsc {

constexpr int kBytesEscala = 45;      // the read of registers 77..96
constexpr int kBytesCabecalho = 42;   // 65/9: a slot's header
constexpr int kPalavrasCabecalho = 16;
// 65/8: n samples.
inline int bytesAmostras(int n) { return 6 + 2 * n; }

// Header words 0..11: registers 77..88, signed, from reply byte 3.
void escala(const QByteArray& resposta, OscillographyFile::Registro& tabela);
// The 16 header words of a slot, from reply byte 4.
std::array<std::uint16_t, kPalavrasCabecalho> cabecalho(const QByteArray& resposta);
// The trigger time of a slot's header (words 2..5, most significant first);
// none for an empty slot (word 0 = 65535).
std::optional<quint64> gatilho(const std::array<std::uint16_t, kPalavrasCabecalho>& w);
// Samples 0..n-1 of channel `canal` into rows `linha`.., from reply byte 4.
void amostras(const QByteArray& resposta, int n, int linha, int canal, OscillographyFile::Registro& tabela);

} // namespace RespostaOsc
