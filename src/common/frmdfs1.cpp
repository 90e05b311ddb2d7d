/*
 * Builds the phasor diagram screen on a twips canvas and polls registers 80..152 about every 1.1
 * s, handing each reply to fasorial for scaling, label texts and line geometry. carregar sets the
 * translated titles, may query the address, and then starts tmrTimer2. Each tick runs LerVar,
 * which takes the scale block from the first full reply after a load and then updates the labels
 * and the six phasor lines. Closing goes through mFechar: cmdFch_Click sets it and cuts a pending
 * read short, and the next tick stops the timer and closes. A second, one-second timer keeps the
 * PC's time and date in panels 3 and 4.
 */
#include "common/frmdfs1.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/telatwips.h"

#include <QDate>
#include <QLocale>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace {
// Client area in twips; the window is fixed to this size plus the status bar's height.
constexpr int kLarguraCliente = 9105;
constexpr int kAlturaCliente = 4725;
// Both tables share one order, U1..U3 then I1..I3, which matches the indices of Diagrama's ponta
// and rotulo.
const char* const kLinhas[6] = {"lnhU1", "lnhU2", "lnhU3", "lnhI1", "lnhI2", "lnhI3"};
const char* const kNomes[6] = {"lblFU1", "lblFU2", "lblFU3", "lblFI1", "lblFI2", "lblFI3"};

// Text sending, timer-driven waiting and timeouts reported in the status bar, with a 1000 ms
// timeout that is shorter than the 1100 ms poll interval.
LinkOptions opcoesLink()
{
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = 1000;
    return o;
}

// A voltage and its current share one colour: green for phase 1, yellow for phase 2, red for phase
// 3.
QColor corFase(int fase)
{
    switch (fase) {
    case 0: return QColor(0, 255, 0);
    case 1: return QColor(255, 255, 0);
    default: return QColor(255, 0, 0);
    }
}
} // namespace

frmDfs1::frmDfs1(ProgramState& st) : frmDfs1(st, QStringLiteral("frmDfs1"), Opcoes{})
{
}

// Opcoes selects the address query, forced two's complement and the angle mark rule, so other
// screens can reuse this layout under another name.
frmDfs1::frmDfs1(ProgramState& st, const QString& nome, const Opcoes& opcoes) : Screen(st, nome), opcoes_(opcoes)
{
    setDesabilitaPrincipal(true);
    setPanelCount(4);
    setWindowTitle(QStringLiteral("Diagrama Fasorial"));
    criarLink(opcoesLink());

    auto* tela = controles::nomear(new TelaTwips(this), QStringLiteral("tela"));
    setCentralWidget(tela);
    // Converts twips to pixels on the screen's canvas; every geometry figure below is in twips.
    auto px = [tela](double t) { return tela->pixels(t); };

    Frame4 = quadro(QStringLiteral("Frame4"), QStringLiteral("Corrente"), 120, 120, 1935, 1455);
    Frame5 = quadro(QStringLiteral("Frame5"), QStringLiteral("Tensão"), 120, 1800, 1935, 1455);
    for (int f = 1; f <= 3; ++f) {
        // Rows are 360 twips apart starting at 360, so phase f sits at 360*f in both frames.
        const double top = 360 * f;
        novoRotulo(QString(), QStringLiteral("I%1").arg(f), Frame4, 120, top, 375, 255);
        novoRotulo(QStringLiteral("lblI%1").arg(f), QString(), Frame4, 600, top, 855, 255)
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // lblGri and lblGru receive the unit texts once a scale block has been read.
        novoRotulo(QStringLiteral("lblGri%1").arg(f), QString(), Frame4, 1560, top, 375, 255);
        novoRotulo(QString(), QStringLiteral("U%1").arg(f), Frame5, 120, top, 375, 255);
        novoRotulo(QStringLiteral("lblU%1").arg(f), QString(), Frame5, 600, top, 855, 255)
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        novoRotulo(QStringLiteral("lblGru%1").arg(f), QString(), Frame5, 1560, top, 375, 255);
    }
    Frame12 = quadro(QStringLiteral("Frame12"), QStringLiteral("Frequência"), 120, 3480, 1935, 855);
    novoRotulo(QStringLiteral("lblFrq"), QString(), Frame12, 600, 360, 855, 255)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    novoRotulo(QString(), QStringLiteral("Hz"), Frame12, 1560, 360, 375, 255);

    Frame1 = quadro(QStringLiteral("Frame1"), QStringLiteral("Ângulo [Graus]"), 7080, 120, 1935, 1815);
    Frame6 = quadro(QStringLiteral("Frame6"), QStringLiteral("Cos PHI"), 7080, 2040, 1935, 1815);
    const char* const fases[4] = {"1", "2", "3", "t"};
    for (int f = 0; f < 4; ++f) {
        const double top = 360 * (f + 1);
        const QString n = QLatin1String(fases[f]);
        novoRotulo(QString(), QStringLiteral("Phi") + n, Frame1, 120, top, 615, 255);
        novoRotulo(QStringLiteral("lblPhi") + n, QString(), Frame1, 840, top, 855, 255)
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The fourth row is the total; its label names lblCT and lblPhit match the names
        // decodificar writes.
        novoRotulo(QString(), f == 3 ? QStringLiteral("PhiT") : QStringLiteral("Phi") + n, Frame6, 120, top, 615, 255);
        novoRotulo(f == 3 ? QStringLiteral("lblCT") : QStringLiteral("lblC") + n, QString(), Frame6, 720, top, 615, 255)
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        novoRotulo(QStringLiteral("lblGrPhi") + n, QStringLiteral("Deg"), Frame6, 1440, top, 435, 255);
    }

    Frame2 = quadro(QStringLiteral("Frame2"), QStringLiteral("Diagrama Fasorial"), 2160, 120, 4695, 4215);
    diagrama = controles::nomear(new TelaTwips(Frame2), QStringLiteral("diagrama"));
    diagrama->setGeometry(0, 0, px(4695), px(4215));
    // The overlay takes no mouse events, so clicks reach the widgets beneath it.
    diagrama->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each line starts collapsed on the centre and hidden; voltages are drawn 4 px wide and
    // currents 3 px. The labels stay hidden until the first drawing places them.
    for (int n = 0; n < 6; ++n) {
        TelaTwips::Linha l;
        l.p1 = l.p2 = QPointF(fasorial::kXc, fasorial::kYc);
        l.cor = corFase(n % 3);
        l.larguraPx = n < 3 ? 4 : 3;
        l.visivel = false;
        diagrama->setLinha(QLatin1String(kLinhas[n]), l);
        QLabel* r = novoRotulo(QLatin1String(kNomes[n]), n < 3 ? QStringLiteral("U%1").arg(n + 1)
                                                               : QStringLiteral("I%1").arg(n - 2),
                               diagrama, 0, 0, 375, 255);
        r->hide();
    }
    TelaTwips::Forma centro = TelaTwips::retangulo(QRectF(2220, 2000, 135, 135), Qt::black, Qt::black);
    centro.circulo = true;
    diagrama->setForma(QStringLiteral("Shape1"), centro);

    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), tela), QStringLiteral("cmdFch"));
    tela->colocar(cmdFch, 7080, 3960, 1935, 375);
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });

    // The poll timer is started only once carregar has settled the address, and again by the close
    // path.
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(1100);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    // Panels 3 and 4 show the PC's clock by themselves.
    relogio_ = new QTimer(this);
    relogio_->setInterval(1000);
    connect(relogio_, &QTimer::timeout, this, [this] { relogio(); });

    // The size is fixed because the layout is absolute in twips and cannot stretch.
    tela->setMinimumSize(px(kLarguraCliente), px(kAlturaCliente));
    setFixedSize(px(kLarguraCliente), px(kAlturaCliente) + statusBar()->sizeHint().height());
}

QGroupBox* frmDfs1::quadro(const QString& nome, const QString& titulo, double l, double t, double w, double h)
{
    // The central widget must be the TelaTwips set in the constructor, so this may only be called
    // after setCentralWidget.
    auto* tela = static_cast<TelaTwips*>(centralWidget());
    auto* q = controles::nomear(new QGroupBox(titulo, tela), nome);
    tela->colocar(q, l, t, w, h);
    return q;
}

QLabel* frmDfs1::novoRotulo(const QString& nome, const QString& texto, QWidget* pai, double l, double t, double w,
                            double h)
{
    auto* r = controles::rotulo(nome, texto, pai);
    auto px = [this](double v) { return static_cast<TelaTwips*>(centralWidget())->pixels(v); };
    r->setGeometry(px(l), px(t), px(w), px(h));
    // Only named labels are registered, so rotulo can find the ones a reading rewrites; fixed
    // captions stay anonymous.
    if (!nome.isEmpty())
        rotulos_.insert(nome, r);
    return r;
}

void frmDfs1::relogio()
{
    const QLocale local;
    // The PC's time and date, in the system locale's short format.
    setStatusPanel(3, local.toString(QTime::currentTime(), QLocale::ShortFormat));
    setStatusPanel(4, local.toString(QDate::currentDate(), QLocale::ShortFormat));
}

void frmDfs1::carregar()
{
    ProgramState& st = estado();
    Frame4->setTitle(st.texto(QStringLiteral("Msg034")));
    Frame5->setTitle(st.texto(QStringLiteral("Msg035")));
    Frame12->setTitle(st.texto(QStringLiteral("Msg037")));
    Frame2->setTitle(st.texto(QStringLiteral("Msg048")));
    cmdFch->setText(st.texto(QStringLiteral("Msg042")));
    Frame1->setTitle(st.texto(QStringLiteral("Msg050")));
    relogio();
    relogio_->start();
    // Reset on every load, so an earlier close request or scale block does not carry over.
    mFechar = 0;
    primeira_ = false;

    abrirPorta();
    ConsultaResultado r;
    // With the query option the address is checked once. Without it, a gTpCmn of 232 forces
    // address 1 and any other value keeps the stored address.
    if (opcoes_.consultaEndereco)
        r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn,
                             ConsultaOpcoes::umaTentativa(ConsultaOpcoes::Aviso::Indicacao));
    else if (st.gTpCmn == 232)
        st.gEndereco = 1;
    // A closed port or a closing screen ends loading before the poll timer is ever started.
    if (r.estado == ConsultaResultado::Estado::Closed || fechando())
        return;
    // A damaged reply is a failed query too; either way the screen goes on
    // polling at the address it had.
    if (r.estado == ConsultaResultado::Estado::BadCrc)
        DialogService::instance().msgBox(st.texto(QStringLiteral("Msg044")), MsgButtons::OK, MsgIcon::Information,
                                         st.texto(QStringLiteral("Msg043")), this);
    if (fechando())
        return;
    // The title shows the address that polling will use.
    setWindowTitle(st.texto(QStringLiteral("Msg049")) + conv::str(st.endereco()));
    tmrTimer2->start();
}

void frmDfs1::cmdFch_Click()
{
    // Closing is deferred to a timer tick, so it never happens while LerVar is inside a read.
    mFechar = 1;
    // A read waiting for its reply ends at once; the next tick closes.
    if (link()->ocupado())
        link()->setFechando();
    // The restart guarantees a tick comes even if the timer was stopped.
    tmrTimer2->start();
}

void frmDfs1::tmrTimer2_Timer()
{
    if (mFechar == 1) {
        tmrTimer2->stop();
        close();
        return;
    }
    // ocupado_ keeps a tick that arrives while a read is waiting from starting a second read.
    if (ocupado_ || fechando())
        return;
    ocupado_ = true;
    LerVar();
    ocupado_ = false;
}

void frmDfs1::LerVar()
{
    ProgramState& st = estado();
    relogio();
    bool ok = false;
    // Without a port (its failure was reported when it would not open) the
    // read fails at once. An address that is no instrument's is refused by
    // the link, which names it in panel 1 at each round until the screen
    // closes.
    if (link()->portaAberta()) {
        ok = link()->LeituraFixa(st.endereco(), fasorial::kPrimeiro, fasorial::kQuantidade, tmrTimer2);
    } else {
        setStatusPanel(1, link()->textoFalha());
    }
    if (fechando())
        return;
    if (mFechar == 1)
        tmrTimer2->start();   // the next tick closes the screen
    // A good reply replaces resposta_ even when it is shorter than kResposta (151 bytes for 73
    // registers); the size check below then skips the decoding.
    if (ok)
        resposta_ = link()->resposta().left(fasorial::kResposta);
    // Without a new reply the last one is drawn again; before the first, nothing.
    if (resposta_.size() != fasorial::kResposta)
        return;
    // The scale block and units are read once per load, from the first full reply; later replies
    // reuse escala_.
    if (!primeira_) {
        escala_ = fasorial::lerEscala(resposta_, st.gFmtSnl, opcoes_.sempreComp2);
        for (int f = 1; f <= 3; ++f) {
            if (escala_.unI)
                rotulo(QStringLiteral("lblGri%1").arg(f))->setText(*escala_.unI);
            if (escala_.unU)
                rotulo(QStringLiteral("lblGru%1").arg(f))->setText(*escala_.unU);
        }
        primeira_ = true;
    }
    const fasorial::Leitura leitura = fasorial::decodificar(resposta_, escala_,
                                                            opcoes_.sempreComp2 ? Valor(1) : st.gFmtSnl, opcoes_.marca);
    // A name with no registered label is skipped.
    for (const auto& [nome, texto] : leitura.textos)
        if (QLabel* l = rotulo(nome))
            l->setText(texto);
    desenhar(leitura);
}

void frmDfs1::desenhar(const fasorial::Leitura& leitura)
{
    const std::array<double, 3> p{fasorial::radianos(leitura.phi[0]), fasorial::radianos(leitura.phi[1]),
                                  fasorial::radianos(leitura.phi[2])};
    desenho_ = fasorial::geometria(leitura.u, leitura.i, p);
    for (int n = 0; n < 6; ++n) {
        const QString nome = QLatin1String(kLinhas[n]);
        // Every name in kLinhas was stored by the constructor, so the line is always found.
        TelaTwips::Linha l = *diagrama->linha(nome);
        l.p1 = QPointF(desenho_.ponta[std::size_t(n)].x, desenho_.ponta[std::size_t(n)].y);
        l.p2 = QPointF(fasorial::kXc, fasorial::kYc);
        l.visivel = true;
        diagrama->setLinha(nome, l);
        QLabel* r = rotulo(QLatin1String(kNomes[n]));
        // Each label keeps the 375 by 255 twips size given in the constructor; only its corner
        // moves.
        diagrama->colocar(r, desenho_.rotulo[std::size_t(n)].x, desenho_.rotulo[std::size_t(n)].y, 375, 255);
        r->show();
    }
}
