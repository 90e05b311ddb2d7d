/*
 * Screen that edits the synchronised display loop: up to LoopDisplay::kPassos steps, each choosing
 * a list code for displays 1, 2 and 3, plus a loop text, all kept in ProgramState. carregar fills
 * the lists and replays the stored loop through cmdLcnf_Click and incluir, so loaded steps take
 * the same path as a user's "Incluir". mNrEtp counts the included steps; while it is unset,
 * incluir, cmdLmp_Click and the write do nothing, and carregar sets it to 0. cmdCfg_Click builds
 * the frames with LoopDisplay::sequenciaEscrita and sends them with EscritaPausada::escrever. On
 * success it closes through cmdFch_Click, which stores the step count.
 */
#include "classic/displays/frmcfdsp01.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "classic/displays/coddisplay.h"
#include "classic/displays/escritapausada.h"
#include "classic/displays/loopdisplay.h"
#include "link/consultaendereco.h"
#include "platform/dialogs.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// EscritaPausada::escrever raises this to its own timer during a write and restores it afterwards.
constexpr int kTimeoutCargaMs = 100;   // the screen's reply timer at the address query

QComboBox* lista(const QString& nome, QWidget* pai)
{
    // Editable so a code can be typed. NoInsert keeps typed text out of the list, and
    // posicaoSelecionada maps typed text back to a position.
    auto* c = controles::nomear(new QComboBox(pai), nome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    return c;
}

// The text of a stored code the list does not offer, as the grid shows it.
QString textoCodigo(const Valor& v)
{
    // A number shows in decimal, so a stored "01" shows as "1". Unset shows "0", and any other
    // text shows as it is.
    if (const auto n = DisplayFixo::inteiroDe(v))
        return QString::number(*n);
    return v.isUnset() ? QStringLiteral("0") : v.toText();
}
} // namespace

frmCfDsp01::frmCfDsp01(ProgramState& st) : Screen(st, QStringLiteral("frmCfDsp01"))
{
    using controles::nomear;
    using controles::rotulo;
    setWindowTitle(QStringLiteral("Configurar  Loop do Display"));
    auto* central = new QWidget(this);

    Frame2 = nomear(new QGroupBox(QStringLiteral("Configuração do Loop"), central), QStringLiteral("Frame2"));
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Etapa"), Frame2);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Display 1"), Frame2);
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Display 2"), Frame2);
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Display 3"), Frame2);
    cmbPs = lista(QStringLiteral("cmbPs"), Frame2);
    for (int d = 0; d < 3; ++d) {
        QComboBox* c = lista(QStringLiteral("cmbFs%1").arg(d + 1), Frame2);
        c->setMinimumContentsLength(18);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cmbFs[std::size_t(d)] = c;
    }
    cmdIncl = nomear(new QPushButton(QStringLiteral("Incluir"), Frame2), QStringLiteral("cmdIncl"));
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(Label2, 0, 0);
    g2->addWidget(Label3, 0, 1);
    g2->addWidget(Label4, 0, 2);
    g2->addWidget(Label5, 0, 3);
    g2->addWidget(cmbPs, 1, 0);
    for (int d = 0; d < 3; ++d)
        g2->addWidget(cmbFs[std::size_t(d)], 1, d + 1);
    g2->addWidget(cmdIncl, 2, 0, 1, 4);
    // From grid row 3 on, each step takes one row: its number label, then one sunken cell per
    // display.
    for (int k = 0; k < LoopDisplay::kPassos; ++k) {
        lblEtp[std::size_t(k)] = rotulo(QStringLiteral("lblEtp%1").arg(k + 1), QString(), Frame2);
        lblEtp[std::size_t(k)]->setMinimumWidth(24);
        g2->addWidget(lblEtp[std::size_t(k)], 3 + k, 0);
        for (int d = 0; d < 3; ++d) {
            auto* l = rotulo(QStringLiteral("lblDsp%1Vr%2").arg(d + 1).arg(k + 1), QString(), Frame2);
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            lblDspVr[std::size_t(d)][std::size_t(k)] = l;
            g2->addWidget(l, 3 + k, d + 1);
        }
    }
    g2->setColumnStretch(1, 1);
    g2->setColumnStretch(2, 1);
    g2->setColumnStretch(3, 1);

    Frame3 = nomear(new QGroupBox(QStringLiteral("Textos"), central), QStringLiteral("Frame3"));
    Text1 = nomear(new QLineEdit(Frame3), QStringLiteral("Text1"));
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWWWWWWWW")) / 2 + 40);
    Label6 = rotulo(QStringLiteral("Label6"), QStringLiteral("Texto 1"), Frame3);
    Label7 = rotulo(QStringLiteral("Label7"), QStringLiteral("Texto 2"), Frame3);
    Label13 = rotulo(QStringLiteral("Label13"), QStringLiteral("Texto 3"), Frame3);
    Label12 = rotulo(QStringLiteral("Label12"), QStringLiteral("Texto 4"), Frame3);
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral("Energia Ativa"), Frame3);
    Label9 = rotulo(QStringLiteral("Label9"), QStringLiteral("Energia Reativa"), Frame3);
    Label10 = rotulo(QStringLiteral("Label10"), QString(), Frame3);
    auto* g3 = new QGridLayout(Frame3);
    g3->addWidget(Label6, 0, 0);
    g3->addWidget(Text1, 0, 1);
    g3->addWidget(Label13, 0, 2);
    g3->addWidget(Label9, 0, 3);
    g3->addWidget(Label7, 1, 0);
    g3->addWidget(Label8, 1, 1);
    g3->addWidget(Label12, 1, 2);
    g3->addWidget(Label10, 1, 3);

    cmdCfg = nomear(new QPushButton(QStringLiteral("&Configurar"), central), QStringLiteral("cmdCfg"));
    cmdLmp = nomear(new QPushButton(QStringLiteral("&Limpar"), central), QStringLiteral("cmdLmp"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    cmdLcnf = nomear(new QPushButton(QStringLiteral("Ler cfg"), central), QStringLiteral("cmdLcnf"));
    cmdLcnf->hide();
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdCfg);
    botoes->addWidget(cmdLmp);
    botoes->addWidget(cmdFch);
    botoes->addWidget(cmdLcnf);
    auto* tudo = new QVBoxLayout(central);
    tudo->addWidget(Frame2);
    tudo->addWidget(Frame3);
    tudo->addLayout(botoes);
    setCentralWidget(central);

    connect(cmdIncl, &QPushButton::clicked, this, [this] { cmdIncl_Click(); });
    connect(cmdLmp, &QPushButton::clicked, this, [this] { cmdLmp_Click(); });
    connect(cmdCfg, &QPushButton::clicked, this, [this] { cmdCfg_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });
    connect(cmdLcnf, &QPushButton::clicked, this, [this] { cmdLcnf_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });

    // The link is created once with the load timer. carregar opens the port only when the
    // program's settings ask for it.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = kTimeoutCargaMs;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;
    criarLink(o);
    atualizarBotoes();
}

int frmCfDsp01::posicaoSelecionada(const QComboBox* c)
{
    // Returns -1 when nothing is selected. If the typed text differs from the current item, the
    // exact-match search gives its position, or -1 when no entry matches.
    const int i = c->currentIndex();
    if (i < 0)
        return -1;
    if (c->isEditable() && c->currentText() != c->itemText(i))
        return c->findText(c->currentText(), Qt::MatchExactly);
    return i;
}

// ------------------------------------------------------------------ opening

void frmCfDsp01::carregar()
{
    ProgramState& st = estado();
    // A write needs the factory or the configuration password, in addition to the other conditions
    // in atualizarBotoes.
    senhaOk_ = senhaE(st, QStringLiteral("fabrica")) || senhaE(st, QStringLiteral("configuracao"));
    // When the query neither found the instrument nor was skipped, loading stops with empty lists
    // and carregado_ unchanged, so cmdFch_Click does not overwrite the stored count.
    if (st.gPrtCnf == 1) {
        portaAberta_ = abrirPorta();
        if (portaAberta_) {
            const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
            if (r.estado != ConsultaResultado::Estado::Found && r.estado != ConsultaResultado::Estado::NotAsked) {
                atualizarBotoes();
                return;
            }
        }
    }

    Label2->setText(text(QStringLiteral("Msg162")));
    cmdIncl->setText(text(QStringLiteral("Msg163")));
    Frame3->setTitle(text(QStringLiteral("Msg164")));
    const QString texto = text(QStringLiteral("Msg165"));
    Label6->setText(texto + QStringLiteral(" 1"));
    Label7->setText(texto + QStringLiteral(" 2"));
    Label13->setText(texto + QStringLiteral(" 3"));
    Label12->setText(texto + QStringLiteral(" 4"));
    Label8->setText(text(QStringLiteral("Msg038")));
    Label9->setText(text(QStringLiteral("Msg041")));
    cmdLmp->setText(text(QStringLiteral("Msg166")));
    cmdCfg->setText(text(QStringLiteral("Msg020")));
    cmdFch->setText(text(QStringLiteral("Msg042")));
    setWindowTitle(text(QStringLiteral("Msg167")));

    const auto traduzir = [this](const QString& k) { return text(k); };
    for (QComboBox* c : cmbFs) {
        // Every combo gets all 40 entries in list order, so a combo index equals a CodDisplay list
        // position.
        for (int p = 0; p < CodDisplay::kEntradasLista; ++p)
            c->addItem(CodDisplay::textoEntrada(p, traduzir));
        // The list opens wide enough for its longest entry.
        c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 24);
    }
    cmbPs->addItem(QStringLiteral("1"));
    cmbPs->setCurrentIndex(0);
    // Default choices are positions 0, 1 and 2 for displays 1, 2 and 3.
    for (int d = 0; d < 3; ++d)
        cmbFs[std::size_t(d)]->setCurrentIndex(d);
    // From here incluir accepts steps, starting with step 1.
    mNrEtp = 0;
    carregado_ = true;
    cmdLcnf_Click();
    atualizarBotoes();
}

// Loads the loop the image holds, each step through the action of "Incluir".
void frmCfDsp01::cmdLcnf_Click()
{
    ProgramState& st = estado();
    // mPosLst carries over between displays and steps. A stored code the list lacks reuses the
    // last position found, but that display is marked to keep its stored value.
    mPosLst = 0;
    Text1->setText(st.gLpTxt.toText());
    // Steps 1 to n are replayed in order, and each must follow the last for incluir to extend the
    // count.
    const int n = LoopDisplay::passosACarregar(st.gLpNrEtp);
    for (int k = 1; k <= n; ++k) {
        std::array<bool, 3> manter{};
        for (int d = 0; d < 3; ++d) {
            const auto codigo = DisplayFixo::inteiroDe(st.loopStep(d + 1, k));
            const auto posicao = codigo ? CodDisplay::posicaoDoCodigo(*codigo) : std::nullopt;
            if (posicao)
                mPosLst = *posicao;
            else
                manter[std::size_t(d)] = true;
            // The combo is set before incluir, which reads each display's current selection.
            cmbFs[std::size_t(d)]->setCurrentIndex(mPosLst);
        }
        incluir(manter);
    }
}

// ------------------------------------------------------------------ editing

void frmCfDsp01::VfVrSl()
{
    // A display whose combo text matches no entry keeps its previous mVrDsp value.
    for (int d = 0; d < 3; ++d)
        if (const auto c = CodDisplay::codigoDaPosicao(posicaoSelecionada(cmbFs[std::size_t(d)])))
            mVrDsp[std::size_t(d)] = *c;
}

void frmCfDsp01::cmdIncl_Click()
{
    incluir({false, false, false});
}

void frmCfDsp01::incluir(const std::array<bool, 3>& manter)
{
    const int sel = posicaoSelecionada(cmbPs);
    // Ignored with no valid step selected or before carregar has set a count.
    if (sel < 0 || !mNrEtp)
        return;
    const int k = sel + 1;
    if (k > LoopDisplay::kPassos)
        return;
    // Including the step right after the last one extends the count and offers the next number.
    // For example, with mNrEtp 2 and "3" selected, k = 3, the count becomes 3 and "4" is added and
    // selected. Re-including an earlier step overwrites it and leaves the count unchanged.
    if (k == *mNrEtp + 1) {
        mNrEtp = k;
        cmbPs->addItem(QString::number(k + 1));
        cmbPs->setCurrentIndex(cmbPs->count() - 1);
    }
    ProgramState& st = estado();
    lblEtp[std::size_t(k - 1)]->setText(QString::number(k));
    VfVrSl();
    for (int d = 0; d < 3; ++d) {
        QLabel* celula = lblDspVr[std::size_t(d)][std::size_t(k - 1)];
        Valor& passo = st.loopStep(d + 1, k);
        // A kept display shows its stored value and is not overwritten.
        if (manter[std::size_t(d)]) {
            celula->setText(textoCodigo(passo));
            continue;
        }
        celula->setText(cmbFs[std::size_t(d)]->currentText());
        // With no code ever resolved for this display, the stored step is left as it was even
        // though the cell shows the combo text.
        if (mVrDsp[std::size_t(d)])
            passo = *mVrDsp[std::size_t(d)];
    }
}

void frmCfDsp01::cmdLmp_Click()
{
    // Only the grid and the count are cleared; the steps stored in ProgramState stay until
    // overwritten.
    if (!mNrEtp || *mNrEtp == 0)
        return;
    for (int k = 0; k < LoopDisplay::kPassos; ++k) {
        lblEtp[std::size_t(k)]->clear();
        for (int d = 0; d < 3; ++d)
            lblDspVr[std::size_t(d)][std::size_t(k)]->clear();
    }
    mNrEtp = 0;
    cmbPs->clear();
    cmbPs->addItem(QStringLiteral("1"));
    cmbPs->setCurrentIndex(0);
}

void frmCfDsp01::Text1_Change()
{
    const QString t = Text1->text();
    switch (LoopDisplay::checarTexto(t)) {
    // Empty text is neither stored nor reported.
    case LoopDisplay::Checagem::Vazio:
        return;
    case LoopDisplay::Checagem::Aceito:
        estado().gLpTxt = t;
        return;
    case LoopDisplay::Checagem::Longo:
    case LoopDisplay::Checagem::Invalido: {
        // The text is checked again only to pick which message to show.
        const bool longo = LoopDisplay::checarTexto(t) == LoopDisplay::Checagem::Longo;
        DialogService::instance().msgBox(QString::fromUtf8(longo ? LoopDisplay::kMsgLongo : LoopDisplay::kMsgInvalido),
                                         MsgButtons::OK, MsgIcon::Critical, QString::fromUtf8(LoopDisplay::kTituloErro),
                                         this);
        // Clearing emits textChanged again with the empty text, so this handler runs a second
        // time.
        Text1->clear();
        return;
    }
    }
}

void frmCfDsp01::cmdFch_Click()
{
    // An opening that stopped at the address query loaded nothing: the
    // stored count stays.
    if (carregado_ && mNrEtp)
        estado().gLpNrEtp = *mNrEtp;
    close();
}

void frmCfDsp01::atualizarBotoes()
{
    // A write needs the password, an open port, a completed load and no write already in progress.
    cmdCfg->setEnabled(senhaOk_ && portaAberta_ && carregado_ && !escrevendo_);
    cmdFch->setEnabled(!escrevendo_);
    Frame2->setEnabled(!escrevendo_);
    Frame3->setEnabled(!escrevendo_);
    cmdLmp->setEnabled(!escrevendo_);
}

// ------------------------------------------------------------------- write

frmCfDsp01::ResultadoEscrita frmCfDsp01::cmdCfg_Click()
{
    // A click while a write runs, or while the screen is closing, does nothing.
    if (escrevendo_ || fechando())
        return ResultadoEscrita::Ocupada;
    // This also covers direct calls made while the button is disabled.
    if (!cmdCfg->isEnabled() || !mNrEtp)
        return ResultadoEscrita::Recusada;
    ProgramState& st = estado();
    const long long a = st.gEndereco.toInt();
    // The address goes into the frames as one byte, so only 1 to 255 is accepted.
    if (a < 1 || a > 255) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Information,
                                         text(QStringLiteral("Msg082")), this);
        return ResultadoEscrita::Recusada;
    }
    escrevendo_ = true;
    atualizarBotoes();
    // The count is stored before the frames are built, so the sequence sees the same count.
    st.gLpNrEtp = *mNrEtp;
    const auto quadros = LoopDisplay::sequenciaEscrita(std::uint8_t(a), *mNrEtp, st, Text1->text());
    const EscritaPausada::Fim fim = EscritaPausada::escrever(*link(), quadros, this);
    // When the screen closed meanwhile, return without touching the widgets, leaving escrevendo_
    // set.
    if (fim == EscritaPausada::Fim::Fechada || fechando())
        return ResultadoEscrita::Fechada;
    escrevendo_ = false;
    atualizarBotoes();
    if (fim == EscritaPausada::Fim::Parou)
        return ResultadoEscrita::Parou;
    // A complete write closes the screen, which also stores the step count.
    cmdFch_Click();
    return ResultadoEscrita::Escrita;
}
