/*
 * Holds the tables of the three RS485 ports, the baud captions and the byte formats. It decodes a
 * port record from a reply, builds the write of one and checks a typed address against the port's
 * highest address. A Registro keeps the same layout from decodificar to escrita: baud code, format
 * code, then the address as a high and a low byte.
 */
#include "common/serialroq300.h"

#include "common/mapaee1k.h"

namespace SerialRoq300 {

const Porta& porta(int nrSerial)
{
    static const Porta portas[] = {
        {1, MapaEe1K::kSerial1, "RS485_1", 255, true},
        {2, MapaEe1K::kSerial2, "RS485_2", 65534, false},
        {3, MapaEe1K::kSerial3, "RS485_3", 255, false},
    };
    // A selector outside 1..3 gives the first entry.
    return portas[(nrSerial >= 1 && nrSerial <= 3) ? nrSerial - 1 : 0];
}

const char* legendaBaud(int i)
{
    static const char* const l[kBauds] = {"600", "1200", "2400", "4800", "9600", "19200", "38400"};
    // The index is not checked; callers keep it within 0..kBauds - 1, as formato's callers keep
    // theirs within 0..kFormatos - 1.
    return l[i];
}

const Formato& formato(int i)
{
    static const Formato f[kFormatos] = {
        {"8,n,2 - Sem paridade 2 Stop Bits", "8,n,2  -  ", "Msg203", "  2 Stop Bit"},
        {"8,e,1 - Paridade par 1 Stop Bits", "8,e,1  -  ", "Msg204", "  1 Stop Bit"},
        {"8,o,1 - Paridade impar 1 Stop Bits", "8,o,1  -  ", "Msg205", "  1 Stop Bit"},
        {"8,n,1 - Sem paridade 1 Stop Bits", "8,n,1  -  ", "Msg203", "  1 Stop Bit"},
    };
    return f[i];
}

Registro decodificar(const QByteArray& resposta)
{
    Registro r;
    // Reply bytes 3 and 4 hold the codes, and bytes 5..6 hold the address word.
    r.baud = std::uint8_t(resposta.at(3));
    r.formato = std::uint8_t(resposta.at(4));
    r.endereco = MapaEe1K::palavra(resposta, 5);
    return r;
}

QByteArray escrita(int a, const Porta& p, const Registro& r)
{
    QByteArray d;
    d.append(char(std::uint8_t(r.baud)));
    d.append(char(std::uint8_t(r.formato)));
    d.append(char(std::uint8_t(r.endereco >> 8)));
    d.append(char(std::uint8_t(r.endereco & 0xFF)));
    return MapaEe1K::escrita(a, p.registro, d);
}

Endereco checarEndereco(const QString& texto, const Porta& p)
{
    Endereco e;
    const QString t = texto.trimmed();
    // Only an empty text counts as empty; spaces alone trim to nothing and are refused.
    if (texto.isEmpty())
        return e;
    // At most five digits, so toInt cannot overflow. "65534" is accepted on port 2 but "256" is
    // refused on port 1, whose maximum is 255.
    bool ok = !t.isEmpty() && t.size() <= 5;
    for (const QChar c : t)
        ok = ok && c.isDigit();
    e.valor = ok ? t.toInt() : 0;
    e.estado = ok && e.valor >= 1 && e.valor <= p.enderecoMaximo ? Endereco::Estado::Aceito : Endereco::Estado::Recusado;
    return e;
}

} // namespace SerialRoq300
