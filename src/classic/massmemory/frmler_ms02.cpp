/*
 * Supplies the shared LeitorMassa reader with the column header and the fields of each record of a
 * classic-numbered list. frmLer_MS_03 is the same reader, built with viaPrincipal set.
 */
#include "classic/massmemory/frmler_ms02.h"

#include "core/conv.h"

#include <QPointer>

namespace {
constexpr int kBytesLista = 37;
constexpr int kCodigosLista = 31;   // the 32 bytes of the list block: the count and 31 codes

LinkOptions opcoes(bool viaPrincipal)
{
    // Without the main link the reader takes the base's port options; with it, default options
    // with only viaPrincipal set.
    if (!viaPrincipal)
        return LeitorMassa::opcoesPorta();
    LinkOptions o;
    o.viaPrincipal = true;
    return o;
}
} // namespace

frmLer_MS_02::frmLer_MS_02(ProgramState& st) : frmLer_MS_02(st, QStringLiteral("frmLer_MS_02"), false) {}

frmLer_MS_02::frmLer_MS_02(ProgramState& st, const QString& nome, bool viaPrincipal)
    : LeitorMassa(st, nome, QStringLiteral("Ler Memoria de Massa ROQ"), opcoes(viaPrincipal), viaPrincipal),
      viaPrincipal_(viaPrincipal)
{
}

std::optional<LeitorMassa::Cabecalho> frmLer_MS_02::lerCabecalho()
{
    // On the main link the scales are read in the Comp2 format, and on a port in Registro94.
    const FormatoEscala formato = viaPrincipal_ ? FormatoEscala::Comp2 : FormatoEscala::Registro94;
    auto t = [this](const QString& texto, int n) { return troca(texto, n); };
    const QPointer<frmLer_MS_02> viva(this);
    if (!lerEscala(t, estado().endereco(), formato, escala, estado().gCpEng) || !viva || fechando())
        return std::nullopt;
    const auto resposta = troca(conv::str(estado().endereco()) + QStringLiteral(",66,66,111,00,32"), kBytesLista);
    if (!resposta || !viva || fechando())
        return std::nullopt;
    lista = ListaLida::daResposta(*resposta, 3, kCodigosLista);
    // Names and units use the classic numbering in every case, and `lista` is kept here for
    // camposRegistro to decode records with.
    return Cabecalho{nomesColunas(lista, Numeracao::Classica, nomes), unidadesColunas(lista, Numeracao::Classica, escala)};
}

QStringList frmLer_MS_02::camposRegistro(const QByteArray& resposta)
{
    return ::camposRegistro(resposta, lista, S, Numeracao::Classica, escala);
}

frmLer_MS_03::frmLer_MS_03(ProgramState& st) : frmLer_MS_02(st, QStringLiteral("frmLer_MS_03"), true) {}
