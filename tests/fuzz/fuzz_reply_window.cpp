// The register window: one operation run on a screen's link in virtual time
// against a line that answers every request with the next reply of the
// input (8 bytes to a write, 5 + 2 n to a read of n registers). What the
// window hands back holds only replies the link takes; the oscillography
// slot table is decoded from a complete header. Input as in fuzzresposta.h
// (the replies in the order the requests go out; the modes of the fifth and
// later replies repeat those of the first four); byte 0 chooses the operation.
#include "fuzzresposta.h"
#include "link/janelaregistros.h"
#include "link/linkserial.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "roq300/calibration/oscilografia.h"
#include "sim/simport.h"

#include <memory>

namespace {

constexpr int kEndereco = 7;

int u16(const QByteArray& f, int i)
{
    return (std::uint8_t(f[i]) << 8) | std::uint8_t(f[i + 1]);
}

PedidoJanela operacao(int escolha)
{
    switch (escolha % 6) {
    case 0: return PedidoJanela::formasDeOnda({1, 4}, 250);
    case 1: return PedidoJanela::harmonicos({{500, 125}, {628, 64}});
    case 2: return PedidoJanela::cabecalhoOscilografia();
    case 3: return PedidoJanela::dadosOscilografia(1, 3, 2, 0, {{500, 96}, {596, 96}});
    case 4: return PedidoJanela::sagSwell(100, 132);
    default: return PedidoJanela::dispararOscilografia();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::app();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::app();
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    const PedidoJanela pedido = operacao(e.escolha());

    VirtualClockScope vc;
    auto bus = std::make_shared<SimBus>();
    int respostas = 0;
    bus->setOutroProtocolo([&e, &respostas](const QByteArray& quadro, ReplyPlan& plan) {
        const QByteArray semCrc = quadro.chopped(2);
        int n = 0;
        if (quadro.size() > 2 && quadro[1] == CodFuncao::EscreverRegistros)
            n = 8;
        else if (quadro.size() == 8 && quadro[1] == CodFuncao::LerHolding)
            n = replyLenRegisters(u16(quadro, 4));
        if (n > 0 && ++respostas <= 64) {
            const fuzz::Resposta& r = e.resposta(semCrc, n);
            plan.reply = QByteArray(r.bytes().constData(), r.bytes().size());
        }
        return true;
    });
    SimPortScope ports(bus);
    ScriptedDialogScope dlg;
    LinkShared shared;
    LinkSerial link(LinkOptions{}, nullptr, shared);
    link.abrirPorta(1, Valor(QStringLiteral("9600,n,8,2")));

    const ResultadoJanela r = JanelaRegistros(link, kEndereco, pedido);
    for (const ResultadoJanela::Bloco& b : r.blocos) {
        const QByteArray leitura =
            QuadroModbus::leitura(kEndereco, CodFuncao::LerHolding, b.primeiro, b.quantidade).toBytes().chopped(2);
        FUZZ_CHECK(respostaAceita(leitura, b.resposta.left(replyLenRegisters(b.quantidade)),
                                  replyLenRegisters(b.quantidade)),
                   b.resposta, leitura);
    }
    if (r.completo() && pedido.status == PedidoJanela::Status::Cabecalho)
        (void)Oscilografia::lerSlots(r.registros(janela::kResultado, 60));
    for (int reg = janela::kStatus; reg < janela::kResultado + 300; ++reg)
        (void)r.registro(reg);
    return 0;
}
