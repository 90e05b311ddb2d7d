/*
 * Reads and writes the meter's 6-byte RS485 record at 166.
 */
#include "pux96g3/config/serialpux.h"

#include "common/mapaee1k.h"

namespace SerialPux {

Registro decodificar(const QByteArray& r)
{
    // A byte past the end of the reply reads as 0. For example, data bytes 0,2,0,17,0,1 give
    // format 2, address 17 and baud 1.
    auto b = [&r](int k) { return 3 + k < r.size() ? int(std::uint8_t(r[3 + k])) : 0; };
    Registro g;
    g.baud = b(5);
    g.endereco = b(2) * 256 + b(3);
    g.formato = b(1);
    return g;
}

QByteArray leitura(int a)
{
    return MapaEe1K::leitura(a, kRegistro, kBytes);
}

QByteArray escrita(int a, const Registro& r)
{
    QByteArray d;
    // The address is split into its high and low bytes. For example, 300 is sent as 1, 44.
    for (int v : {0, r.formato, r.endereco >> 8, r.endereco & 0xFF, 0, r.baud})
        d.append(char(std::uint8_t(v)));
    return MapaEe1K::escrita(a, kRegistro, d, 0, MapaEe1K::kEscrita70);
}

} // namespace SerialPux
