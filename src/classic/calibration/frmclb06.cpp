/*
 * Runs the PUX144 calibration steps that the base TelaCalibracao picks for each press. aposLerConf
 * keeps the test current and voltage from the configuration read when the screen opens. pronto
 * refuses a step whose option needs a value that is missing, and textoTensao and textoCorrente
 * format the values for the set points. Each step routine stops at the first failed send, reply or
 * wait and returns false, and depoisDoPasso shows the end box and closes the screen after a
 * completed gain step.
 */
#include "classic/calibration/frmclb06.h"

#include "classic/calibration/tabelafaixas.h"
#include "core/conv.h"
#include "platform/dialogs.h"

using namespace AcessoChip;
using Etapas::Passo;

namespace {
TelaCalibracao::Legendas legendas()
{
    TelaCalibracao::Legendas l;
    l.titulo = QStringLiteral("Calibração PUX144 I ou U");
    l.frameRegistros = QStringLiteral("Valores Registros CH ");
    l.label7 = QStringLiteral(" Frequencia [Hz]");
    l.label8 = QStringLiteral(" Angulo");
    l.label11 = QStringLiteral("60,00");
    l.nomeSerie = QStringLiteral("Label60");
    l.respostaMs = 200;
    return l;
}

const QString kSemValor = QStringLiteral("---");
} // namespace

frmClb06::frmClb06(ProgramState& st)
    : TelaCalibracao(st, QStringLiteral("frmClb06"), legendas(), Etapas::Modelo::Pux144)
{
    Label60 = serie();
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral(" Ler Reg"), true);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frmClb06::aposLerConf(const ConfCalibracao::Dados& d)
{
    correnteTeste = ConfCalibracao::correnteTeste(d.In);
    tensaoTeste = ConfCalibracao::tensaoTeste(d.Un);
}

QString frmClb06::textoTensao(double divisor) const
{
    // Divisor 1 shows the test value and 1.2 the nominal one; for example, a test voltage of 276
    // shows 230 with divisor 1.2.
    return tensaoTeste.isNumber() ? conv::format(tensaoTeste.toNumber() / divisor, QStringLiteral("#.0")) : kSemValor;
}

QString frmClb06::textoCorrente(double divisor) const
{
    return correnteTeste.isNumber() ? conv::format(correnteTeste.toNumber() / divisor, QStringLiteral("#.000"))
                                    : kSemValor;
}

// ------------------------------------------------------------- read-out

int frmClb06::lerTudo(bool paraNaFalha, bool seteIgn2)
{
    int falhas = 0;
    for (int c = 1; c <= kCanais; ++c)
        for (Reg r : kOrdemLeitura) {
            // A close returns one more than the failures so far, so LerReg treats it as a failure
            // even when no read failed.
            if (fechando())
                return falhas + 1;
            // Channel c is read with chip byte c. Only the Ign of CH 2 gets the seven-digit text,
            // and only when seteIgn2 is set.
            if (!lerRegistro(c, c, r, seteIgn2 && c == 2 && r == Reg::Ign)) {
                ++falhas;
                if (paraNaFalha)
                    return falhas;
            }
        }
    return falhas;
}

int frmClb06::Command2_Click()
{
    if (!online() || !enderecoParaEnvio() || !comecar())
        return 0;
    // The button keeps reading past failures and shows the Ign of CH 2 like the other registers.
    const int falhas = lerTudo(false, false);
    terminarTrabalho();
    return falhas;
}

// ---------------------------------------------------------------- steps

bool frmClb06::pronto(Passo p)
{
    if (p == Passo::Nenhum)
        return true;
    // "U e I" and "Angulo" need both values, "U" only the voltage and "I" only the current; a
    // false return makes the base reset the counter.
    const bool tensao = mOpcao != SoI;
    const bool corrente = mOpcao != SoU;
    if (tensao && !tensaoTeste.isNumber()) {
        passo(QStringLiteral("Tensão nominal não reconhecida"));
        Label9->setText(kSemValor);
        return false;
    }
    if (corrente && !correnteTeste.isNumber()) {
        passo(QStringLiteral("Corrente nominal não reconhecida"));
        Label10->setText(kSemValor);
        return false;
    }
    return true;
}

bool frmClb06::executar(Passo p)
{
    switch (p) {
    case Passo::Zero: return zero();
    case Passo::Offsets: return offsets();
    case Passo::Ganho: return ganho();
    case Passo::PedidoAngulo: return pedidoAngulo();
    case Passo::Angulo: return angulo();
    case Passo::Nenhum: break;
    }
    return true;
}

void frmClb06::depoisDoPasso(Passo p)
{
    if (p != Passo::Ganho)
        return;
    DialogService::instance().msgBox(QStringLiteral("Fim da Calibração"), MsgButtons::OK, MsgIcon::None,
                                     QStringLiteral("Aviso"), this);
    // Closes the screen after the box unless it is already closing.
    if (!fechando())
        close();
}

bool frmClb06::CnfRng()
{
    const auto texto = TabelaFaixas::texto(addr());
    if (!texto) {
        DialogService::instance().msgBox(QStringLiteral("Valor fora do Range"), MsgButtons::OK, MsgIcon::Critical,
                                         QStringLiteral("Erro"), this);
        return true;   // nothing sent; the step goes on
    }
    return enviar(*texto) && DelT();
}

bool frmClb06::aplicar(int tiques)
{
    // tiques is the wait after the apply command: 20 after the gain step's first restart, 10
    // everywhere else.
    passo(QStringLiteral("Reiniciar instrumento"));
    return enviar(textoAplicar(addr())) && DelT4(tiques);
}

bool frmClb06::zero()
{
    passo(QStringLiteral("Ajustar Calibrador"));
    const QString zero = QStringLiteral("0.00");
    pontos(zero, zero, zero, zero, Cor::Amarelo);
    cmdClb->setText(QStringLiteral("Próximo"));
    // With "U e I" the phase bytes are cleared here already, before the range table is sent.
    if (mOpcao == UeI && !ZrAng())
        return false;
    return CnfRng();
}

bool frmClb06::offsets()
{
    pontos(Cor::Branco);
    passo(QStringLiteral("Reset A/D"));
    // The three chips are read back right after the reset.
    if (!DelT4(4) || !enviar(textoReset(addr())) || !DelT() || !LerReg())
        return false;
    cmdClb->setText(QStringLiteral("Próximo"));
    passo(QStringLiteral("Medição Single "));
    if (!DelT4(4))
        return false;
    passo(QStringLiteral("Off Set DC "));
    if (!enviar(textoComando(addr(), kIniciarConversoes)) || !DelT() || !DelT4(4))
        return false;
    const auto dc = comandoOffsetDC(mOpcao);
    // The DC command must be answered and gets 30 ticks before the read-back; the AC and gain
    // commands are sent without waiting for a reply.
    if (!dc || !trocar(textoComando(addr(), *dc), kRespostaComando) || !DelT4(30) || !LerReg())
        return false;
    passo(QStringLiteral("Off Set AC "));
    passo(QStringLiteral("Off Set AC"));
    const auto ac = comandoOffsetAC(mOpcao);
    if (!ac || !enviar(textoComando(addr(), *ac)) || !DelT4(30) || !LerReg())
        return false;
    passo(QStringLiteral("Ajustar Calibrador "));
    // Leaves the undivided test values in yellow for the gain step.
    pontos(textoTensao(1), textoCorrente(1), QStringLiteral("60,00"), QStringLiteral("0,00"), Cor::Amarelo);
    return true;
}

bool frmClb06::ganho()
{
    pontos(Cor::Branco);
    passo(QStringLiteral("Estabilizando Sinais"));
    if (!DelT4(10))
        return false;
    passo(QStringLiteral("Ganho AC "));
    const auto g = comandoGanho(mOpcao);
    if (!g || !enviar(textoComando(addr(), *g)) || !DelT4(30) || !LerReg())
        return false;
    // Blocks that escreveBloco rejects for the option are skipped; each block that is written
    // needs its own reply.
    for (const BlocoCal& b : blocos()) {
        if (!escreveBloco(b, mOpcao))
            continue;
        if (!enviar(textoBloco(addr(), b, mRegistros)) || !DelT4(2) || !link()->RxFr(kRespostaBloco) || fechando())
            return false;
    }
    if (!ZrAng() || !aplicar(20))
        return false;
    if (mOpcao == UeI) {
        passo(QStringLiteral("Calibrando Angulo"));
        if (!CalAng())
            return false;
    }
    // Every option restarts a second time here, with a 10-tick wait.
    if (!aplicar(10))
        return false;
    passo(QStringLiteral("Fim da Calibração"));
    cmdClb->setText(QStringLiteral("Próximo"));
    return true;
}

bool frmClb06::pedidoAngulo()
{
    passo(QStringLiteral("Ajustar Calibrador "));
    pontos(textoTensao(1.2), textoCorrente(1.2), QStringLiteral("60,00"), QStringLiteral("0,00"), Cor::Amarelo);
    // Clears the phase bytes and restarts on the first press, so the second press starts measuring
    // at once.
    return ZrAng() && aplicar(10);
}

bool frmClb06::angulo()
{
    passo(QStringLiteral("Calibrando Angulo"));
    if (!CalAng() || !aplicar(10))
        return false;
    passo(QStringLiteral("Fim da Calibração"));
    cmdClb->setText(QStringLiteral("&Próximo"));
    return true;
}
