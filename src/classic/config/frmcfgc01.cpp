/*
 * A configuration screen for the field values of classic instruments: it builds its widgets, shows
 * the configuration image held in ProgramState, runs each box edit through the Campos checks into
 * that image, and writes the values to the instrument over the serial link. The mostrando_ count
 * silences the box handlers while the screen fills its own controls. The escrevendo_ flag keeps a
 * write and a reading from running at once. The mostrado*_ records keep each shown text with its
 * exact value, so an untouched box writes the stored value. carregar opens the port and calls
 * AbrirArq; cmdCfg_Click checks every value, reads the hardware, asks its questions, sends the
 * nine blocks, then sends the apply frame and closes.
 */
#include "classic/config/frmcfgc01.h"

#include "link/frame.h"
#include "app/controles.h"

#include "app/acesso.h"
#include "app/frmavs1.h"
#include "classic/config/frmlcnf.h"   // textoDecimal
#include "classic/config/mapaeelegado.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "platform/dialogs.h"

#include <QEvent>
#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Campos;

namespace {

// A secondary voltage above this multiple of the calibration voltage needs confirmation: with a
// calibration voltage of 250 V, anything above 305 V asks first.
constexpr double kLimiteSecundaria = 1.22;   // times the calibration voltage
// The pause after each confirmed block, and again just before the screen closes after a successful
// write.
constexpr int kPausaBlocoMs = 100;
// The wait after the apply frame is sent, before the buttons are enabled again and the screen
// closes.
constexpr int kPausaAplicarMs = 2500;

// Counts the screen's own filling of its controls, during which the entry
// handlers do nothing.
struct Mostrando {
    // A count rather than a flag, so an inner showing that ends does not end an outer one that is
    // still running.
    explicit Mostrando(int& n) : n_(n) { ++n_; }
    ~Mostrando() { --n_; }
    int& n_;
};

// Clears a flag when a run ends, whichever way.
struct Marca {
    // Sets the flag on entry and clears it on destruction, so every early return of cmdCfg_Click
    // and cmdLcfg_Click releases escrevendo_.
    explicit Marca(bool& b) : b_(b) { b_ = true; }
    ~Marca() { b_ = false; }
    bool& b_;
};

// The instrument types for which AbrirArq hides the pulse output frame and lerValores takes the
// pulse value from the image instead of the box.
bool ehPux(const Valor& tipo)
{
    return tipo == 391 || tipo == 392;
}

// A unit code of the image as the showing takes it: the whole part of its
// number. A number no code byte holds (a file may hold 1e308), like none at
// all, is an unknown code.
int codigoUnidade(const Valor& v)
{
    // An unset field, a text that reads as no number and an out-of-range number such as 1e308 all
    // become this 0. An image value of 107.0 gives 107.
    constexpr int kDesconhecido = 0;
    return int(conv::inteiro(numeroDe(v).value_or(kDesconhecido), 0, 255).value_or(kDesconhecido));
}

} // namespace

// ------------------------------------------------------------------- widgets

QRadioButton* frmCfgC01::opcao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* o = new QRadioButton(texto, pai);
    o->setObjectName(nome);
    return o;
}

// Builds every control with fixed Portuguese texts, which carregar replaces with translated ones.
// It then wires the handlers and creates the link: text send, timer wait, a 1000 ms timeout, CRC
// by mark, and no timeout warning from the link itself.
frmCfgC01::frmCfgC01(ProgramState& st) : Screen(st, QStringLiteral("frmCfgC01"))
{
    setDesabilitaPrincipal(true);
    setWindowTitle(QStringLiteral("Configuração"));
    auto* central = new QWidget(this);
    using controles::rotulo;
    auto caixa = [](const QString& nome, QWidget* pai) {
        auto* t = new QLineEdit(pai);
        t->setObjectName(nome);
        return t;
    };
    auto quadro = [](const QString& nome, const QString& texto, QWidget* pai) {
        auto* g = new QGroupBox(texto, pai);
        g->setObjectName(nome);
        return g;
    };

    // Current
    Frame1 = quadro(QStringLiteral("Frame1"), QStringLiteral("Corrente"), central);
    txtIpm = caixa(QStringLiteral("txtIpm"), Frame1);
    lblIpm = rotulo(QStringLiteral("lblIpm"), QString(), Frame1);
    chbPtc = new QCheckBox(QStringLiteral("Possue TC"), Frame1);
    chbPtc->setObjectName(QStringLiteral("chbPtc"));
    frmGrA = quadro(QStringLiteral("frmGrA"), QStringLiteral("Grandeza"), Frame1);
    optA[0] = opcao(QStringLiteral("optA(0)"), QStringLiteral("A"), frmGrA);
    optA[1] = opcao(QStringLiteral("optA(1)"), QStringLiteral("kA"), frmGrA);
    // A is the current unit until an image or a click says otherwise. The unit group stays hidden
    // until the current-transformer box is checked.
    optA[0]->setChecked(true);
    auto* la = new QHBoxLayout(frmGrA);
    la->addWidget(optA[0]);
    la->addWidget(optA[1]);
    frmGrA->hide();
    lblIsc = rotulo(QStringLiteral("lblIsc"), QStringLiteral("Corrente secundária [ A]"), Frame1);
    lblIscV = rotulo(QStringLiteral("lblIscV"), QString(), Frame1);
    optIsc[0] = opcao(QStringLiteral("optIsc(0)"), QStringLiteral("5 A"), Frame1);
    optIsc[1] = opcao(QStringLiteral("optIsc(1)"), QStringLiteral("1 A"), Frame1);
    // The 5 A / 1 A choice is shown only by AbrirArq, when no secondary current is known yet.
    optIsc[0]->hide();
    optIsc[1]->hide();
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(lblIpm, 0, 0);
    g1->addWidget(txtIpm, 0, 1);
    g1->addWidget(chbPtc, 1, 0);
    g1->addWidget(frmGrA, 1, 1);
    g1->addWidget(lblIsc, 2, 0);
    g1->addWidget(lblIscV, 2, 1);
    auto* isc = new QHBoxLayout;
    isc->addWidget(optIsc[0]);
    isc->addWidget(optIsc[1]);
    g1->addLayout(isc, 3, 1);

    // Voltage
    Frame2 = quadro(QStringLiteral("Frame2"), QStringLiteral("Tensão"), central);
    txtUpm = caixa(QStringLiteral("txtUpm"), Frame2);
    lblUpm = rotulo(QStringLiteral("lblUpm"), QStringLiteral("Tensão primária [ V]"), Frame2);
    chbPtp = new QCheckBox(QStringLiteral("Possui TP"), Frame2);
    chbPtp->setObjectName(QStringLiteral("chbPtp"));
    frmGrV = quadro(QStringLiteral("frmGrV"), QStringLiteral("Grandeza"), Frame2);
    optV[0] = opcao(QStringLiteral("optV(0)"), QStringLiteral("V"), frmGrV);
    optV[1] = opcao(QStringLiteral("optV(1)"), QStringLiteral("kV"), frmGrV);
    optV[0]->setChecked(true);
    auto* lv = new QHBoxLayout(frmGrV);
    lv->addWidget(optV[0]);
    lv->addWidget(optV[1]);
    frmGrV->hide();
    txtUsc = caixa(QStringLiteral("txtUsc"), Frame2);
    lblUsc = rotulo(QStringLiteral("lblUsc"), QStringLiteral("Tensão secundaria [ V]"), Frame2);
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(lblUpm, 0, 0);
    g2->addWidget(txtUpm, 0, 1);
    g2->addWidget(chbPtp, 1, 0);
    g2->addWidget(frmGrV, 1, 1);
    g2->addWidget(lblUsc, 2, 0);
    g2->addWidget(txtUsc, 2, 1);

    // Network type
    Frame7 = quadro(QStringLiteral("Frame7"), QStringLiteral("Tipo de Rede"), central);
    const char* const redes[4] = {"Trifásica desequilibrado com neutro 3TCs", "Trifásica desequilibrado sem neutro 2TCs",
                                  "Trifásica equilibrado  1TCs", "Monofásica"};
    auto* l7 = new QVBoxLayout(Frame7);
    // Option i stands for network type i + 1, the value optTrd_Click stores in gTRcnf.
    for (int i = 0; i < 4; ++i) {
        optTrd[i] = opcao(QStringLiteral("optTrd(%1)").arg(i), QString::fromUtf8(redes[i]), Frame7);
        l7->addWidget(optTrd[i]);
    }

    // Energy field
    Frame3 = quadro(QStringLiteral("Frame3"), QStringLiteral("Campo de Energia"), central);
    const char* const campos[8] = {"999.999 kWh", "9999.99 kWh", "99999.9 kWh", "999999 kWh",
                                   "9999.99 MWh", "99999.9 MWh", "999999 MWh", "9999.99 GWh"};
    auto* g3 = new QGridLayout(Frame3);
    // Option i stands for energy field code i + 1. The options fill a 4-by-2 grid column by
    // column, so i = 5 goes to row 1, column 1.
    for (int i = 0; i < 8; ++i) {
        optEng[i] = opcao(QStringLiteral("optEng(%1)").arg(i), QString::fromLatin1(campos[i]), Frame3);
        g3->addWidget(optEng[i], i % 4, i / 4);
    }

    // Pulse output
    Frame4 = quadro(QStringLiteral("Frame4"), QStringLiteral("Saída pulso"), central);
    txtSpl = caixa(QStringLiteral("txtSpl"), Frame4);
    const char* const unidades[3] = {"Wh", "kWh", "MWh"};
    auto* l4 = new QGridLayout(Frame4);
    l4->addWidget(txtSpl, 0, 0);
    // Index 0..2 matches the pulse unit options of fatorPulso and of the range's suggested unit.
    for (int i = 0; i < 3; ++i) {
        optGSp[i] = opcao(QStringLiteral("optGSp(%1)").arg(i), QString::fromLatin1(unidades[i]), Frame4);
        l4->addWidget(optGSp[i], 0, i + 1);
    }
    // A placeholder caption; calcularFaixa replaces it with the computed range.
    lblSpl = rotulo(QStringLiteral("lblSpl"), QStringLiteral("Valor da saída pulso   de 20kW a 500kW"), Frame4);
    l4->addWidget(lblSpl, 1, 0, 1, 4);

    // Demand
    Frame8 = quadro(QStringLiteral("Frame8"), QStringLiteral("Demamda "), central);
    txtTmpI = caixa(QStringLiteral("txtTmpI"), Frame8);
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Tempo de integração"), Frame8);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("0 . .  . 15 mim "), Frame8);
    auto* l8 = new QGridLayout(Frame8);
    l8->addWidget(Label1, 0, 0);
    l8->addWidget(txtTmpI, 0, 1);
    l8->addWidget(Label3, 1, 0, 1, 2);

    // Buttons; the reading button is never shown.
    cmdCfg = new QPushButton(QStringLiteral("&Configurar"), central);
    cmdCfg->setObjectName(QStringLiteral("cmdCfg"));
    cmdCfg->setDefault(true);
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));
    cmdLcfg = new QPushButton(QStringLiteral("&Ler Configuração"), central);
    cmdLcfg->setObjectName(QStringLiteral("cmdLcfg"));
    // Hidden, but cmdLcfg_Click still works when called.
    cmdLcfg->hide();

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(Frame1);
    esquerda->addWidget(Frame7);
    esquerda->addWidget(Frame4);
    auto* direita = new QVBoxLayout;
    direita->addWidget(Frame2);
    direita->addWidget(Frame8);
    direita->addWidget(Frame3);
    auto* colunas = new QHBoxLayout;
    colunas->addLayout(esquerda);
    colunas->addLayout(direita);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdLcfg);
    botoes->addWidget(cmdCfg);
    botoes->addWidget(cmdFch);
    auto* tudo = new QVBoxLayout(central);
    tudo->addLayout(colunas);
    tudo->addLayout(botoes);
    setCentralWidget(central);

    // Handlers. The text boxes react to every change, the user's or a
    // handler's, except while the screen shows values; options and check
    // boxes react to the user's clicks, and handlers that select one call its
    // handler themselves.
    auto mudanca = [this](QLineEdit* t, void (frmCfgC01::*h)()) {
        connect(t, &QLineEdit::textChanged, this, [this, h] {
            if (!mostrando())
                (this->*h)();
        });
    };
    mudanca(txtIpm, &frmCfgC01::txtIpm_Change);
    mudanca(txtUpm, &frmCfgC01::txtUpm_Change);
    mudanca(txtUsc, &frmCfgC01::txtUsc_Change);
    mudanca(txtSpl, &frmCfgC01::txtSpl_Change);
    mudanca(txtTmpI, &frmCfgC01::txtTmpI_Change);
    // A focus-in on either primary box resets the accepted length to 4 (see eventFilter), so each
    // new entry starts without a decimal separator allowance.
    txtIpm->installEventFilter(this);
    txtUpm->installEventFilter(this);
    // Wires clicked, not toggled, so a programmatic setChecked does not run these handlers. That
    // is why calcularFaixa and chbPtc_Click call the click handlers themselves.
    auto clique = [this](auto& opcoes, void (frmCfgC01::*h)(int)) {
        for (int i = 0; i < int(opcoes.size()); ++i)
            connect(opcoes[std::size_t(i)], &QRadioButton::clicked, this, [this, h, i] { (this->*h)(i); });
    };
    clique(optA, &frmCfgC01::optA_Click);
    clique(optV, &frmCfgC01::optV_Click);
    clique(optIsc, &frmCfgC01::optIsc_Click);
    clique(optTrd, &frmCfgC01::optTrd_Click);
    clique(optEng, &frmCfgC01::optEng_Click);
    clique(optGSp, &frmCfgC01::optGSp_Click);
    connect(chbPtc, &QCheckBox::clicked, this, [this] { chbPtc_Click(); });
    connect(chbPtp, &QCheckBox::clicked, this, [this] { chbPtp_Click(); });
    connect(cmdCfg, &QPushButton::clicked, this, [this] { cmdCfg_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdLcfg, &QPushButton::clicked, this, [this] { cmdLcfg_Click(); });

    // The screen reports missing replies with its own message boxes (avisoSemResposta), so the
    // link is told to show none.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = 1000;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    criarLink(o);
}

bool frmCfgC01::eventFilter(QObject* o, QEvent* e)
{
    // Resets the limit that checarPrimaria raises to 5 at the first decimal separator.
    if (e->type() == QEvent::FocusIn && (o == txtIpm || o == txtUpm))
        mTamMax = 4;
    return Screen::eventFilter(o, e);
}

// ------------------------------------------------------------- load, unload

void frmCfgC01::carregar()
{
    // Translates the texts first, then opens the port and finally shows the image, so the labels
    // set by AbrirArq are not overwritten by these defaults.
    ProgramState& st = estado();
    setWindowTitle(text(QStringLiteral("Msg051")));
    Frame1->setTitle(text(QStringLiteral("Msg034")));
    Frame2->setTitle(text(QStringLiteral("Msg035")));
    Frame7->setTitle(text(QStringLiteral("Msg053")));
    Frame3->setTitle(text(QStringLiteral("Msg054")));
    Frame4->setTitle(text(QStringLiteral("Msg055")));
    frmGrA->setTitle(text(QStringLiteral("Msg057")));
    frmGrV->setTitle(text(QStringLiteral("Msg057")));
    chbPtc->setText(text(QStringLiteral("Msg058")));
    chbPtp->setText(text(QStringLiteral("Msg059")));
    // Keys Msg067..Msg070 for the four network types: arg(67 + i, 3, 10, '0') turns i = 2 into
    // "Msg069".
    for (int i = 0; i < 4; ++i)
        optTrd[std::size_t(i)]->setText(text(QStringLiteral("Msg%1").arg(67 + i, 3, 10, QLatin1Char('0'))));
    cmdCfg->setText(text(QStringLiteral("Msg020")));
    cmdFch->setText(text(QStringLiteral("Msg042")));
    lblIsc->setText(text(QStringLiteral("Msg074")));
    lblUsc->setText(text(QStringLiteral("Msg075")));
    Frame8->setTitle(text(QStringLiteral("Msg092")));
    Label1->setText(text(QStringLiteral("Msg093")));

    // Writing is for the factory and configuration access words.
    cmdCfg->setEnabled(senhaE(st, QStringLiteral("fabrica")) || senhaE(st, QStringLiteral("configuracao")));

    // unidadePadrao_ set here makes AbrirArq show an unknown unit code as the base unit. It is set
    // only when the port is configured.
    if (st.gPrtCnf == 1) {
        // A port that cannot be opened has had its one message from the link;
        // the screen stays open and shows the image, but cannot write.
        portaAberta_ = abrirPorta();
        if (!portaAberta_)
            cmdCfg->setEnabled(false);
        unidadePadrao_ = true;
        // On a 232 link the address is queried first. When no instrument is found the screen
        // returns before AbrirArq: the boxes stay empty, mTamMax stays unset and the handlers fall
        // back to 4.
        if (portaAberta_ && st.gTpCmn == 232) {
            const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn,
                                                         ConsultaOpcoes::leituraConfiguracao());
            if (!r.encontrado())
                return;
        }
    } else {
        cmdCfg->setEnabled(false);
    }
    AbrirArq();
    mTamMax = 4;
}

// Hides the progress warning if a write that ended by closing left it shown.
void frmCfgC01::descarregar()
{
    if (avisoVisivel_) {
        frmAvs1::esconderAviso(estado());
        avisoVisivel_ = false;
    }
}

// ------------------------------------------------------------ showing the image

void frmCfgC01::AbrirArq(bool leitura)
{
    // AbrirArq fills the boxes under Mostrando, so these setText calls do not run the entry checks
    // or touch the image. leitura is true only after the reading button.
    Mostrando m(mostrando_);
    ProgramState& st = estado();
    auto t = [this](const char* key) { return text(QString::fromLatin1(key)); };

    pulsoOculto_ = ehPux(st.gTipoInstr);
    Frame4->setVisible(!pulsoOculto_);

    // With no secondary current known and no reading done, only the 5 A / 1 A choice is offered.
    // The other boxes stay as they are, and the range and ratios are not worked out.
    if (!leitura && st.gIsc.isEmpty()) {
        // Nothing read or loaded yet: the secondary current is chosen here.
        lblIscV->hide();
        optIsc[0]->show();
        optIsc[1]->show();
        return;
    }

    // Current unit. With the port configured an unknown code is shown as A
    // (and written as such), without changing the image.
    int unI = codigoUnidade(st.gUnIpm);
    int unU = codigoUnidade(st.gUnUpm);
    // Only for showing. The image keeps its unknown code until a unit option is clicked or step 2
    // of a write stores the chosen code.
    if (!leitura && unidadePadrao_) {
        if (!CodUnidade::fator(unI))
            unI = CodUnidade::Base;
        if (!CodUnidade::fator(unU))
            unU = CodUnidade::Base;
    }
    // Any other code leaves the unit options, the label and mFtUnI as they were.
    if (unI == CodUnidade::Base || unI == CodUnidade::Kilo) {
        const int i = unI == CodUnidade::Kilo ? 1 : 0;
        mFtUnI = fatorUnidade(i);
        optA[std::size_t(i)]->setChecked(true);
        lblIpm->setText(t(i ? "Msg062" : "Msg061"));
    }

    const auto ipm = numeroDe(st.gIpm);
    // Unset decimals show as 0. Decimals outside 0..3 become -1, which textoPrimario refuses, so
    // the box then stays empty and nothing is recorded.
    const int decI = st.gDecI.isUnset() ? 0 : codigoDe(st.gDecI, 0, 3).value_or(-1);
    if (ipm) {
        if (const auto texto = textoPrimario(*ipm, decI)) {
            txtIpm->setText(*texto);
            // Records the exact value behind the rounded text. If the box is not edited,
            // valorCaixa writes 12.3456 and not the 12,35 it shows.
            mostradoIpm_ = Mostrado{*texto, *ipm};
        }
    }
    mostrarSecundariaCorrente();

    // Ratio 1 is no current transformer. A secondary current of 0 ends the
    // showing here.
    const double isc = numeroDe(st.gIsc).value_or(0);
    if (isc == 0)
        return;
    // For example, 200 A primary with a factor of 1 over 5 A secondary gives 40, which checks the
    // current-transformer box. An unknown unit factor counts as 0, so it too is shown as having a
    // transformer.
    mRelTC = ipm.value_or(0) * mFtUnI.value_or(0) / isc;
    if (*mRelTC == 1) {
        lblIpm->setText(t("Msg060"));
    } else {
        chbPtc->setChecked(true);
        frmGrA->show();
    }

    // Only a reading carries a calibration voltage. Each of the four known values picks its own
    // secondary-voltage caption; any other value leaves the caption unchanged.
    if (leitura) {
        const double ucl = numeroDe(st.gUcl).value_or(0);
        if (ucl == 350)
            lblUsc->setText(t("Msg076"));
        else if (ucl == 250)
            lblUsc->setText(t("Msg077"));
        else if (ucl == 150)
            lblUsc->setText(t("Msg078"));
        else if (ucl == 110)
            lblUsc->setText(t("Msg079"));
    }

    // Voltage
    if (unU == CodUnidade::Base || unU == CodUnidade::Kilo) {
        const int i = unU == CodUnidade::Kilo ? 1 : 0;
        mFtUnU = fatorUnidade(i);
        optV[std::size_t(i)]->setChecked(true);
        lblUpm->setText(t(i ? "Msg066" : "Msg065"));
    }
    const auto upm = numeroDe(st.gUpm);
    const int decU = st.gDecU.isUnset() ? 0 : codigoDe(st.gDecU, 0, 3).value_or(-1);
    if (upm) {
        if (const auto texto = textoPrimario(*upm, decU)) {
            txtUpm->setText(*texto);
            mostradoUpm_ = Mostrado{*texto, *upm};
        }
    }
    if (const auto usc = numeroDe(st.gUsc)) {
        // A reading shows one fixed decimal; an image shows its value through textoDecimal.
        const QString texto = leitura ? conv::format(*usc, QStringLiteral("#0.0")) : textoDecimal(*usc);
        txtUsc->setText(texto);
        mostradoUsc_ = Mostrado{texto, *usc};
    }
    const double usc = numeroDe(st.gUsc).value_or(0);
    if (usc == 0)
        return;
    // Same rule as the current: a ratio of exactly 1 means no voltage transformer and hides the
    // unit group.
    mRelTP = upm.value_or(0) * mFtUnU.value_or(0) / usc;
    if (*mRelTP == 1) {
        lblUpm->setText(t("Msg064"));
        frmGrV->hide();
    } else {
        chbPtp->setChecked(true);
        frmGrV->show();
    }

    if (leitura) {
        // The network types the hardware cannot measure are not offered.
        const int trhd = int(numeroDe(st.gTRhd).value_or(0));
        for (int i = 0; i < 3; ++i)
            if (trhd >= 2 && trhd <= 4 && i < trhd - 1)
                optTrd[std::size_t(i)]->hide();
    }

    if (!st.gCpEng.isUnset()) {
        // The code is read from the field's text and must be a whole 1..8: "3" selects optEng[2],
        // while "3.5" or "9" selects nothing.
        const double codigo = conv::val(st.gCpEng.toText());
        if (codigo >= 1 && codigo <= 8 && codigo == std::trunc(codigo))
            optEng[std::size_t(codigo - 1)]->setChecked(true);
    }
    if (const auto tipo = codigoDe(st.gTRcnf, 1, 4))
        optTrd[std::size_t(*tipo - 1)]->setChecked(true);

    // The range of pulse values; then the pulse value picks its own unit.
    calcularFaixa();
    if (const auto wh = numeroDe(st.gSpl)) {
        if (const auto linha = linhaPulso(*wh)) {
            optGSp[std::size_t(linha->unidade)]->setChecked(true);
            txtSpl->setText(linha->texto);
            mFtSpl = linha->fator;
            mostradoSpl_ = Mostrado{linha->texto, *wh};
            // The unit factor of the shown text, which lerValores needs when the unit option is
            // changed without editing the text.
            fatorSplMostrado_ = linha->fator;
        }
    }

    if (const auto tmp = numeroDe(st.gTmpInt)) {
        const QString texto = textoDecimal(*tmp);
        txtTmpI->setText(texto);
        mostradoTmpI_ = Mostrado{texto, *tmp};
    }
}

// Leaves the label empty when the image holds no secondary current as a number.
void frmCfgC01::mostrarSecundariaCorrente()
{
    const auto isc = numeroDe(estado().gIsc);
    lblIscV->setText(isc ? textoDecimal(*isc) : QString());
}

// ---------------------------------------------------------------- entry checks

void frmCfgC01::recusar(Recusa r, QLineEdit* caixa)
{
    // Every refusal is a critical box titled Msg082 and clears the given box. calcularFaixa passes
    // no box.
    DialogService::instance().msgBox(text(chave(r)), MsgButtons::OK, MsgIcon::Critical,
                                     text(QStringLiteral("Msg082")), this);
    if (caixa)
        caixa->clear();   // its change check stops at the empty text
}

// The order matters. The value goes into the image before the range is worked out from it.
// Refusals come after, and each cleared box re-runs its handler with an empty text. The decimals
// are stored only for an entry with no refusal.
void frmCfgC01::aplicar(const Checagem& c, QLineEdit* caixa, Valor& campo, Valor* decimais)
{
    if (c.valor)
        campo = *c.valor;
    if (c.calcularFaixa)
        calcularFaixa();
    for (const Recusa r : c.recusas)
        recusar(r, caixa);
    if (decimais && c.decimais && c.recusas.empty())
        *decimais = *c.decimais;
}

void frmCfgC01::txtIpm_Change()
{
    // checarPrimaria may change tamMax. The new limit is kept only for a non-empty text, so the
    // empty re-entry after a refusal leaves the last limit in place.
    int tamMax = mTamMax.value_or(4);
    const Checagem c = checarPrimaria(Primaria::Corrente, txtIpm->text(), tamMax);
    if (!txtIpm->text().isEmpty())
        mTamMax = tamMax;
    aplicar(c, txtIpm, estado().gIpm, &estado().gDecI);
}

void frmCfgC01::txtUpm_Change()
{
    int tamMax = mTamMax.value_or(4);
    const Checagem c = checarPrimaria(Primaria::Tensao, txtUpm->text(), tamMax);
    if (!txtUpm->text().isEmpty())
        mTamMax = tamMax;
    aplicar(c, txtUpm, estado().gUpm, &estado().gDecU);
}

void frmCfgC01::txtUsc_Change()
{
    // The secondary voltage, pulse value and integration time have no decimals field, so aplicar
    // gets none.
    aplicar(checarSecundaria(txtUsc->text()), txtUsc, estado().gUsc);
}

void frmCfgC01::txtSpl_Change()
{
    // The pulse check uses the unit factor currently selected. Without a chosen unit (mFtSpl
    // unset) the image is left unchanged.
    aplicar(checarPulso(txtSpl->text(), mFtSpl), txtSpl, estado().gSpl);
}

void frmCfgC01::txtTmpI_Change()
{
    aplicar(checarTempo(txtTmpI->text()), txtTmpI, estado().gTmpInt);
}

void frmCfgC01::optA_Click(int i)
{
    // The unit code goes into the image at once. The range is worked out again because the
    // three-phase power depends on it.
    estado().gUnIpm = i == 1 ? CodUnidade::Kilo : CodUnidade::Base;
    mFtUnI = fatorUnidade(i);
    lblIpm->setText(text(i == 1 ? QStringLiteral("Msg062") : QStringLiteral("Msg061")));
    calcularFaixa();
}

void frmCfgC01::optV_Click(int i)
{
    estado().gUnUpm = i == 1 ? CodUnidade::Kilo : CodUnidade::Base;
    mFtUnU = fatorUnidade(i);
    lblUpm->setText(text(i == 1 ? QStringLiteral("Msg066") : QStringLiteral("Msg065")));
    calcularFaixa();
}

void frmCfgC01::optIsc_Click(int i)
{
    // Option 0 is 5 A and option 1 is 1 A. Once chosen, the options are replaced by the value
    // label.
    estado().gIsc = i == 1 ? 1 : 5;
    lblIscV->show();
    optIsc[0]->hide();
    optIsc[1]->hide();
    mostrarSecundariaCorrente();
}

void frmCfgC01::optTrd_Click(int i)
{
    // Stores network types 1..4.
    estado().gTRcnf = i + 1;
}

void frmCfgC01::optEng_Click(int i)
{
    // Stored as the text "1".."8", which codigoDe and AbrirArq both read back as the code.
    estado().gCpEng = QString::number(i + 1);
}

void frmCfgC01::optGSp_Click(int i)
{
    // Only the factor changes; gSpl is not rescaled. lerValores reads the text in the newly chosen
    // unit.
    mFtSpl = Campos::fatorPulso(i);
}

void frmCfgC01::chbPtc_Click()
{
    // When unchecked, the unit returns to A through optA_Click(0), which sets Msg061. The Msg060
    // label set after it must come last.
    if (chbPtc->isChecked()) {
        frmGrA->show();
        // The unit selected is the unit written.
        lblIpm->setText(text(optA[1]->isChecked() ? QStringLiteral("Msg062") : QStringLiteral("Msg061")));
    } else {
        frmGrA->hide();
        optA[0]->setChecked(true);
        optA_Click(0);
        lblIpm->setText(text(QStringLiteral("Msg060")));
    }
}

void frmCfgC01::chbPtp_Click()
{
    if (chbPtp->isChecked()) {
        frmGrV->show();
        lblUpm->setText(text(optV[1]->isChecked() ? QStringLiteral("Msg066") : QStringLiteral("Msg065")));
    } else {
        frmGrV->hide();
        optV[0]->setChecked(true);
        optV_Click(0);
        lblUpm->setText(text(QStringLiteral("Msg064")));
    }
}

void frmCfgC01::calcularFaixa()
{
    // The range needs both primary values; until both are present nothing is shown and nothing is
    // refused.
    const ResultadoFaixa r = CPot(estado(), text(QStringLiteral("Msg071")));
    switch (r.estado) {
    case ResultadoFaixa::Estado::SemValores:
        return;
    case ResultadoFaixa::Estado::Falha:
        recusar(Recusa::Msg087);
        return;
    case ResultadoFaixa::Estado::Faixa:
        break;
    }
    // A power above 7,500,000,000 W only warns. The caption and unit are still set.
    if (r.faixa.aviso)
        DialogService::instance().msgBox(text(QStringLiteral("Msg088")), MsgButtons::OK, MsgIcon::Exclamation,
                                         text(QStringLiteral("Msg082")), this);
    lblSpl->setText(r.faixa.legenda);
    // The range suggests a unit only for a pulse value still to be typed: a
    // value in the box keeps the unit it is shown in.
    if (!txtSpl->text().isEmpty())
        return;
    // setChecked does not emit clicked, so the factor is set by calling the click handler.
    optGSp[std::size_t(r.faixa.unidade)]->setChecked(true);
    optGSp_Click(r.faixa.unidade);
}

// ----------------------------------------------------------------- the write

std::optional<double> frmCfgC01::valorCaixa(const QLineEdit* caixa, const std::optional<Mostrado>& m) const
{
    // Empty text gives none. The text still as shown gives the stored value. Any other text goes
    // through the write's reader, which yields a number for any non-empty text.
    const QString texto = caixa->text();
    if (texto.isEmpty())
        return std::nullopt;
    if (m && m->texto == texto)
        return m->valor;   // still as shown: the stored value, not its rounded text
    return lerNumero(texto)->valor;
}

// Everything the nine blocks carry, from the boxes and the choices as they
// are now. False, after the refusal when avisar, when something is missing
// or cannot be carried.
bool frmCfgC01::lerValores(ValoresCampo& v, bool avisar)
{
    ProgramState& st = estado();
    // A silent check (avisar false) neither shows a box nor clears one. The write loop relies on
    // this to re-check before each block.
    auto falha = [&](Recusa r, QLineEdit* caixa = nullptr) {
        if (avisar)
            recusar(r, caixa);
        return false;
    };
    // Only the pulse box may be empty, and only when the pulse output is hidden.
    for (QLineEdit* caixa : {txtIpm, txtUpm, txtUsc, txtSpl, txtTmpI})
        if (caixa->text().isEmpty() && !(caixa == txtSpl && pulsoOculto_))
            return falha(Recusa::Msg086, caixa);

    const int opI = optA[1]->isChecked() ? 1 : 0;
    const int opU = optV[1]->isChecked() ? 1 : 0;
    v.unI = opI ? CodUnidade::Kilo : CodUnidade::Base;
    v.unU = opU ? CodUnidade::Kilo : CodUnidade::Base;
    // Both boxes are non-empty here, so both reads yield numbers. For example, "2,5" with kA
    // selected gives 2500 A. The decimals come from the text: "12,35" gives 2.
    v.ipm = *valorCaixa(txtIpm, mostradoIpm_) * fatorUnidade(opI);
    v.decI = lerNumero(txtIpm->text())->decimais;
    v.upm = *valorCaixa(txtUpm, mostradoUpm_) * fatorUnidade(opU);
    v.decU = lerNumero(txtUpm->text())->decimais;
    v.usc = *valorCaixa(txtUsc, mostradoUsc_);
    v.tmpInt = *valorCaixa(txtTmpI, mostradoTmpI_);

    if (pulsoOculto_) {
        // No pulse output: the pulse block carries what the image holds, if anything.
        v.spl = numeroDe(st.gSpl);
    } else {
        int opSpl = -1;
        for (int i = 0; i < 3; ++i)
            if (optGSp[std::size_t(i)]->isChecked())
                opSpl = i;
        if (opSpl < 0)
            return falha(Recusa::Msg086);
        const double fator = Campos::fatorPulso(opSpl);
        // Rescales the stored value for a new unit. For example, 1500 Wh shown as "1,5" kWh, with
        // Wh then chosen and the text untouched, gives 1500 / 1000 × 1 = 1.5 Wh, the text read in
        // the new unit.
        if (mostradoSpl_ && mostradoSpl_->texto == txtSpl->text())
            v.spl = fator == fatorSplMostrado_ ? mostradoSpl_->valor : mostradoSpl_->valor / *fatorSplMostrado_ * fator;
        else
            v.spl = lerNumero(txtSpl->text())->valor * fator;
    }

    // The energy field and network type come from the image, set by the option clicks or by
    // AbrirArq, not from the option widgets.
    const auto cpEng = codigoDe(st.gCpEng, 1, 8);
    const auto trCnf = codigoDe(st.gTRcnf, 1, 4);
    if (!cpEng || !trCnf)
        return falha(Recusa::Msg086);
    v.cpEng = *cpEng;
    v.trCnf = *trCnf;
    // A secondary current of 0 makes every transformer ratio meaningless.
    if (!st.gIsc.isEmpty() && !(numeroDe(st.gIsc).value_or(0) > 0))
        return falha(Recusa::Msg086);
    // The last check covers the block contents themselves: Float3Bytes fit, decimals and byte
    // ranges.
    if (const auto r = validar(v))
        return falha(*r);
    return true;
}

// Reads the hardware fields. The secondary current is kept apart in mIscHdw for comparison, while
// the calibration voltage and the hardware network type go straight into the image.
void frmCfgC01::VrfHdw()
{
    ProgramState& st = estado();
    const auto a = byteEndereco(st.gEndereco.toInt());
    if (!a)
        return;   // the write refuses this address before it gets here
    // 65 bytes: 60 data bytes with 3 before and the CRC after.
    switch (link()->TxRxDireto(quadroLeituraCampos(*a), kBytesRespostaHardware)) {
    case LinkSerial::Direto::Resposta: {
        const Hardware h = decodificarHardware(link()->resposta());
        mIscHdw = h.isc;
        st.gUcl = h.ucl;
        st.gTRhd = h.trhd;
        break;
    }
    case LinkSerial::Direto::SemResposta:
        avisoSemResposta();
        break;
    default:   // a damaged reply, no port, or the screen closing: nothing shown
        break;
    }
}

// Gives "passo/9 name" for messages. Step 5 has no key of its own and is named from Msg034 /
// Msg035, so passo 5 gives "5/9" followed by both names.
QString frmCfgC01::nomeBloco(int passo) const
{
    static const char* const chaves[kPassosEscrita] = {"Msg061", "Msg057", "Msg065", "Msg075", nullptr,
                                                       "Msg054", "Msg053", "Msg055", "Msg093"};
    // passo must be 1..9; it indexes the table directly.
    const char* k = chaves[passo - 1];
    const QString nome = k ? text(QString::fromLatin1(k))
                           : text(QStringLiteral("Msg034")) + QStringLiteral(" / ") + text(QStringLiteral("Msg035"));
    return QStringLiteral("%1/%2 %3").arg(passo).arg(kPassosEscrita).arg(nome.trimmed());
}

// When the link shows its own port-refused message, nothing more is shown. A step above 0 adds
// that step's name to Msg044.
void frmCfgC01::avisoSemResposta(int passo)
{
    if (link()->avisarPortaRecusada())
        return;
    QString msg = text(QStringLiteral("Msg044"));
    if (passo > 0)
        msg += QLatin1Char('\n') + nomeBloco(passo);
    DialogService::instance().msgBox(msg, MsgButtons::OK, MsgIcon::Information, text(QStringLiteral("Msg081")), this);
}

// Ends a write that stopped or finished: hides the warning and enables both buttons again.
void frmCfgC01::fimEscrita()
{
    if (avisoVisivel_) {
        frmAvs1::esconderAviso(estado());
        avisoVisivel_ = false;
    }
    cmdCfg->setEnabled(true);
    cmdFch->setEnabled(true);
}

// Returns how the write ended and, for Parou or NaoAplicada, the step it reached. NaoAplicada
// reports 10, one past the last block.
frmCfgC01::ResultadoEscrita frmCfgC01::cmdCfg_Click()
{
    using Fim = ResultadoEscrita::Fim;
    // Refuses a second run while a write or reading holds escrevendo_, and refuses any run while
    // the screen is closing.
    if (escrevendo_ || fechando())
        return {Fim::Ocupada};
    if (!link()->portaAberta())
        return {Fim::Recusada};   // the button is disabled without a port
    Marca marca(escrevendo_);
    ProgramState& st = estado();

    // Everything is checked before anything is sent.
    ValoresCampo v;
    if (!lerValores(v, true))
        return {Fim::Recusada};
    // The range check here keeps the std::uint8_t(a) casts below exact.
    const long long a = st.gEndereco.toInt();
    if (a < 1 || a > 255) {
        recusar(Recusa::Msg083);
        return {Fim::Recusada};
    }

    // The hardware read can end with the screen closing, so fechando() is checked before anything
    // further is shown.
    VrfHdw();
    if (fechando())
        return {Fim::Fechada};

    // The instrument's secondary current, where it differs from the screen's.
    if (mIscHdw && *mIscHdw > 0 && numeroDe(st.gIsc) != *mIscHdw) {
        const MsgResult r = DialogService::instance().msgBox(text(QStringLiteral("Msg089")), MsgButtons::OKCancel,
                                                             MsgIcon::Question, text(QStringLiteral("Msg081")), this);
        if (r != MsgResult::Ok)
            return {Fim::Cancelada};
        st.gIsc = *mIscHdw;
        lblIscV->show();
        optIsc[0]->hide();
        optIsc[1]->hide();
        mostrarSecundariaCorrente();
    }
    if (!(numeroDe(st.gIsc).value_or(0) > 0)) {
        recusar(Recusa::Msg086);
        return {Fim::Recusada};
    }

    // A secondary voltage far above the calibration voltage.
    const auto ucl = numeroDe(st.gUcl);
    const auto usc = numeroDe(st.gUsc);
    // Asked only when a calibration voltage is known. A refusal clears txtUsc, whose check then
    // stops at the empty text.
    if (ucl && *ucl > 0 && usc && *usc > kLimiteSecundaria * *ucl) {
        const QString pergunta = text(QStringLiteral("Msg090")) + QStringLiteral("\r\n") + text(QStringLiteral("Msg020"))
                                 + QLatin1Char('?');
        const MsgResult r = DialogService::instance().msgBox(pergunta, MsgButtons::OKCancel, MsgIcon::Question,
                                                             text(QStringLiteral("Msg043")), this);
        if (r != MsgResult::Ok) {
            txtUsc->clear();
            return {Fim::Cancelada};
        }
    }

    // A network type that the hardware cannot measure.
    if (const auto trhd = numeroDe(st.gTRhd); trhd && v.trCnf < *trhd) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg091")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        return {Fim::Recusada};
    }

    // From here until fimEscrita the warning is shown and both buttons are disabled.
    frmAvs1::mostrarAviso(st);
    avisoVisivel_ = true;
    cmdCfg->setEnabled(false);
    cmdFch->setEnabled(false);

    for (int passo = 1; passo <= kPassosEscrita; ++passo) {
        // Skips only the pulse block, and only when there is no pulse value to write.
        if (!temBloco(passo, v))
            continue;
        // Each block from the boxes as they are now: an edit during the write
        // reaches the blocks not yet sent.
        std::optional<QByteArray> dados;
        // A silent re-check. If an edit during the write has left a box empty or invalid, the
        // write stops at this step with Msg086 and the step name.
        if (lerValores(v, false))
            dados = dadosBloco(passo, v);
        if (!dados) {
            const QString msg = text(QStringLiteral("Msg086")) + QLatin1Char('\n') + nomeBloco(passo);
            DialogService::instance().msgBox(msg, MsgButtons::OK, MsgIcon::Critical, text(QStringLiteral("Msg082")), this);
            fimEscrita();
            return {Fim::Parou, passo};
        }
        // The image takes the written decimals and unit codes only as their block is sent. A block
        // that produced data has at most three decimals, so decI and decU are set here.
        if (passo == 1)
            st.gDecI = *v.decI;
        if (passo == 2) {
            st.gUnIpm = v.unI;
            st.gUnUpm = v.unU;
        }
        if (passo == 3)
            st.gDecU = *v.decU;

        // Each block expects an 8-byte confirmation. Anything other than a reply stops the write;
        // the blocks already sent stay written.
        const LinkSerial::Direto d = link()->TxRxDireto(quadroEscrita(std::uint8_t(a), passo, *dados), kBytesConfirmacao);
        if (d == LinkSerial::Direto::Fechando || fechando())
            return {Fim::Fechada};
        if (d != LinkSerial::Direto::Resposta) {
            // The blocks before stay written; nothing is applied.
            avisoSemResposta(passo);
            fimEscrita();
            return {Fim::Parou, passo};
        }
        // DelT returns false when the screen is closing.
        if (!link()->DelT(kPausaBlocoMs))
            return {Fim::Fechada};
    }

    // Written but not applied is not done: the screen says so and stays open.
    const LinkSerial::TxResult aplicar = link()->TxFrsCRC(quadroAplicar(std::uint8_t(a)));
    if (aplicar == LinkSerial::TxResult::Closing || fechando())
        return {Fim::Fechada};
    if (aplicar != LinkSerial::TxResult::Sent) {
        const QString msg = text(QStringLiteral("Msg122")) + QLatin1Char('\n') + text(QStringLiteral("Msg020")).trimmed()
                            + QStringLiteral(" (72)");
        DialogService::instance().msgBox(msg, MsgButtons::OK, MsgIcon::Critical, text(QStringLiteral("Msg082")), this);
        fimEscrita();
        return {Fim::NaoAplicada, kPassosEscrita + 1};
    }
    // After the pause the buttons return, then after one more short pause the screen closes
    // itself.
    if (!link()->DelT(kPausaAplicarMs))
        return {Fim::Fechada};
    fimEscrita();
    if (!link()->DelT(kPausaBlocoMs))
        return {Fim::Fechada};
    close();
    return {Fim::Escrita};
}

// --------------------------------------------------------- the reading button

bool frmCfgC01::cmdLcfg_Click()
{
    // Runs only with an open port, and never during a write or while closing.
    if (!portaAberta_ || escrevendo_ || fechando())
        return false;
    Marca marca(escrevendo_);
    ProgramState& st = estado();
    const auto a = byteEndereco(st.gEndereco.toInt());
    if (!a) {
        recusar(Recusa::Msg083);   // nothing is asked of another instrument, or of all
        return false;
    }
    const LinkSerial::Direto d = link()->TxRxDireto(quadroLeituraCampos(*a), kBytesRespostaHardware);
    // A rejected address and a missing reply each show their own box. Either way, the function
    // returns below without touching the image.
    if (d == LinkSerial::Direto::EnderecoInvalido)
        recusar(Recusa::Msg083);   // the broadcast address: nothing is asked of all
    if (d == LinkSerial::Direto::SemResposta)
        avisoSemResposta();
    if (d != LinkSerial::Direto::Resposta || fechando())
        return false;
    // The current unit factors are passed in, so a unit code in the reply other than 95 and 107
    // keeps the factor shown now.
    fatoresLeitura_.corrente = mFtUnI;
    fatoresLeitura_.tensao = mFtUnU;
    decodificarCampos(link()->resposta(), st, fatoresLeitura_);
    // Shows the image read from the instrument, with the calibration-voltage captions and
    // hardware-limited network types that only a reading brings.
    AbrirArq(true);
    return true;
}
