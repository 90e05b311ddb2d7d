/*
 * Builds the shared channel menu, drawing area and one-second poll timer of the classic waveform
 * screens, and runs each poll tick. A tick reads through aq_, calls the subclass's AjEsc when the
 * scale changed, and calls its Decodificar in every case. The lamp shows the poll state, and the
 * channel chosen in the menu is stored in aq_ for the next reads.
 */
#include "classic/waveform/telaondaclassica.h"

#include "app/controles.h"
#include "platform/clock.h"
#include "platform/telatwips.h"

#include <QMenuBar>
#include <QStatusBar>

namespace {
const QColor kAmarelo(255, 255, 0);
const QColor kVerde(0, 255, 0);
} // namespace

TelaOndaClassica::TelaOndaClassica(ProgramState& st, const QString& nome) : Screen(st, nome), aq_(st)
{
    setWindowTitle(QStringLiteral("Form1"));
    statusBar()->hide();
    aq_.setLink(&criarLink(AquisicaoOnda::opcoesLink()));

    mnuVr = menuBar()->addMenu(QStringLiteral("Variáveis"));
    mnuVr->setObjectName(QStringLiteral("mnuVr"));
    for (const onda::Canal& c : onda::canais()) {
        QAction* a = mnuVr->addAction(QString::fromUtf8(c.legenda));
        a->setObjectName(QLatin1String(c.menu));
        a->setCheckable(true);
        // Channel 1 starts chosen. Each action is stored at index numero - 1, so the channel
        // numbers must be 1..6.
        a->setChecked(c.numero == 1);
        const int n = c.numero;
        connect(a, &QAction::triggered, this, [this, n] { mnuVr_Click(n); });
        mnuVrCanal[std::size_t(n - 1)] = a;
    }

    tela = controles::nomear(new TelaTwips(this), QStringLiteral("tela"));
    tela->setAutoFillBackground(true);
    setCentralWidget(tela);

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(1000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
}

void TelaOndaClassica::setLampada(const QColor& c)
{
    lampada_ = c;
    // Until the drawing area holds Shape5, only the stored colour changes.
    if (const TelaTwips::Forma* f = tela->forma(QStringLiteral("Shape5"))) {
        TelaTwips::Forma n = *f;
        n.fundo = c;
        tela->setForma(QStringLiteral("Shape5"), n);
    }
}

void TelaOndaClassica::tmrTimer2_Timer()
{
    // One exchange at a time: a tick while a poll waits, or while a box of
    // the poll is open, is skipped.
    if (fechando() || emPoll_)
        return;
    emPoll_ = true;
    setLampada(kAmarelo);
    const AquisicaoOnda::Resultado r = aq_.LerVar();
    // The exchange may leave the window closing. In that case the tick ends without decoding and
    // without turning the lamp back to green.
    if (fechando()) {
        emPoll_ = false;
        return;
    }
    if (r == AquisicaoOnda::Resultado::Escala)
        AjEsc();
    // After a failed exchange the block held is decoded again.
    Decodificar();
    setLampada(kVerde);
    emPoll_ = false;
}

void TelaOndaClassica::mnuVr_Click(int canal)
{
    aq_.canal = canal;
    for (int i = 0; i < 6; ++i)
        mnuVrCanal[std::size_t(i)]->setChecked(i + 1 == canal);
    AjEsc();
}
