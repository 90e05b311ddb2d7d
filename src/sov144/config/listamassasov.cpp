/*
 * Supplies the SOV144 tables to the shared mass-memory list: the thirteen measured variables
 * offered, and the profile that ties them to the screen name, to the extra name for code 243 and
 * to the 28-byte limit.
 */
#include "sov144/config/listamassasov.h"

namespace ListaMassaSOV {

const std::vector<ListaMassa1K::Variavel>& TabVrMS()
{
    // Each row pairs a caption with its register code and short name; the vector is built once and
    // returned by reference.
    static const std::vector<ListaMassa1K::Variavel> t = {
        {nullptr, "Temperatura Pt100", 230, "T0", 1}, {nullptr, "Temperatura Enr 1", 231, "TE1", 1},
        {nullptr, "Temperatura Enr 2", 232, "TE2", 1}, {nullptr, "Temperatura Enr 3", 233, "TE3", 1},
        {nullptr, "Temp Final Enr 1 ", 234, "TF1", 1}, {nullptr, "Temp Final Enr 2 ", 235, "TF2", 1},
        {nullptr, "Temp Final Enr 3 ", 236, "TF3", 1}, {nullptr, "Corrente Enr 1", 237, "I1", 1},
        {nullptr, "Corrente Enr 2", 238, "I2", 1},     {nullptr, "Corrente Enr 3", 239, "I3", 1},
        {nullptr, "Carga Enr 1", 240, "KP1", 1},       {nullptr, "Carga Enr 2", 241, "KP2", 1},
        {nullptr, "Carga Enr 3", 242, "KP3", 1},
    };
    return t;
}

const ListaMassa1K::Perfil& perfil()
{
    // 28 is the count of code bytes a list may hold; code 243 is only named, not offered.
    static const ListaMassa1K::Perfil p{"frmSOVfMS", &TabVrMS, {{243, "PE"}}, 28, false, true, true};
    return p;
}

} // namespace ListaMassaSOV
