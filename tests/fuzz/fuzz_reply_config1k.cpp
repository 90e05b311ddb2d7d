// The configuration screens of the 1 KB instruments, each reply decoded only
// when the link takes it: the field blocks of the PUX96 G3, the KAV SA and
// the ROQ300 after the revision read, with the words worked out again from
// what the screen shows (the PUX96 G3's boxes check what they are given);
// the PUX96 G3's RS485 record, the KAV SA's pulse output with its power
// range, the KAV SA's display loop and alarm program steps, each written
// back as read; the ROQ300's oscillography scales and triggers as the
// trigger screen shows them, and its sag/swell limits with their scale as
// typed back; the SOV144's thermal image, each word put back as read and
// the winding values shown read back as typed. Input as in fuzzresposta.h;
// byte 0 chooses the read.
#include "app/configimage.h"
#include "common/camposroq300.h"
#include "common/mapaee1k.h"
#include "fuzzresposta.h"
#include "kavsa/config/camposkavsa.h"
#include "kavsa/config/loopkavsa.h"
#include "kavsa/config/programaalarme.h"
#include "kavsa/config/pulsokavsa.h"
#include "pux96g3/config/campospux.h"
#include "pux96g3/config/serialpux.h"
#include "roq300/config/escalaosc.h"
#include "roq300/config/gatilhososc.h"
#include "sov144/config/imagemtermica.h"

#include <cmath>

namespace {

constexpr int kEndereco = 1;

// The revision, then the field block from 16; the revision when both came.
std::optional<int> campos(fuzz::Entrada& e, const fuzz::Resposta*& bloco)
{
    const auto& rv = e.resposta(MapaEe1K::leituraRevisao(kEndereco), MapaEe1K::kRespostaRevisao);
    if (!rv.aceita())
        return std::nullopt;
    const auto& r = e.resposta(MapaEe1K::leitura(kEndereco, CamposPux::kInicio, CamposPux::kBytes),
                               MapaEe1K::respostaLeitura(CamposPux::kBytes));
    if (!r.aceita())
        return std::nullopt;
    bloco = &r;
    return MapaEe1K::revisao(rv.bytes());
}

template <class L>
DigitadoCampos1K digitado(const L& l)
{
    DigitadoCampos1K d;
    d.txtUsc = l.txtUsc.value_or(QString());
    d.txtUpm = l.txtUpm.value_or(QString());
    d.txtIpm = l.txtIpm.value_or(QString());
    d.kV = l.unidadeU.value_or(0) == 1;
    d.kA = l.unidadeI.value_or(0) == 1;
    d.cpEng = l.cpEng;
    d.tpRede = l.tpRede;
    return d;
}

void camposPux(fuzz::Entrada& e)
{
    using namespace CamposPux;
    const fuzz::Resposta* r = nullptr;
    const auto rev = campos(e, r);
    if (!rev)
        return;
    const Palavras w = decodificar(r->bytes());
    (void)correnteSecundaria(w, *rev);
    LeituraCampos1K l;
    l.txtUsc = CamposRoq300::formatar(w[0] / std::pow(10.0, w[1]), w[1]);
    l.txtUpm = CamposRoq300::formatar(w[6] / std::pow(10.0, w[7]), w[7]);
    l.txtIpm = CamposRoq300::formatar(w[3] / std::pow(10.0, w[4]), w[4]);
    int decimais = 0;
    (void)Dec_Tx_Vl(l.txtUsc.value_or(QString()), decimais);
    // Each box checks the text it is given and empties itself on a refusal;
    // the screen writes nothing while a box is empty.
    auto caixa = [](Caixa c, std::optional<QString>& t) {
        if (t && (t->isEmpty() || checar(c, *t).recusa != Recusa::Nenhuma))
            t.reset();
    };
    caixa(Caixa::Tensao, l.txtUsc);
    caixa(Caixa::Tensao, l.txtUpm);
    caixa(Caixa::Corrente, l.txtIpm);
    if (l.txtUsc && l.txtUpm && l.txtIpm)
        (void)calcular(digitado(l), decimais);
}

void camposKav(fuzz::Entrada& e)
{
    const fuzz::Resposta* r = nullptr;
    if (const auto rev = campos(e, r)) {
        const CamposKavSa::Leitura l = CamposKavSa::mostrar(CamposKavSa::decodificar(r->bytes()), *rev);
        const DigitadoCampos1K d = digitado(l);
        (void)CamposKavSa::calcular({d.txtUsc, d.txtUpm, d.txtIpm, d.kV, d.kA, d.cpEng, d.tpRede});
    }
}

void camposRoq300(fuzz::Entrada& e)
{
    const fuzz::Resposta* r = nullptr;
    if (const auto rev = campos(e, r)) {
        const CamposRoq300::Leitura l = CamposRoq300::mostrar(CamposRoq300::decodificar(r->bytes()), *rev);
        const DigitadoCampos1K d = digitado(l);
        (void)CamposRoq300::calcular({d.txtUsc, d.txtUpm, d.txtIpm, d.kV, d.kA, d.cpEng, d.tpRede, l.uCal});
    }
}

void serialPux(fuzz::Entrada& e)
{
    using namespace SerialPux;
    const auto& r = e.resposta(leitura(kEndereco), kResposta);
    if (!r.aceita())
        return;
    const Registro g = decodificar(r.bytes());
    // The record's own bytes (the two zero bytes aside) go back as read.
    const QByteArray dados = escrita(kEndereco, g).mid(6);
    QByteArray lido = r.bytes().mid(3, kBytes);
    lido[0] = lido[4] = '\0';
    FUZZ_CHECK(dados == lido, r.bytes(), dados);
}

// The pulse block, then the power scale the range comes from.
void pulsoKav(fuzz::Entrada& e)
{
    using namespace PulsoKavSa;
    QByteArray pedido = MapaEe1K::leitura(kEndereco, kBloco, kBytes);
    pedido.append('\0');
    const auto& r = e.resposta(pedido, MapaEe1K::respostaLeitura(kBytes));
    if (!r.aceita())
        return;
    const Bloco b = decodificar(r.bytes());
    const auto opcao = opcaoLargura(b.largura);
    const auto escrito = bytes(opcao ? codigoLargura(*opcao) : 0, b.valor);
    // A value whose mantissa reads the same with and without its sign bit
    // is written back as read, with the width the screen chose.
    if (std::uint8_t(r.bytes()[5]) < 0x80) {
        FUZZ_CHECK(escrito.has_value(), r.bytes());
        const Bloco de = decodificar(QByteArray(3, '\0') + *escrito);
        FUZZ_CHECK(de.valor == b.valor && opcaoLargura(de.largura) == opcao, r.bytes(), *escrito);
    }
    QByteArray pedidoFaixa = MapaEe1K::leituraRegistros(kEndereco, 86, 4);
    pedidoFaixa.append('\0');
    const auto& rf = e.resposta(pedidoFaixa, 13);
    if (!rf.aceita())
        return;
    const QByteArray& f = rf.bytes();
    if (const auto fx = faixa(MapaEe1K::palavraComp2(f, 3), MapaEe1K::palavraComp2(f, 5), MapaEe1K::palavraComp2(f, 7)))
        (void)bytes(1, std::fmin(b.valor, double(fx->maximo)));
}

void loopKav(fuzz::Entrada& e, int tipo)
{
    using namespace LoopKavSa;
    const auto& r = e.resposta(leitura(kEndereco), kResposta);
    if (!r.aceita())
        return;
    const Leitura l = decodificar(r.bytes());
    const auto& lst = lista(tipo);
    LoopDisplayTable t;
    for (int d = 1; d <= 3; ++d)
        for (int s = 1; s <= kPassos; ++s) {
            const int c = l.codigos[std::size_t(kPassos * (d - 1) + s - 1)];
            t.loopStep(d, s) = c;
            if (const auto p = posicao(lst, c))
                FUZZ_CHECK(codigo(lst, *p) == c, r.bytes());
        }
    if (!l.passos)
        return;
    const std::vector<QByteArray> q = escrita(kEndereco, *l.passos, t);
    for (int d = 1; d <= 3; ++d)
        FUZZ_CHECK(q[std::size_t(d)].mid(6) == r.bytes().mid(3 + kPassos * (d - 1), kPassos), q[std::size_t(d)],
                   r.bytes());
    QByteArray relido = r.bytes();
    relido[3 + 3 * kPassos] = q[0][7];
    FUZZ_CHECK(decodificar(relido).passos == l.passos, r.bytes(), q[0]);
}

// Each step of the program as it would be stored again from its own fields
// (T3 is always stored as 0).
void alarmeKav(fuzz::Entrada& e)
{
    using namespace ProgramaAlarme;
    const auto& r = e.resposta(MapaEe1K::leitura(kEndereco, kInicio, kBytes), kResposta);
    if (!r.aceita())
        return;
    const QByteArray img = r.bytes();
    for (int n = 1; n <= kEtapas; ++n) {
        const Etapa s = etapa(img, n);
        QByteArray lido = img.mid(posEtapa(n), kBytesEtapa);
        lido[6] = lido[7] = '\0';
        const QByteArray escrito = bytesEtapa(s.codigo, s.funcao | s.fase | s.saida, s.t1, s.t2, s.s, s.h, s.r);
        FUZZ_CHECK(escrito == lido, img, escrito);
    }
}

// The scales (registers 80 to 148), then the trigger block, each step shown.
void gatilhosRoq300(fuzz::Entrada& e)
{
    using namespace GatilhosOsc;
    const auto& re = e.resposta(MapaEe1K::leituraRegistros(kEndereco, 80, 69), 143);
    if (!re.aceita())
        return;
    Escalas esc;
    LerVar(re.bytes(), esc);
    const auto& r =
        e.resposta(MapaEe1K::leitura(kEndereco, MapaEe1K::kGatilhos, kBytes), MapaEe1K::respostaLeitura(kBytes));
    if (!r.aceita())
        return;
    const QByteArray bloco = r.bytes().mid(3, kBytes);
    const int pontos = std::uint8_t(bloco[kPontos]);
    for (int k = 0; k < kMaxEtapas; ++k) {
        const int b = kPrimeiraEtapa + 6 * k;
        const int b0 = std::uint8_t(bloco[b]);
        const auto s = Var_Vnc(b0 == 0 ? 100 : b0 == 3 ? 106 : b0, esc);
        if (pontos >= 1 && pontos <= 3)
            (void)(MapaEe1K::palavra(bloco, b + 2) / double(fatorPontos(pontos)));
        if (!s)
            continue;
        (void)faixa(*s);
        const double v = MapaEe1K::palavra(bloco, b + 4) * s->porContagem;
        (void)Frmt_Val(v, s->decimais);
        (void)Cnv_DecHex(v, s->porContagem);
    }
}

// Registers 77 to 89 (the voltage scale at 83 to 85), then the two limits.
void limitesSagRoq300(fuzz::Entrada& e)
{
    using namespace EscalaOsc;
    const auto& re = e.resposta(MapaEe1K::leituraRegistros(kEndereco, 77, 13), 31);
    if (!re.aceita())
        return;
    auto reg = [&re](int n) { return MapaEe1K::palavraComp2(re.bytes(), 3 + 2 * (n - 77)); };
    const EscalaTensao esc = escalaTensao(reg(83), reg(84), reg(85));
    (void)rotuloFaixa(esc);
    const auto& r = e.resposta(MapaEe1K::leitura(kEndereco, MapaEe1K::kSagSwell, 4), MapaEe1K::respostaLeitura(4));
    if (!r.aceita() || !esc.valida())
        return;
    for (int pos : {3, 5})
        (void)contagem(mostrar(MapaEe1K::palavraComp2(r.bytes(), pos), esc.k), esc.k);
}

void imagemTermicaSov(fuzz::Entrada& e)
{
    using namespace ImagemTermica;
    const auto& r = e.resposta(MapaEe1K::leitura(kEndereco, ImagemTermica::kEndereco, kBytes), kBytes + 5);
    if (!r.aceita())
        return;
    const QByteArray bloco = r.bytes().mid(3, kBytes);
    for (int secao = 0; secao < 4; ++secao)
        for (int campo = 0; campo < kPalavrasSecao; ++campo) {
            const int v = palavra(bloco, secao, campo);
            QByteArray copia = bloco;
            porPalavra(copia, secao, campo, v);
            FUZZ_CHECK(copia == bloco, bloco);
        }
    // A winding value shown with its decimals reads back as its word.
    const std::pair<int, int> mostrados[] = {{0, 1}, {3, 0}, {9, 3}};
    for (int secao = 1; secao < 4; ++secao)
        for (const auto& [campo, decimais] : mostrados) {
            const int v = palavra(bloco, secao, campo);
            const QString texto = mostrar(v / std::pow(10.0, decimais), decimais);
            const auto lido = lerEntrada(texto);
            FUZZ_CHECK(lido && lido->mantissa == v && lido->decimais == decimais, bloco, texto.toUtf8());
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    switch (e.escolha() % 11) {
    case 0: camposPux(e); break;
    case 1: camposKav(e); break;
    case 2: camposRoq300(e); break;
    case 3: serialPux(e); break;
    case 4: pulsoKav(e); break;
    case 5: loopKav(e, 403); break;
    case 6: loopKav(e, 0); break;
    case 7: alarmeKav(e); break;
    case 8: gatilhosRoq300(e); break;
    case 9: imagemTermicaSov(e); break;
    default: limitesSagRoq300(e); break;
    }
    return 0;
}
