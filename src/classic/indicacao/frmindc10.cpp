/*
 * Polls the classic indication screen. Each tick reads the main block, then one more block for
 * each open maximum or minimum screen, and keeps that block in the shared state for that screen to
 * decode. A menu click sets the shared flag and a local open request, and the next tick opens the
 * screen. The menu item stays disabled until the shared flag returns to 0, which happens when that
 * screen closes.
 */
#include "classic/indicacao/frmindc10.h"

#include "classic/indicacao/frmindc11.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/locale.h"

#include <QMenuBar>
#include <QPointer>

namespace {
constexpr int kPoll = 1100;
constexpr int kRegistros = 69;          // 80..148, 143-byte reply
// Each block is 40 registers: the maximum block runs from 190 to 229, the minimum block from 230
// to 269.
constexpr int kRegistrosBloco = 40;     // 85-byte reply
constexpr int kInicioMax = 190;
constexpr int kInicioMin = 230;
} // namespace

frmIndC10::frmIndC10(ProgramState& st)
    : TelaIndClassica(st, QStringLiteral("frmIndC10"), kPoll, kRegistros, PainelLeituras::Opcoes{})
{
    mnuMax = menuBar()->addAction(QStringLiteral("Indicação de valores máximos"));
    mnuMax->setObjectName(QStringLiteral("mnuMax"));
    mnuMin = menuBar()->addAction(QStringLiteral("Indicação de valores minimos"));
    mnuMin->setObjectName(QStringLiteral("mnuMin"));
    connect(mnuMax, &QAction::triggered, this, [this] { mnuMax_Click(); });
    connect(mnuMin, &QAction::triggered, this, [this] { mnuMin_Click(); });
}

void frmIndC10::carregarTela()
{
    ProgramState& st = estado();
    // Zeroed at load, so no maximum or minimum block is read until a menu click asks for one.
    st.gIndMxAt = 0;
    st.gIndMnAt = 0;
    AbrirMax = 0;
    AbrirMin = 0;
    painel_.legendas(st, false);
    cmdFch->setText(st.texto(QStringLiteral("Msg042")));
    cmdParar->setText(st.texto(QStringLiteral("Msg046")));
    mnuMax->setText(st.texto(QStringLiteral("Msg208")));
    mnuMin->setText(st.texto(QStringLiteral("Msg209")));
}

void frmIndC10::tick()
{
    ProgramState& st = estado();
    if (Pausa == 1)
        return;
    // The exchanges in LerVar may let the screen close or be deleted before they return, so the
    // QPointer and the PedidoFechar check come before anything else.
    const QPointer<frmIndC10> viva(this);
    if (TempoEsgotado == 0)
        LerVar();
    if (!viva || PedidoFechar == 1)
        return;
    if (AbrirMax == 1) {
        // Cleared before opening, so each click opens the screen once.
        AbrirMax = 0;
        Screen::mostrar<frmIndC11>(st);
    }
    if (AbrirMin == 1) {
        AbrirMin = 0;
        Screen::mostrar<frmIndC12>(st);
    }
    // The item comes back only after the maximum screen sets the shared flag back to 0 on closing.
    if (st.gIndMxAt == 0)
        mnuMax->setEnabled(true);
    if (st.gIndMnAt == 0)
        mnuMin->setEnabled(true);
}

bool frmIndC10::lerBloco(int inicio, QByteArray& guardar)
{
    marcarHora();
    // Empty, and never sent, where the address is not an instrument's.
    const QByteArray pedido = QuadroModbus::pedidoLeitura(estado().endereco(), CodFuncao::LerHolding, inicio, kRegistrosBloco);
    const LinkSerial::Direto d = link()->TxRxDireto(pedido, replyLenRegisters(kRegistrosBloco));
    if (d == LinkSerial::Direto::Resposta) {
        // Only the expected reply length is kept. On failure, guardar keeps its previous contents,
        // so the maximum or minimum screen goes on decoding the last good block.
        guardar = link()->resposta().left(replyLenRegisters(kRegistrosBloco));
        setStatusPanel(1, QString());
        return true;
    }
    if (d != LinkSerial::Direto::Fechando)
        setStatusPanel(1, link()->textoFalha());
    return false;
}

void frmIndC10::LerVar()
{
    ProgramState& st = estado();
    const QPointer<frmIndC10> viva(this);
    // The fixed read: the main block, then each open screen's block once.
    if (!lerBlocoPrincipal() || !viva)
        return;
    const QByteArray principal = resposta();
    bool segue = true;
    if (st.gIndMxAt == 1)
        segue = lerBloco(kInicioMax, st.gIndRxMx);
    if (!viva || PedidoFechar == 1)
        return;
    // A failed maximum read skips the minimum read for this poll, but the main reply is still
    // decoded below.
    if (segue && st.gIndMnAt == 1)
        lerBloco(kInicioMin, st.gIndRxMn);
    if (!viva || PedidoFechar == 1)
        return;

    using namespace decodclassico;
    if (EscalaLida == 0) {
        // The scale of this opening, from its first decoded reply.
        st.gFmtSnl = 1;
        const Escala e = LerEscala(principal);
        paraIndScale(e, st);
        EscalaLida = 1;
        painel_.escrever(unidades(e, true));
        FatorEscala = decodclassico::FatorEscala::de(e);
    }
    Opcoes o;
    o.separador = decimalSeparatorOf(userLocale());
    painel_.escrever(decodificar(principal, daIndScale(st), FatorEscala, o).escritas);
    lblHor->setText(horaAgora());
}

void frmIndC10::mnuMax_Click()
{
    estado().gIndMxAt = 1;
    AbrirMax = 1;
    mnuMax->setEnabled(false);
}

void frmIndC10::mnuMin_Click()
{
    estado().gIndMnAt = 1;
    AbrirMin = 1;
    mnuMin->setEnabled(false);
}
