// The 1 KB configuration memory of the newer instruments read in blocks
// (function 67), each reply taken only when the link takes it: the field and
// header words, a whole sector kept in the image and written back, the
// mass-memory list of each family, and an RS485 port record. What is read
// is written back as it was read: the words, the sector in its write frame,
// the port record in its write frame, and the list decoded again the same.
// Input as in fuzzresposta.h; byte 0 chooses the block (and the sector or
// the port).
#include "common/listamassa1k.h"
#include "common/mapaee1k.h"
#include "common/serialroq300.h"
#include "fuzzresposta.h"
#include "kavsa/factory/listamassakav.h"
#include "sov144/config/listamassasov.h"

namespace {

constexpr int kEndereco = 1;

// The data bytes of a write frame (after address, function, start and count).
QByteArray dadosEscrita(const QByteArray& quadro)
{
    return quadro.mid(6);
}

void palavras(fuzz::Entrada& e, int inicio, int n)
{
    const auto& r = e.resposta(MapaEe1K::leitura(kEndereco, inicio, 2 * n), MapaEe1K::respostaLeitura(2 * n));
    if (!r.aceita())
        return;
    const std::vector<int> w = MapaEe1K::palavrasResposta(r.bytes(), n);
    FUZZ_CHECK(MapaEe1K::bytesPalavras(w) == r.bytes().mid(3, 2 * n), r.bytes());
}

void setor(fuzz::Entrada& e, int s)
{
    using namespace MapaEe1K;
    const int inicio = s * kSetor;
    const auto& r = e.resposta(leitura(kEndereco, inicio, kSetor), respostaLeitura(kSetor));
    if (!r.aceita())
        return;
    QByteArray img(kTamanho, '\0');
    img.replace(inicio, kSetor, r.bytes().mid(3, kSetor));
    for (int em = inicio; em < inicio + kSetor; em += 8) {
        const QByteArray bloco = img.mid(em, 8);
        const QByteArray quadro = escrita(kEndereco, em, bloco, 0, kEscrita70);
        FUZZ_CHECK(palavra(quadro, 2) == em && dadosEscrita(quadro) == r.bytes().mid(3 + em - inicio, 8), quadro,
                   r.bytes());
    }
}

void lista(fuzz::Entrada& e, const ListaMassa1K::Perfil& p)
{
    using namespace ListaMassa1K;
    const auto& r = e.resposta(MapaEe1K::leitura(kEndereco, MapaEe1K::kMassa, kBytes), MapaEe1K::respostaLeitura(kBytes));
    if (!r.aceita())
        return;
    const QByteArray lido = r.bytes().mid(3, kBytes);
    (void)excede(lido, p);
    const Lista l = decodificar(lido, p);
    (void)texto(l, p);
    const QByteArray escrito = bloco(l, lido, p);
    FUZZ_CHECK(escrito.size() == kBytes, escrito);
    if (l.entradas.empty())
        return;
    const Lista de = decodificar(escrito, p);
    FUZZ_CHECK(de.intervalo == l.intervalo && de.entradas == l.entradas, lido, escrito);
}

void serial(fuzz::Entrada& e, int numero)
{
    using namespace SerialRoq300;
    const Porta& p = porta(numero);
    const auto& r = e.resposta(MapaEe1K::leitura(kEndereco, p.registro, 4), kResposta);
    if (!r.aceita())
        return;
    const Registro reg = decodificar(r.bytes());
    FUZZ_CHECK(dadosEscrita(escrita(kEndereco, p, reg)) == r.bytes().mid(3, 4), r.bytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    const int x = e.escolha() >> 3;
    switch (e.escolha() % 8) {
    case 0: palavras(e, MapaEe1K::kCampos, MapaEe1K::kPalavrasCampos); break;
    case 1: palavras(e, x & 1 ? MapaEe1K::kCabecalho : MapaEe1K::kCabecalhoAntigo, MapaEe1K::kPalavrasCabecalho); break;
    case 2: setor(e, x % MapaEe1K::kSetores); break;
    case 3: lista(e, ListaMassa1K::roq300()); break;
    case 4: lista(e, ListaMassaSOV::perfil()); break;
    case 5: lista(e, ListaMassaKAV::perfil()); break;
    default: serial(e, 1 + x % 3); break;
    }
    return 0;
}
