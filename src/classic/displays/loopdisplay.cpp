/*
 * Checks and encodes the loop editor's text, decides how many stored steps to load, and builds the
 * ordered write of the step count, the three step tables and the text. Each frame comes from
 * DisplayFixo::quadroMemoria with a MapaEeLegado address: five to RAM, then the same five to the
 * configuration memory, each carrying its tick count and a flag marking the EEPROM writes.
 */
#include "classic/displays/loopdisplay.h"

#include "classic/config/mapaeelegado.h"
#include "link/frame.h"

namespace LoopDisplay {

using namespace MapaEeLegado;

bool caracterPermitido(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
        return true;
    if (u == u' ' || u == 13)
        return true;
    // The array's terminating zero is one of its elements, so the loop skips zero instead of
    // accepting it as a sign.
    static const char16_t sinais[] = u",.+-<>*/_=&?%$#!'\"";
    for (const char16_t s : sinais)
        if (s != 0 && s == u)
            return true;
    return false;
}

Checagem checarTexto(const QString& texto)
{
    if (texto.isEmpty())
        return Checagem::Vazio;
    // The size counts UTF-16 units, so a 17-character text is refused as too long before any
    // character is checked.
    if (texto.size() > kCaracteresTexto)
        return Checagem::Longo;
    for (const QChar c : texto)
        if (!caracterPermitido(c))
            return Checagem::Invalido;
    return Checagem::Aceito;
}

QByteArray bytesTexto(const QString& texto)
{
    // Prefilled with blanks, so a short text ends in spaces; characters past 16 are dropped and a
    // code above 255 is written as '?'.
    QByteArray out(kCaracteresTexto, ' ');
    for (int i = 0; i < kCaracteresTexto && i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        out[i] = char(u < 256 ? u : '?');
    }
    return out;
}

int passosACarregar(const Valor& gLpNrEtp)
{
    if (gLpNrEtp.isEmpty())
        return 0;
    const auto n = DisplayFixo::inteiroDe(gLpNrEtp);
    // A stored count of 7 loads 7 steps; 15, a negative count or a value that is not a whole
    // number loads all 15.
    if (n && *n >= 0 && *n < kPassos)
        return int(*n);
    return kPassos;
}

std::vector<DisplayFixo::Quadro> sequenciaEscrita(std::uint8_t endereco, int passos, const LoopDisplayTable& loop,
                                                  const QString& texto)
{
    using DisplayFixo::quadroMemoria;
    auto tabela = [&](int display) {
        QByteArray out;
        for (int k = 1; k <= kPassos; ++k)
            out.append(char(loop.loopStep(display, k).toInt() & 0xFF));
        return out;
    };
    QByteArray contagem;
    // The count goes as a two-byte word: high byte zero, low byte the low byte of passos.
    contagem.append(char(0));
    contagem.append(char(passos & 0xFF));
    const QByteArray txt = bytesTexto(texto);

    std::vector<DisplayFixo::Quadro> q;
    auto ram = [&](int inicio, const QByteArray& dados, int ticks) {
        q.push_back({quadroMemoria(endereco, CodFuncao::EscreverRam, inicio, dados), ticks, false, inicio});
    };
    auto ee = [&](int inicio, const QByteArray& dados, int ticks) {
        q.push_back({quadroMemoria(endereco, CodFuncao::EscreverEeprom, inicio, dados), ticks, true, inicio});
    };
    // All RAM frames come before the EEPROM ones.
    ram(RamLpNrEtp.endereco, contagem, 1);
    ram(RamLp1Etp.endereco, tabela(1), 1);
    ram(RamLp2Etp.endereco, tabela(2), 1);
    ram(RamLp3Etp.endereco, tabela(3), 3);
    ram(RamLpTxt.endereco, txt, 3);
    ee(LpNrEtp.endereco, contagem, 2);
    ee(Lp1Etp.endereco, tabela(1), 4);
    ee(Lp2Etp.endereco, tabela(2), 4);
    ee(Lp3Etp.endereco, tabela(3), 4);
    ee(LpTxt.endereco, txt, 3);
    return q;
}

} // namespace LoopDisplay
