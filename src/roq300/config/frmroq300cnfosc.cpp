/*
 * Runs the oscillography trigger screen. carregar reads the scales into escalas_ through LerVar
 * and the 40-byte trigger block into bloco_ through Ler_Conf. The step list, Dec_Conf and ADD_Fnc
 * then read and edit bloco_ in place, and cmdCnf_Click writes it back whole. Var_Vnc keeps
 * selecao_ in step with the chosen quantity, and every set point is decoded and encoded through
 * it. escalaLida_, blocoLido_ and ocupado_ decide, through atualizar, whether Configure is
 * enabled.
 */
#include "roq300/config/frmroq300cnfosc.h"

#include "app/controles.h"
#include "app/leituradecimal.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "platform/dialogs.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace GatilhosOsc;
using Escrita1K::Passo;

namespace {
constexpr int kTimeoutMs = 750;
constexpr int kRespostaEscalas = 143;

void erro(QWidget* pai, const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), pai);
}
} // namespace

frmROQ300CnfOsc::frmROQ300CnfOsc(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300CnfOsc"))
{
    setWindowTitle(QStringLiteral("Configurar Oscilografia"));
    auto* central = new QWidget(this);
    auto* etapa = controles::nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    cmbNrEvt = controles::nomear(new QComboBox(etapa), QStringLiteral("cmbNrEvt"));
    cmbNrEvt->setPlaceholderText(QStringLiteral("Etapa"));
    cmbFnc = controles::nomear(new QComboBox(etapa), QStringLiteral("cmbFnc"));
    cmbFnc->setPlaceholderText(QStringLiteral("Função"));
    cmbVrVnc = controles::nomear(new QComboBox(etapa), QStringLiteral("cmbVrVnc"));
    cmbVrVnc->setPlaceholderText(QStringLiteral("Variável Vinculada"));
    Label4 = controles::rotulo(QStringLiteral("Label4"), QStringLiteral("S - Set Point"), etapa);
    txtSetPoint = controles::nomear(new QLineEdit(etapa), QStringLiteral("txtSetPoint"));
    lblGrdSP = controles::rotulo(QStringLiteral("lblGrdSP"), QString(), etapa);
    lblRgSP = controles::rotulo(QStringLiteral("lblRgSP"), QString(), etapa);
    Label5 = controles::rotulo(QStringLiteral("Label5"), QStringLiteral("Pre falta"), etapa);
    txtPreFalta = controles::nomear(new QLineEdit(etapa), QStringLiteral("txtPreFalta"));
    auto* g = new QGridLayout(etapa);
    g->addWidget(cmbNrEvt, 0, 0);
    g->addWidget(cmbFnc, 0, 1);
    g->addWidget(cmbVrVnc, 0, 2);
    g->addWidget(Label4, 1, 0);
    g->addWidget(txtSetPoint, 1, 1);
    g->addWidget(lblGrdSP, 1, 2);
    g->addWidget(lblRgSP, 2, 1, 1, 2);
    g->addWidget(Label5, 3, 0);
    g->addWidget(txtPreFalta, 3, 1);
    auto* pontos = controles::nomear(new QGroupBox(central), QStringLiteral("Frame2"));
    cmbNrPtOsc = controles::nomear(new QComboBox(pontos), QStringLiteral("cmbNrPtOsc"));
    cmbNrPtOsc->setPlaceholderText(QStringLiteral("Número de pontos de oscilografia 128"));
    auto* lp = new QHBoxLayout(pontos);
    lp->addWidget(cmbNrPtOsc);
    cmdAdd = controles::nomear(new QPushButton(QStringLiteral("Inserir"), central), QStringLiteral("cmdAdd"));
    cmdClean = controles::nomear(new QPushButton(QStringLiteral("Limpar"), central), QStringLiteral("cmdClean"));
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(etapa);
    lay->addWidget(pontos);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdClean, cmdCnf, cmdFch})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    setCentralWidget(central);

    // activated fires only when the user picks an entry, so refilling the step list in Ler_Conf or
    // ADD_Fnc does not decode a step.
    connect(cmbNrEvt, qOverload<int>(&QComboBox::activated), this, [this] { cmbNrEvt_Click(); });
    // currentIndexChanged also follows changes made by the code, so the unit and range labels
    // track every selection of the quantity list.
    connect(cmbVrVnc, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cmbVrVnc_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { ADD_Fnc(); });
    connect(cmdClean, &QPushButton::clicked, this, [this] { cmdClean_Click(); });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    criarLink(Escrita1K::opcoes(kTimeoutMs, LinkOptions::Crc::Nao));
    atualizar();
}

void frmROQ300CnfOsc::atualizar()
{
    cmdCnf->setEnabled(escalaLida_ && blocoLido_ && !ocupado_ && !fechando());
}

void frmROQ300CnfOsc::carregar()
{
    ProgramState& st = estado();
    // If the port fails to open, the combos below are still filled, but nothing is read, so
    // Configure stays off.
    bool conversa = abrirPorta();
    Escrita1K::ocupada(*this, ocupacao_, [&] {
        if (conversa) {
            const ConsultaResultado r =
                ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::peloLink());
            if (fechando())
                return;
            // The reads go ahead only for an address that was found or not asked for. Any other
            // result leaves both read flags false.
            conversa =
                r.estado == ConsultaResultado::Estado::Found || r.estado == ConsultaResultado::Estado::NotAsked;
            if (conversa)
                escalaLida_ = LerVar();
        }
        if (fechando())
            return;
        // Signals are held while the two items go in. Each item carries its quantity code (100 or
        // 106) as data, which Var_Vnc and ADD_Fnc read back.
        cmbVrVnc->blockSignals(true);
        cmbVrVnc->addItem(text(QStringLiteral("Msg035")) + QStringLiteral(" UN"), 100);
        cmbVrVnc->addItem(text(QStringLiteral("Msg034")) + QStringLiteral(" I"), 106);
        cmbVrVnc->blockSignals(false);
        cmbVrVnc->setCurrentIndex(0);
        cmbNrPtOsc->addItems({QStringLiteral("Número de pontos por ciclo 128"),
                              QStringLiteral("Número de pontos por ciclo 64"),
                              QStringLiteral("Número de pontos por ciclo 32")});
        cmbNrPtOsc->setCurrentIndex(0);
        cmbFnc->addItems(
            {QStringLiteral(" Maximo"), QStringLiteral(" Minimo"), QStringLiteral(" Surto (dV/dt ou dI/dt)")});
        cmbFnc->setCurrentIndex(0);
        cmbNrEvt->addItem(QStringLiteral("1"));
        cmbNrEvt->setCurrentIndex(0);
        if (conversa)
            blocoLido_ = Ler_Conf();
    });
}

bool frmROQ300CnfOsc::LerVar()
{
    // Any result other than Feito leaves escalas_ as it was and keeps Configure off.
    const Passo p = Escrita1K::ler(*this, MapaEe1K::leituraRegistros(estado().endereco(), 80, 69), kRespostaEscalas);
    if (p != Passo::Feito)
        return false;
    GatilhosOsc::LerVar(link()->resposta(), escalas_);
    ProgramState& st = estado();
    st.gDecI = escalas_.r81;
    // Only an energy field code the instruments know is taken.
    if (escalas_.r97 >= 1 && escalas_.r97 <= 8)
        st.gCpEng = escalas_.r97;
    // A quantity whose nominal value reads 0 has no scale; only its own steps
    // are refused (at "Inserir").
    return true;
}

bool frmROQ300CnfOsc::Ler_Conf()
{
    if (link()->emEspera())
        return false;
    const Passo p = Escrita1K::ler(*this, MapaEe1K::leitura(estado().endereco(), MapaEe1K::kGatilhos, kBytes),
                                   MapaEe1K::respostaLeitura(kBytes));
    if (p != Passo::Feito)
        return false;
    // Skips the first 3 reply bytes and keeps the 40 block bytes that cmdCnf_Click later writes
    // back.
    bloco_ = link()->resposta().mid(3, kBytes);
    const int n = std::uint8_t(bloco_[kContagem]);
    // A count of 0 or above 6 leaves the default single step, yet the block still counts as read
    // and can be written back.
    if (n == 0 || n > kMaxEtapas)
        return true;
    cmbNrEvt->clear();
    // Lists steps 1 to n plus one free slot and selects that slot. For example, n = 2 gives "1",
    // "2", "3" with "3" selected.
    for (int i = 1; i <= n + 1; ++i)
        cmbNrEvt->addItem(conv::str(i));
    cmbNrEvt->setCurrentIndex(n);
    const int codigo = std::uint8_t(bloco_[kPontos]);
    // Codes 1 to 3 select 128, 64 or 32 points. Any other code leaves the first entry shown, while
    // the block keeps the code that was read until Inserir overwrites it.
    if (codigo >= 1 && codigo <= 3)
        cmbNrPtOsc->setCurrentIndex(codigo - 1);
    return true;
}

void frmROQ300CnfOsc::Var_Vnc(int codigo)
{
    const auto s = GatilhosOsc::Var_Vnc(codigo, escalas_);
    if (!s)
        return;
    selecao_ = *s;
    // A code the list holds is selected there; the labels follow the scale
    // whether or not the list holds it.
    const int i = cmbVrVnc->findData(codigo);
    // Signals are blocked so that this selection does not re-enter Var_Vnc through cmbVrVnc_Click.
    if (i >= 0 && i != cmbVrVnc->currentIndex()) {
        cmbVrVnc->blockSignals(true);
        cmbVrVnc->setCurrentIndex(i);
        cmbVrVnc->blockSignals(false);
    }
    lblGrdSP->setText(selecao_.unidade);
    lblRgSP->setText(faixa(selecao_));
}

void frmROQ300CnfOsc::cmbVrVnc_Click()
{
    if (cmbVrVnc->currentIndex() >= 0)
        Var_Vnc(cmbVrVnc->currentData().toInt());
}

void frmROQ300CnfOsc::cmbNrEvt_Click()
{
    const int k = cmbNrEvt->currentIndex() + 1;
    // The last entry is the free slot for a new step, so it has nothing to decode. An index of -1
    // gives k = 0 and is skipped.
    if (k > 0 && k != cmbNrEvt->count())
        Dec_Conf(k);
}

void frmROQ300CnfOsc::Dec_Conf(int k)
{
    // Step k starts 6 bytes after step k-1, counting from byte 2. For example, k = 3 gives byte
    // 14.
    const int b = kPrimeiraEtapa + 6 * (k - 1);
    const int b0 = std::uint8_t(bloco_[b]);
    const int b1 = std::uint8_t(bloco_[b + 1]);
    // Quantity byte 0 maps to code 100 and 3 maps to 106. Any other byte is taken as a code
    // itself, which Var_Vnc may reject, leaving the previous selection.
    const int codigo = b0 == 0 ? 100 : b0 == 3 ? 106 : b0;
    // Function byte 1 is Maximo, 0 is Minimo and 2 is Surto. Other bytes leave the function list
    // as it was.
    if (b1 == 1)
        cmbFnc->setCurrentIndex(0);
    else if (b1 == 0)
        cmbFnc->setCurrentIndex(1);
    else if (b1 == 2)
        cmbFnc->setCurrentIndex(2);
    Var_Vnc(codigo);
    // The pre-fault word is divided by the factor of the points entry shown. For example, 1152 at
    // 128 points (factor 576) shows 2.
    const double preFalta = MapaEe1K::palavra(bloco_, b + 2) / double(fatorPontos(cmbNrPtOsc->currentIndex() + 1));
    txtPreFalta->setText(QString::number(preFalta, 'g', 15).replace(QLatin1Char('.'), conv::decimalSeparator()));
    // The set point word is turned back into units by selecao_, so Var_Vnc has to run before this
    // line.
    txtSetPoint->setText(Frmt_Val(MapaEe1K::palavra(bloco_, b + 4) * selecao_.porContagem, selecao_.decimais));
}

frmROQ300CnfOsc::Fim frmROQ300CnfOsc::ADD_Fnc()
{
    int s = cmbNrEvt->currentIndex();
    const int m = cmbNrEvt->count();
    if (s >= kMaxEtapas) {
        erro(this, QStringLiteral(" Fim da Etapa"));
        return Fim::Recusado;
    }
    const int codigo = cmbVrVnc->currentData().toInt();
    Var_Vnc(codigo);
    // A zero scale would make Cnv_DecHex fail for every value, so the box names the quantity
    // instead.
    if (selecao_.porContagem == 0) {
        erro(this, QStringLiteral("A escala de %1 lida do instrumento é zero: a etapa não pode ser configurada.")
                       .arg(cmbVrVnc->currentText().trimmed()));
        return Fim::Recusado;
    }
    // Current (code 106) is stored as 3, and any other code as 0.
    const int quantidade = codigo == 106 ? 3 : 0;
    // This is the inverse of Dec_Conf: list entry 0 stores 1, entry 1 stores 0 and entry 2 stores
    // 2.
    const int funcao = cmbFnc->currentIndex() == 0 ? 1 : cmbFnc->currentIndex() == 1 ? 0 : 2;
    // The set point becomes counts of the selection's scale. A count above 65535 or a non-finite
    // quotient is refused.
    const auto sp = Cnv_DecHex(lerDecimal(txtSetPoint->text()).valor(), selecao_.porContagem);
    if (!sp) {
        erro(this, QStringLiteral(" Valor fora do especificado") + QStringLiteral("\r\n") + lblRgSP->text());
        txtSetPoint->clear();
        return Fim::Recusado;
    }
    const int pontos = cmbNrPtOsc->currentIndex() + 1;
    bloco_[kReservado] = 0;
    bloco_[kPontos] = char(pontos);
    // Pre-fault is stored as the typed value times the points factor. For example, 2 at 128 points
    // gives 1152.
    const auto pf = Cnv_DecHex(lerDecimal(txtPreFalta->text()).valor() * fatorPontos(pontos), 1);
    if (!pf) {
        erro(this, QStringLiteral(" Valor fora do especificado") + QStringLiteral("\r\n") + lblRgSP->text());
        txtPreFalta->clear();
        return Fim::Recusado;
    }
    bloco_[0] = 0;
    // Adding at the free slot (s + 1 == m) makes the count m. Editing an existing step keeps it at
    // m - 1, the number of steps listed.
    bloco_[kContagem] = char(s + 1 == m ? m : m - 1);
    const int b = kPrimeiraEtapa + 6 * s;
    bloco_[b] = char(quantidade);
    bloco_[b + 1] = char(funcao);
    MapaEe1K::porPalavra(bloco_, b + 2, *pf);
    MapaEe1K::porPalavra(bloco_, b + 4, *sp);
    // After a new step, a further free slot is appended and selected. For example, items 1 to 3
    // with s = 2 give item 4, selected.
    if (s + 1 == m) {
        ++s;
        cmbNrEvt->addItem(conv::str(s + 1));
    }
    cmbNrEvt->setCurrentIndex(s);
    return Fim::Feito;
}

void frmROQ300CnfOsc::cmdClean_Click()
{
    // Only the count byte is cleared. The old step bytes stay in the block and are written back as
    // they are.
    bloco_[kContagem] = 0;
    cmbNrEvt->clear();
    cmbNrEvt->addItem(QStringLiteral("1"));
    cmbNrEvt->setCurrentIndex(0);
}

frmROQ300CnfOsc::Fim frmROQ300CnfOsc::cmdCnf_Click()
{
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!escalaLida_ || !blocoLido_)
        return Fim::Recusado;
    const int a = estado().endereco();
    // The whole 40-byte block goes out in one write, followed by the apply frame built by
    // MapaEe1K::aplicar.
    const Passo p = Escrita1K::gravar(
        *this, ocupacao_,
        {{MapaEe1K::escrita(a, MapaEe1K::kGatilhos, bloco_), Escrita1K::ondeMemoria(MapaEe1K::kGatilhos, kBytes)}},
        MapaEe1K::aplicar(a, 2));
    return Escrita1K::fim(p, Fim::Feito);
}
