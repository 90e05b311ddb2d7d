/*
 * Runs the PUX96 calibration steps that the base TelaCalibracao picks for each press. executar
 * dispatches to one routine per step, and depoisDoPasso logs the run after a completed gain step.
 * Each routine chains link calls with short-circuiting ||, so the first failed send, reply or wait
 * ends the step with false and the base resets the counter. Register values go from lerRegistro
 * into mRegistros, then back to the chips through selecionarERestaurar and into the calibration
 * memory through textoBloco; SalArq logs them together with mPhiOff.
 */
#include "classic/calibration/frmclb05.h"

#include "app/logcalibracao.h"
#include "classic/calibration/angulofase.h"
#include "classic/config/valoresfabrica.h"
#include "platform/dialogs.h"

using namespace AcessoChip;
using Etapas::Passo;

namespace {
TelaCalibracao::Legendas legendas()
{
    TelaCalibracao::Legendas l;
    l.titulo = QStringLiteral("Calibração PUX96 I ou U");
    l.frameRegistros = QStringLiteral("Valores do registros CH ");
    l.label7 = QStringLiteral(" Frequência [Hz]");
    l.label8 = QStringLiteral(" Ângulo");
    l.label11 = QStringLiteral(" 60,00");
    l.nomeSerie = QStringLiteral("Label55");
    l.respostaMs = 100;
    return l;
}
} // namespace

frmClb05::frmClb05(ProgramState& st)
    : TelaCalibracao(st, QStringLiteral("frmClb05"), legendas(), Etapas::Modelo::Pux96)
{
    Label55 = serie();
    // The last argument decides whether being offline also disables the button: reading needs the
    // port, writing the log does not.
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Ler Reg"), true);
    Command4 = botao(QStringLiteral("Command4"), QStringLiteral("Salvar Arq"), false);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

// ------------------------------------------------------------- read-out

int frmClb05::Command3_Click()
{
    // Returns 0 without reading when offline, with an invalid address or while a job runs, so 0
    // alone does not prove that every read succeeded.
    if (!online() || !enderecoParaEnvio() || !comecar())
        return 0;
    int falhas = 0;
    // fechando is checked in both loops so that a close stops the reads at once; the phase request
    // is then skipped too.
    for (int c = 1; c <= kCanais && !fechando(); ++c)
        for (Reg r : kOrdemLeitura) {
            if (fechando())
                break;
            if (!lerRegistro(c, 1, r))
                ++falhas;   // the label keeps its value; the read-out goes on
        }
    if (!fechando()) {
        // A phase request without a valid reply counts as one failure and leaves the three phase
        // labels unchanged.
        if (trocar(textoLeituraFases(addr()), kRespostaFases)) {
            const auto b = fasesDaResposta(resposta());
            // b[c - 1] holds the phase byte of channel c.
            for (int c = 1; c <= kCanais; ++c)
                fase(c)->setText(AnguloFase::textoByte(b[std::size_t(c - 1)]));
        } else {
            ++falhas;
        }
    }
    terminarTrabalho();
    return falhas;
}

// ------------------------------------------------------------------ log

bool frmClb05::Command4_Click()
{
    // Refused while busy or while corridaAberta holds, because the run's next press would write
    // the zeroed mRegistros back to the chips and into the memory.
    if (ocupado() || corridaAberta())
        return false;
    mNrSerie = 0;
    for (RegistrosCanal& rc : mRegistros)
        rc.valores.fill(0);
    mPhiOff.fill(0);
    return SalArq();
}

bool frmClb05::SalArq()
{
    LogCalibracao::Entrada e;
    e.serie = mNrSerie;
    // Each channel gets the six register values in this order and then its converted phase offset,
    // so each channel adds seven values to e.valores.
    static constexpr Reg kOrdemLog[] = {Reg::IDCoff, Reg::IACoff, Reg::Ign, Reg::VDCoff, Reg::VACoff, Reg::Vgn};
    std::size_t k = 0;
    for (int c = 0; c < kCanais; ++c) {
        for (Reg r : kOrdemLog)
            e.valores[k++] = mRegistros[std::size_t(c)].valorDe(r);
        e.valores[k++] = LogCalibracao::milesimos(mPhiOff[std::size_t(c)]);
    }
    e.opcao = mOpcao;
    const QDate hoje = ValoresFabrica::agoraPC().date();
    QString erro;
    if (LogCalibracao::acrescentar(estado().gDirInicial, LogCalibracao::kPux96, hoje, LogCalibracao::linha(e), &erro))
        return true;
    DialogService::instance().msgBox(QStringLiteral("Não foi possível gravar o registro da calibração em ")
                                         + LogCalibracao::nomeArquivo(LogCalibracao::kPux96, hoje) + QStringLiteral(": ")
                                         + erro + QLatin1Char('.'),
                                     MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
    return false;
}

// ---------------------------------------------------------------- steps

bool frmClb05::executar(Passo p)
{
    // cmdClb_Click returns before calling this for Nenhum; here Nenhum runs nothing and counts as
    // success.
    switch (p) {
    case Passo::Zero: return pedidoZero();
    case Passo::Offsets: return offsets();
    case Passo::Ganho: return ganho();
    case Passo::PedidoAngulo: return pedidoAngulo();
    case Passo::Angulo: return angulo();
    case Passo::Nenhum: break;
    }
    return true;
}

void frmClb05::depoisDoPasso(Passo p)
{
    // This runs after the base has released the controls; a failed log write only shows its box
    // and does not undo the calibration.
    if (p == Passo::Ganho)
        SalArq();
}

void frmClb05::pontosNominais(Cor c)
{
    pontos(QStringLiteral("304.80"), QStringLiteral("6.00"), QStringLiteral("60.00"), QStringLiteral("0.00"), c);
}

bool frmClb05::lerCanal(int canal)
{
    // Stops at the first failed read, so the channel's later registers keep their old values and
    // labels.
    for (Reg r : kOrdemLeitura)
        if (!lerRegistro(canal, 1, r))
            return false;
    return true;
}

bool frmClb05::selecionarERestaurar(int canal)
{
    if (!trocar(textoSelecao(addr(), canal), kRespostaComando))
        return false;
    const int chip = canal == 1 ? 1 : 2;
    // Writes back the bytes last read into mRegistros for this channel and awaits a reply to each;
    // the first missing reply ends the restore.
    for (Reg r : kOrdemEscrita)
        if (!trocar(textoEscrita(addr(), chip, r, mRegistros[std::size_t(canal - 1)].bytesDe(r)), kRespostaEscrita))
            return false;
    return true;
}

bool frmClb05::pedidoZero()
{
    passo(QStringLiteral("Reset CS 5460A"));
    const QString zero = QStringLiteral("0.00");
    pontos(zero, zero, zero, zero, Cor::Amarelo);
    cmdClb->setText(QStringLiteral("Próximo"));
    return true;
}

bool frmClb05::offsets()
{
    const QString zero = QStringLiteral("0.00");
    if (!DelT4(4) || !enviar(textoReset(addr())) || !DelT())
        return false;
    if (!trocar(textoSelecao(addr(), 1), kRespostaComando))
        return false;
    pontos(zero, zero, zero, zero, Cor::Branco);
    // Chip 1 stays selected: all three records are read from it.
    for (int c = 1; c <= kCanais; ++c)
        if (!lerCanal(c))
            return false;
    cmdClb->setText(QStringLiteral("Próximo"));
    passo(QStringLiteral("Medição Single CS 5460A"));
    if (!DelT4(4))
        return false;
    passo(QStringLiteral("Off Set DC"));
    if (!enviar(textoComando(addr(), kIniciarConversoes)) || !DelT())
        return false;
    pontos(Cor::Branco);
    for (int c = 1; c <= kCanais; ++c) {
        passo(QStringLiteral("Off Set DC Canal %1").arg(c));
        // CH 1's chip is still selected from the reset: it is not restored first.
        if (c > 1 && !selecionarERestaurar(c))
            return false;
        const auto cmd = comandoOffsetDC(mOpcao);
        // The DC command must be answered, unlike the AC and gain commands. CH 1 then waits five
        // ticks and the others four. An option with no DC command ends the step.
        if (!cmd || !trocar(textoComando(addr(), *cmd), kRespostaComando) || !DelT4(c == 1 ? 5 : 4) || !lerCanal(c))
            return false;
    }
    passo(QStringLiteral("Off Set AC CS 5460A"));
    pontos(Cor::Branco);
    cmdClb->setText(QStringLiteral("Próximo"));
    for (int c = 1; c <= kCanais; ++c) {
        passo(QStringLiteral("Off Set AC Canal %1").arg(c));
        const auto cmd = comandoOffsetAC(mOpcao);
        // Unlike the DC pass, CH 1 is also selected and restored before its AC command.
        if (!selecionarERestaurar(c) || !cmd || !enviar(textoComando(addr(), *cmd)) || !DelT4(4) || !lerCanal(c))
            return false;
    }
    passo(QStringLiteral("Ganho AC CS 5460A"));
    pontosNominais(Cor::Amarelo);
    return true;
}

bool frmClb05::ganho()
{
    pontos(Cor::Branco);
    passo(QStringLiteral("Tempo"));
    if (!DelT4(10))
        return false;
    for (int c = 1; c <= kCanais; ++c) {
        passo(QStringLiteral("Ganho AC Canal %1").arg(c));
        const auto cmd = comandoGanho(mOpcao);
        if (!selecionarERestaurar(c) || !cmd || !enviar(textoComando(addr(), *cmd)) || !DelT4(10) || !lerCanal(c))
            return false;
    }
    passo(QStringLiteral("Medição Continua AC CS 5460A"));
    cmdClb->setText(QStringLiteral("Próximo"));
    pontosNominais(Cor::Branco);
    if (!DelT4(4))
        return false;
    passo(QStringLiteral("Salvar valores na EEPROM"));
    // Blocks that escreveBloco rejects for the option are skipped with no wait; each block that is
    // written needs its own reply.
    for (const BlocoCal& b : blocos()) {
        if (!escreveBloco(b, mOpcao))
            continue;
        if (!enviar(textoBloco(addr(), b, mRegistros)) || !DelT4(2) || !link()->RxFr(kRespostaBloco) || fechando())
            return false;
    }
    pontosNominais(Cor::Branco);
    if (!ZrAng())
        return false;
    passo(QStringLiteral("Reiniciando instrumento"));
    if (!enviar(textoReinicio(addr())) || !DelT4(20))
        return false;
    // Only "U e I" calibrates the angle and restarts once more; "U" and "I" end after the first
    // restart.
    if (mOpcao == UeI) {
        passo(QStringLiteral("Calibrando Angulo"));
        if (!CalAng())
            return false;
        passo(QStringLiteral("Reiniciar instrumento"));
        if (!enviar(textoAplicar(addr())) || !DelT4(15))
            return false;
    }
    passo(QStringLiteral("Fim da Calibração"));
    cmdClb->setText(QStringLiteral("Próximo"));
    pontosNominais(Cor::Branco);
    return true;
}

bool frmClb05::pedidoAngulo()
{
    passo(QStringLiteral("Ganho AC CS 5460A"));
    pontosNominais(Cor::Amarelo);
    return true;
}

bool frmClb05::angulo()
{
    // Clears the phase bytes and restarts before CalAng measures, with a 15-tick wait instead of
    // the gain step's 20.
    pontos(Cor::Branco);
    if (!ZrAng())
        return false;
    passo(QStringLiteral("Reiniciando instrumento"));
    if (!enviar(textoReinicio(addr())) || !DelT4(15))
        return false;
    return CalAng();
}
