#include "app/screen.h"

#include "platform/dialogs.h"

#include <QCloseEvent>
#include <QStatusBar>

Screen::Screen(ProgramState& state, const QString& name, QWidget* parent)
    : QMainWindow(parent), st_(state)
{
    setObjectName(name);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    setPanelCount(1);
}

Screen::~Screen()
{
    const QString key = chaveTela();
    if (st_.telas.value(key) == this)
        st_.telas.remove(key);
    devolverPrincipal();
    deixarFechamento();
}

QString Screen::chaveTela() const
{
    return chave_.isEmpty() ? QString::fromLatin1(metaObject()->className()) : chave_;
}

void Screen::setPanelCount(int n)
{
    while (panels_.size() < n) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("StatusBar1.Panels(%1)").arg(panels_.size() + 1));
        statusBar()->addWidget(l, 1);
        panels_.append(l);
    }
}

void Screen::setStatusPanel(int panel, const QString& text)
{
    if (panel >= 1 && panel <= panels_.size())
        panels_[panel - 1]->setText(text);
}

QString Screen::statusPanel(int panel) const
{
    return panel >= 1 && panel <= panels_.size() ? panels_[panel - 1]->text() : QString();
}

LinkSerial& Screen::criarLink(const LinkOptions& options)
{
    Q_ASSERT(!link_);
    link_ = new LinkSerial(options, this, st_, this);
    connect(link_, &LinkSerial::waitsEnded, this, [this] {
        if (closing_)
            terminar();
    });
    return *link_;
}

bool Screen::abrirPorta()
{
    if (!link_)
        return false;
    return link_->abrirPorta(st_.porta(), st_.gParCom) == PortError::None && link_->portaAberta();
}

bool Screen::falhaNaPorta() const
{
    return link_ && link_->semPorta();
}

QString Screen::causaFalha(const QString& semResposta) const
{
    // The port's text, or the address where the frame was refused for it.
    return link_ && link_->semEnvio() ? link_->textoFalha().trimmed() : semResposta;
}

void Screen::abrirTela()
{
    if (disablesMain_)
        reterPrincipal();
    if (esperaFechamentos()) {
        aberturaPendente_ = true;
        return;
    }
    abrir();
}

void Screen::abrir()
{
    if (loadsBeforeShow_) {
        const QPointer<Screen> viva(this);
        carregar();
        if (viva && !closing_)
            show();
        return;
    }
    show();
    carregar();
}

void Screen::abrirPendente()
{
    if (!aberturaPendente_ || closing_ || esperaFechamentos())
        return;
    aberturaPendente_ = false;
    abrir();
}

bool Screen::esperaFechamentos() const
{
    const QString key = chaveTela();
    for (const QPointer<Screen>& s : st_.telasFechando) {
        if (!s || s == this)
            continue;
        if (s->chaveTela() == key)
            return true;
        if (link_ && s->link_ && s->link_->portaAberta())
            return true;
    }
    return false;
}

void Screen::acompanharFechamento()
{
    if (acompanhada_)
        return;
    acompanhada_ = true;
    st_.telasFechando.append(this);
}

void Screen::deixarFechamento()
{
    if (!acompanhada_)
        return;
    acompanhada_ = false;
    st_.telasFechando.removeIf([this](const QPointer<Screen>& s) { return s.isNull() || s.data() == this; });
    abrirEsperando(st_);
}

// The copies that waited for closes under way open from the event loop, not
// from the stack of the close that ended (a wait of the old copy's link).
void Screen::abrirEsperando(ProgramState& st)
{
    for (const QPointer<Screen>& s : std::as_const(st.telas)) {
        if (s && s->aberturaPendente_ && !s->esperaFechamentos()) {
            Screen* tela = s.data();
            QMetaObject::invokeMethod(tela, [tela] { tela->abrirPendente(); }, Qt::QueuedConnection);
        }
    }
}

void Screen::reterPrincipal()
{
    if (principalRetida_)
        return;
    principalRetida_ = true;
    ++st_.retencoesPrincipal;
    if (st_.janelaPrincipal)
        st_.janelaPrincipal->setEnabled(false);
}

// The main window is enabled again once no screen keeps it.
void Screen::devolverPrincipal()
{
    if (!principalRetida_)
        return;
    principalRetida_ = false;
    if (--st_.retencoesPrincipal > 0)
        return;
    st_.retencoesPrincipal = 0;
    if (st_.janelaPrincipal) {
        st_.janelaPrincipal->setEnabled(true);
        st_.janelaPrincipal->activateWindow();
    }
}

void Screen::iniciarFechamento()
{
    fechamentoProprio_ = true;
    acompanharFechamento();
    devolverPrincipal();
    hide();
}

bool Screen::event(QEvent* e)
{
    if (e->type() != QEvent::Close)
        return QMainWindow::event(e);
    if (aberturaPendente_) {
        // Closed before it opened: nothing of it ran, nothing to unload.
        e->accept();
        aberturaPendente_ = false;
        closing_ = true;
        devolverPrincipal();
        hide();
        terminar();
        return true;
    }
    if (!closing_ && DialogService::openDialogs() > 0) {
        // A close that falls due under an open box (a timer's, a lost
        // port's) takes effect, with every closing step of the screen, once
        // the box has returned and before its answer reaches the code that
        // asked: that code then finds the screen closing. The box may be
        // this screen's own, a child of it on the stack of its code.
        e->ignore();
        // The screen's waits end now. A wait that began inside the box's
        // event loop (a poll tick that came while the box was up) holds the
        // box from returning however long the box was answered before, and
        // a wait that sends again without end (the indication screens' fixed
        // read on a lost port) would hold it, and so this close, for ever.
        if (link_ && link_->emEspera())
            link_->setFechando();
        if (!fechaAposCaixa_) {
            fechaAposCaixa_ = true;
            acompanharFechamento();
            DialogService::whenNoDialog(this, [this] {
                fechaAposCaixa_ = false;
                close();
            });
        }
        return true;
    }
    const bool feito = QMainWindow::event(e);
    // A close the screen refused (it only hides, or asks first and was told
    // no) is no longer under way: a copy that waited for it opens.
    if (!e->isAccepted() && !closing_ && !fechamentoProprio_ && !fechaAposCaixa_)
        deixarFechamento();
    return feito;
}

void Screen::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (closing_)
        return;
    closing_ = true;
    if (link_)
        link_->setFechando();
    descarregar();
    iniciarFechamento();
    // Deleted only once every wait on its stack has returned.
    if (!link_ || !link_->emEspera())
        terminar();
}

void Screen::encerrarPrograma()
{
    closing_ = true;
    aberturaPendente_ = false;
    if (link_)
        link_->setFechando();
    hide();
}

void Screen::terminar()
{
    if (finished_)
        return;
    finished_ = true;
    if (link_)
        link_->fecharPorta();
    const QString key = chaveTela();
    if (st_.telas.value(key) == this)
        st_.telas.remove(key);
    // Gone as far as the other screens are concerned: its port is closed.
    deixarFechamento();
    // Never deleted under an open box: the box may be a child of the screen.
    DialogService::whenNoDialog(this, [this] { deleteLater(); });
}
