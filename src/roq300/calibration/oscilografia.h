#pragma once
// The oscillography slot table of the 1 KB family, as the register window's
// command 31 returns it: six slots of ten words from register 500; a slot
// whose first word is 65535 is empty, else its first four words are the
// trigger time (a TempoMs1970 count, most significant word first).
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace Oscilografia {

constexpr int kSlots = 6;

struct Slot {
    bool ocupado = false;
    QString linha;   // "2 -  07 / 03 / 2024   --   13 : 05 : 09,250"
};

// The slots of the data words from register 500 (at least 60).
std::array<Slot, kSlots> lerSlots(const std::vector<quint16>& palavras);
// The line of slot s (1..6) for a trigger time, or for an empty slot.
QString linha(int s, std::optional<quint64> t);

} // namespace Oscilografia
