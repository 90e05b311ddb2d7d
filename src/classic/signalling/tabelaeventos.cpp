/*
 * Reads and writes the 6-byte entries of the event register table, turns typed values into counts,
 * and turns entries into listing lines. daTabela and paraTabela address entry k at 2 + 6k, with
 * set point and hysteresis stored high byte first. contagemEvento gives the counts an entry
 * stores, and linhaEvento formats them back with the variable's factor and decimals.
 */
#include "classic/signalling/tabelaeventos.h"

#include "classic/signalling/blocosinalizacao.h"
#include "core/conv.h"

#include <cmath>

namespace TabelaEventos {
int contagem(const QByteArray& tabela)
{
    const int n = tabela.size() > kIndiceContagem ? std::uint8_t(tabela[kIndiceContagem]) : 0;
    // A count byte above 20 gives 0, so no entry is interpreted.
    return n > kMaxEntradas ? 0 : n;
}
} // namespace TabelaEventos

using namespace TabelaEventos;

EntradaEvento EntradaEvento::daTabela(const QByteArray& tabela, int k)
{
    const int i = indiceEntrada(k);
    // Bytes past the table's end read as 0, so a short table gives zero fields.
    auto b = [&](int o) { return i + o < tabela.size() ? int(std::uint8_t(tabela[i + o])) : 0; };
    EntradaEvento e;
    e.variavel = std::uint8_t(b(0));
    e.funcao = std::uint8_t(b(1));
    e.setPoint = 256 * b(2) + b(3);
    e.histerese = 256 * b(4) + b(5);
    return e;
}

void EntradaEvento::paraTabela(QByteArray& tabela, int k) const
{
    const int i = indiceEntrada(k);
    // A short table is padded with zeros up to the end of entry k, so writing entry 19 into an
    // empty table makes it 122 bytes.
    if (tabela.size() < i + kBytesEntrada)
        tabela.append(QByteArray(i + kBytesEntrada - tabela.size(), '\0'));
    tabela[i] = char(variavel);
    tabela[i + 1] = char(funcao);
    tabela[i + 2] = char(setPoint >> 8);
    tabela[i + 3] = char(setPoint & 0xFF);
    tabela[i + 4] = char(histerese >> 8);
    tabela[i + 5] = char(histerese & 0xFF);
}

std::optional<int> contagemEvento(double valor, double fator)
{
    if (!(fator != 0) || !std::isfinite(fator) || !std::isfinite(valor))
        return std::nullopt;
    const double q = valor / fator;
    // The small upward nudge keeps a quotient such as 0.3 / 0.1, which comes out just below 3,
    // from truncating to 2.
    const double c = std::trunc(q + 1e-9 * std::max(1.0, std::fabs(q)));
    // Negative values and values above 65535 counts are refused, not clamped.
    if (c < 0 || c > 65535)
        return std::nullopt;
    return int(c);
}

QString textoFuncaoEvento(int funcao)
{
    const int f = funcao & 0x0F;
    // The high nibble is the output: 0x21 reads " Max " followed by " SD - 2 ".
    const int s = funcao >> 4;
    QString t = f == 1 ? QStringLiteral(" Max ") : f == 2 ? QStringLiteral(" Min ") : conv::str(f) + QLatin1Char(' ');
    switch (s) {
    case 0: t += QStringLiteral(" SD - N "); break;
    case 1: t += QStringLiteral(" SD - 1 "); break;
    case 2: t += QStringLiteral(" SD - 2 "); break;
    default: t += QStringLiteral(" SD -") + conv::str(s) + QLatin1Char(' '); break;
    }
    return t;
}

QString linhaEvento(int i, const EntradaEvento& e, const PropriedadesVariavel& p)
{
    const QString sp = Frmt_Val(e.setPoint * p.fator, p.decimais) + QLatin1Char(' ') + p.unidade;
    const QString hst = Frmt_Val(e.histerese * p.fator, p.decimais) + QLatin1Char(' ') + p.unidade;
    const QChar tab(9);
    // A set point text shorter than 8 characters gets two tabs before " Histerese " instead of
    // one.
    return QStringLiteral(" Evento ") + conv::str(i) + tab + p.nome + tab + QStringLiteral(" Função ")
           + textoFuncaoEvento(e.funcao) + tab + QStringLiteral(" Set Point  ") + sp
           + (sp.size() < 8 ? QString(2, tab) : QString(1, tab)) + QStringLiteral(" Histerese  ") + hst
           + QStringLiteral("\r\n");
}
