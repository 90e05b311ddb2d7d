// The event readers of the classic instruments: the information (21 or 10
// registers from 295), the scale, the event table and a record read, each
// reply taken only when the link takes it, decoded into the list, the scale
// and the record's view, file and dump lines. Input as in fuzzresposta.h
// (the replies in the order the readers ask for them); byte 0 chooses the
// reader: bit 0 the information block (21 registers with the variable list,
// or 10 and the event table), bit 1 the view in hexadecimal.
#include "classic/events/eventoslogica.h"
#include "fuzzresposta.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    using namespace Eventos;
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    constexpr int a = 1;
    const bool bloco = e.escolha() & 1;
    const bool hexadecimal = e.escolha() & 2;

    const auto& ri = bloco ? e.resposta(pedidoInfo(a, 21), kBytesInfo21) : e.resposta(pedidoInfo(a, 10), kBytesInfo10);
    if (!ri.aceita())
        return 0;
    const int p = ponteiro(ri.bytes());
    EscalaEvento escala;
    const auto& re = e.resposta(pedidoEscala(a), kBytesEscala);
    if (!re.aceita())
        return 0;
    (void)LerVar(re.bytes(), escala);
    ListaVarEvento lista{};
    QByteArray tabela;
    if (bloco) {
        lista = listaDoBloco(ri.bytes());
    } else {
        const auto& rt = e.resposta(pedidoTabela(a), kBytesTabela);
        if (!rt.aceita())
            return 0;
        lista = listaDaTabela(rt.bytes());
        tabela = rt.bytes();
    }
    const int endereco = enderecoRegistro(p, 1);
    const auto& rr = e.resposta(pedidoRegistro(a, endereco), kBytesRegistro);
    if (!rr.aceita())
        return 0;
    const RegistroEvento r = RegistroEvento::daResposta(rr.bytes());
    (void)CodTempoEvento::decodificar(r.tempo).data();
    EscalaAtual atual;
    const Decodificacao d{lista, escala, atual, QLatin1Char(',')};
    (void)camposCsv(endereco, r, d);
    (void)linhaVisao(endereco, r, d);
    (void)linhaBytes(endereco, rr.bytes(), hexadecimal);

    // The dump file: the replies at their places in the information buffer,
    // the record in the records' buffer.
    QByteArray info(kBufInfo, '\0');
    info.replace(0, ri.bytes().size(), ri.bytes());
    info.replace(kInfoScale, kBytesEscala, re.bytes());
    if (!tabela.isEmpty())
        info.replace(kInfoTabela, kBytesTabela, tabela);
    QByteArray registros(kBytesRegistro + 1, '\0');
    registros.replace(0, kBytesRegistro, rr.bytes());
    (void)linhasDump(info, registros, 1);
    return 0;
}
