/*
 * Extends the user's reader for the remote link by putting the delay box, the two lamps and the
 * typed first and last positions into the grids and button row that frmLer_Ev02 keeps. Typing in a
 * position box sets PosInicio or PosFinal without moving a bar or reading a record, and moving a
 * bar writes its position back into the box. atraso and posicaoDigitada clamp the typed numbers,
 * and guardDelayMs reads the delay box anew for each request, so a change applies to the next one.
 */
#include "classic/events/frmler_ev03.h"

#include "app/controles.h"
#include "core/conv.h"

#include <QHBoxLayout>

using namespace controles;
using namespace Eventos;

frmLer_Ev03::frmLer_Ev03(ProgramState& st) : frmLer_Ev02(st, QStringLiteral("frmLer_Ev03"), true)
{
    QWidget* central = centralWidget();
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Delay"), central);
    txtDly = nomear(new QLineEdit(QStringLiteral("50"), central), QStringLiteral("txtDly"));
    txtDly->setMaximumWidth(70);
    Label1 = rotulo(QStringLiteral("Label1"), QString(), central);
    Label2 = rotulo(QStringLiteral("Label2"), QString(), central);
    for (QLabel* l : {Label1, Label2}) {
        l->setFixedSize(16, 16);
        l->setFrameShape(QFrame::Box);
        // Without an auto-filled background the Window colour that lampada sets would not be
        // painted.
        l->setAutoFillBackground(true);
        lampada(l, false);
    }
    txtBlkInc = nomear(new QLineEdit(Frame2), QStringLiteral("txtBlkInc"));
    txtBlkFim = nomear(new QLineEdit(Frame3), QStringLiteral("txtBlkFim"));
    for (QLineEdit* e : {txtBlkInc, txtBlkFim})
        e->setMaximumWidth(70);
    gradeInicio_->addWidget(txtBlkInc, 0, 3);
    gradeFinal_->addWidget(txtBlkFim, 0, 3);
    botoes_->insertWidget(0, Label3);
    botoes_->insertWidget(1, txtDly);
    botoes_->insertWidget(2, Label1);
    botoes_->insertWidget(3, Label2);
    botoes_->insertStretch(4, 1);
    // Stays off until aoIniciar, after a start that ran to its end.
    Command5->setEnabled(false);

    connect(txtBlkInc, &QLineEdit::textChanged, this, [this] { PosInicio = posicaoDigitada(txtBlkInc->text()); });
    connect(txtBlkFim, &QLineEdit::textChanged, this, [this] { PosFinal = posicaoDigitada(txtBlkFim->text()); });
}

void frmLer_Ev03::aoIniciar()
{
    // This runs inside Command2_Click's sequence, so the button comes on when that sequence gives
    // the controls back.
    definirHabilitado(Command5, true);
}

int frmLer_Ev03::atraso(const QString& texto)
{
    const double v = conv::val(texto);
    // The negated test sends anything below 50, and a result that is not a number, to the minimum.
    if (!(v >= kAtrasoMinimo))
        return kAtrasoMinimo;
    if (v >= kAtrasoMaximo)
        return kAtrasoMaximo;
    // Ties round to even: 50.5 gives 50 and 51.5 gives 52.
    return int(conv::roundHalfEven(v));
}

long long frmLer_Ev03::posicaoDigitada(const QString& texto)
{
    const double v = conv::val(texto);
    if (!(v >= 1))
        return 1;
    if (v >= kPosicoes)
        return kPosicoes;
    // The fraction is dropped: 12.9 gives 12, and 0 gives 1.
    return static_cast<long long>(v);
}

int frmLer_Ev03::guardDelayMs() const
{
    return atraso(txtDly->text());
}

void frmLer_Ev03::setGuardActive(bool on)
{
    lampada(Label1, on);
}

void frmLer_Ev03::lampadaRecepcao(bool on)
{
    lampada(Label2, on);
}

void frmLer_Ev03::lampada(QLabel* l, bool acesa)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, acesa ? QColor(255, 255, 0) : QColor(255, 255, 255));
    l->setPalette(p);
}

bool frmLer_Ev03::Header()
{
    // The list is requested only after the scale answered.
    return LerVar() && lerListaBloco();
}

void frmLer_Ev03::aoMudarBarra(int barra)
{
    QLineEdit* caixa = barra == 1 ? txtBlkInc : txtBlkFim;
    caixa->setText(QString::number(barra == 1 ? PosInicio : PosFinal));
}
