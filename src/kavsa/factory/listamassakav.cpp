/*
 * Builds the KAV SA list profile once, on first call: the shared value table, 28 code bytes,
 * function-70 writes and unknown codes marked.
 */
#include "kavsa/factory/listamassakav.h"

namespace ListaMassaKAV {

const ListaMassa1K::Perfil& perfil()
{
    static const ListaMassa1K::Perfil p = [] {
        ListaMassa1K::Perfil q{"frmKAVG4CnfMS", &ListaMassa1K::TabVrMS, {}, 28, false, false, false};
        q.funcaoEscrita = 70;
        q.marcaDesconhecido = true;
        return q;
    }();
    return p;
}

} // namespace ListaMassaKAV
