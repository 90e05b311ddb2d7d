// The calibration screens' replies, each decoded only when the link takes it:
// the 1 KB instruments' revision and header (both layouts, the SOV144's and
// the PUX96 G3's), their angle readings with the line-voltage correction
// made from them, the analog inputs and outputs; the classic meters' header
// (serial number and nominal values), their chip registers and phase bytes,
// each written back as read, and their phase angles; the network calibration
// check's bases and readings. Input as in fuzzresposta.h; byte 0 chooses the
// read.
#include "classic/calibration/acessochip.h"
#include "classic/calibration/angulofase.h"
#include "classic/calibration/confcalibracao.h"
#include "classic/calreport/redelogica.h"
#include "common/calibracao.h"
#include "common/mapaee1k.h"
#include "common/saidascalibracao.h"
#include "fuzzresposta.h"
#include "pux96g3/config/calibracaopux.h"
#include "sov144/calibration/calibracaosov.h"

namespace {

constexpr int kEndereco = 1;

void cabecalho1k(fuzz::Entrada& e)
{
    using namespace Calibracao;
    const auto rv = e.troca(pedidoRevisao(kEndereco), kRespostaRevisao);
    if (!rv)
        return;
    const int rev = revisao(*rv);
    const auto rc = e.troca(pedidoCabecalho(kEndereco, rev), kRespostaCabecalho);
    if (!rc)
        return;
    const Cabecalho c = cabecalho(*rc, rev);
    (void)nrSerie(c);
    (void)textoTensao(uClb(c.tensao));
    (void)textoCorrente(iClb(c.corrente));
}

void cabecalhoSov(fuzz::Entrada& e, bool antigo)
{
    using namespace CalibracaoSov;
    const auto r = e.troca(antigo ? pedidoCabecalhoAntigo(kEndereco) : pedidoCabecalho(kEndereco),
                           Calibracao::kRespostaCabecalho);
    if (!r)
        return;
    const Calibracao::Cabecalho c = antigo ? cabecalhoAntigo(*r) : cabecalho(*r);
    (void)numeroSerie(c);
    (void)textoPonto(Calibracao::uClb(c.tensao), QStringLiteral("0.0"));
    (void)textoPonto(Calibracao::iClb(c.corrente), QStringLiteral("0.000"));
}

void cabecalhoPux(fuzz::Entrada& e)
{
    using namespace CalibracaoPux;
    const auto& r = e.resposta(MapaEe1K::leitura(kEndereco, kCabecalho, kBytesCabecalho),
                               MapaEe1K::respostaLeitura(kBytesCabecalho));
    if (r.aceita())
        (void)cabecalho(r.bytes());
}

// The angle readings, taken four times as the correction run takes them.
void angulos(fuzz::Entrada& e, bool tensao)
{
    using namespace Calibracao;
    const auto r = e.troca(tensao ? pedidoAngulosTensao(kEndereco) : pedidoAngulos(kEndereco), kRespostaAngulos);
    if (!r)
        return;
    const std::array<double, 3> a{graus(lerWord(*r, 0)), graus(lerWord(*r, 1)), graus(lerWord(*r, 2))};
    CorrecaoLinha c;
    c.iniciar();
    while (c.acao() == CorrecaoLinha::Acao::Ler)
        c.leitura(a);
    const auto m = c.medias();
    (void)pedidoCorrecoes(kEndereco, cmpUL(m[1], m[2]));
    (void)CalibracaoPux::escritaCorrecao(kEndereco, m[1], m[2]);
}

// The analog inputs: the samples at 1 mA from one reply, at 20 mA from the next.
void entradas(fuzz::Entrada& e)
{
    using namespace Calibracao;
    EntradasAnalogicas ea;
    ea.selecionar(5);
    for (int ponto = 0; ponto < 2; ++ponto) {
        const auto r = e.troca(pedidoEntradas(kEndereco), kRespostaEntradas);
        if (!r)
            return;
        const std::array<double, 4> p{percentual(lerWord(*r, 0)), percentual(lerWord(*r, 1)),
                                      percentual(lerWord(*r, 2)), percentual(lerWord(*r, 3))};
        (void)ea.avancar();
        (void)ea.avancar();
        while (ea.amostrando())
            (void)ea.amostra(p);
    }
    (void)ea.avancar();
    for (const auto& [entrada, a] : ea.resultado().ajustes) {
        (void)pedidoPalavra(kEndereco, enderecoOffset(entrada), a.offset);
        (void)pedidoPalavra(kEndereco, enderecoGanho(entrada), a.ganho);
    }
}

void saidas(fuzz::Entrada& e)
{
    using namespace CalibracaoSaidas;
    const auto r = e.troca(pedidoLerSaidas(kEndereco), kRespostaSaidas);
    if (!r)
        return;
    for (int j = 0; j < kSaidas; ++j)
        (void)pedidoPalavraSaida(kEndereco, enderecoBaixa(j + 1),
                                 palavraBaixa(Calibracao::lerWord(*r, j), Calibracao::lerWord(*r, (j + 1) % kSaidas)),
                                 70);
}

void confClassica(fuzz::Entrada& e)
{
    using namespace ConfCalibracao;
    const auto r = e.troca(textoLeitura(kEndereco), kResposta);
    if (!r)
        return;
    const Dados d = decodificar(*r);
    (void)d.nrSerie();
    (void)correnteTeste(d.In);
    (void)tensaoTeste(d.Un);
}

// The bytes a request text spells after its first `cabeca` bytes.
QByteArray dadosDe(const QString& texto, int cabeca)
{
    const auto q = TextoQuadro::parse(texto);
    if (!q)
        fuzz::finding("a write of bytes read is refused", texto.toLatin1());
    return q->mid(cabeca);
}

// One register of each channel's chip, written back to the chip and into the
// calibration block as read.
void registrosChip(fuzz::Entrada& e, AcessoChip::Reg reg)
{
    using namespace AcessoChip;
    std::array<RegistrosCanal, kCanais> canais{};
    QByteArray lidos;
    for (int canal = 1; canal <= kCanais; ++canal) {
        const auto r = e.troca(textoLeitura(kEndereco, 1, reg), kRespostaLeitura);
        if (!r)
            return;
        RegistrosCanal& rc = canais[std::size_t(canal - 1)];
        rc.guardar(reg, registroDaResposta(*r));
        (void)textoRegistro(rc.valorDe(reg), canal == 1);
        lidos += r->mid(4, 3);
        FUZZ_CHECK(dadosDe(textoEscrita(kEndereco, 1, reg, rc.bytesDe(reg)), 5) == r->mid(4, 3), *r);
    }
    for (const BlocoCal& b : blocos())
        if (b.reg == reg)
            FUZZ_CHECK(dadosDe(textoBloco(kEndereco, b, canais), 6) == lidos, lidos);
}

void fases(fuzz::Entrada& e)
{
    using namespace AcessoChip;
    const auto r = e.troca(textoLeituraFases(kEndereco), kRespostaFases);
    if (!r)
        return;
    const auto b = fasesDaResposta(*r);
    for (int c = 1; c <= kCanais; ++c) {
        const std::uint8_t v = b[std::size_t(c - 1)];
        (void)AnguloFase::textoByte(v);
        FUZZ_CHECK(dadosDe(textoFase(kEndereco, c, v), 6) == QByteArray(1, char(v)), *r);
    }
}

void angulosClassicos(fuzz::Entrada& e)
{
    const auto r = e.troca(AnguloFase::textoLeitura(kEndereco), AnguloFase::kResposta);
    if (!r)
        return;
    for (int k = 0; k < 3; ++k) {
        const double g = AnguloFase::graus(AcessoChip::LerWord(*r, k));
        (void)AnguloFase::textoAngulo(g);
        (void)AcessoChip::textoFase(kEndereco, k + 1, AnguloFase::byteCorrecao(-g));
    }
}

// The network check: the bases from the first instrument, then a reading.
void redeCalibracao(fuzz::Entrada& e)
{
    using namespace redecalib;
    const auto rb = e.troca(QString::number(kEndereco) + QStringLiteral(",03,00,77,00,75"), 5 + 2 * 75);
    if (!rb)
        return;
    const auto b = Bases::daResposta(*rb);
    if (!b)
        return;
    (void)b->validas();
    (void)b->fundoEscala();
    const auto rl = e.troca(QString::number(kEndereco) + QStringLiteral(",03,00,100,00,30"), 5 + 2 * 30);
    if (!rl)
        return;
    (void)leituras(*rl, *b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    const int x = e.escolha() >> 4;
    switch (e.escolha() % 16) {
    case 0: cabecalho1k(e); break;
    case 1: cabecalhoSov(e, false); break;
    case 2: cabecalhoSov(e, true); break;
    case 3: cabecalhoPux(e); break;
    case 4: angulos(e, false); break;
    case 5: angulos(e, true); break;
    case 6: entradas(e); break;
    case 7: saidas(e); break;
    case 8: confClassica(e); break;
    case 9: registrosChip(e, AcessoChip::kOrdemLeitura[std::size_t(x % AcessoChip::kRegistros)]); break;
    case 10: fases(e); break;
    case 11: angulosClassicos(e); break;
    default: redeCalibracao(e); break;
    }
    return 0;
}
