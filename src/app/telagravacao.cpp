#include "app/telagravacao.h"

#include "app/dwlrecorder.h"
#include "link/frame.h"

TelaGravacao::TelaGravacao(ProgramState& st, const QString& nome, int esperaMs) : Screen(st, nome)
{
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.modoOffline = true;
    o.timeoutMs = esperaMs;
    criarLink(o);
}

bool TelaGravacao::abrirSeConfigurada()
{
    online_ = estado().gPrtCnf == 1;
    if (!online_)
        return false;
    return abrirPorta();
}

int TelaGravacao::enderecoQuadro()
{
    const int a = estado().endereco();
    if (estado().gPrtCnf != 1 && !byteEndereco(a))
        return 0;
    return a;
}

bool TelaGravacao::escrever(const QByteArray& semCrc, int resposta)
{
    if (fechando())
        return false;
    const LinkSerial::TxResult r = link()->TxBytes(semCrc);
    // A frame refused for its address goes on to RxFr, which fails at once
    // and names the address in panel 1.
    if (r == LinkSerial::TxResult::Busy || r == LinkSerial::TxResult::Closing || r == LinkSerial::TxResult::BadFrame)
        return false;
    if (r == LinkSerial::TxResult::Recorded && estado().gPrtCnf != 1)
        return true;
    return link()->RxFr(resposta) && !fechando();
}

bool TelaGravacao::ler(const QByteArray& semCrc, int n)
{
    if (fechando() || estado().gPrtCnf != 1)
        return false;
    const LinkSerial::TxResult r = link()->TxBytes(semCrc);
    // A request refused for its address goes on to RxFr, which fails at once
    // and names the address in panel 1.
    if (r != LinkSerial::TxResult::Sent && r != LinkSerial::TxResult::Recorded
        && r != LinkSerial::TxResult::EnderecoInvalido)
        return false;
    return link()->RxFr(n) && !fechando();
}

void TelaGravacao::descarregar()
{
    DwlRecorder::aoFecharGravacao(estado());
}
