/*
 * Edits the LYS144 display loop. Three combos choose one code per display; Incluir writes them
 * into row s of the label grid and into the shared LoopDisplayTable through codigo(), so the grid
 * and the shared codes change together. Loading translates captions, fills the combos, reads the
 * loop through LerConf when online, then replays the shared codes through Incluir to rebuild the
 * grid. nrEtp_ counts the shown steps; ocupado_ is set around each link exchange, and atualizar
 * derives the enabled states from it, senhaOk_, naoLido_ and nrEtp_. cmdCfg_Click writes each
 * display's codes, then the count, stopping at the first failed write.
 */
#include "lys144/frmlyslpd.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "lys144/looplys.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using LoopLys::kPassos;

frmLYSLpD::frmLYSLpD(ProgramState& st) : TelaGravacao(st, QStringLiteral("frmLYSLpD"), 500)
{
    setWindowTitle(QStringLiteral("Configurar  Loop do Display LYS"));
    auto* central = new QWidget(this);
    Frame1 = controles::nomear(new QGroupBox(QStringLiteral("Configuração do Loop"), central), QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    const char* titulos[4] = {"Etapa", "Display 1", "Display 2", "Display 3"};
    for (int c = 0; c < 4; ++c) {
        // Only the first header is translated at load.
        cabecalhos[std::size_t(c)] = controles::rotulo(QStringLiteral("Label%1").arg(c + 1), QString::fromLatin1(titulos[c]), Frame1);
        g->addWidget(cabecalhos[std::size_t(c)], 0, c);
    }
    cmbPs = controles::nomear(new QComboBox(Frame1), QStringLiteral("cmbPs"));
    g->addWidget(cmbPs, 1, 0);
    for (int d = 0; d < 3; ++d) {
        cmbFs[std::size_t(d)] = controles::nomear(new QComboBox(Frame1), QStringLiteral("cmbFs%1").arg(d + 1));
        cmbFs[std::size_t(d)]->setMinimumContentsLength(24);
        cmbFs[std::size_t(d)]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        g->addWidget(cmbFs[std::size_t(d)], 1, d + 1);
    }
    cmdIncl = controles::nomear(new QPushButton(QStringLiteral("Incluir"), Frame1), QStringLiteral("cmdIncl"));
    g->addWidget(cmdIncl, 2, 0, 1, 4);
    for (int k = 0; k < kPassos; ++k) {
        lblEtp[std::size_t(k)] = controles::rotulo(QStringLiteral("lblEtp%1").arg(k + 1), QString(), Frame1);
        g->addWidget(lblEtp[std::size_t(k)], 3 + k, 0);
        for (int d = 0; d < 3; ++d) {
            QLabel*& l = lblDspVr[std::size_t(d)][std::size_t(k)];
            l = controles::rotulo(QStringLiteral("lblDsp%1Vr%2").arg(d + 1).arg(k + 1), QString(), Frame1);
            g->addWidget(l, 3 + k, d + 1);
        }
    }
    cmdCfg = controles::nomear(new QPushButton(QStringLiteral("&Configurar"), central), QStringLiteral("cmdCfg"));
    cmdLmp = controles::nomear(new QPushButton(QStringLiteral("&Limpar"), central), QStringLiteral("cmdLmp"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    cmdLcnf = controles::nomear(new QPushButton(QStringLiteral("Ler cfg"), central), QStringLiteral("cmdLcnf"));
    cmdLcnf->hide();
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdCfg);
    botoes->addWidget(cmdLmp);
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(cmdIncl, &QPushButton::clicked, this, [this] { cmdIncl_Click(); });
    connect(cmdLmp, &QPushButton::clicked, this, [this] { cmdLmp_Click(); });
    connect(cmdCfg, &QPushButton::clicked, this, [this] { cmdCfg_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });
    connect(cmdLcnf, &QPushButton::clicked, this, [this] { cmdLcnf_Click(); });
    atualizar();
}

Valor& frmLYSLpD::codigo(int display, int passo)
{
    LoopDisplayTable& t = estado();
    // A pointer to member picks the state field for this display and step, so the returned
    // reference reads and writes the shared table directly.
    return t.*LoopDisplayTable::loopStepMember(display, passo);
}

void frmLYSLpD::carregar()
{
    ProgramState& st = estado();
    QDir::setCurrent(st.gDirInicial);
    const QString coluna = colunaSenha(st);
    // Only the factory or configuration access column may write.
    senhaOk_ = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    abrirSeConfigurada();
    auto t = [this](const QString& k) { return text(k); };
    cabecalhos[0]->setText(t(QStringLiteral("Msg162")));
    cmdIncl->setText(t(QStringLiteral("Msg163")));
    cmdLmp->setText(t(QStringLiteral("Msg166")));
    cmdCfg->setText(t(QStringLiteral("Msg020")));
    cmdFch->setText(t(QStringLiteral("Msg042")));
    setWindowTitle(t(QStringLiteral("Msg167")));
    const QStringList itens = LoopLys::textos(t);
    for (int d = 0; d < 3; ++d) {
        cmbFs[std::size_t(d)]->addItems(itens);
        // Display d starts on item d; for example display 3 shows the third item.
        cmbFs[std::size_t(d)]->setCurrentIndex(d);
    }
    cmbPs->addItem(QStringLiteral("1"));
    cmbPs->setCurrentIndex(0);
    nrEtp_ = 0;
    atualizar();
    // Whether or not the read succeeds, the grid is rebuilt from the shared table.
    if (online())
        LerConf();
    if (fechando())
        return;
    cmdLcnf_Click();
}

void frmLYSLpD::LerConf()
{
    // Set before the read so every control stays disabled during the wait.
    ocupado_ = true;
    atualizar();
    const bool ok = ler(LoopLys::leitura(enderecoQuadro()), 105);
    // Closed during the wait: return at once, leaving ocupado_ set.
    if (fechando())
        return;
    ocupado_ = false;
    // Only this read sets naoLido_, and it runs only at load, so a failure keeps Configurar
    // disabled while the screen is open.
    naoLido_ = !ok;
    atualizar();
    if (!ok)
        return;   // a failed read leaves the shared table as it was
    // The codes as read, so that the steps the user does not set are written
    // back as they were; an erased count (above 30) is an empty loop.
    const LoopLys::Lido l = LoopLys::ler(link()->resposta());
    for (int d = 0; d < 3; ++d)
        for (int s = 0; s < kPassos; ++s)
            codigo(d + 1, s + 1) = l.codigos[std::size_t(d)][std::size_t(s)];
    // For example a read count of 4 gives 5 steps, and 31 or more gives 0.
    estado().gLpNrEtp = l.contagem > 30 ? 0 : l.contagem + 1;
}

void frmLYSLpD::cmdLcnf_Click()
{
    const long long n = estado().gLpNrEtp.toInt();
    // Replays steps while k-1 differs from the count: a count of 3 replays steps 1 to 3, and 0
    // replays none.
    for (int k = 1; k <= kPassos && n != k - 1; ++k) {
        for (int d = 0; d < 3; ++d) {
            const Valor& v = codigo(d + 1, k);
            const double c = v.toNumber();
            // A bad code on a later display leaves the earlier displays' combos already changed.
            if (c < 0 || c >= LoopLys::kCodigos || c != double(qint64(c)))
                return;   // a code without an item ends the table here
            cmbFs[std::size_t(d)]->setCurrentIndex(int(c));
        }
        // cmbPs sits on the item after the last step, so each call here appends one step.
        cmdIncl_Click();
    }
}

void frmLYSLpD::cmdIncl_Click()
{
    if (ocupado_)
        return;
    const int s = cmbPs->currentIndex() + 1;
    if (s < 1 || s > kPassos)
        return;
    // Choosing the last item appends: with nrEtp_ 2 the items are 1 to 3, and picking 3 makes
    // nrEtp_ 3, adds item 4 and selects it.
    if (s == nrEtp_ + 1) {
        nrEtp_ = s;
        cmbPs->addItem(QString::number(s + 1));
        cmbPs->setCurrentIndex(s);
    }
    lblEtp[std::size_t(s - 1)]->setText(QString::number(s));
    for (int d = 0; d < 3; ++d) {
        lblDspVr[std::size_t(d)][std::size_t(s - 1)]->setText(cmbFs[std::size_t(d)]->currentText());
        // The stored code is the combo index.
        codigo(d + 1, s) = cmbFs[std::size_t(d)]->currentIndex();
    }
    atualizar();
}

void frmLYSLpD::cmdLmp_Click()
{
    // Only the shown grid is cleared; the shared codes stay, and nrEtp_ 0 disables Configurar.
    if (ocupado_ || nrEtp_ == 0)
        return;
    for (int k = 0; k < kPassos; ++k) {
        lblEtp[std::size_t(k)]->clear();
        for (int d = 0; d < 3; ++d)
            lblDspVr[std::size_t(d)][std::size_t(k)]->clear();
    }
    cmbPs->clear();
    cmbPs->addItem(QStringLiteral("1"));
    cmbPs->setCurrentIndex(0);
    nrEtp_ = 0;
    atualizar();
}

void frmLYSLpD::atualizar()
{
    cmdCfg->setEnabled(senhaOk_ && !ocupado_ && !naoLido_ && nrEtp_ > 0 && !fechando());
    cmdFch->setEnabled(!ocupado_);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbPs, cmbFs[0], cmbFs[1], cmbFs[2], cmdIncl, cmdLmp})
        w->setEnabled(!ocupado_);
}

frmLYSLpD::Fim frmLYSLpD::cmdCfg_Click()
{
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    // Direct calls are held to the same conditions as the button.
    if (!cmdCfg->isEnabled())
        return Fim::Recusado;
    ocupado_ = true;
    atualizar();
    const int a = enderecoQuadro();
    bool ok = true;
    // The loop stops at the first write that fails, and then the count is not written.
    for (int d = 1; d <= 3 && ok; ++d) {
        LoopLys::Codigos c{};
        for (int s = 0; s < kPassos; ++s) {
            const long long v = codigo(d, s + 1).toInt();
            // Steps beyond the table keep what the shared table holds; a
            // value that is no byte goes as blank.
            c[std::size_t(s)] = v >= 0 && v <= 255 ? int(v) : 0;
        }
        ok = escrever(LoopLys::escritaDisplay(a, d, c));
    }
    if (ok)
        ok = escrever(LoopLys::escritaContagem(a, nrEtp_));
    // Closed during a write: return at once, leaving ocupado_ set.
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    if (!ok)
        return Fim::Parou;
    // The shared count changes only after all four writes are acknowledged.
    estado().gLpNrEtp = nrEtp_;
    close();
    return Fim::Escrito;
}

void frmLYSLpD::cmdFch_Click()
{
    if (ocupado_)
        return;
    // The count is kept even without writing, so the next load replays that many steps.
    estado().gLpNrEtp = nrEtp_;
    close();
}
