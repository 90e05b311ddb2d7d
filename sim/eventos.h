#pragma once
// The event memory of a simulated classic meter (types 387, 400 and 401).
//
// A ring of 32768 words, 4 words a record: the packed time (high word
// first), the event number (high byte) with the type byte (low byte), and the
// value in counts. Record r stands at word 4r. The contents:
//   time    the packed time of 1 March 2024 00:00:00 plus 10 minutes for each
//           record after record 25 (the one at word 100, the default pointer),
//           so that the record just before the pointer is the newest
//   event   kEventos[r % 26]: entries 1 to 20, power on 60 and off 61, and
//           the numbers 0, 21, 62 and 71 that name nothing
//   type    (7r) mod 256: every type byte, 255 (an empty record) included
//   value   (331r + 17) mod 65536
// Holding register 295 is the pointer (a word address); 296 the number of
// entries of the event register and 297 to 315 their variable codes (low
// byte; the high byte 0x5A). The event table at configuration memory 0x0300
// holds the same codes (count at 0x0301, entry e's code at 0x0302 + 6(e - 1)).
// The scale registers 80 to 88 are 5000, 3, 0, 1200, 1, 0, 6000, 1, 0 (5.000
// A, 120.0 V, 600.0 W per 16384 counts), 94 the sign format and 97 the
// energy field code 6.
//
// Function 65 sub-code 6 [addr, 65, 6, word (2 bytes), count (2 bytes)]
// answers [addr, 65, 6, count, words, CRC], the words taken at the word
// address modulo 32768; sub-code 7 empties the ring (every word 0xFFFF, so
// every record is empty) and sets the pointer to 0, answering [addr, 65, 7,
// 0, CRC].
#include "sim/instrument.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace SimEventos {

inline constexpr int kPalavras = 32768;
inline constexpr int kRegistros = kPalavras / 4;
inline constexpr std::array<int, 26> kEventos = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                 14, 15, 16, 17, 18, 19, 20, 60, 61, 0,  21, 62, 71};
// The variable codes of entries 1 to 20.
inline constexpr std::array<int, 20> kCodigos = {106, 107, 108, 100, 101, 102, 103, 104, 105, 122,
                                                 123, 124, 125, 113, 117, 121, 126, 139, 143, 146};

struct Opcoes {
    int ponteiro = 100;        // register 295
    int entradas = 3;          // count of the event table and of register 296 (255 allowed)
    int formatoSinal = 0;      // register 94: 1 two's complement
};

struct Memoria {
    std::vector<std::uint16_t> anel = std::vector<std::uint16_t>(kPalavras, 0);
    int resets = 0;
};

// The packed time of a date and time (two-digit year).
std::uint32_t tempo(const QDateTime& t);
// The four words of record r as the ring starts.
std::array<std::uint16_t, 4> registro(int r);

// Gives the instrument its event memory, registers and event table.
std::shared_ptr<Memoria> preparar(SimInstrument& inst, const Opcoes& o = {});
// The pointer (register 295).
void definirPonteiro(SimInstrument& inst, int ponteiro);
// The event register's entries: table count and codes, register 296 and
// the codes in 297.. (at most 19 there, 20 in the table; a count of 255 keeps
// 20 codes).
void definirEntradas(SimInstrument& inst, int entradas);

// Withholds the reply to record reads (sub-code 6) from the k-th one heard
// from now on (1-based): `vezes` of them in a row, or every one from then on
// when vezes < 0.
void falharLeituras(SimInstrument& inst, int k, int vezes);

// quep-sim profiles: "eventos" (sign-magnitude scale) and "eventos-comp2"
// (two's complement). False for another name.
bool perfil(SimInstrument& inst, const QString& nome);

} // namespace SimEventos
