/*
 * Converts the mass-memory logging list between its 30-byte block and items: reading collapses
 * each energy's registers into one item, and writing expands them and fills the rest with zeros.
 */
#include "classic/signalling/listamassa.h"

#include "classic/signalling/escalaeditor.h"
#include "core/conv.h"

using namespace ListaMemoriaMassa;

int ListaMassa::registros() const
{
    int n = 0;
    for (const CodVariavel& c : itens)
        n += c.registros();
    return n;
}

std::optional<ListaMassa> lerListaMassa(const QByteArray& bloco)
{
    // Bytes past the end of a short block read as 0.
    auto byte = [&](int i) { return i < bloco.size() ? int(std::uint8_t(bloco[i])) : 0; };
    ListaMassa l;
    l.intervalo = byte(0);
    const int n = byte(1);
    if (n > kRegistros)
        return std::nullopt;
    int p = 0;
    while (p < n) {
        const CodVariavel c = CodVariavel::deByte(byte(2 + p));
        // An energy takes 3 registers and must fit inside the count: with a count of 2 and an
        // energy at offset 0, 0 + 3 > 2 refuses the whole list.
        if (p + c.registros() > n)
            return std::nullopt;
        l.itens.push_back(c);
        p += c.registros();
    }
    return l;
}

QByteArray blocoListaMassa(const ListaMassa& lista)
{
    QByteArray b(kBytes, '\0');
    b[0] = char(lista.intervalo);
    int p = 0;
    for (const CodVariavel& c : lista.itens) {
        // Writing stops at the first item that would pass 28 registers, so offset 1 holds only the
        // registers actually written.
        if (p + c.registros() > kRegistros)
            break;
        for (int k = 0; k < c.registros(); ++k)
            b[2 + p + k] = char(c.valor() + k);
        p += c.registros();
    }
    b[1] = char(p);
    return b;
}

QString linhaMassa(int i, CodVariavel c)
{
    return QStringLiteral(" Item ") + conv::str(i) + QChar(9) + nomeVariavel(c) + QStringLiteral("\r\n");
}
