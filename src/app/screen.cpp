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
    return falhaNaPorta() ? link_->textoFalha().trimmed() : semResposta;
}

void Screen::abrirTela()
{
    if (disablesMain_ && st_.janelaPrincipal)
        st_.janelaPrincipal->setEnabled(false);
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

bool Screen::event(QEvent* e)
{
    if (e->type() == QEvent::Close && !closing_ && DialogService::openDialogs() > 0) {
        // A close that falls due under an open box (a timer's, a lost
        // port's) takes effect, with every closing step of the screen, once
        // the box has returned and before its answer reaches the code that
        // asked: that code then finds the screen closing. The box may be
        // this screen's own, a child of it on the stack of its code.
        e->ignore();
        if (!fechaAposCaixa_) {
            fechaAposCaixa_ = true;
            DialogService::whenNoDialog(this, [this] {
                fechaAposCaixa_ = false;
                close();
            });
        }
        return true;
    }
    return QMainWindow::event(e);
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
    if (disablesMain_ && st_.janelaPrincipal) {
        st_.janelaPrincipal->setEnabled(true);
        st_.janelaPrincipal->activateWindow();
    }
    hide();
    // Deleted only once every wait on its stack has returned.
    if (!link_ || !link_->emEspera())
        terminar();
}

void Screen::encerrarPrograma()
{
    closing_ = true;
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
    // Never deleted under an open box: the box may be a child of the screen.
    DialogService::whenNoDialog(this, [this] { deleteLater(); });
}
