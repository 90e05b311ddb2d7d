/*
 * Gives LeitorMassa the SOV144's column header and record fields. The scale and list read for the
 * header are kept in public members, and camposRegistro formats every later record with them.
 */
#include "sov144/massa/frmler_ms04.h"

#include <QPointer>

using namespace ExportacaoSOV;

frmLer_MS_04::frmLer_MS_04(ProgramState& st)
    : LeitorMassa(st, QStringLiteral("frmLer_MS_04"), QStringLiteral("Ler Memoria de Massa SOV"), opcoesPorta(), false)
{
    // A click in a bar's trough moves 100 records.
    HScroll1->setPageStep(100);
    HScroll2->setPageStep(100);
}

std::optional<LeitorMassa::Cabecalho> frmLer_MS_04::lerCabecalho()
{
    // viva becomes null if the window is destroyed while an exchange waits, so it is checked after
    // each exchange before any member is touched.
    const QPointer<frmLer_MS_04> viva(this);
    const auto rEscala = troca(pedidoEscala(estado().endereco()), kBytesEscala);
    if (!rEscala || !viva || fechando())
        return std::nullopt;
    escala.aplicar(*rEscala);
    const auto rLista = troca(pedidoLista(estado().endereco()), kBytesLista);
    if (!rLista || !viva || fechando())
        return std::nullopt;
    lista = ExportacaoSOV::lista(*rLista);
    return Cabecalho{nomes(lista), unidades(lista, escala)};
}

QStringList frmLer_MS_04::camposRegistro(const QByteArray& resposta)
{
    return campos(resposta, lista, S, escala);
}
