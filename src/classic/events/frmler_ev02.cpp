/*
 * Builds the user's reader on TelaEventos and runs its start. montar lays the shared controls out
 * in grids kept in gradeInicio_, gradeFinal_ and botoes_, so that a derived screen can add its
 * own, and moves the progress bar into a hidden "Andamento" frame. Command2_Click reads the
 * information block, then Header, then the records under both bars, and enables the bars only when
 * every step answered.
 */
#include "classic/events/frmler_ev02.h"

#include "app/controles.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace controles;
using namespace Eventos;

frmLer_Ev02::frmLer_Ev02(ProgramState& st) : frmLer_Ev02(st, QStringLiteral("frmLer_Ev02"), false) {}

// 1600 ms is the reply time-out of the local link only; the remote options leave timeoutMs unset.
frmLer_Ev02::frmLer_Ev02(ProgramState& st, const QString& nome, bool remoto)
    : TelaEventos(st, nome, 1600, remoto)
{
    montar();
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frmLer_Ev02::montar()
{
    QWidget* central = centralWidget();
    Frame4 = nomear(new QGroupBox(QStringLiteral("Andamento"), central), QStringLiteral("Frame4"));
    Label16 = rotulo(QStringLiteral("Label16"), QString(), Frame4);
    Label17 = rotulo(QStringLiteral("Label17"), QString(), Frame4);
    ProgressBar1->setParent(Frame4);

    gradeInicio_ = new QGridLayout(Frame2);
    gradeInicio_->addWidget(Label12, 0, 0);
    gradeInicio_->addWidget(Label13, 0, 1);
    gradeInicio_->addWidget(HScroll1, 0, 2);
    gradeInicio_->setColumnStretch(2, 1);
    gradeFinal_ = new QGridLayout(Frame3);
    gradeFinal_->addWidget(Label15, 0, 0);
    gradeFinal_->addWidget(Label14, 0, 1);
    gradeFinal_->addWidget(HScroll2, 0, 2);
    gradeFinal_->setColumnStretch(2, 1);
    auto* andamento = new QGridLayout(Frame4);
    andamento->addWidget(Label16, 0, 0);
    andamento->addWidget(Label17, 0, 1);
    andamento->addWidget(ProgressBar1, 0, 2);
    andamento->setColumnStretch(2, 1);
    // Shown only while Command5_Click writes a range, through mostrarAndamento.
    Frame4->hide();

    botoes_ = new QHBoxLayout;
    botoes_->addWidget(Command2);
    botoes_->addWidget(Command5);
    botoes_->addWidget(cmdFch);
    auto* tudo = new QVBoxLayout(central);
    tudo->addWidget(Frame2);
    tudo->addWidget(Frame3);
    tudo->addWidget(Frame4);
    tudo->addStretch(1);
    tudo->addLayout(botoes_);
    // Room for "Andamento", so that the frames keep their size when it shows.
    resize(560, 340);
}

bool frmLer_Ev02::Header()
{
    // The table is requested only after the scale answered.
    return LerVar() && lerListaTabela();
}

frmLer_Ev02::Fim frmLer_Ev02::Command2_Click()
{
    if (ocupado())
        return Fim::Ocupado;
    if (fechando())
        return Fim::Fechada;
    // The exchanges can run events, so the window may be gone when they return; viva separates
    // Fechada from Falhou.
    const QPointer<frmLer_Ev02> viva(this);
    Sequencia seq(*this);
    // Through definirHabilitado this sets the state the sequence gives back, so the bars stay
    // disabled unless the start reaches ativarBarras(true).
    ativarBarras(false);
    if (!lerInformacao(21) || !Header())
        return viva && !fechando() ? Fim::Falhou : Fim::Fechada;
    // Both records, exactly as if the user had moved the bars.
    PosLeitura = posicao(HScroll1);
    PosInicio = PosLeitura;
    const bool inicio = Ler_Data(PosLeitura);
    if (!viva || fechando())
        return Fim::Fechada;
    mostrarRegistroBarra(1, inicio);
    if (!inicio)
        return Fim::Falhou;
    PosLeitura = posicao(HScroll2);
    PosFinal = PosLeitura;
    const bool fim = Ler_Data(PosLeitura);
    if (!viva || fechando())
        return Fim::Fechada;
    mostrarRegistroBarra(2, fim);
    if (!fim)
        return Fim::Falhou;
    ativarBarras(true);
    aoIniciar();
    return Fim::Feito;
}

void frmLer_Ev02::mostrarAndamento(bool on)
{
    Frame4->setVisible(on);
    ProgressBar1->setVisible(on);
}

void frmLer_Ev02::andamentoRegistro(const RegistroEvento&)
{
    Label16->setText(DataRegistro);
    Label17->setText(HoraRegistro);
}
