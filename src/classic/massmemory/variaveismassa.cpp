/*
 * Turns logging-list codes into classic variable codes, names, scales and units, and uses them to
 * decode a record's words into scaled values. Every lookup goes through codigoClassico, which maps
 * an even-numbered code onto the classic one, so both numberings reach the same table.
 * valoresRegistro walks record words and list entries in step and lets an energy consume three of
 * each; colunasLista skips the same two entries.
 */
#include "classic/massmemory/variaveismassa.h"

#include "app/massmemory/registromassa.h"
#include "link/encodings.h"

#include <cmath>

std::optional<CodVariavel> codigoClassico(int codigo, Numeracao n)
{
    int c = codigo;
    if (n == Numeracao::Par) {
        if (codigo % 2 != 0 || codigo < 100 || codigo > 196)
            return std::nullopt;
        // An even code 2 x register - 100 maps back to its register: 130 gives 115, 196 gives 148,
        // and 100 stays 100. Odd codes were already rejected above.
        c = (codigo + 100) / 2;
    }
    if (c < 100 || c > 148)
        return std::nullopt;
    const CodVariavel cv(static_cast<std::uint8_t>(c));
    // A code in range that has no short name still names nothing.
    if (!nomeCurto(cv))
        return std::nullopt;
    return cv;
}

std::optional<QString> mnemonico(int codigo, Numeracao n)
{
    const auto c = codigoClassico(codigo, n);
    return c ? nomeCurto(*c) : std::nullopt;
}

bool codigoEnergia(int codigo, Numeracao n)
{
    const auto c = codigoClassico(codigo, n);
    return c && c->energia();
}

namespace {
// A count is 1/16384 of unity. A frequency word of 8192 gives 100 x 8192 / 16384 = 50.00 Hz, and
// an angle word of 4096 gives 90.00 degrees.
constexpr double kPorContagem = 1.0 / 16384.0;
}

EscalaValor escalaDe(int codigo, Numeracao n, const ReaderScale& e)
{
    const auto c = codigoClassico(codigo, n);
    if (!c)
        return {1, 0};
    if (c->energia())
        return {0.001, 3};
    switch (grupoEscala(*c)) {
    case GrupoEscala::TensaoFase: return {e.FtU, e.DecU};
    case GrupoEscala::TensaoLinha: return {e.FtUL, e.DecU};
    case GrupoEscala::Corrente: return {e.FtI, e.DecI};
    case GrupoEscala::PotenciaAtivaFase:
    case GrupoEscala::PotenciaReativaFase:
    case GrupoEscala::PotenciaAparenteFase: return {e.FtP, e.DecP};
    case GrupoEscala::PotenciaAtivaTotal:
    case GrupoEscala::PotenciaReativaTotal:
    case GrupoEscala::PotenciaAparenteTotal: return {e.FtPT, e.DecP};
    case GrupoEscala::FatorPotencia: return {kPorContagem, 3};
    case GrupoEscala::Frequencia: return {100.0 * kPorContagem, 2};
    case GrupoEscala::Angulo: return {360.0 * kPorContagem, 2};
    case GrupoEscala::Nenhum: break;
    }
    return {1, 0};
}

QString unidadeDe(int codigo, Numeracao n, const ReaderScale& e)
{
    const auto c = codigoClassico(codigo, n);
    if (!c)
        return QString();
    // The four energy codes are matched by their classic value, so the even-numbered 154 and 160
    // get the same unit as 127 and 130.
    switch (c->valor()) {
    case 127:
    case 130: return e.UnEP;
    case 133:
    case 136: return e.UnEQ;
    default: break;
    }
    switch (grupoEscala(*c)) {
    case GrupoEscala::TensaoFase:
    case GrupoEscala::TensaoLinha: return e.UnU;
    case GrupoEscala::Corrente: return e.UnI;
    case GrupoEscala::PotenciaAtivaFase:
    case GrupoEscala::PotenciaAtivaTotal: return e.UnP;
    case GrupoEscala::PotenciaReativaFase:
    case GrupoEscala::PotenciaReativaTotal: return e.UnQ;
    case GrupoEscala::PotenciaAparenteFase:
    case GrupoEscala::PotenciaAparenteTotal: return e.UnS;
    case GrupoEscala::FatorPotencia: return QStringLiteral(" _ ");
    case GrupoEscala::Frequencia: return QStringLiteral("Hz");
    case GrupoEscala::Angulo: return QStringLiteral("Deg");
    case GrupoEscala::Nenhum: break;
    }
    return QString();
}

QString NomesMassa::Var_Vnc(int codigo, Numeracao n)
{
    // NmVnc is overwritten only when the code is found.
    if (const auto m = mnemonico(codigo, n))
        NmVnc = *m;
    return NmVnc;
}

ListaLida ListaLida::daResposta(const QByteArray& r, int posContagem, int maxCodigos)
{
    ListaLida l;
    auto byte = [&](int k) { return k >= 0 && k < r.size() ? int(std::uint8_t(r[k])) : 0; };
    // A count byte of 40 with maxCodigos 31 gives L = 31. A byte past the reply's end reads as 0,
    // so a reply too short to reach the count gives an empty list.
    l.L = qMin(byte(posContagem), qMin(maxCodigos, kPosicoes));
    for (int i = 0; i < l.L; ++i)
        l.codigos[std::size_t(i)] = byte(posContagem + 1 + i);
    return l;
}

std::vector<ValorMassa> valoresRegistro(const QByteArray& r, const ListaLida& lista, int S, int primeira, Numeracao n,
                                        const ReaderScale& e, bool energiaContagem)
{
    const ReplyReader rr(r);
    // Record word k is reply word k + 2; words past the record read 0.
    auto palavra = [&](int k) { return k < S ? rr.Ler_Word_Memoria(k + 2) : 0; };
    std::vector<ValorMassa> out;
    int k = primeira;
    // j and k advance together. An energy reads words k, k+1 and k+2, and the j += 2 plus the
    // loop's ++j skip its two list entries, so list position j - primeira lands on the next code.
    for (int j = primeira; j < S; ++j) {
        const int codigo = lista.codigo(j - primeira);
        double bruto = palavra(k++);
        if (codigoEnergia(codigo, n)) {
            // Words 12, 345 and 678 compose 12345678, which becomes 12345.678 with three decimals.
            // An energy near S reads its missing words as 0.
            bruto = bruto * 1000 + palavra(k++);
            bruto = bruto * 1000 + palavra(k++);
            j += 2;
            out.push_back(energiaContagem ? ValorMassa{bruto, 0} : ValorMassa{bruto * 0.001, 3});
            continue;
        }
        const EscalaValor ev = escalaDe(codigo, n, e);
        out.push_back({bruto * ev.fator, ev.decimais});
    }
    return out;
}

QStringList nomesColunas(const ListaLida& lista, Numeracao n, NomesMassa& nomes)
{
    QStringList out;
    colunasLista(lista, n, [&](int c) { out << nomes.Var_Vnc(c, n); });
    return out;
}

QStringList unidadesColunas(const ListaLida& lista, Numeracao n, const ReaderScale& e)
{
    QStringList out;
    colunasLista(lista, n, [&](int c) { out << unidadeDe(c, n, e); });
    return out;
}

QStringList camposRegistro(const QByteArray& r, const ListaLida& lista, int S, Numeracao n, const ReaderScale& e)
{
    QStringList out{MemoriaMassa::textoData(r), MemoriaMassa::textoHora(r)};
    // Values start at record word 2, after the date and time words.
    for (const ValorMassa& v : valoresRegistro(r, lista, S, 2, n, e))
        out << MemoriaMassa::formatarValor(v.valor, v.decimais);
    return out;
}
