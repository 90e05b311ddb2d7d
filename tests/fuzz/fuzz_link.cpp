// The link's reply handling: a request to instrument 1 for one holding
// register, and arbitrary bytes coming back on the simulated port in virtual
// time, whole, in pieces, or after an echo of the request. A reply that is not
// from the instrument asked, for the function asked, with a good CRC, is never
// handed over.
//
// Input: byte 0 chooses how the bytes come (bits 0-1: whole, in pieces, after
// an echo), the link's options (bit 2: the main window's variant, bit 3: CRC
// checked, bit 4: the fixed blocking wait); byte 1 the reply length asked
// (1 to 64); byte 2 the piece size (1 to 8); the rest, up to 256 bytes, is
// what comes back.
#include "fuzzsupport.h"
#include "link/frame.h"
#include "link/linkserial.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <memory>

namespace {

struct Host : LinkHost {
    void setStatusPanel(int, const QString&) override {}
    QString statusPanel(int) const override { return {}; }
    QString text(const QString& key) const override { return key; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::app();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::app();
    if (size < 3)
        return 0;
    const int modo = data[0] & 3;
    LinkOptions o;
    o.variantePrincipal = data[0] & 4;
    o.verificaCRC = (data[0] & 8) ? LinkOptions::Crc::Marca : LinkOptions::Crc::Nao;
    o.modoEspera = (data[0] & 16) ? LinkOptions::Espera::Relogio : LinkOptions::Espera::Timer;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    const int n = 1 + data[1] % 64;
    const int pedaco = 1 + data[2] % 8;
    const QByteArray resposta = fuzz::bytes(data + 3, size - 3).left(256);

    VirtualClockScope vc;
    auto bus = std::make_shared<SimBus>();   // no instrument: only the bytes below come back
    SimPortScope ports(bus);
    ScriptedDialogScope dlg;
    LinkShared shared;
    Host host;
    LinkSerial link(o, &host, shared);
    link.abrirPorta(1, Valor(QStringLiteral("9600,n,8,2")));
    SimPort* port = ports.last();
    if (!port)
        return 0;

    // The request's 8 bytes are out after about 12 ms at 9600 baud.
    int t = 15;
    if (modo == 2) {
        Clock::instance().schedule(t, port, [port] {
            if (!port->written().isEmpty())
                port->inject(port->written().last());
        }, true);
        t += 10;
    }
    if (modo == 1) {
        for (qsizetype i = 0; i < resposta.size(); i += pedaco, t += 2)
            Clock::instance().schedule(t, port, [port, p = resposta.mid(i, pedaco)] { port->inject(p); }, true);
    } else {
        Clock::instance().schedule(t, port, [port, resposta] { port->inject(resposta); }, true);
    }

    const bool ok = link.TxRx(QStringLiteral("1,3,0,80,0,1"), n);
    if (ok) {
        const QByteArray quadro = link.resposta().left(n);
        const QByteArray& pedido = link.requisicao();
        FUZZ_CHECK(quadro.size() == n, link.resposta());
        FUZZ_CHECK(crcMatches(quadro), quadro);
        FUZZ_CHECK(pedido.size() >= 2 && quadro.size() >= 2 && quadro[0] == pedido[0] && quadro[1] == pedido[1],
                   quadro, pedido);
    }
    return 0;
}
