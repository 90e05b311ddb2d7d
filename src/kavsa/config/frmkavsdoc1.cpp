/*
 * A screen that edits the alarm program: it reads the scale registers and the program block into
 * the byte image img_, lets the user edit one step at a time and writes the block back. Steps go
 * from img_ to the form through Dec_Conf, which turns stored counts into values with escala_. They
 * go back through ADD_Fnc, which turns the values into counts and puts the step's bytes into img_.
 * Loading must read the scale before the lists are filled, and preenchendo_ holds off step display
 * until every list has its entries.
 */
#include "kavsa/config/frmkavsdoc1.h"

#include "app/controles.h"
#include "platform/dialogs.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

using Escrita1K::Passo;
using namespace ProgramaAlarme;

namespace {
constexpr int kTimeoutMs = 2000;
const char* const kFuncoes[] = {" Maximo", " Minimo", " Max + Partida", " Desbalanceamento"};
const QString kForaFaixa = QStringLiteral(" Valor fora do especificado");
} // namespace

frmKAVSdOc1::frmKAVSdOc1(ProgramState& st) : Screen(st, QStringLiteral("frmKAVSdOc1"))
{
    setWindowTitle(QStringLiteral("Configurar Sinalização"));
    auto* central = new QWidget(this);
    Frame1 = controles::nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    auto lista = [this](const char* nome) { return controles::nomear(new QComboBox(Frame1), QString::fromLatin1(nome)); };
    auto caixa = [this](const char* nome) { return controles::nomear(new QLineEdit(Frame1), QString::fromLatin1(nome)); };
    auto rotulo = [this](const char* nome, const char* texto) {
        return controles::rotulo(QString::fromLatin1(nome), QString::fromUtf8(texto), Frame1);
    };
    cmbNrEvt = lista("cmbNrEvt");
    cmbVrVnc = lista("cmbVrVnc");
    cmbFnc = lista("cmbFnc");
    cmbFase = lista("cmbFase");
    cmbSd = lista("cmbSd");
    txtTmpAtAc = caixa("txtTmpAtAc");
    txtTmpAtDs = caixa("txtTmpAtDs");
    txtSetPoint = caixa("txtSetPoint");
    txtHst = caixa("txtHst");
    txtRef = caixa("txtRef");
    Label4 = rotulo("Label4", "S - Set Point");
    Label5 = rotulo("Label5", "H - Histerese");
    Label7 = rotulo("Label7", " T1 - Tempo de Atraso acionamento (N * 200ms)");
    Label8 = rotulo("Label8", " T2 - Tempo de Atraso desligamento (N * 200ms)");
    Label10 = rotulo("Label10", "R - Referência");
    Label12 = rotulo("Label12", "N");
    lblGrdSP = rotulo("lblGrdSP", "");
    lblGrdHst = rotulo("lblGrdHst", "");
    lblGrdRef = rotulo("lblGrdRef", "");
    lblRgSP = rotulo("lblRgSP", "");

    auto* g = new QGridLayout(Frame1);
    g->addWidget(rotulo("Label1", "Etapa"), 0, 0);
    g->addWidget(cmbNrEvt, 0, 1);
    g->addWidget(rotulo("Label2", "Variável Vinculada"), 1, 0);
    g->addWidget(cmbVrVnc, 1, 1);
    g->addWidget(cmbFase, 1, 2);
    g->addWidget(rotulo("Label3", "Função"), 2, 0);
    g->addWidget(cmbFnc, 2, 1);
    g->addWidget(rotulo("Label6", "SD"), 3, 0);
    g->addWidget(cmbSd, 3, 1);
    g->addWidget(Label12, 4, 1);
    g->addWidget(Label7, 5, 0);
    g->addWidget(txtTmpAtAc, 5, 1);
    g->addWidget(Label8, 6, 0);
    g->addWidget(txtTmpAtDs, 6, 1);
    g->addWidget(Label4, 7, 0);
    g->addWidget(txtSetPoint, 7, 1);
    g->addWidget(lblGrdSP, 7, 2);
    g->addWidget(lblRgSP, 8, 1, 1, 2);
    g->addWidget(Label5, 9, 0);
    g->addWidget(txtHst, 9, 1);
    g->addWidget(lblGrdHst, 9, 2);
    g->addWidget(Label10, 10, 0);
    g->addWidget(txtRef, 10, 1);
    g->addWidget(lblGrdRef, 10, 2);

    cmdAdd = controles::nomear(new QPushButton(QStringLiteral("Inserir"), central), QStringLiteral("cmdAdd"));
    cmdClean = controles::nomear(new QPushButton(QStringLiteral("Limpar"), central), QStringLiteral("cmdClean"));
    Command1 = controles::nomear(new QPushButton(QStringLiteral("Aplicar"), central), QStringLiteral("Command1"));
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdClean, Command1, cmdCnf, cmdFch})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(cmbNrEvt, &QComboBox::currentIndexChanged, this, [this] { escolhaEtapa(); });
    connect(cmbVrVnc, &QComboBox::currentIndexChanged, this, [this] { escolhaVariavel(); });
    connect(cmbFnc, &QComboBox::currentIndexChanged, this, [this] { escolhaFuncao(); });
    connect(cmbFase, &QComboBox::currentIndexChanged, this, [this] { escolhaFase(); });
    // activated fires only on a user choice, not on setCurrentIndex, so a kept code survives
    // Dec_Conf setting the lists and is dropped only when the user picks something.
    connect(cmbVrVnc, &QComboBox::activated, this, [this] { codigoMantido_.reset(); });
    connect(cmbFase, &QComboBox::activated, this, [this] { codigoMantido_.reset(); });
    connect(cmbFnc, &QComboBox::activated, this, [this] { codigoMantido_.reset(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdClean, &QPushButton::clicked, this, [this] { cmdClean_Click(); });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    criarLink(Escrita1K::opcoes(kTimeoutMs, LinkOptions::Crc::Marca));
    // lido_ is still false here, so Configurar starts disabled.
    atualizar();
}

void frmKAVSdOc1::atualizar()
{
    // Configurar is enabled only after a good program read, while no write is running and the
    // screen is not closing.
    cmdCnf->setEnabled(lido_ && !ocupado_ && !fechando());
}

void frmKAVSdOc1::erro(const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
}

void frmKAVSdOc1::carregar()
{
    ProgramState& st = estado();
    QDir::setCurrent(st.gDirInicial);
    const bool porta = abrirPorta();
    // A communication type of 232 forces address 1, and only when the port opened.
    if (porta && !st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    Escrita1K::ocupada(*this, ocupacao_, [&] {
        // The scale is read before any list is filled, so that the Var_Vnc calls made while
        // filling already find the units and factor.
        if (porta)
            LerVar();
        // A screen closed during the read keeps its lists empty.
        if (fechando())
            return;

        // While this is set, escolhaEtapa does nothing, so Dec_Conf never runs against half-filled
        // lists.
        preenchendo_ = true;
        preencherVariaveis(listaMonofasica(), true);
        {
            const QSignalBlocker b(cmbFnc);
            for (const char* f : kFuncoes)
                cmbFnc->addItem(QString::fromLatin1(f));
            cmbFnc->setCurrentIndex(0);
        }
        // Signals were blocked while the functions were added, so the function handler runs once
        // here with index 0.
        escolhaFuncao();
        for (int s = 3; s <= 7; ++s)
            cmbSd->addItem(QStringLiteral("SD%1").arg(s));
        cmbSd->setCurrentIndex(0);
        {
            const QSignalBlocker b(cmbFase);
            cmbFase->addItem(QStringLiteral(" 1 ") + text(QStringLiteral("Msg110")));
            cmbFase->addItem(QStringLiteral(" 3 ") + text(QStringLiteral("Msg110")));
            cmbFase->setCurrentIndex(0);
        }
        // The phase handler refills the variable list for one phase, this time without leaving out
        // code 109.
        escolhaFase();
        {
            const QSignalBlocker b(cmbNrEvt);
            cmbNrEvt->addItem(QStringLiteral("1"));
            cmbNrEvt->setCurrentIndex(0);
        }
        preenchendo_ = false;
        // Shows step 1 from the all-zero image, or from the image as it stands if the read fails.
        escolhaEtapa();

        // A count outside 1..kEtapas still counts as a good read, so an empty program can be built
        // and written.
        lido_ = porta && lerPrograma();
    });
}

void frmKAVSdOc1::LerVar()
{
    ProgramState& st = estado();
    if (Escrita1K::ler(*this, MapaEe1K::leituraRegistros(st.endereco(), RegistrosEscala::kPrimeiro,
                                                         RegistrosEscala::kQuantidade),
                       RegistrosEscala::kBytesResposta)
        != Passo::Feito)
        return;
    const RegistrosEscala r = RegistrosEscala::daRespostaPeloFormato(link()->resposta());
    calcularEscala(r, st);
    st.gDecI = r.decI;
    st.gDecU = r.decU;
    // The energy field is taken only when it is in 1..8.
    if (r.campoEnergia >= 1 && r.campoEnergia <= 8)
        st.gCpEng = r.campoEnergia;
    nominais_ = nominais(r);
}

bool frmKAVSdOc1::lerPrograma()
{
    QByteArray q = MapaEe1K::leitura(estado().endereco(), kInicio, kBytes);
    if (Escrita1K::ler(*this, q, kResposta) != Passo::Feito)
        return false;
    // The image keeps the reply's leading bytes, so positions such as kPosContagem and posEtapa
    // index the reply as received.
    img_ = link()->resposta().left(kResposta);
    const int n = std::uint8_t(img_[kPosContagem]);
    if (n < 1 || n > kEtapas)
        return true;   // no step list to show: the shown step stays
    {
        const QSignalBlocker b(cmbNrEvt);
        cmbNrEvt->clear();
        for (int s = 1; s <= n; ++s)
            cmbNrEvt->addItem(QStringLiteral(" %1").arg(s));
        cmbNrEvt->setCurrentIndex(0);
    }
    escolhaEtapa();
    // The shared program follows the image only after a read that has steps.
    estado().gPrgSnz = img_;
    return true;
}

void frmKAVSdOc1::preencherVariaveis(const std::vector<Variavel>& lista, bool semNeutro)
{
    const auto textoDe = [this](const Variavel& v) {
        return (v.chave ? text(QString::fromLatin1(v.chave)) : QString()) + QString::fromUtf8(v.sufixo);
    };
    // Wide enough for both lists, so that switching them never cuts a text.
    QStringList textos;
    // Both lists are measured whichever one is shown.
    for (const auto* l : {&listaMonofasica(), &listaTrifasica()})
        for (const Variavel& v : *l)
            textos << textoDe(v);
    controles::larguraParaTextos(cmbVrVnc, textos);
    {
        const QSignalBlocker b(cmbVrVnc);
        cmbVrVnc->clear();
        int p = 0;
        for (const Variavel& v : lista) {
            if (semNeutro && v.codigo == 109)
                continue;
            cmbVrVnc->addItem(textoDe(v));
            // codVar_ maps a combo row to its code. Skipped entries take no row, so row and slot
            // stay aligned, and the filtered list may have at most 44 rows.
            codVar_[std::size_t(p++)] = v.codigo;
        }
        cmbVrVnc->setCurrentIndex(0);
    }
    // The rows were added with signals blocked, so the scale and units for row 0 are set once
    // here.
    escolhaVariavel();
}

void frmKAVSdOc1::escolhaFase()
{
    const int f = cmbFase->currentIndex();
    // The index is -1 while the list is empty, as when it is cleared.
    if (f < 0)
        return;
    preencherVariaveis(f == 0 ? listaMonofasica() : listaTrifasica(), false);
}

void frmKAVSdOc1::escolhaFuncao()
{
    const int f = cmbFnc->currentIndex();
    // Function 3 (Desbalanceamento) forces three phases. The phase signal is not blocked, so the
    // variable list is refilled with the three-phase entries.
    if (f == 3)
        cmbFase->setCurrentIndex(1);
    Label4->setText(QStringLiteral("S - Set Point"));
    Label5->setText(QStringLiteral("H - Histerese"));
    Label10->setText(QStringLiteral("R - Referência"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label12, Label7, Label8, Label4, Label5, cmbVrVnc})
        w->setEnabled(true);
    // The reference applies only to function 2 (Max + Partida).
    Label10->setEnabled(f == 2);
}

void frmKAVSdOc1::escolhaVariavel()
{
    const int p = cmbVrVnc->currentIndex();
    if (p < 0)
        return;
    Var_Vnc(codVar_[std::size_t(p)]);
}

void frmKAVSdOc1::Var_Vnc(int codigo)
{
    const ProgramState& st = estado();
    if (const auto e = escala(codigo, st, st.gDecI, st.gDecU, nominais_))
        escala_ = e;
    if (codigo >= 100 && codigo <= 164) {
        for (int p = 0; p < cmbVrVnc->count(); ++p)
            if (codVar_[std::size_t(p)] == codigo) {
                const QSignalBlocker b(cmbVrVnc);
                // Blocked so that selecting the row does not call escolhaVariavel and come back
                // here.
                cmbVrVnc->setCurrentIndex(p);
                break;
            }
    }
    const QString un = escala_ ? escala_->unidade : QString();
    for (QLabel* l : {lblGrdSP, lblGrdHst, lblGrdRef})
        l->setText(un);
    lblRgSP->setText(escala_ ? faixa(*escala_) : QString());
}

void frmKAVSdOc1::escolhaEtapa()
{
    if (preenchendo_)
        return;
    const int n = cmbNrEvt->currentIndex() + 1;
    // The index is 0-based: row 0 is step 1. Steps past the list or past kEtapas are not decoded.
    if (n >= 1 && n <= cmbNrEvt->count() && n <= kEtapas)
        Dec_Conf(n);
}

void frmKAVSdOc1::Dec_Conf(int n)
{
    const Etapa e = etapa(img_, n);
    // The phase is set first, and the function may then force it. Either one can refill the
    // variable list, so the membership check below runs against the list that is finally shown.
    cmbFase->setCurrentIndex(e.fase ? 1 : 0);
    if (e.funcao <= 3)
        cmbFnc->setCurrentIndex(e.funcao);
    // Only the multiples 16..80 select an output: 16 is SD3 at row 0, and 48 / 16 - 1 = 2 is SD5.
    // Other values leave the output list as it was.
    if (e.saida >= 16 && e.saida <= 80 && e.saida % 16 == 0)
        cmbSd->setCurrentIndex(e.saida / 16 - 1);
    // A code the list shown does not offer is kept for the store.
    bool noLista = false;
    for (int p = 0; p < cmbVrVnc->count(); ++p)
        noLista = noLista || codVar_[std::size_t(p)] == e.codigo;
    codigoMantido_ = noLista ? std::nullopt : std::optional<int>(e.codigo);
    Var_Vnc(e.codigo);
    txtTmpAtAc->setText(QString::number(e.t1));
    txtTmpAtDs->setText(QString::number(e.t2));
    const std::optional<double> f = escala_ ? escala_->fator : std::nullopt;
    const int d = escala_ ? escala_->decimais : 0;
    // Counts are shown times the factor; a count of 150 with factor 0.1 shows 15 with d decimals.
    // Without a scale the boxes are left empty.
    txtSetPoint->setText(f ? formatar(e.s * *f, d) : QString());
    txtHst->setText(f ? formatar(e.h * *f, d) : QString());
    txtRef->setText(f ? formatar(e.r * *f, d) : QString());
}

bool frmKAVSdOc1::ADD_Fnc()
{
    const int etapa = cmbNrEvt->currentIndex();
    if (etapa < 0)
        return false;
    if (etapa >= kEtapas) {
        erro(QStringLiteral(" Fim da Etapa"));
        return false;
    }
    const int pv = cmbVrVnc->currentIndex();
    // A kept code wins over the list; with neither, code 0 is stored.
    const int codigo = codigoMantido_ ? *codigoMantido_ : (pv >= 0 ? codVar_[std::size_t(pv)] : 0);
    // Refreshes escala_ for the code being stored, so the counts below use that variable's factor.
    Var_Vnc(codigo);
    // An index outside 0..3 keeps the previous function.
    if (cmbFnc->currentIndex() >= 0 && cmbFnc->currentIndex() <= 3)
        fnc_ = cmbFnc->currentIndex();
    const int fase = cmbFase->currentIndex() == 1 ? 8 : 0;
    const int sd = cmbSd->currentIndex();
    // The function, phase and output share one byte. For example, Desbalanceamento (3), three
    // phases (8) and SD5 (48) give 59.
    const int saida = sd >= 0 && sd <= 4 ? 16 * (sd + 1) : 0;

    std::array<int, 2> tempos{};
    const std::array<QLineEdit*, 2> caixasT = {txtTmpAtAc, txtTmpAtDs};
    for (int i = 0; i < 2; ++i) {
        const auto t = tempo(caixasT[std::size_t(i)]->text());
        // A bad time resets its box to 0, and the step is refused before img_ changes.
        if (!t) {
            caixasT[std::size_t(i)]->setText(QStringLiteral("0"));
            erro(kForaFaixa + QStringLiteral("\r\n 0 . . . 65535 "));
            return false;
        }
        tempos[std::size_t(i)] = *t;
    }
    std::array<int, 3> contas{};
    const std::array<QLineEdit*, 3> caixas = {txtSetPoint, txtHst, txtRef};
    for (int i = 0; i < 3; ++i) {
        const double v = valorDigitado(caixas[std::size_t(i)]->text());
        if (v == 0)
            continue;   // 0 needs no scale
        const std::optional<double> f = escala_ ? escala_->fator : std::nullopt;
        if (!f) {
            // Without a scale no count can be computed: nothing is stored.
            erro(kForaFaixa + QStringLiteral("\r\n") + QStringLiteral(" Escala não lida"));
            return false;
        }
        // A value outside the variable's range clears its box and shows the range. Nothing is
        // stored.
        const auto c = contagem(v, *f);
        if (!c) {
            caixas[std::size_t(i)]->clear();
            erro(kForaFaixa + QStringLiteral("\r\n") + lblRgSP->text());
            return false;
        }
        contas[std::size_t(i)] = *c;
    }
    // Byte 3 is the first byte of the block that Configurar writes; it is zeroed on every store.
    img_[3] = 0;
    // The count moves only when the last listed step is stored. Storing step 3 of a three-row list
    // sets it to 3; storing step 2 leaves it.
    if (etapa + 1 == cmbNrEvt->count())
        img_[kPosContagem] = char(std::uint8_t(cmbNrEvt->count()));
    const QByteArray b = bytesEtapa(codigo, fnc_ | fase | saida, tempos[0], tempos[1], contas[0], contas[1], contas[2]);
    for (int i = 0; i < kBytesEtapa; ++i)
        img_[posEtapa(etapa + 1) + i] = b[i];
    return true;
}

bool frmKAVSdOc1::Command1_Click()
{
    return ADD_Fnc();
}

void frmKAVSdOc1::cmdAdd_Click()
{
    ADD_Fnc();
    const int k = cmbNrEvt->currentIndex();
    // k + 2 is the number of the step to add; past kEtapas no row is added.
    if (k + 2 > kEtapas) {
        erro(QStringLiteral(" Fim da Etapa"));
        return;
    }
    cmbNrEvt->insertItem(k + 1, QStringLiteral(" %1").arg(k + 2));
    // Changing the row calls escolhaEtapa, which shows whatever bytes the image already holds for
    // the new step.
    cmbNrEvt->setCurrentIndex(k + 1);
}

void frmKAVSdOc1::cmdClean_Click()
{
    // Only the count is zeroed; the step bytes stay in the image and show again if steps are
    // added.
    img_[kPosContagem] = 0;
    {
        const QSignalBlocker b(cmbNrEvt);
        cmbNrEvt->clear();
        cmbNrEvt->addItem(QStringLiteral("1"));
        cmbNrEvt->setCurrentIndex(0);
    }
    escolhaEtapa();
}

frmKAVSdOc1::Fim frmKAVSdOc1::cmdCnf_Click()
{
    // Refused while a write runs, while closing or while the link awaits a reply.
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!lido_)
        return Fim::Recusado;
    ocupado_ = true;
    // Sets ocupado_ and disables Configurar before anything is sent.
    atualizar();
    ADD_Fnc();
    ProgramState& st = estado();
    // The shared copy is updated before the write, whether or not the write succeeds.
    st.gPrgSnz = img_;
    const int a = st.endereco();
    // The frame carries kBytes image bytes starting at image byte 3.
    const QByteArray q = MapaEe1K::escrita(a, kInicio, img_.mid(3, kBytes), 0, 70);
    // The apply frame for address a is passed in as a second step after the write.
    const Passo p = Escrita1K::gravar(*this, ocupacao_, {{q, Escrita1K::ondeMemoria(kInicio, kBytes)}},
                                      MapaEe1K::aplicar(a, 1));
    return Escrita1K::fim(p, Fim::Feito);
}

void frmKAVSdOc1::descarregar()
{
    // Closing stores the step shown, with its checks.
    ADD_Fnc();
}
