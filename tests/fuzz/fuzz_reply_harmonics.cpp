// The harmonic analysis through the register window (ROQ300 and KAV SA: 125
// registers of a 128-register block; PUX96 G3: 64 of a 64-register block),
// its table and chart texts, and the classic waveform screens' scale and
// sample blocks, each reply taken only when the link takes it. Input as in
// fuzzresposta.h; byte 0 chooses the read: bit 0 the waveform, bit 1 the
// instrument (or the scale read), bits 2.. the channel.
#include "classic/waveform/blocoonda.h"
#include "fuzzresposta.h"
#include "harmonics/analiseharmonica.h"

namespace {

constexpr int kEndereco = 1;

void analise(fuzz::Entrada& e, bool pux, int canal)
{
    const int passo = pux ? harmonicos::kPassoPUXG3 : harmonicos::kPassoROQ300;
    const int registros = pux ? 64 : 125;
    const QByteArray pedido = QuadroModbus::leitura(kEndereco, CodFuncao::LerHolding,
                                                    harmonicos::primeiroRegistro(passo, canal), registros)
                                  .toBytes()
                                  .chopped(2);
    const auto& r = e.resposta(pedido, replyLenRegisters(registros));
    if (!r.aceita())
        return;
    const harmonicos::Resultado res{true, canal, r.bytes()};
    const std::uint16_t f = res.fundamental();
    for (int k = 1; k <= registros + 1; ++k) {
        (void)harmonicos::percentual(res.palavra(k), f, QLatin1Char(','));
        (void)harmonicos::valorPercentual(res.palavra(k), f);
    }
}

void formaDeOnda(fuzz::Entrada& e, bool escala, int numero)
{
    const onda::Canal& c = onda::canal(numero);
    const QString texto = QString::number(kEndereco) + QString::fromLatin1(escala ? onda::textoEscala() : c.texto);
    const auto pedido = TextoQuadro::parse(texto);
    FUZZ_CHECK(pedido.has_value());
    const auto& r = e.resposta(*pedido, escala ? onda::kRespostaEscala : onda::kRespostaBloco);
    if (!r.aceita())
        return;
    if (escala) {
        const onda::EscalaOnda es = onda::EscalaOnda::daResposta(r.bytes());
        for (int k = 1; k <= 6; ++k)
            (void)onda::fundoEscala(es, k);
    } else {
        FUZZ_CHECK(onda::amostras(r.bytes()).size() == 121);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    const bool segundo = e.escolha() & 2;
    const int canal = (e.escolha() >> 2) % 6;
    if (e.escolha() & 1)
        formaDeOnda(e, segundo, canal + 1);
    else
        analise(e, segundo, canal);
    return 0;
}
