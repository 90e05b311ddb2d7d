#pragma once
// The SOV144's mass-memory list: the same 30-byte block at 943 as the other
// 1 KB instruments, with the SOV144 measured values 230 to 242 (each code the
// number of the register that carries the value) and room for 28 code bytes.
// Code 243 ("PE") is not offered but is named when a stored list holds it.
#include "common/listamassa1k.h"

namespace ListaMassaSOV {

const std::vector<ListaMassa1K::Variavel>& TabVrMS();
const ListaMassa1K::Perfil& perfil();

} // namespace ListaMassaSOV
