/*
 * Runs the main window. It builds the menu bar from a table, wires every menu action, and
 * recomputes which items are shown and enabled from the instrument type, the port flag and the
 * access word. Every action runs through executar, which counts nested actions so that an
 * activation arriving during one is replayed as a single Form_GotFocus once the outermost action
 * returns. carregar sets up state and reads translations before the first focus. Closing saves the
 * settings file, silences the open screens and ends the program.
 */
#include "mainwindow/frmecnf.h"
#include "modem/modemlink.h"

#include "app/acesso.h"
#include "mainwindow/configfile.h"
#include "mainwindow/settingsfile.h"
#include "mainwindow/telasmenu.h"
#include "app/traducao.h"
#include "app/screen.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serialport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace {
const QString kTituloDesign = QStringLiteral("Programa de Configuração para KAV");
} // namespace

frmEcnf::frmEcnf(ProgramState& state, QWidget* parent) : QMainWindow(parent), st_(state)
{
    setObjectName(QStringLiteral("frmEcnf"));
    setWindowTitle(kTituloDesign);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    panel1_ = new QLabel(this);
    panel1_->setObjectName(QStringLiteral("StatusBar1.Panels(1)"));
    panel1_->setTextFormat(Qt::PlainText);
    // Stretch factor 1 lets the panel take up the status bar's free width.
    statusBar()->addWidget(panel1_, 1);
    construirMenus();
    ligarItens();
    resize(640, 120);
    st_.janelaPrincipal = this;
    // Called once from closeEvent, after the settings are saved and the screens discarded.
    encerrar_ = [] {
        Clock::endProgram();   // every wait still on the stack ends as closing
        QCoreApplication::exit(0);
    };
}

void frmEcnf::construirMenus()
{
    menuBar()->setObjectName(QStringLiteral("MenuBar"));
    QMenu* topo = nullptr;
    QMenu* sub = nullptr;
    const auto& arvore = arvoreMenu();
    for (size_t i = 0; i < arvore.size(); ++i) {
        const ItemMenu& d = arvore[i];
        const QString nome = QString::fromLatin1(d.nome);
        const QString legenda = QString::fromUtf8(d.legenda);
        // An entry followed by a deeper one becomes a submenu; every other entry becomes a plain
        // action.
        const bool temItens = i + 1 < arvore.size() && arvore[i + 1].nivel > d.nivel;
        QAction* acao = nullptr;
        if (d.nivel == 0 || temItens) {
            // Nested menus always go under the last top-level menu, so only two menu levels exist,
            // and a deeper leaf lands in the most recent submenu.
            QMenu* m = d.nivel == 0 ? menuBar()->addMenu(legenda) : topo->addMenu(legenda);
            m->setObjectName(nome);
            menus_.insert(nome, m);
            acao = m->menuAction();
            if (d.nivel == 0)
                topo = m;
            else
                sub = m;
        } else {
            acao = (d.nivel == 1 ? topo : sub)->addAction(legenda);
        }
        acao->setObjectName(nome);
        itens_.insert(nome, acao);
        acao->setVisible(!d.oculto);
        // Routed through setHabilitado so that the property habilitado consults is set from the
        // start.
        setHabilitado(nome, !d.desabilitado);
    }
    for (const ItemModelo& m : itensModelo())
        item(QLatin1String(m.item))->setCheckable(true);
}

namespace {
const char* const kHabilitado = "habilitado";
} // namespace

bool frmEcnf::habilitado(const QString& nome) const
{
    const QAction* a = item(nome);
    if (!a)
        return false;
    // A shown action answers from its own state. A hidden one answers from the property
    // setHabilitado stored, or from isEnabled if nothing was stored.
    if (a->isVisible())
        return a->isEnabled();
    const QVariant v = a->property(kHabilitado);
    return v.isValid() ? v.toBool() : a->isEnabled();
}

void frmEcnf::setHabilitado(const QString& nome, bool habilitado)
{
    QAction* a = item(nome);
    Q_ASSERT(a);
    if (!a)
        return;
    a->setProperty(kHabilitado, habilitado);
    a->setEnabled(habilitado);
}

void frmEcnf::ligarItens()
{
    auto ligar = [this](const char* nome, std::function<void()> acao) {
        QAction* a = item(QLatin1String(nome));
        Q_ASSERT(a);
        // acao is moved into the slot, so each action keeps its own copy after ligar returns.
        connect(a, &QAction::triggered, this, [this, acao = std::move(acao)] { executar(acao); });
    };

    // Configuration file; "Salvar" always asks for a name, as "Salvar Como".
    ligar("mnuAbr", [this] { abrirArquivoCnf(st_, this); });
    ligar("mnuSlv", [this] { salvarArquivoCnf(st_, this); });
    ligar("mnuSlC", [this] { salvarArquivoCnf(st_, this); });
    // Both exits only close the main window, which ends the program.
    ligar("mnuSair", [this] { close(); });
    ligar("mnuSair2", [this] { close(); });
    ligar("mnuFchCm", [this] { mnuFchCm_Click(); });
    // The modem link of the (hidden) Modem menu.
    modem_ = new ModemLink(st_, panel1_, this);
    ligar("mnuCnt", [this] { modem_->mnuCnt_Click(); });
    ligar("mnuDesc", [this] { modem_->mnuDesc_Click(); });
    // The modem link turns its connection items on and off together.
    connect(modem_, &ModemLink::itensLigacaoHabilitados, this, [this](bool on) {
        for (const QString& n : ModemLink::itensLigacao())
            setHabilitado(n, on);
    });
    for (const ItemModelo& m : itensModelo()) {
        const QString nome = QLatin1String(m.item);
        ligar(m.item, [this, nome] { escolherModelo(nome); });
    }
    for (const TelaMenu& t : telasMenu()) {
        // Screens without an open function get no handler.
        if (!t.abrir)
            continue;
        auto abrir = t.abrir;
        ligar(t.item, [this, abrir] { abrir(st_); });
    }
}

void frmEcnf::executar(const std::function<void()>& acao)
{
    // The counter nests: when an action triggers another, the count only returns to zero once the
    // outer one finishes.
    ++emAcao_;
    acao();
    --emAcao_;
    // A focus that came during the action is replayed once, however many activations arrived, and
    // never after the window has closed.
    if (emAcao_ == 0 && focoPendente_ && !encerrado_) {
        focoPendente_ = false;
        Form_GotFocus();
    }
}

bool frmEcnf::event(QEvent* e)
{
    // Every activation, not only the first, refreshes the menus through ativado before the base
    // class handles the event.
    if (e->type() == QEvent::WindowActivate)
        ativado();
    return QMainWindow::event(e);
}

void frmEcnf::ativado()
{
    if (encerrado_)
        return;
    if (emAcao_ > 0) {
        focoPendente_ = true;
        return;
    }
    Form_GotFocus();
}

void frmEcnf::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The first showing counts as a focus even where the window system does
    // not activate the window by itself.
    if (focos_ == 0)
        QTimer::singleShot(0, this, [this] {
            if (focos_ == 0 && !encerrado_)
                Form_GotFocus();
        });
}

void frmEcnf::carregar()
{
    st_.gDirInicial = QDir::currentPath();
    setPortStartDir(st_.gDirInicial);
    // gTrdOk at 0 makes the first focus apply the captions and the title.
    st_.gTrdOk = 0;
    st_.gPrtCnf = 0;
    st_.gDwlGrv = 0;
    // The access words show these again.
    for (const char* nome : {"mnuIndROQ300", "mnuROQ300Cnf", "mnuROQ300Clb"})
        item(QLatin1String(nome))->setVisible(false);
    lerQuepZQ(st_);
    Traducao(st_);
    // Tells the first Form_GotFocus that Traducao has already run during this load.
    traducaoDaCarga_ = true;
}

void frmEcnf::definir(const char* nome, char celula)
{
    QAction* a = item(QLatin1String(nome));
    Q_ASSERT(a);
    if (!a)
        return;
    switch (celula) {
    case 'S':
        a->setVisible(true);
        break;
    case 'H':
        a->setVisible(false);
        break;
    case 'E':
        setHabilitado(a->objectName(), true);
        break;
    case 'D':
        setHabilitado(a->objectName(), false);
        break;
    case 'N':
        // 'N' and 'R' only ever show an item, depending on whether gTipoInstr is 388; neither
        // hides it.
        if (!(st_.gTipoInstr == 388))
            a->setVisible(true);
        break;
    case 'R':
        if (st_.gTipoInstr == 388)
            a->setVisible(true);
        break;
    default:   // '-': left as it was
        break;
    }
}

void frmEcnf::passoAcesso(PassoAcesso passo)
{
    // The access word picks a table column; each row applies either to both passes or to just one.
    const int coluna = int(colunasAcesso().indexOf(colunaSenha(st_)));
    if (coluna < 0)
        return;   // a word that changes nothing
    for (const LinhaAcesso& l : tabelaAcesso())
        if (l.passo == PassoAcesso::Ambos || l.passo == passo)
            definir(l.item, l.celulas[coluna]);
}

void frmEcnf::marcarModelo(const QString& itemModelo)
{
    for (const ItemModelo& m : itensModelo())
        item(QLatin1String(m.item))->setChecked(itemModelo == QLatin1String(m.item));
}

void frmEcnf::Def_Instr()
{
    // The common step runs first and the type column and access rows after, so a later cell
    // overrides an earlier one for the same item.
    for (const Ajuste& a : passoComumTipo())
        definir(a.item, a.prop == Propriedade::Visivel ? (a.valor ? 'S' : 'H') : (a.valor ? 'E' : 'D'));
    const int coluna = colunaTipo(st_.gTipoInstr);
    if (coluna >= 0) {
        for (const LinhaTipo& l : tabelaTipo())
            definir(l.item, l.celulas[coluna]);
        const TipoInstrumento& t = tiposInstrumento()[size_t(coluna)];
        marcarModelo(QLatin1String(t.itemModelo));
        // Models marked comTitulo get the Msg017 text ahead of their name.
        setWindowTitle((t.comTitulo ? st_.texto(QStringLiteral("Msg017")) : QString()) + QString::fromUtf8(t.modelo));
    }
    passoAcesso(PassoAcesso::SoTipo);
}

void frmEcnf::Form_GotFocus()
{
    ++focos_;
    // Digital-output rule: the image holds the primary values, their units
    // and the pulse value (a number, 0 included, counts as held).
    const bool imagem = !st_.gIpm.isEmpty() && !st_.gUpm.isEmpty() && !st_.gUnIpm.isEmpty()
                        && !st_.gUnUpm.isEmpty() && !st_.gSpl.isEmpty();
    setHabilitado(QStringLiteral("mnuCnfSd"), imagem);

    // Only a gPrtCnf of exactly 1 picks the with-port column.
    const bool porta = st_.gPrtCnf == 1;
    for (const LinhaPorta& l : tabelaPorta())
        definir(l.item, porta ? l.comPorta : l.semPorta);

    passoAcesso(PassoAcesso::SoFoco);

    if (st_.gTrdOk == 0) {
        // Set first, so that a failed reading is not retried at every focus.
        st_.gTrdOk = 1;
        // The start's loading has just read the file: the first focus does
        // not read it, nor refuse it, a second time.
        if (!traducaoDaCarga_)
            Traducao(st_);
        aplicarLegendasPrincipal(this, st_);
        setWindowTitle(st_.texto(QStringLiteral("Msg017")));
    }
    traducaoDaCarga_ = false;

    // Def_Instr runs last, so the type and its access pass override the port table and the focus
    // pass.
    Def_Instr();
}

void frmEcnf::mnuFchCm_Click()
{
    // Closes no port: every screen keeps its own.
    st_.gPrtCnf = 0;
    // Refocusing reapplies the tables, now with the without-port column.
    Form_GotFocus();
}

void frmEcnf::escolherModelo(const QString& itemModelo)
{
    for (const ItemModelo& m : itensModelo()) {
        // An item not in the model list is ignored, and the type stays as it was.
        if (itemModelo == QLatin1String(m.item)) {
            marcarModelo(itemModelo);
            st_.gTipoInstr = m.codigo;
            Def_Instr();
            return;
        }
    }
}

void frmEcnf::descartarTelas()
{
    // Discarded without their closing steps: only hidden, never closed; but
    // marked closing, so that nothing of theirs runs on after the exit.
    for (Screen* tela : st_.telas)
        if (tela)
            tela->encerrarPrograma();
    for (Screen* tela : st_.telasFechando)   // their last steps still to run
        if (tela)
            tela->encerrarPrograma();
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela != this && janela->isVisible())
            janela->hide();
}

void frmEcnf::closeEvent(QCloseEvent* e)
{
    e->accept();
    // A repeated close event is accepted and ignored, so saving and discarding run once.
    if (encerrado_)
        return;
    encerrado_ = true;
    // A file dialog may have left the current directory elsewhere.
    QDir::setCurrent(st_.gDirInicial);
    QString erro;
    // The settings are saved before the screens are discarded; a failure is shown, but the exit
    // goes on.
    if (!gravarQuepZQ(st_, &erro))
        DialogService::instance().msgBox(QStringLiteral("%1: %2").arg(caminhoQuepZQ(st_), erro),
                                         MsgButtons::OK, MsgIcon::Critical,
                                         st_.texto(QStringLiteral("Msg082")), this);
    descartarTelas();
    if (encerrar_)
        encerrar_();
}
