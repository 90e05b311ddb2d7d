// The LYS144 master's replies: a slave's block of 100 registers, decoded by
// the classic indication rules as the indication screen does (a reply the
// link refused is handed over as none, and decodes to an invalid block with
// nothing written), and the display loop read back into the loop's write
// frames byte for byte. Input as in fuzzresposta.h; byte 0 chooses the read
// (bit 0: the loop) and the slave.
#include "fuzzresposta.h"
#include "lys144/blocoslave.h"
#include "lys144/looplys.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    constexpr int a = 1;
    if (!(e.escolha() & 1)) {
        const auto& r = e.resposta(BlocoSlave::pedido(a, (e.escolha() >> 1) % 32), BlocoSlave::kResposta);
        const BlocoSlave::Leitura l = BlocoSlave::decodificar(r.aceita() ? r.bytes() : QByteArray(), QLatin1Char(','));
        if (!r.aceita())
            FUZZ_CHECK(l.tipo == BlocoSlave::Leitura::Tipo::Invalido && l.escritas.empty(), r.bytes());
        return 0;
    }
    const auto& r = e.resposta(LoopLys::leitura(a), 105);
    if (!r.aceita())
        return 0;
    const LoopLys::Lido l = LoopLys::ler(r.bytes());
    for (int d = 1; d <= 3; ++d) {
        const QByteArray quadro = LoopLys::escritaDisplay(a, d, l.codigos[std::size_t(d - 1)]);
        FUZZ_CHECK(quadro.mid(6, LoopLys::kPassos) == r.bytes().mid(3 + 16 * (d - 1), LoopLys::kPassos), quadro,
                   r.bytes());
    }
    const QByteArray contagem = LoopLys::escritaContagem(a, l.contagem + 1);
    FUZZ_CHECK(contagem.mid(6, 1) == r.bytes().mid(3 + LoopLys::kPosContagem - LoopLys::kInicio, 1), contagem, r.bytes());
    return 0;
}
