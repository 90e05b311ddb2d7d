/*
 * Polls an instrument for the waveform screens. LerVar runs the scale read of LerConf until it
 * succeeds, and after that each poll reads the current channel's block. Both go through trocar,
 * which puts the shared address before the request text and waits for n reply bytes. The scale
 * held feeds fundoEscala and expoente.
 */
#include "classic/waveform/aquisicaoonda.h"

#include "app/programstate.h"
#include "core/conv.h"

LinkOptions AquisicaoOnda::opcoesLink()
{
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = 500;
    o.avisoTimeout = LinkOptions::Aviso::Caixa;
    o.verificaCRC = LinkOptions::Crc::Nao;
    return o;
}

bool AquisicaoOnda::trocar(const QString& texto, int n)
{
    // With no link or a closed port nothing is sent and the exchange fails.
    if (!link_ || !link_->portaAberta())
        return false;
    // The link refuses the broadcast address 0, and an address no byte
    // holds: nothing is sent, and the poll fails without a wait. The box
    // that names the address comes once, not at every poll.
    const LinkSerial::TxResult tx = link_->TxFr(conv::str(double(st_.gEndereco.toInt())) + texto);
    if (tx == LinkSerial::TxResult::EnderecoInvalido) {
        if (!enderecoAvisado_)
            enderecoAvisado_ = link_->avisarPortaRecusada();
        return false;
    }
    // A busy or closing link, or a malformed frame, fails the exchange without touching the
    // address notice.
    if (tx == LinkSerial::TxResult::Busy || tx == LinkSerial::TxResult::Closing
        || tx == LinkSerial::TxResult::BadFrame)
        return false;
    // A request that went out re-arms the address box for the next refusal.
    enderecoAvisado_ = false;
    return link_->RxFr(n);
}

bool AquisicaoOnda::LerConf()
{
    if (!trocar(QString::fromLatin1(onda::textoEscala()), onda::kRespostaEscala))
        return false;
    // A failed exchange returns before this line, so the scale held stays as it was.
    escala_ = onda::EscalaOnda::daResposta(link_->resposta());
    escalaLida_ = true;
    return true;
}

AquisicaoOnda::Resultado AquisicaoOnda::LerVar()
{
    if (!escalaLida_)
        return LerConf() ? Resultado::Escala : Resultado::Falha;
    if (!trocar(QString::fromLatin1(onda::canal(canal).texto), onda::kRespostaBloco))
        return Resultado::Falha;
    bloco_ = link_->resposta().left(onda::kRespostaBloco);
    return Resultado::Bloco;
}

std::optional<double> AquisicaoOnda::fundoEscala() const
{
    if (!escalaLida_)
        return std::nullopt;
    return onda::fundoEscala(escala_, canal);
}

int AquisicaoOnda::expoente() const
{
    // Channels 1 to 3 are voltages and use expU; channels 4 to 6 use expI.
    return onda::canal(canal).tensao ? escala_.expU : escala_.expI;
}

QString AquisicaoOnda::unidade() const
{
    return onda::canal(canal).tensao ? QStringLiteral("V") : QStringLiteral("A");
}
