#include "app/telagravacao.h"

#include "app/dwlrecorder.h"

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

bool TelaGravacao::escrever(const QByteArray& semCrc, int resposta)
{
    if (fechando())
        return false;
    const LinkSerial::TxResult r = link()->TxBytes(semCrc);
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
    if (r != LinkSerial::TxResult::Sent && r != LinkSerial::TxResult::Recorded)
        return false;
    return link()->RxFr(n) && !fechando();
}

void TelaGravacao::descarregar()
{
    DwlRecorder::aoFecharGravacao(estado());
}
