#pragma once
// The tables that the classic table editors read and write, filled into a
// simulated classic meter: the signalling program (0x0380), the pulse width
// (0x04A7), the event register table (0x0300) and the mass-memory logging
// list (0x04AF).
//
// Signalling program: byte 0 = 1, byte 1 = the step count, eight steps
// (signallingStep(k)), bytes 114..121 = 0xA1..0xA8 (no part of any step).
// Event table: byte 0 = 0x5A, byte 1 = the count, entries 1..count from
// eventEntry(k); the slots behind the count hold 255.
// Mass-memory list: interval, count, the register numbers, zeros behind.
//
// kavG3Editores(): the KAV G3 of ClassicFixtures::kavG3 with a program of 3
// steps, pulse width 75 (150 ms), 3 events and the list 15 min: I1, EPC
// (127, 128, 129), f, U1N. tests/classic/fixtures/kavg3-editores.txt holds
// the same for quep-sim.
#include "sim/instrument.h"

#include <QByteArray>
#include <vector>

namespace ClassicFixtures {

// The 14 bytes of step k (1..8) of the simulated program.
QByteArray signallingStep(int k);
// The 6 bytes of event entry k (1..20) of the simulated table.
QByteArray eventEntry(int k);

void sinalizacao(SimInstrument& inst, int contagem);
void larguraPulso(SimInstrument& inst, int largura);
void eventos(SimInstrument& inst, int contagem);
// `contagem` < 0: the number of register numbers given.
void massa(SimInstrument& inst, int intervalo, const std::vector<int>& registros, int contagem = -1);

void kavG3Editores(SimInstrument& inst);

} // namespace ClassicFixtures
