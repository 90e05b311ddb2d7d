// The mass-memory readers: the ring's information, the scale and the list
// read before a file, and a record read, each reply taken only when the link
// takes it, for the classic instruments (both code numberings, both record
// layouts of the test reader), the ROQ300, the SOV144 and the KAV SA. Input
// as in fuzzresposta.h (the replies in the order the reader asks for them);
// byte 0 chooses the reader.
#include "app/massmemory/readerscale.h"
#include "app/massmemory/registromassa.h"
#include "classic/massmemory/textoteste.h"
#include "classic/massmemory/variaveismassa.h"
#include "core/valor.h"
#include "fuzzresposta.h"
#include "kavsa/factory/exportacaokav.h"
#include "common/massmemory/registroms.h"
#include "sov144/massa/exportacaosov.h"

namespace {

constexpr int kEndereco = 1;
constexpr int kBytesLista = 37;
constexpr int kSMaximo = 100;   // the readers' longest record

// The ring's information; the record length S is the logged words and two
// more (four more with the four time words), at most kSMaximo.
std::optional<MemoriaMassa::Informacao> informacao(fuzz::Entrada& e)
{
    const auto r = e.troca(MemoriaMassa::pedidoInformacao(kEndereco), MemoriaMassa::kBytesInformacao);
    if (!r)
        return std::nullopt;
    return MemoriaMassa::Informacao::daResposta(*r);
}

int palavraRegistro(const MemoriaMassa::Informacao& i, int S)
{
    return MemoriaMassa::enderecoRegistro(i.P, 1, S);
}

void classico(fuzz::Entrada& e, Numeracao n, bool quatroPalavras, bool listaMemoria)
{
    const auto i = informacao(e);
    if (!i)
        return;
    const int S = qMin(i->N + (quatroPalavras ? 4 : 2), kSMaximo);
    ReaderScale escala;
    Valor cpEng;
    const auto troca = [&e](const QString& t, int n) { return e.troca(t, n); };
    if (!lerEscala(troca, kEndereco, FormatoEscala::Registro94, escala, cpEng))
        return;
    const auto rl = e.troca(QString::number(kEndereco)
                                + (listaMemoria ? QStringLiteral(",67,03,175,00,32") : QStringLiteral(",66,66,111,00,32")),
                            kBytesLista);
    if (!rl)
        return;
    const ListaLida lista = listaMemoria ? ListaLida::daResposta(*rl, 4, 30) : ListaLida::daResposta(*rl, 3, 31);
    NomesMassa nomes;
    (void)nomesColunas(lista, n, nomes);
    (void)unidadesColunas(lista, n, escala);
    const TextoTeste::Layout layout = quatroPalavras ? TextoTeste::Layout::QuatroPalavras : TextoTeste::Layout::Classico;
    (void)TextoTeste::cabecalho(lista, n, layout, escala, nomes);
    (void)TextoTeste::listaNomes(lista, n, nomes);
    const int a = palavraRegistro(*i, S);
    const auto rr = e.troca(MemoriaMassa::pedidoRegistro(kEndereco, a, S), MemoriaMassa::bytesRegistro(S));
    if (!rr)
        return;
    if (quatroPalavras) {
        (void)MemoriaMassa::palavrasTempo(*rr);
    } else {
        (void)MemoriaMassa::textoData(*rr);
        (void)MemoriaMassa::textoHora(*rr);
        (void)camposRegistro(*rr, lista, S, n, escala);
    }
    (void)TextoTeste::linhaRegistro(a, *rr, lista, S, layout, n, escala, true);
    (void)TextoTeste::vistaBytes(a, *rr, S, true);
}

void roq300(fuzz::Entrada& e)
{
    using namespace RegistroMS;
    const auto rs = e.troca(pedidoStatus(kEndereco), kBytesStatus);
    if (!rs)
        return;
    const Status s = Status::daResposta(*rs);
    Escala escala;
    const auto re = e.troca(pedidoEscala(kEndereco), kBytesEscala);
    if (!re)
        return;
    escala.aplicar(*re);
    const auto rl = e.troca(pedidoLista(kEndereco), kBytesLista);
    if (!rl)
        return;
    const auto cols = colunas(*rl);
    if (!cols)
        return;
    (void)nomes(*cols);
    (void)unidades(*cols, escala);
    const auto rr = e.troca(pedidoRegistro(kEndereco, enderecoPosicao(s.P, 1, s.L()), s.L()), bytesRegistro(s.L()));
    if (!rr)
        return;
    (void)carimbo(palavrasTempo(*rr));
    (void)linha(*cols, *rr, escala, QLatin1Char(','));
}

// The reads of the readers built on the common reader: the information, then
// the scale; the record length S as the reader takes it.
template <class Escala>
std::optional<std::pair<MemoriaMassa::Informacao, int>> informacaoEscala(fuzz::Entrada& e, const QString& pedidoEscala,
                                                                         int bytesEscala, Escala& escala)
{
    const auto i = informacao(e);
    if (!i)
        return std::nullopt;
    const auto re = e.troca(pedidoEscala, bytesEscala);
    if (!re)
        return std::nullopt;
    escala.aplicar(*re);
    return std::pair{*i, qMin(i->N + 2, kSMaximo)};
}

std::optional<QByteArray> registroMaisNovo(fuzz::Entrada& e, const MemoriaMassa::Informacao& i, int S)
{
    return e.troca(MemoriaMassa::pedidoRegistro(kEndereco, palavraRegistro(i, S), S), MemoriaMassa::bytesRegistro(S));
}

void sov144(fuzz::Entrada& e)
{
    using namespace ExportacaoSOV;
    Escala escala;
    const auto is = informacaoEscala(e, pedidoEscala(kEndereco), kBytesEscala, escala);
    if (!is)
        return;
    const auto rl = e.troca(pedidoLista(kEndereco), ExportacaoSOV::kBytesLista);
    if (!rl)
        return;
    const std::vector<int> l = lista(*rl);
    (void)nomes(l);
    (void)unidades(l, escala);
    if (const auto rr = registroMaisNovo(e, is->first, is->second))
        (void)campos(*rr, l, is->second, escala);
}

void kavsa(fuzz::Entrada& e)
{
    using namespace ExportacaoKAV;
    Escala escala;
    const auto is = informacaoEscala(e, pedidoEscala(kEndereco), kBytesEscala, escala);
    if (!is || escalaRecusada(escala))
        return;
    const auto rl = e.troca(pedidoLista(kEndereco), ExportacaoKAV::kBytesLista);
    if (!rl)
        return;
    const auto cols = colunas(*rl, is->first.N);
    if (!cols)
        return;
    (void)nomes(*cols);
    (void)unidades(*cols, escala);
    if (const auto rr = registroMaisNovo(e, is->first, is->second))
        (void)campos(*cols, *rr, escala, QLatin1Char('.'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    switch (e.escolha() % 7) {
    case 0: classico(e, Numeracao::Classica, false, false); break;
    case 1: classico(e, Numeracao::Par, false, false); break;
    case 2: classico(e, Numeracao::Classica, true, true); break;
    case 3: classico(e, Numeracao::Par, true, false); break;
    case 4: roq300(e); break;
    case 5: sov144(e); break;
    default: kavsa(e); break;
    }
    return 0;
}
