/*
 * Tables and frames for the RS485 settings. Every frame goes through quadro, which returns an
 * empty frame when byteEndereco rejects the address.
 */
#include "classic/settings/serial485logica.h"

#include "link/frame.h"

namespace Serial485 {

namespace {
// The first value is the address: where no byte holds it there is no frame.
QByteArray quadro(std::initializer_list<int> v)
{
    // v is never empty here: every caller passes the address first.
    if (!byteEndereco(*v.begin()))
        return {};
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return withCrc(b);
}
} // namespace

const std::vector<Baud>& bauds()
{
    static const std::vector<Baud> b = {{1, "9600"}, {2, "4800"}, {3, "2400"},
                                        {4, "1200"}, {5, "19200"}, {6, "600"}};
    return b;
}

const std::vector<Formato>& formatos()
{
    static const std::vector<Formato> f = {
        {0, "8,n,2 - Sem paridade 2 Stop Bits", "8,n,2  -  ", "Msg203", "  2 Stop Bit"},
        {1, "8,e,1 - Paridade par 1 Stop Bits", "8,e,1  -  ", "Msg204", "  1 Stop Bit"},
        {2, "8,o,1 - Paridade impar 1 Stop Bits", "8,o,1  -  ", "Msg205", "  1 Stop Bit"},
        {3, "8,n,1 - Sem paridade 1 Stop Bits", "8,n,1  -  ", "Msg203", "  1 Stop Bit"},
    };
    return f;
}

QByteArray quadroLeitura(int a)
{
    return quadro({a, CodFuncao::LerEeprom, 0, kInicioLeitura, 0, kBytesLidos});
}

Lidos decodificar(const QByteArray& r)
{
    // Data byte of address e stands at 3 + e - 82.
    auto ee = [&r](int e) { return int(std::uint8_t(r.at(3 + e - kInicioLeitura))); };
    return {ee(82), ee(83), ee(245)};
}

QByteArray quadroBaudEndereco(int a, int baud, int novo)
{
    return quadro({a, CodFuncao::EscreverEeprom, 0, 82, 0, 2, baud, novo});
}

QByteArray quadroFormato(int a, int formato)
{
    return quadro({a, CodFuncao::EscreverEeprom, 0, 245, 0, 1, formato});
}

QByteArray quadroAplicar(int a)
{
    return quadro({a, CodFuncao::Aplicar, 0});
}

Endereco checarEndereco(const QString& texto)
{
    Endereco e;
    // Only exactly empty text is Vazio; text of spaces alone is Recusado.
    if (texto.isEmpty())
        return e;
    e.estado = Endereco::Estado::Recusado;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return e;
    // Any sign, letter or inner space is refused, so "+5" and "1 2" fail. A digit string too long
    // for int makes toInt return 0, which the range test refuses.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return e;
    const int n = t.toInt();
    // "0" and "256" are refused; "007" is accepted as 7.
    if (n < 1 || n > 255)
        return e;
    e.estado = Endereco::Estado::Aceito;
    e.valor = n;
    return e;
}

} // namespace Serial485
