#include "classic/outputs/frmsdoc.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "classic/config/camposlogica.h"
#include "classic/config/frmlcnf.h"   // valorDigitado, textoDecimal
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/frame.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace SaidaDigital;

namespace {

constexpr int kTimeoutConsultaMs = 100;      // the address query waits one timer tick
constexpr int kTimeoutConfirmacaoMs = 1000;  // a configuration-memory write's acknowledgement
constexpr int kPausaQuadroMs = 100;
constexpr int kPausaFinalMs = 1000;

// Clears a flag when a run ends, whichever way.
struct Marca {
    explicit Marca(bool& b) : b_(b) { b_ = true; }
    ~Marca() { b_ = false; }
    bool& b_;
};

// A small whole number the screen holds (mode, list flag, contact action):
// unset reads 0; none for anything that is not a whole number.
std::optional<int> inteiro(const Valor& v)
{
    if (v.isUnset())
        return 0;
    const double x = v.toNumber();
    if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) > 1e9)
        return std::nullopt;
    return int(x);
}

// A stored value on a box: with one decimal, or as plain number text.
QString comUmaDecimal(const Valor& v)
{
    return v.isUnset() ? QString() : conv::format(v.toNumber(), QStringLiteral("###0.0"));
}
QString numeroSimples(const Valor& v)
{
    return v.isUnset() ? QString() : textoDecimal(v.toNumber());
}

} // namespace

// ------------------------------------------------------------------- widgets

frmSdOc::frmSdOc(ProgramState& st, const ParametrosSaida& p)
    : Screen(st, QString::fromLatin1(p.tela)), p_(p)
{
    setDesabilitaPrincipal(true);
    construir();
    ligar();

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = kTimeoutConfirmacaoMs;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    criarLink(o);
}

void frmSdOc::construir()
{
    using controles::nomear;
    using controles::opcao;
    using controles::rotulo;
    setWindowTitle(QStringLiteral("Configuração da saida digital %1").arg(p_.saida));
    auto* central = new QWidget(this);
    auto quadro = [](const char* nome, const char* texto, QWidget* pai) {
        return nomear(new QGroupBox(QString::fromUtf8(texto), pai), QString::fromLatin1(nome));
    };
    auto caixa = [](const char* nome, QWidget* pai) {
        auto* t = nomear(new QLineEdit(pai), QString::fromLatin1(nome));
        t->setMaximumWidth(90);
        return t;
    };

    // Output mode
    Frame3 = quadro("Frame3", "Saída digital", central);
    optSd1[0] = opcao(QStringLiteral("optSd1"), 0, QStringLiteral("Pulso de energia ativa consumida"), Frame3);
    optSd1[1] = opcao(QStringLiteral("optSd1"), 1, QStringLiteral("Sinalização"), Frame3);
    auto* l3 = new QVBoxLayout(Frame3);
    l3->addWidget(optSd1[0]);
    l3->addWidget(optSd1[1]);

    // Pulse value
    if (p_.comPulso) {
        Frame2 = quadro("Frame2", "Saída pulso", central);
        txtSpl = caixa("txtSpl", Frame2);
        const char* const unidades[3] = {"Wh", "kWh", "MWh"};
        auto* l2 = new QGridLayout(Frame2);
        l2->addWidget(txtSpl, 0, 0);
        for (int i = 0; i < 3; ++i) {
            optGSp[std::size_t(i)] = opcao(QStringLiteral("optGSp"), i, QString::fromLatin1(unidades[i]), Frame2);
            l2->addWidget(optGSp[std::size_t(i)], 0, i + 1);
        }
        lblSpl = rotulo(QStringLiteral("lblSpl"), QStringLiteral("Valor da saída pulso   de 20kW a 500kW"), Frame2);
        l2->addWidget(lblSpl, 1, 0, 1, 4);
    }

    // Linked variable
    Frame6 = quadro("Frame6", "Variável vinculada", central);
    optVrVc[0] = opcao(QStringLiteral("optVrVc"), 0, QStringLiteral(" 1 ø "), Frame6);
    optVrVc[1] = opcao(QStringLiteral("optVrVc"), 1, QStringLiteral(" 3 ø"), Frame6);
    cmbSdA1 = nomear(new QComboBox(Frame6), QStringLiteral("cmbSdA1"));
    cmbSdA1->setMinimumContentsLength(24);
    auto* l6 = new QGridLayout(Frame6);
    l6->addWidget(optVrVc[0], 0, 0);
    l6->addWidget(optVrVc[1], 0, 1);
    l6->addWidget(cmbSdA1, 1, 0, 1, 2);

    // Set points
    Frame5 = quadro("Frame5", "Set Point", central);
    chkMx = nomear(new QCheckBox(QStringLiteral("Máximo"), Frame5), QStringLiteral("chkMx"));
    txtSpMxP = caixa("txtSpMxP", Frame5);
    txtSpMxE = caixa("txtSpMxE", Frame5);
    chkMn = nomear(new QCheckBox(QStringLiteral("Minimo"), Frame5), QStringLiteral("chkMn"));
    txtSpMnP = caixa("txtSpMnP", Frame5);
    txtSpMnE = caixa("txtSpMnE", Frame5);
    Label6 = rotulo(QStringLiteral("Label6"), QStringLiteral("Histerese"), Frame5);
    txtHst = caixa("txtHst", Frame5);
    txtHstE = caixa("txtHstE", Frame5);
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Tempo de atraso [s]"), Frame5);
    txtTpAts = caixa("txtTpAts", Frame5);
    Label8[0] = rotulo(controles::elemento(QStringLiteral("Label8"), 0), QStringLiteral("%"), Frame5);
    lblGdEnt[0] = rotulo(controles::elemento(QStringLiteral("lblGdEnt"), 0), QString(), Frame5);
    auto* l5 = new QGridLayout(Frame5);
    l5->addWidget(Label8[0], 0, 1);
    l5->addWidget(lblGdEnt[0], 0, 2);
    l5->addWidget(chkMx, 1, 0);
    l5->addWidget(txtSpMxP, 1, 1);
    l5->addWidget(txtSpMxE, 1, 2);
    l5->addWidget(chkMn, 2, 0);
    l5->addWidget(txtSpMnP, 2, 1);
    l5->addWidget(txtSpMnE, 2, 2);
    l5->addWidget(Label6, 3, 0);
    l5->addWidget(txtHst, 3, 1);
    l5->addWidget(txtHstE, 3, 2);
    l5->addWidget(Label5, 4, 0);
    l5->addWidget(txtTpAts, 4, 1);

    // Limit
    Frame4 = quadro("Frame4", "Limite", central);
    Label7 = rotulo(QStringLiteral("Label7"), QStringLiteral("Limite "), Frame4);
    txtLmIf = caixa("txtLmIf", Frame4);
    txtLmIfE = caixa("txtLmIfE", Frame4);
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Tempo partida [ s ]"), Frame4);
    txtTpPrt = caixa("txtTpPrt", Frame4);
    Label8[1] = rotulo(controles::elemento(QStringLiteral("Label8"), 1), QStringLiteral("%"), Frame4);
    lblGdEnt[1] = rotulo(controles::elemento(QStringLiteral("lblGdEnt"), 1), QString(), Frame4);
    auto* l4 = new QGridLayout(Frame4);
    l4->addWidget(Label8[1], 0, 1);
    l4->addWidget(lblGdEnt[1], 0, 2);
    l4->addWidget(Label7, 1, 0);
    l4->addWidget(txtLmIf, 1, 1);
    l4->addWidget(txtLmIfE, 1, 2);
    l4->addWidget(Label4, 2, 0);
    l4->addWidget(txtTpPrt, 2, 1);

    // Contact action
    Frame1 = quadro("Frame1", "Ação de sinalização", central);
    optPrSnl[0] = opcao(QStringLiteral("optPrSnl"), 0, QStringLiteral("Fechar"), Frame1);
    optPrSnl[1] = opcao(QStringLiteral("optPrSnl"), 1, QStringLiteral("Abrir"), Frame1);
    auto* l1 = new QHBoxLayout(Frame1);
    l1->addWidget(optPrSnl[0]);
    l1->addWidget(optPrSnl[1]);

    cmdCnf = nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(Frame3);
    if (Frame2)
        esquerda->addWidget(Frame2);
    esquerda->addWidget(Frame6);
    esquerda->addStretch(1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(Frame5);
    direita->addWidget(Frame4);
    direita->addWidget(Frame1);
    direita->addStretch(1);
    auto* colunas = new QHBoxLayout;
    colunas->addLayout(esquerda);
    colunas->addLayout(direita);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdCnf);
    botoes->addWidget(cmdFch);
    auto* tudo = new QVBoxLayout(central);
    tudo->addLayout(colunas);
    tudo->addLayout(botoes);
    setCentralWidget(central);

    pares_[kMx] = Par{txtSpMxP, txtSpMxE, &Membros::mSpMx, -180, 180, true};
    pares_[kMn] = Par{txtSpMnP, txtSpMnE, &Membros::mSpMn, -180, 180, true};
    pares_[kHst] = Par{txtHst, txtHstE, &Membros::mHst, 0, 100, true};
    pares_[kLm] = Par{txtLmIf, txtLmIfE, &Membros::mLmIf, 0, 0, false};

    // The state of an energy-pulse output: every alarm control disabled.
    optSd1[0]->setChecked(true);
    optVrVc[0]->setChecked(true);
    optPrSnl[0]->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame4, Frame5, Frame6})
        w->setEnabled(false);
    for (QWidget* w : Frame1->findChildren<QWidget*>())
        w->setEnabled(false);
    for (QWidget* w : Frame4->findChildren<QWidget*>())
        w->setEnabled(false);
    for (QWidget* w : Frame5->findChildren<QWidget*>())
        w->setEnabled(false);
    for (QWidget* w : Frame6->findChildren<QWidget*>())
        w->setEnabled(false);
    for (const Par& par : pares_)
        querHabilitada_[par.E] = false;
}

void frmSdOc::ligar()
{
    // Options and check boxes run their handlers on every change of their
    // state, the user's or the screen's own; the list on the user's choice of
    // a row (the screen's own choice runs it in selecionarLinha).
    for (int i = 0; i < 2; ++i) {
        connect(optSd1[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSd1_Click(i);
        });
        connect(optVrVc[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optVrVc_Click(i);
        });
        connect(optPrSnl[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optPrSnl_Click(i);
        });
    }
    if (p_.comPulso) {
        for (int i = 0; i < 3; ++i)
            connect(optGSp[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    optGSp_Click(i);
            });
        connect(txtSpl, &QLineEdit::textChanged, this, [this] { txtSpl_Change(); });
    }
    connect(chkMx, &QCheckBox::toggled, this, [this] { chkMx_Click(); });
    connect(chkMn, &QCheckBox::toggled, this, [this] { chkMn_Click(); });
    connect(cmbSdA1, &QComboBox::activated, this, [this] {
        if (!preenchendo_)
            cmbSdA1_Click();
    });
    for (int k = 0; k < 4; ++k) {
        connect(pares_[std::size_t(k)].P, &QLineEdit::textChanged, this, [this, k] { mudancaPorCento(pares_[std::size_t(k)]); });
        connect(pares_[std::size_t(k)].E, &QLineEdit::textChanged, this, [this, k] { mudancaUnidade(pares_[std::size_t(k)]); });
    }
    connect(txtTpAts, &QLineEdit::textChanged, this, [this] { mudancaTempo(txtTpAts, &Membros::mTpAts); });
    connect(txtTpPrt, &QLineEdit::textChanged, this, [this] { mudancaTempo(txtTpPrt, &Membros::mTpPrt); });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void frmSdOc::legendas()
{
    auto t = [this](const char* key) { return text(QString::fromLatin1(key)); };
    cmdCnf->setText(t("Msg020"));
    cmdFch->setText(t("Msg042"));
    Frame6->setTitle(t("Msg151"));
    optSd1[0]->setText(t("Msg055") + QStringLiteral("  ") + t(p_.chavePulso));
    Frame3->setTitle(t("Msg184"));
    optSd1[1]->setText(t("Msg185"));
    Frame4->setTitle(t("Msg186"));
    Label7->setText(t("Msg186"));
    Label4->setText(t("Msg187"));
    Frame5->setTitle(t("Msg188"));
    chkMx->setText(t("Msg189"));
    chkMn->setText(t("Msg190"));
    Label6->setText(t("Msg191"));
    Label5->setText(t("Msg192"));
    Frame1->setTitle(t("Msg193"));
    optPrSnl[0]->setText(t("Msg194"));
    optPrSnl[1]->setText(t("Msg195"));
    setWindowTitle(t("Msg184") + QStringLiteral(" %1").arg(p_.saida));
    if (Frame2)
        Frame2->setTitle(t("Msg055"));
}

// ------------------------------------------------------------------ opening

void frmSdOc::carregar()
{
    ProgramState& st = estado();
    // Nothing shown yet: each box stands for its own number.
    for (Par& par : pares_)
        par.lido = ValorMostrado();
    splLido_ = ValorMostrado();
    if (p_.comPulso)
        CPot();

    m_.mMd = 1;
    m_.mPrSnl = 0;
    m_.mVrVc = 0;
    for (Par& par : pares_)
        par.mudandoP = par.mudandoE = false;
    m_.mEscala = 0;
    habilitar(txtSpMxE, false);

    // Writing is for the factory and configuration access words.
    const QString coluna = colunaSenha(st);
    cmdCnf->setEnabled(coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao"));

    if (st.gPrtCnf == 1) {
        // A port that cannot be opened has had its one message; the screen
        // shows the stored record but cannot write.
        portaAberta_ = abrirPorta();
        if (!portaAberta_) {
            cmdCnf->setEnabled(false);
        } else if (st.gTpCmn == 232) {
            link()->options().timeoutMs = kTimeoutConsultaMs;
            const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn,
                                                         ConsultaOpcoes::umaTentativa());
            link()->options().timeoutMs = kTimeoutConfirmacaoMs;
            if (!r.encontrado()) {
                // Nothing of this instrument was loaded: nothing may be written.
                cmdCnf->setEnabled(false);
                return;
            }
        }
    } else {
        cmdCnf->setEnabled(false);
    }

    if (p_.listaAoAbrir)
        LstMon();
    legendas();
    m_.nominais = nominais(st);

    const int n = p_.saida;
    m_.mVr = st.digOut(n, DigOutField::Vr);
    m_.mMd = st.digOut(n, DigOutField::Md);
    m_.mLidoPrSnl = st.digOut(n, DigOutField::PrSnl);
    m_.mLidoSpMx = st.digOut(n, DigOutField::SpMx);
    m_.mLidoSpMn = st.digOut(n, DigOutField::SpMn);
    m_.mLidoTpPrt = st.digOut(n, DigOutField::TpPrt);
    m_.mLidoTpAts = st.digOut(n, DigOutField::TpAts);
    m_.mHst = st.digOut(n, DigOutField::Hst);
    m_.mVrVc = st.digOut(n, DigOutField::VrVc);
    m_.mLidoLmIf = st.digOut(n, DigOutField::LmIf);

    LerConf();
}

void frmSdOc::CPot()
{
    ProgramState& st = estado();
    // Only primary values in A or kA and V or kV give a power.
    auto unidade = [](const Valor& c) { return c == CodUnidade::Base || c == CodUnidade::Kilo; };
    if (!unidade(st.gUnIpm) || !unidade(st.gUnUpm))
        return;
    const Campos::ResultadoFaixa r = Campos::CPot(st, text(QStringLiteral("Msg071")));
    switch (r.estado) {
    case Campos::ResultadoFaixa::Estado::SemValores:
        return;
    case Campos::ResultadoFaixa::Estado::Falha:
        recusar(QStringLiteral("Msg087"));
        return;
    case Campos::ResultadoFaixa::Estado::Faixa:
        break;
    }
    if (r.faixa.aviso)
        DialogService::instance().msgBox(text(QStringLiteral("Msg088")), MsgButtons::OK, MsgIcon::Exclamation,
                                         text(QStringLiteral("Msg082")), this);
    if (r.faixa.splMax < 0)
        return;   // a negative power has no range to show
    lblSpl->setText(r.faixa.legenda);
    marcar(optGSp[std::size_t(r.faixa.unidade)]);
}

void frmSdOc::LerConf()
{
    ProgramState& st = estado();
    if (m_.mVr.isEmpty() || m_.mVr == 0)
        return;   // no stored configuration
    // The row's handler below reads the hysteresis box, still empty; the
    // box is then given the stored value.
    const Valor hst = m_.mHst;

    // Mode: the check boxes, then the option; their handlers set mMd.
    switch (inteiro(m_.mMd).value_or(-1)) {
    case 0:
        marcar(chkMn, false);
        marcar(chkMx, false);
        marcar(optSd1[0]);
        break;
    case 1:
        marcar(chkMn, false);
        marcar(chkMx, true);
        marcar(optSd1[1]);
        break;
    case 2:
        marcar(chkMn, true);
        marcar(chkMx, false);
        marcar(optSd1[1]);
        break;
    case 3:
        marcar(chkMn, true);
        marcar(chkMx, true);
        marcar(optSd1[1]);
        break;
    default:
        break;
    }

    // The list, then the stored code's row.
    if (const auto lista = listaDe(inteiro(m_.mVrVc).value_or(-1))) {
        marcar(optVrVc[std::size_t(*lista)]);
        if (!p_.listaAoAbrir)
            preencher(*lista);
        const auto codigo = inteiro(m_.mVr);
        const auto linha = codigo ? linhaDoCodigo(*lista, OffsetVariavel(*codigo)) : std::nullopt;
        selecionarLinha(linha.value_or(-1));
    }
    // The row's choice enables the alarm controls; an energy-pulse output
    // keeps them all disabled, as choosing its option does. So does a mode
    // the screen has no choice for, which stays the energy-pulse option's
    // screen; the mode itself is kept as read, and written back unless the
    // user chooses another.
    if (optSd1[0]->isChecked())
        desabilitarAlarme();
    // No row chosen: the set points are shown on a nominal of 100.
    if (m_.mEscala == 0 && cmbSdA1->currentIndex() < 0) {
        m_.mEscala = 16384.0 / 100;
        aplicarEscala();
    }

    // A percent is shown with one decimal; until the box is edited it stands
    // for the stored percent, so the counts read are written back unchanged.
    auto mostrar = [](Par& par, const Valor& v) {
        const QString texto = comUmaDecimal(v);
        par.lido.mostrar(Campos::numeroDe(v), texto);
        par.P->setText(texto);
    };
    mostrar(pares_[kMx], m_.mLidoSpMx);
    mostrar(pares_[kMn], m_.mLidoSpMn);
    mostrar(pares_[kHst], hst);
    txtTpAts->setText(numeroSimples(m_.mLidoTpAts));
    mostrar(pares_[kLm], m_.mLidoLmIf);
    txtTpPrt->setText(numeroSimples(m_.mLidoTpPrt));

    const auto acao = inteiro(m_.mLidoPrSnl);
    if (acao == 0 || acao == 1)
        marcar(optPrSnl[std::size_t(*acao)]);

    if (!p_.comPulso)
        return;
    // The shared pulse value, in the unit that fits it, with three decimals.
    // Until the box or its unit is changed it stands for the stored value,
    // which gSpl keeps.
    const auto wh = Campos::numeroDe(st.gSpl);
    if (!wh)
        return;
    const auto linha = Campos::linhaPulso(*wh);
    if (!linha)
        return;
    marcar(optGSp[std::size_t(linha->unidade)]);
    splLido_.mostrar(*wh, linha->texto);
    txtSpl->setText(linha->texto);
    m_.mFtSpl = linha->fator;
}

// ------------------------------------------------------- program changes

void frmSdOc::marcar(QRadioButton* o)
{
    o->setChecked(true);   // toggled runs the handler when it was not chosen
}

void frmSdOc::marcar(QCheckBox* c, bool v)
{
    c->setChecked(v);
}

void frmSdOc::selecionarLinha(int linha)
{
    if (linha == cmbSdA1->currentIndex())
        return;
    cmbSdA1->setCurrentIndex(linha);
    if (linha >= 0)
        cmbSdA1_Click();
}

void frmSdOc::preencher(Lista l)
{
    preenchendo_ = true;
    cmbSdA1->clear();
    auto t = [this](const QString& key) { return text(key); };
    for (int i = 0; i < numeroLinhas(l); ++i)
        cmbSdA1->addItem(textoLinha(linhas(l)[i], t));
    cmbSdA1->setCurrentIndex(-1);
    preenchendo_ = false;
}

void frmSdOc::LstMon()
{
    preencher(Lista::Monofasica);
}

void frmSdOc::LstTrf()
{
    preencher(Lista::Trifasica);
}

// ------------------------------------------------------------------ handlers

void frmSdOc::habilitar(QWidget* w, bool on)
{
    auto* caixa = qobject_cast<QLineEdit*>(w);
    if (caixa && querHabilitada_.count(caixa)) {
        querHabilitada_[caixa] = on;
        caixa->setEnabled(on && m_.mEscala != 0);
        return;
    }
    w->setEnabled(on);
}

void frmSdOc::aplicarEscala()
{
    for (Par& par : pares_) {
        par.E->setEnabled(querHabilitada_[par.E] && m_.mEscala != 0);
        if (m_.mEscala == 0)
            par.E->clear();   // its handler does nothing without a scale
    }
}

QString frmSdOc::textoUnidade(double porCento) const
{
    if (m_.mEscala == 0)
        return QString();
    const double v = (porCento / 100) * (16384 / m_.mEscala);
    return std::isfinite(v) ? textoDecimal(v) : QString();
}

void frmSdOc::modoDasCaixas()
{
    m_.mMd = (chkMx->isChecked() ? 1 : 0) + (chkMn->isChecked() ? 2 : 0);
}

void frmSdOc::desabilitarAlarme()
{
    const std::initializer_list<QWidget*> alarme = {
        Frame6, optVrVc[0], optVrVc[1], cmbSdA1, txtSpMxE, txtSpMxP, txtSpMnE, txtSpMnP, txtHst, txtHstE,
        Frame5, Label6, lblGdEnt[0], lblGdEnt[1], chkMx, chkMn, Frame1, optPrSnl[0], optPrSnl[1], Label7,
        txtLmIf, txtLmIfE, Frame4, Label4, Label5, txtTpPrt, txtTpAts, Label8[0], Label8[1]};
    for (QWidget* w : alarme)
        habilitar(w, false);
}

void frmSdOc::optSd1_Click(int i)
{
    if (i == 0) {
        m_.mMd = 0;
        desabilitarAlarme();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Frame6, optVrVc[0], optVrVc[1], cmbSdA1})
        habilitar(w, true);
    // An alarm output takes its mode from the check boxes at once.
    modoDasCaixas();
}

void frmSdOc::optVrVc_Click(int i)
{
    m_.mVrVc = i;
    if (i == 0)
        LstMon();
    else
        LstTrf();
}

void frmSdOc::cmbSdA1_Click()
{
    const std::initializer_list<QWidget*> controles = {
        txtSpMxE, txtSpMxP, txtSpMnE, txtSpMnP, txtHst, txtHstE, Frame5, Label6, lblGdEnt[0],
        chkMx, chkMn, Frame1, optPrSnl[0], optPrSnl[1], Label5, txtTpAts, Label8[0]};
    for (QWidget* w : controles)
        habilitar(w, true);

    const int posicao = cmbSdA1->currentIndex();
    const Valor vrAntes = m_.mVr;
    const double escalaAntes = m_.mEscala;
    if (p_.correnteCinco)
        m_.nominais.mIpm = 5;
    if (const auto lista = listaDe(inteiro(m_.mVrVc).value_or(-1)); lista && posicao >= 0
                                                                    && posicao < numeroLinhas(*lista)) {
        const LinhaVariavel& l = linhas(*lista)[posicao];
        m_.mVr = l.codigo.codigo();
        // A row without a usable nominal has no scale: its unit boxes stay empty.
        m_.mEscala = escalaDe(l, m_.nominais).value_or(0);
        const QString unidade = unidadeDe(l, m_.nominais);
        lblGdEnt[0]->setText(unidade);
        lblGdEnt[1]->setText(unidade);
        aplicarEscala();
    }

    // Another variable or scale: the percents stand for what their boxes show
    // from now on. The limit, which a row does not refresh, takes the number
    // its box shows in place of the stored one; its unit box keeps its text.
    bool limiteLido = false;
    if (!(m_.mVr == vrAntes) || m_.mEscala != escalaAntes) {
        limiteLido = pares_[kLm].lido.inalterado(txtLmIf->text());
        for (Par& par : pares_)
            par.lido.editar();
    }

    mudancaPorCento(pares_[kMx]);
    mudancaPorCento(pares_[kMn]);
    mudancaPorCento(pares_[kHst]);
    if (limiteLido) {
        Par& limite = pares_[kLm];
        limite.mudandoE = true;
        mudancaPorCento(limite);
        limite.mudandoE = false;
    }
}

void frmSdOc::chkMx_Click()
{
    const bool on = chkMx->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Frame4, Label7, Label4, Label8[1], lblGdEnt[1], txtLmIf,
                                                      txtLmIfE, txtTpPrt})
        habilitar(w, on);
    modoDasCaixas();
}

void frmSdOc::chkMn_Click()
{
    modoDasCaixas();
}

void frmSdOc::optPrSnl_Click(int i)
{
    m_.mPrSnl = i;
}

void frmSdOc::optGSp_Click(int i)
{
    m_.mFtSpl = Campos::fatorPulso(i);
    splLido_.editar();   // the box's number now counts in another unit
}

void frmSdOc::txtSpl_Change()
{
    // The shared pulse value follows the box only while a unit is chosen; an
    // emptied box leaves it as it was.
    const QString texto = txtSpl->text();
    if (texto.isEmpty() || m_.mFtSpl == 0)
        return;
    double valor = 0;
    int decimais = 0;
    VncdV(texto, valor, decimais);
    estado().gSpl = splLido_.valor(texto, valor * m_.mFtSpl);
}

void frmSdOc::mudancaPorCento(Par& p)
{
    p.mudandoP = true;
    const QString texto = p.P->text();
    const double digitado = valorDigitado(texto);
    const double s = p.lido.valor(texto, digitado);
    m_.*p.estado = s;
    // Out of range as shown, or more than a word can carry: the box is
    // emptied, which stores 0.
    const bool recusa = !std::isfinite(digitado) || (p.faixa && (digitado < p.minimo || digitado > p.maximo))
                        || !porCentoCabe(s);
    if (recusa)
        p.P->clear();
    // The unit box follows the number shown, as the user sees it.
    if (!p.mudandoE)
        p.E->setText(textoUnidade(p.lido.inalterado(p.P->text()) ? digitado : (m_.*p.estado).toNumber()));
    p.mudandoP = false;
}

void frmSdOc::mudancaUnidade(Par& p)
{
    p.mudandoE = true;
    if (!p.mudandoP && m_.mEscala != 0) {
        const double e = valorDigitado(p.E->text());
        const double v = ((e * m_.mEscala) * 100) / 16384;
        p.lido.editar();   // the percent comes from this box, whatever text it gets
        p.P->setText(std::isfinite(v) ? textoDecimal(v) : QString());
    }
    p.mudandoE = false;
}

void frmSdOc::mudancaTempo(QLineEdit* caixa, Valor Membros::* membro)
{
    const double s = valorDigitado(caixa->text());
    m_.*membro = s;
    if (!tempoCabe(s))
        caixa->clear();
}

// -------------------------------------------------------------- the write

void frmSdOc::recusar(const QString& chave)
{
    DialogService::instance().msgBox(text(chave), MsgButtons::OK, MsgIcon::Critical, text(QStringLiteral("Msg082")),
                                     this);
}

void frmSdOc::semConfirmacao(const QString& nome)
{
    if (link()->avisarPortaRecusada())
        return;
    DialogService::instance().msgBox(text(QStringLiteral("Msg044")) + QLatin1Char('\n') + nome, MsgButtons::OK,
                                     MsgIcon::Information, text(QStringLiteral("Msg081")), this);
}

frmSdOc::Fim frmSdOc::cmdCnf_Click()
{
    if (escrevendo_ || fechando())
        return Fim::Ocupada;
    if (!portaAberta_ || !link()->portaAberta())
        return Fim::Ocupada;   // the button is disabled without a port
    Marca marca(escrevendo_);
    ProgramState& st = estado();

    // Everything is checked before anything is kept or sent.
    const double a = st.gEndereco.isUnset() ? 0 : st.gEndereco.toNumber();
    if (!(a >= 1 && a <= 255 && a == std::trunc(a))) {
        recusar(QStringLiteral("Msg083"));
        return Fim::Recusada;
    }
    const auto endereco = std::uint8_t(a);
    ValoresSaida v;
    v.vr = m_.mVr.toNumber();
    v.md = m_.mMd.toNumber();
    v.prSnl = m_.mPrSnl.toNumber();
    v.spMx = m_.mSpMx.toNumber();
    v.spMn = m_.mSpMn.toNumber();
    v.tpPrt = m_.mTpPrt.toNumber();
    v.tpAts = m_.mTpAts.toNumber();
    v.hst = m_.mHst.toNumber();
    v.vrVc = m_.mVrVc.toNumber();
    v.lmIf = m_.mLmIf.toNumber();
    const auto blocoSaida = bloco(v);
    if (!blocoSaida) {
        recusar(QStringLiteral("Msg087"));
        return Fim::Recusada;
    }
    // The pulse value goes out only when the box holds one above 0 in a
    // chosen unit; an empty box never overwrites the instrument's value.
    std::optional<QByteArray> pulso;
    if (p_.comPulso && !txtSpl->text().isEmpty() && m_.mFtSpl != 0) {
        double valor = 0;
        int decimais = 0;
        VncdV(txtSpl->text(), valor, decimais);
        const double wh = splLido_.valor(txtSpl->text(), valor * m_.mFtSpl);
        if (wh > 0) {
            pulso = bytesPulso(wh);
            if (!pulso) {
                recusar(QStringLiteral("Msg087"));
                return Fim::Recusada;
            }
        }
    }

    const int n = p_.saida;
    st.digOut(n, DigOutField::Vr) = m_.mVr;
    st.digOut(n, DigOutField::Md) = m_.mMd;
    st.digOut(n, DigOutField::PrSnl) = m_.mPrSnl;
    st.digOut(n, DigOutField::SpMx) = m_.mSpMx;
    st.digOut(n, DigOutField::SpMn) = m_.mSpMn;
    st.digOut(n, DigOutField::TpPrt) = m_.mTpPrt;
    st.digOut(n, DigOutField::TpAts) = m_.mTpAts;
    st.digOut(n, DigOutField::Hst) = m_.mHst;
    st.digOut(n, DigOutField::VrVc) = m_.mVrVc;
    st.digOut(n, DigOutField::LmIf) = m_.mLmIf;

    cmdCnf->setEnabled(false);
    auto parou = [this](const QString& nome) {
        semConfirmacao(nome);
        cmdCnf->setEnabled(true);
        return Fim::Parou;
    };

    // RAM: no acknowledgement; a pause once the frame has left.
    if (link()->TxFrsCRC(quadroBloco(endereco, CodFuncao::EscreverRam, p_.inicioRam, *blocoSaida))
            == LinkSerial::TxResult::Closing
        || !link()->DelT(kPausaQuadroMs))
        return Fim::Fechada;

    // Configuration memory, then the pulse value: each acknowledged.
    const QString nomeBloco = text(QStringLiteral("Msg184")) + QStringLiteral(" %1").arg(n);
    LinkSerial::Direto d = link()->TxRxDireto(
        quadroBloco(endereco, CodFuncao::EscreverEeprom, p_.inicioEeprom, *blocoSaida), kBytesConfirmacao, true);
    if (d == LinkSerial::Direto::Fechando || fechando())
        return Fim::Fechada;
    if (d != LinkSerial::Direto::Resposta)
        return parou(nomeBloco);
    if (pulso) {
        d = link()->TxRxDireto(quadroPulso(endereco, *pulso), kBytesConfirmacao, true);
        if (d == LinkSerial::Direto::Fechando || fechando())
            return Fim::Fechada;
        if (d != LinkSerial::Direto::Resposta)
            return parou(text(QStringLiteral("Msg071")));
    }

    if (!link()->DelT(kPausaFinalMs))
        return Fim::Fechada;
    close();
    return Fim::Escrita;
}
