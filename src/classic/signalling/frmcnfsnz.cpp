/*
 * Implements the signalling-program editor behind three screens, which differ only in their
 * PoliticasSinalizacao. carregar reads the scales and fills the combos; Ler_Conf then loads the
 * step table into copia_, either from the program image in ProgramState or from the instrument's
 * EEPROM. Choosing a step decodes it from copia_ into the controls (Dec_Conf). ADD_Fnc reads the
 * controls back, checks them with montarEtapa and writes the step into copia_. cmdCnf_Click writes
 * copia_, then the pulse width and the SD output words, applies and closes. tabela_ maps cmbVrVnc
 * indices to variable codes, and exibidos_ keeps shown values so untouched text keeps its exact
 * stored word.
 */
#include "classic/signalling/frmcnfsnz.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/frame.h"
#include "platform/caixatexto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

using namespace controles;
using namespace BlocoSinalizacao;

// ---------------------------------------------------------------- policies

PoliticasSinalizacao PoliticasSinalizacao::configurar()
{
    // Takes every default of PoliticasSinalizacao unchanged.
    return PoliticasSinalizacao{};
}

PoliticasSinalizacao PoliticasSinalizacao::calibracao()
{
    // Own scales, and the table is read from the instrument rather than the image. The pulse width
    // is read, a free trailing entry is kept and there is no Aplicar button.
    PoliticasSinalizacao p;
    p.escalasCompartilhadas = false;
    p.origem = Origem::Leitura;
    p.lePulso = true;
    p.entradaLivre = true;
    p.aplicar = false;
    p.desbalanceamento = " Desbalanciamento";
    return p;
}

PoliticasSinalizacao PoliticasSinalizacao::primeira()
{
    // Builds on calibracao: no address query and no pulse-width read. funcaoCompleta is off, so
    // cmbFnc_Click stops after its phase rule. Only the SD outputs that steps use are written, and
    // the step listing is shown.
    PoliticasSinalizacao p = calibracao();
    p.timeoutMs = 750;
    p.consultaEndereco = false;
    p.lePulso = false;
    p.funcaoCompleta = false;
    p.todasSaidas = false;
    p.listagem = true;
    return p;
}

frmCnfSnz_032::frmCnfSnz_032(ProgramState& st)
    : EditorSinalizacao(st, QStringLiteral("frmCnfSnz_032"), PoliticasSinalizacao::configurar())
{
}

frmCnfSnz_02::frmCnfSnz_02(ProgramState& st)
    : EditorSinalizacao(st, QStringLiteral("frmCnfSnz_02"), PoliticasSinalizacao::calibracao())
{
}

frmCnfSnz::frmCnfSnz(ProgramState& st)
    : EditorSinalizacao(st, QStringLiteral("frmCnfSnz"), PoliticasSinalizacao::primeira())
{
}

// ------------------------------------------------------------------ screen

namespace {
const QString kLabel7 = QStringLiteral(" T1 - Tempo de Atraso acionamento");
const QString kLabel8 = QStringLiteral(" T2 - Tempo de Atraso desligamento");
const QString kLabel9 = QStringLiteral(" T3 - Tempo de  Partida");
const QString kLabel12 = QStringLiteral("Tempo em segundos  (0 . . . 65535s)");
const QString kLabel4 = QStringLiteral("S - Set Point");
const QString kLabel5 = QStringLiteral("H - Histerese");
const QString kLabel10 = QStringLiteral("R - Referência");
const QString kLabel7Pulso = QStringLiteral(" Largura de pulso [ms]  100...500 ms ");

QComboBox* combo(const QString& nome, QWidget* pai)
{
    auto* c = nomear(new QComboBox(pai), nome);
    c->setMinimumContentsLength(12);
    return c;
}
QLineEdit* caixa(const QString& nome, QWidget* pai)
{
    return nomear(new QLineEdit(pai), nome);
}
QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    return nomear(new QPushButton(texto, pai), nome);
}
} // namespace

EditorSinalizacao::EditorSinalizacao(ProgramState& st, const QString& nome, const PoliticasSinalizacao& p)
    : EditorMemoria(st, nome, p.timeoutMs), pol_(p)
{
    setWindowTitle(QStringLiteral("Configurar Sinalização"));
    auto* central = new QWidget(this);
    // With a listing, Frame1 is a plain widget; otherwise it is a group box named Frame1.
    if (pol_.listagem)
        Frame1 = new QWidget(central);
    else
        Frame1 = nomear(new QGroupBox(central), QStringLiteral("Frame1"));

    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Etapa"), Frame1);
    cmbNrEvt = combo(QStringLiteral("cmbNrEvt"), Frame1);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Variável Vinculada"), Frame1);
    cmbVrVnc = combo(QStringLiteral("cmbVrVnc"), Frame1);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Função"), Frame1);
    cmbFnc = combo(QStringLiteral("cmbFnc"), Frame1);
    cmbFase = combo(QStringLiteral("cmbFase"), Frame1);
    Label6 = rotulo(QStringLiteral("Label6"), QStringLiteral("SD"), Frame1);
    cmbSd = combo(QStringLiteral("cmbSd"), Frame1);
    Label7 = rotulo(QStringLiteral("Label7"), kLabel7, Frame1);
    txtTmpAtAc = caixa(QStringLiteral("txtTmpAtAc"), Frame1);
    Label8 = rotulo(QStringLiteral("Label8"), kLabel8, Frame1);
    txtTmpAtDs = caixa(QStringLiteral("txtTmpAtDs"), Frame1);
    Label9 = rotulo(QStringLiteral("Label9"), kLabel9, Frame1);
    txtTmpPt = caixa(QStringLiteral("txtTmpPt"), Frame1);
    Label12 = rotulo(QStringLiteral("Label12"), kLabel12, Frame1);
    Label4 = rotulo(QStringLiteral("Label4"), kLabel4, Frame1);
    txtSetPoint = caixa(QStringLiteral("txtSetPoint"), Frame1);
    lblGrdSP = rotulo(QStringLiteral("lblGrdSP"), QString(), Frame1);
    lblRgSP = rotulo(QStringLiteral("lblRgSP"), QString(), Frame1);
    Label5 = rotulo(QStringLiteral("Label5"), kLabel5, Frame1);
    txtHst = caixa(QStringLiteral("txtHst"), Frame1);
    lblGrdHst = rotulo(QStringLiteral("lblGrdHst"), QString(), Frame1);
    Label10 = rotulo(QStringLiteral("Label10"), kLabel10, Frame1);
    txtRef = caixa(QStringLiteral("txtRef"), Frame1);
    lblGrdRef = rotulo(QStringLiteral("lblGrdRef"), QString(), Frame1);

    // Columns 0–2 hold the three timers, and columns 3–5 hold set point, hysteresis and reference
    // with their unit labels.
    auto* g = new QGridLayout(Frame1);
    g->addWidget(Label1, 0, 0);
    g->addWidget(cmbNrEvt, 1, 0);
    g->addWidget(Label2, 0, 1);
    g->addWidget(cmbVrVnc, 1, 1);
    g->addWidget(cmbFase, 1, 2);
    g->addWidget(Label3, 0, 3);
    g->addWidget(cmbFnc, 1, 3);
    g->addWidget(Label6, 0, 4);
    g->addWidget(cmbSd, 1, 4);
    g->addWidget(Label7, 2, 0, 1, 2);
    g->addWidget(txtTmpAtAc, 2, 2);
    g->addWidget(Label8, 3, 0, 1, 2);
    g->addWidget(txtTmpAtDs, 3, 2);
    g->addWidget(Label9, 4, 0, 1, 2);
    g->addWidget(txtTmpPt, 4, 2);
    g->addWidget(Label12, 5, 0, 1, 3);
    g->addWidget(Label4, 2, 3);
    g->addWidget(txtSetPoint, 2, 4);
    g->addWidget(lblGrdSP, 2, 5);
    g->addWidget(lblRgSP, 3, 3, 1, 3);
    g->addWidget(Label5, 4, 3);
    g->addWidget(txtHst, 4, 4);
    g->addWidget(lblGrdHst, 4, 5);
    g->addWidget(Label10, 5, 3);
    g->addWidget(txtRef, 5, 4);
    g->addWidget(lblGrdRef, 5, 5);

    // Command1 exists only with aplicar; every later use checks it for null.
    if (pol_.aplicar)
        Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Aplicar"), central);
    cmdAdd = botao(QStringLiteral("cmdAdd"), QStringLiteral("Inserir"), central);
    cmdClean = botao(QStringLiteral("cmdClean"), QStringLiteral("Limpar"), central);
    cmdCnf = botao(QStringLiteral("cmdCnf"), QStringLiteral("Configurar"), central);
    cmdFch = botao(QStringLiteral("cmdFch"), QStringLiteral("&Fechar"), central);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton* b : {Command1, cmdAdd, cmdClean, cmdCnf, cmdFch})
        if (b)
            botoes->addWidget(b);

    auto* tudo = new QVBoxLayout(central);
    tudo->addWidget(Frame1);
    if (pol_.listagem) {
        Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
        Text1->setReadOnly(true);
        Text1->setMinimumHeight(200);
        tudo->addWidget(Text1, 1);
    }
    tudo->addLayout(botoes);
    setCentralWidget(central);

    // currentIndexChanged also fires for changes made from code, which is why fills run under
    // QSignalBlocker and selection goes through selecionar.
    connect(cmbFase, &QComboBox::currentIndexChanged, this, &EditorSinalizacao::cmbFase_Click);
    connect(cmbFnc, &QComboBox::currentIndexChanged, this, &EditorSinalizacao::cmbFnc_Click);
    connect(cmbNrEvt, &QComboBox::currentIndexChanged, this, &EditorSinalizacao::cmbNrEvt_Click);
    connect(cmbVrVnc, &QComboBox::currentIndexChanged, this, &EditorSinalizacao::cmbVrVnc_Click);
    if (Command1)
        connect(Command1, &QPushButton::clicked, this, &EditorSinalizacao::Command1_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &EditorSinalizacao::cmdAdd_Click);
    connect(cmdClean, &QPushButton::clicked, this, &EditorSinalizacao::cmdClean_Click);
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void EditorSinalizacao::habilitarEdicao(bool on)
{
    // Disabling Frame1 disables every control inside it, so only the buttons outside it need their
    // own calls.
    Frame1->setEnabled(on);
    for (QPushButton* b : {Command1, cmdAdd, cmdClean, cmdCnf})
        if (b)
            b->setEnabled(on);
}

// Selecting an entry from code runs the combo's handler when the selection
// changes, as a user's choice does.
void EditorSinalizacao::selecionar(QComboBox* c, int i)
{
    if (c->currentIndex() != i)
        c->setCurrentIndex(i);
}

EditorScaleSet EditorSinalizacao::escalaAtual()
{
    // With shared scales these are re-read from the state on each call, so a change made there
    // after opening is seen.
    if (!pol_.escalasCompartilhadas)
        return escala_;
    // The shared scales, with this screen's own nominal values.
    EditorScaleSet e = EditorScaleSet::doEstado(estado());
    e.NomI = escala_.NomI;
    e.NomU = escala_.NomU;
    e.NomUL = escala_.NomUL;
    e.NomP = escala_.NomP;
    return e;
}

// ------------------------------------------------------------------ opening

void EditorSinalizacao::carregar()
{
    Sequencia seq(*this);
    ProgramState& st = estado();
    // A port that cannot be opened has been reported; the screen stays open
    // and its exchanges fail at once.
    abrirPorta();
    // The address query can end in the screen closing, which the following check catches.
    if (pol_.consultaEndereco)
        ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::peloLink());
    if (fechando())
        return;
    // copia_ and tabela_ are cleared first, so nothing from an earlier opening survives a failed
    // read.
    copia_ = QByteArray(128, '\0');
    tabela_.fill(0);

    // Shared scales start from the state's values and go back to the state only when LerVar
    // succeeds.
    if (pol_.escalasCompartilhadas) {
        escala_ = EditorScaleSet::doEstado(st);
        if (LerVar(escala_))
            escala_.paraEstado(st);
    } else {
        LerVar(escala_);
    }
    if (fechando())
        return;

    preencherVariaveis(false);
    {
        const QSignalBlocker b(cmbFnc);
        cmbFnc->clear();
        for (const char* f : {" Maximo", " Minimo", " Max + Partida", pol_.desbalanceamento, " Impulso"})
            cmbFnc->addItem(QString::fromUtf8(f));
        // Setting -1 under the blocker makes the next selecionar a real change, so cmbFnc_Click
        // runs for index 0 and sets the labels up.
        cmbFnc->setCurrentIndex(-1);
    }
    selecionar(cmbFnc, 0);
    {
        const QSignalBlocker b(cmbSd);
        cmbSd->clear();
        for (const char* s : {"SD1", "SD2", "SD3", "SD4"})
            cmbSd->addItem(QString::fromLatin1(s));
        cmbSd->setCurrentIndex(-1);
    }
    selecionar(cmbSd, 0);
    {
        const QSignalBlocker b(cmbFase);
        cmbFase->clear();
        cmbFase->addItem(QStringLiteral(" 1 ") + text(QStringLiteral("Msg110")));
        cmbFase->addItem(QStringLiteral(" 3 ") + text(QStringLiteral("Msg110")));
        cmbFase->setCurrentIndex(-1);
    }
    selecionar(cmbFase, 0);
    // Starts from the single entry "1"; Ler_Conf replaces it only when a valid step count is read.
    listaEtapas(0, 0);
    posicao_ = 0;
    Ler_Conf();
}

void EditorSinalizacao::preencherVariaveis(bool trifasica)
{
    const auto traduzir = [this](const QString& k) { return text(k); };
    // Wide enough for both lists, so that switching them never cuts a text.
    QStringList textos;
    // The width is taken from the texts of both lists.
    for (const auto* l : {&listaCompleta(), &listaTrifasica()})
        for (const EntradaVariavel& e : *l)
            textos << e.texto(traduzir);
    controles::larguraParaTextos(cmbVrVnc, textos);
    const auto& lista = trifasica ? listaTrifasica() : listaCompleta();
    {
        const QSignalBlocker b(cmbVrVnc);
        cmbVrVnc->clear();
        for (std::size_t i = 0; i < lista.size(); ++i) {
            cmbVrVnc->addItem(lista[i].texto(traduzir));
            tabela_[i] = lista[i].codigo;
        }
        // -1 and then index 0 makes cmbVrVnc_Click run for the first variable, so props_ and the
        // unit labels match it.
        cmbVrVnc->setCurrentIndex(-1);
    }
    selecionar(cmbVrVnc, 0);
}

// The step list: `entradas` entries " 1".." n" (0 = the single entry "1"),
// then the entry at `selecionada` chosen (its handler shows it).
void EditorSinalizacao::listaEtapas(int entradas, int selecionada)
{
    {
        const QSignalBlocker b(cmbNrEvt);
        cmbNrEvt->clear();
        if (entradas == 0)
            cmbNrEvt->addItem(QStringLiteral("1"));
        for (int k = 1; k <= entradas; ++k)
            cmbNrEvt->addItem(conv::str(k));
        // Reset to -1 so that selecionar always sees a change and cmbNrEvt_Click runs, even for
        // index 0.
        cmbNrEvt->setCurrentIndex(-1);
    }
    selecionar(cmbNrEvt, selecionada);
}

void EditorSinalizacao::Ler_Conf()
{
    ProgramState& st = estado();
    const bool daImagem = pol_.origem == PoliticasSinalizacao::Origem::Imagem;
    // A program that no configuration read or file has put in the image is
    // all zeros: the instrument's own is read instead, so that "Configurar"
    // never writes what the user typed over steps nobody has seen.
    const bool semPrograma = std::all_of(st.gPrgSnz.begin(), st.gPrgSnz.end(), [](char c) { return c == 0; });
    // A non-empty image counts as read without any exchange; the pulse width and the scales are
    // then not read here.
    if (daImagem && !semPrograma) {
        copia_ = st.gPrgSnz;
        lido_ = true;
    } else {
        if (pol_.lePulso) {
            // The width byte sits at offset 3 of the answer; a failed read gives 0.
            largura_ = trocar(pedido({CodFuncao::LerEeprom, LarguraPulso::kEndereco >> 8, LarguraPulso::kEndereco & 0xFF,
                                      0, LarguraPulso::kBytes}),
                              5 + LarguraPulso::kBytes)
                           ? std::uint8_t(resposta()[3])
                           : 0;
        }
        if (!daImagem)
            LerVar(escala_);
        lido_ = trocar(pedido({CodFuncao::LerEeprom, kEndereco >> 8, kEndereco & 0xFF, 0, kBytes}), kBytesResposta);
        // copia_ keeps the whole answer, header included, in the layout contagem and daImagem
        // expect; a failed read gives 128 zero bytes and lido_ false.
        copia_ = lido_ ? resposta().left(kBytesResposta) : QByteArray(128, '\0');
    }
    if (fechando())
        return;
    const int n = contagem(copia_);
    // A count of 0 or above kContagemMaximaLista leaves the single entry "1".
    if (n == 0 || n > kContagemMaximaLista)
        return;
    // Example with n = 3: without a free entry the list is 1..3 with step 1 shown. With a free
    // entry it is 1..4, showing step 1, or with a listing the free entry 4 is selected and every
    // step is listed.
    if (!pol_.entradaLivre) {
        listaEtapas(n, 0);
    } else if (!pol_.listagem) {
        listaEtapas(n + 1, 0);
    } else {
        listaEtapas(n + 1, n);
        Dec_ConfT();
    }
}

// ----------------------------------------------------------------- handlers

void EditorSinalizacao::cmbFase_Click(int i)
{
    // Index -1, from a clear, is ignored. 0 and 1 rebuild cmbVrVnc and tabela_ from the full or
    // the three-phase list.
    if (i == 0 || i == 1)
        preencherVariaveis(i == 1);
}

void EditorSinalizacao::restaurarRotulos()
{
    Label12->setText(kLabel12);
    Label7->setText(kLabel7);
    Label8->setText(kLabel8);
    Label9->setText(kLabel9);
    Label4->setText(kLabel4);
    Label5->setText(kLabel5);
    Label10->setText(kLabel10);
}

void EditorSinalizacao::cmbFnc_Click(int i)
{
    // Function 3 forces the second phase entry, whose variables come from listaTrifasica.
    if (i == 3)
        selecionar(cmbFase, 1);
    if (!pol_.funcaoCompleta)
        return;
    restaurarRotulos();
    for (QWidget* w : {static_cast<QWidget*>(Label12), static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label8),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5), static_cast<QWidget*>(cmbVrVnc)})
        w->setEnabled(true);
    // Reference and T3 are enabled only for function 2. Function 4 turns T1 into the pulse width,
    // disables the set-point and variable controls and shows twice the stored width: a stored 50
    // is shown as 100.
    Label10->setEnabled(false);
    Label9->setEnabled(false);
    if (i == 2) {
        Label10->setEnabled(true);
        Label9->setEnabled(true);
    } else if (i == 4) {
        Label7->setText(kLabel7Pulso);
        for (QWidget* w : {static_cast<QWidget*>(Label12), static_cast<QWidget*>(Label8), static_cast<QWidget*>(Label4),
                           static_cast<QWidget*>(Label5), static_cast<QWidget*>(cmbVrVnc)})
            w->setEnabled(false);
        selecionar(cmbFase, 1);
        const double largura = pol_.origem == PoliticasSinalizacao::Origem::Imagem ? estado().gLrgImp.toNumber()
                                                                                  : largura_;
        txtTmpAtAc->setText(conv::str(2 * largura).trimmed());
    }
}

void EditorSinalizacao::cmbNrEvt_Click(int i)
{
    // k is 1-based; an index of -1, from a clear, gives k = 0 and is ignored.
    const int k = i + 1;
    const int n = cmbNrEvt->count();
    if (k < 1 || k > n)
        return;
    if (pol_.entradaLivre && k == n)
        return;   // the free entry: the controls keep what they show
    Dec_Conf(k);
}

void EditorSinalizacao::cmbVrVnc_Click(int i)
{
    if (i < 0 || i >= int(tabela_.size()))
        return;
    Var_Vnc(tabela_[std::size_t(i)]);
    mostrarUnidades();
}

void EditorSinalizacao::mostrarUnidades()
{
    lblGrdSP->setText(props_.unidade);
    lblGrdHst->setText(props_.unidade);
    lblGrdRef->setText(props_.unidade);
    lblRgSP->setText(textoFaixa(props_));
}

QString EditorSinalizacao::Var_Vnc(int codigo)
{
    // props_ is recomputed for every code, even one the list lacks, so the factor, decimals and
    // units follow the step's variable.
    props_ = propriedadesVariavel(CodVariavel::deByte(codigo), escalaAtual(), estado().gDecI.toNumber());
    const QString nome = props_.nome;
    if (!CodVariavel::deByte(codigo).naFaixaDasListas())
        return nome;   // the selection stays as it is
    // selecionar re-enters cmbVrVnc_Click, which calls Var_Vnc with the same code; that call finds
    // the same index, sets nothing, and the recursion ends.
    for (int i = 0; i < cmbVrVnc->count() && i < int(tabela_.size()); ++i) {
        if (tabela_[std::size_t(i)] == codigo) {
            selecionar(cmbVrVnc, i);
            return nome;
        }
    }
    // A code the list does not offer: no entry stands for it.
    if (cmbVrVnc->currentIndex() != -1) {
        const QSignalBlocker b(cmbVrVnc);
        cmbVrVnc->setCurrentIndex(-1);
    }
    mostrarUnidades();
    return nome;
}

void EditorSinalizacao::Dec_Conf(int k)
{
    const auto etapa = EtapaSinalizacao::daImagem(copia_, k);
    if (!etapa)
        return;   // past the eighth step: nothing to show
    // A phase byte of 8 selects the second entry. Function codes above 4 leave cmbFnc as it is.
    selecionar(cmbFase, etapa->fase() == 8 ? 1 : 0);
    if (etapa->codigoFuncao() <= 4)
        selecionar(cmbFnc, etapa->codigoFuncao());
    const int saida = etapa->saida();
    // Output words 16/32/48/64 stand for SD1..SD4. With a listing they mark the outputs
    // escritaSaidas must write, instead of moving cmbSd; other values are ignored.
    const int n = saida == 16 ? 0 : saida == 32 ? 1 : saida == 48 ? 2 : saida == 64 ? 3 : -1;
    if (pol_.listagem) {
        if (n >= 0)
            saidaUsada_[std::size_t(n)] = true;
    } else if (n >= 0) {
        selecionar(cmbSd, n);
    }
    Var_Vnc(etapa->variavel);
    txtTmpAtAc->setText(QString::number(etapa->t1));
    txtTmpAtDs->setText(QString::number(etapa->t2));
    txtTmpPt->setText(QString::number(etapa->t3));
    // Shown values are the stored word times props_.fator, with props_.decimais places; the set
    // point uses its signed reading.
    txtSetPoint->setText(Frmt_Val(etapa->sComSinal() * props_.fator, props_.decimais));
    txtHst->setText(Frmt_Val(etapa->h * props_.fator, props_.decimais));
    txtRef->setText(Frmt_Val(etapa->r * props_.fator, props_.decimais));
    // exibidos_ records each text with its raw word and factor, so that ADD_Fnc can restore the
    // exact word when neither the text nor the factor has changed.
    const std::pair<QLineEdit*, int> valores[3] = {{txtSetPoint, etapa->s}, {txtHst, etapa->h}, {txtRef, etapa->r}};
    for (int i = 0; i < 3; ++i)
        exibidos_[std::size_t(i)] = {valores[i].first->text(), valores[i].second, props_.fator, true};
    if (pol_.listagem)
        resumo_ = linhaEtapa(k, *etapa, props_);
}

void EditorSinalizacao::Dec_ConfT()
{
    listagem_.clear();
    const int n = contagem(copia_);
    if (n >= 1 && n <= kContagemMaximaLista) {
        // Each step is decoded through the controls, so afterwards they show the last listed step;
        // steps beyond kEtapas are not listed.
        for (int k = 1; k <= n && k <= kEtapas; ++k) {
            resumo_.clear();
            Dec_Conf(k);
            listagem_ += resumo_;
        }
    }
    // Text1 exists only with a listing.
    if (Text1)
        Text1->setPlainText(QString(listagem_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// ------------------------------------------------------------------ commits

bool EditorSinalizacao::ADD_Fnc()
{
    const int p = cmbNrEvt->currentIndex();
    // posicao_ is set even when the commit is refused, and cmdAdd_Click relies on it.
    posicao_ = p;
    if (p < 0 || p >= kEtapas) {
        fimDaEtapa();
        return false;
    }
    const int iv = cmbVrVnc->currentIndex();
    // With no entry selected (a code the list lacks), the stored step's variable is kept; if there
    // is no stored step, 0 is used.
    int codigo = iv >= 0 && iv < int(tabela_.size()) ? tabela_[std::size_t(iv)] : -1;
    if (codigo < 0) {
        // No entry stands for the stored variable: it is kept.
        const auto armazenada = EtapaSinalizacao::daImagem(copia_, p + 1);
        codigo = armazenada ? armazenada->variavel : 0;
    }
    Var_Vnc(codigo);
    const int f = cmbFnc->currentIndex();
    // ultimaFuncao_ keeps the last valid function, so an unselected cmbFnc reuses it and 0 is used
    // when none was ever chosen.
    if (f >= 0 && f <= 4)
        ultimaFuncao_ = f;

    EntradaEtapa e;
    e.variavel = CodVariavel::deByte(codigo);
    e.funcao = ultimaFuncao_.value_or(0);
    e.fase = cmbFase->currentIndex() == 1 ? 8 : 0;
    const int sd = cmbSd->currentIndex();
    // Example: SD3 is index 2, giving 16 × 3 = 48; no selection gives 0.
    e.saida = sd >= 0 && sd <= 3 ? 16 * (sd + 1) : 0;
    e.t1 = txtTmpAtAc->text();
    e.t2 = txtTmpAtDs->text();
    e.t3 = txtTmpPt->text();
    e.s = txtSetPoint->text();
    e.h = txtHst->text();
    e.r = txtRef->text();
    e.fator = props_.fator;
    const auto resultado = montarEtapa(e);
    if (const CampoEtapa* campo = std::get_if<CampoEtapa>(&resultado)) {
        // The array is indexed by int(*campo), so its order must follow CampoEtapa's values.
        QLineEdit* caixas[6] = {txtTmpAtAc, txtTmpAtDs, txtTmpPt, txtSetPoint, txtHst, txtRef};
        QLineEdit* c = caixas[int(*campo)];
        if (*campo == CampoEtapa::T1 || *campo == CampoEtapa::T2 || *campo == CampoEtapa::T3) {
            c->setText(QStringLiteral("0"));
            foraDoEspecificado(QStringLiteral(" 0 . . . 65535 "));
        } else {
            foraDoEspecificado(lblRgSP->text());
            c->clear();
        }
        return false;
    }
    EtapaSinalizacao etapa = std::get<EtapaSinalizacao>(resultado);
    int* palavras[3] = {&etapa.s, &etapa.h, &etapa.r};
    const QLineEdit* caixasValor[3] = {txtSetPoint, txtHst, txtRef};
    for (std::size_t i = 0; i < 3; ++i) {
        const ValorExibido& x = exibidos_[i];
        // Untouched text keeps its stored word, so display rounding never changes a value that was
        // not edited.
        if (x.valido && x.fator == props_.fator && caixasValor[i]->text() == x.texto)
            *palavras[i] = x.palavra;
    }
    const int entradas = cmbNrEvt->count();
    if (copia_.size() <= kIndiceContagem)
        copia_.resize(128);
    copia_[kIndiceReservado] = 0;
    // Example with entries 1..4: committing entry 4 sets the count to 4. Committing entry 2 with a
    // free entry sets it to 3. Without a free entry, editing an earlier step leaves the count
    // alone.
    if (p + 1 == entradas)
        copia_[kIndiceContagem] = char(entradas);
    else if (pol_.entradaLivre)
        copia_[kIndiceContagem] = char(entradas - 1);
    // Only the step at p + 1 changes; every other byte of copia_ stays.
    etapa.paraImagem(copia_, p + 1);
    return true;
}

void EditorSinalizacao::Command1_Click()
{
    // Only with aplicar; the step on screen goes into copia_ and nothing is sent.
    if (ocupado() || fechando() || !pol_.aplicar)
        return;
    ADD_Fnc();
}

void EditorSinalizacao::cmdAdd_Click()
{
    if (ocupado() || fechando())
        return;
    const int k = cmbNrEvt->currentIndex();
    if (!pol_.entradaLivre) {
        // The entry goes in after the current one whatever the commit did.
        ADD_Fnc();
        posicao_ = k + 1;
        {
            const QSignalBlocker b(cmbNrEvt);
            cmbNrEvt->insertItem(k + 1, conv::str(k + 2));
        }
        selecionar(cmbNrEvt, k + 1);
        return;
    }
    const int entradas = cmbNrEvt->count();
    if (!ADD_Fnc())
        return;
    // Filling the free entry appends a new free entry and moves to it; cmbNrEvt_Click then leaves
    // the controls as they are. Otherwise the selection does not change and no handler runs.
    if (posicao_ + 1 == entradas) {
        posicao_ += 1;
        const QSignalBlocker b(cmbNrEvt);
        cmbNrEvt->addItem(conv::str(posicao_ + 1));
    }
    selecionar(cmbNrEvt, posicao_);
    if (pol_.listagem)
        Dec_ConfT();
}

void EditorSinalizacao::cmdClean_Click()
{
    if (ocupado() || fechando())
        return;
    // The steps' bytes stay in copia_; only the count is zeroed and the list goes back to "1".
    if (pol_.listagem)
        saidaUsada_.fill(false);
    if (copia_.size() <= kIndiceContagem)
        copia_.resize(128);
    copia_[kIndiceContagem] = 0;
    listaEtapas(0, 0);
    posicao_ = 0;
    if (pol_.listagem)
        Dec_ConfT();
}

// ---------------------------------------------------------------- writing

bool EditorSinalizacao::escritaSaidas(int modo)
{
    // Output n is written at address 0x04, 16·n, i.e. 0x0410..0x0440, as two bytes 0 and modo.
    // Without todasSaidas only the outputs marked used are written. The first failure stops the
    // loop.
    for (int n = 1; n <= 4; ++n) {
        if (!pol_.todasSaidas && !saidaUsada_[std::size_t(n - 1)])
            continue;
        const QString etapa = QStringLiteral("SD%1 0x04%2").arg(n).arg(n * 10);
        if (!etapaEscrita(pedido({CodFuncao::EscreverEeprom, 4, 16 * n, 0, 2, 0, modo}), 8, etapa))
            return false;
    }
    return true;
}

EditorSinalizacao::FimConfigurar EditorSinalizacao::cmdCnf_Click()
{
    if (fechando())
        return FimConfigurar::Fechada;
    if (ocupado())
        return FimConfigurar::Ocupado;
    Sequencia seq(*this);
    // Nothing has been sent yet when the address or the read state refuses the write.
    if (!enderecoParaEscrita())
        return FimConfigurar::Recusado;
    ProgramState& st = estado();
    const bool daImagem = pol_.origem == PoliticasSinalizacao::Origem::Imagem;
    if (!lido_) {
        tabelaNaoLida();
        return FimConfigurar::NaoLido;
    }
    // With image origin the step on screen is committed first, and its checks can refuse the whole
    // write.
    if (daImagem && !ADD_Fnc())
        return FimConfigurar::Recusado;

    const QByteArray bloco = dados(copia_);
    // The ending reports Fechada when the screen closed during the exchange; any other failure
    // reports Parou.
    if (!etapaEscrita(pedido({CodFuncao::EscreverEeprom, kEndereco >> 8, kEndereco & 0xFF, 0, kBytes}, bloco), 8,
                      QStringLiteral("Sinalização 0x0380")))
        return fechando() ? FimConfigurar::Fechada : FimConfigurar::Parou;
    // The image takes copia_ only after the instrument accepted it.
    if (daImagem)
        st.gPrgSnz = copia_;

    int modo = 1;
    // modo is 1 unless the last function was Impulso. With todasSaidas the pulse width typed into
    // T1 is also written, and kept in the image or in largura_.
    if (pol_.todasSaidas && ultimaFuncao_ == int(FuncaoSnz::Impulso)) {
        const double largura = LarguraPulso::deMilissegundos(txtTmpAtAc->text());
        const int w = LarguraPulso::byte(largura);
        if (!etapaEscrita(pedido({CodFuncao::EscreverEeprom, LarguraPulso::kEndereco >> 8,
                                  LarguraPulso::kEndereco & 0xFF, 0, LarguraPulso::kBytes, w, 0}),
                          8, QStringLiteral("Largura de pulso 0x04A7")))
            return fechando() ? FimConfigurar::Fechada : FimConfigurar::Parou;
        if (daImagem)
            st.gLrgImp = largura;
        else
            largura_ = largura;
        modo = 0;
    } else if (ultimaFuncao_ == int(FuncaoSnz::Impulso)) {
        modo = 0;
    }
    if (!escritaSaidas(modo))
        return fechando() ? FimConfigurar::Fechada : FimConfigurar::Parou;
    aplicar();
    if (fechando())
        return FimConfigurar::Fechada;
    // configurado_ stops descarregar from committing again while the screen closes.
    configurado_ = true;
    close();
    return FimConfigurar::Escrito;
}

void EditorSinalizacao::descarregar()
{
    // Closing commits the step on screen, with its checks; the working copy
    // then goes with the screen.
    if (pol_.aplicar && !configurado_ && !ocupado() && cmbNrEvt->count() > 0)
        ADD_Fnc();
}
