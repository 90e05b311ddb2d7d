#pragma once
// The KAV SA's mass-memory list: the 30-byte block at 943 of the 1 KB
// memory with the measured values of the ROQ300's table, room for 28 code
// bytes and 0 after the list, written with function 70. A stored count above
// 28 reads as an empty list; a code the table does not name shows as "?" and
// its number and is written back as it was.
#include "common/listamassa1k.h"

namespace ListaMassaKAV {

const ListaMassa1K::Perfil& perfil();

} // namespace ListaMassaKAV
