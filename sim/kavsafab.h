#pragma once
// The factory side of the simulated KAV SA: its mass memory.
//
// The mass-memory list at 943 of the configuration memory (interval 15,
// count 8: U1N, I1, the three words of EPC, f, Phi1, THD U1, zero after the
// list) and a full ring of records of N + 2 = 10 words below P = 6000 in the
// mass-memory space, each word derived from its record's index as
// sim/massa.h says; function 65 sub-code 4 empties the ring and sets P to 0.
#include "sim/instrument.h"

#include <QByteArray>
#include <vector>

namespace KavSaSim {

// The list block as the image holds it: 41 bytes from 943.
QByteArray listaMassa();
// The codes of that list.
const std::vector<int>& codigosMassa();
inline constexpr int kPonteiroMassa = 6000;

// Fills the mass memory (records, registers 182 and 183) after the list of
// the image.
void memoriaMassa(SimInstrument& inst);

} // namespace KavSaSim
