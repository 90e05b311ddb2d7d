/*
 * Holds the energy-counter table and the reset-button table, and builds the two reset frames. Each
 * frame is its bytes plus withCrc.
 */
#include "classic/settings/resetlogica.h"

#include "link/frame.h"

namespace ResetLogica {

const std::vector<Contador>& contadores()
{
    static const std::vector<Contador> c = {{127, "EPC"}, {130, "EPF"}, {133, "EQC"}, {136, "EQF"}};
    return c;
}

const std::vector<Zerar>& botoesEnergia()
{
    // The fifth entry spans registers 127 to 138, all four counters.
    static const std::vector<Zerar> b = {{127, 3}, {130, 3}, {133, 3}, {136, 3}, {127, 12}};
    return b;
}

QByteArray quadroZerar(int a, const Zerar& z)
{
    if (!byteEndereco(a))
        return {};   // no byte holds the address: no frame
    QByteArray b;
    // 16-bit values are split into high and low bytes. For {127, 3} this gives [a, 16, 0, 127, 0,
    // 3, 6], then six zero bytes.
    for (int x : {a, int(CodFuncao::EscreverRegistros), z.primeiro >> 8, z.primeiro & 0xFF, z.quantidade >> 8,
                  z.quantidade & 0xFF, 2 * z.quantidade})
        b.append(char(std::uint8_t(x)));
    b.append(QByteArray(2 * z.quantidade, '\0'));
    return withCrc(b);
}

QByteArray quadroMaxMin(int a)
{
    if (!byteEndereco(a))
        return {};   // no byte holds the address: no frame
    QByteArray b;
    for (int x : {a, int(CodFuncao::Comando), int(SubCodComando::ResetMaxMin), 1, 0})
        b.append(char(std::uint8_t(x)));
    return withCrc(b);
}

} // namespace ResetLogica
