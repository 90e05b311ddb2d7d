/*
 * The event-register editor: it reads the scales and the event table, lists the table's entries,
 * lets the user add or overwrite the entry chosen in cmbNrEvt, and writes the whole table back
 * with the events reset and the apply. tabela_ holds the block bytes without the reply header, and
 * lido_ records whether they came from the meter; Configurar refuses a table that was not read.
 * carregar must run first, because it fills codigos_, the combo lists and tabela_. Every listing
 * line and typed value is converted with props_, which Var_Vnc refreshes for the variable at hand.
 */
#include "classic/signalling/frmcnfevt.h"

#include "app/controles.h"
#include "classic/signalling/blocosinalizacao.h"
#include "classic/signalling/valordigitado.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/caixatexto.h"

#include <QGridLayout>
#include <QSignalBlocker>

using namespace controles;
using namespace TabelaEventos;

namespace {
void preencher(QComboBox* c, std::initializer_list<const char*> itens)
{
    const QSignalBlocker b(c);
    c->clear();
    for (const char* t : itens)
        c->addItem(QString::fromUtf8(t));
    c->setCurrentIndex(0);
}
} // namespace

// Exchanges of this screen wait up to 1500 ms for a reply.
frmCnfEvt::frmCnfEvt(ProgramState& st) : EditorMemoria(st, QStringLiteral("frmCnfEvt"), 1500)
{
    setWindowTitle(QStringLiteral("Configura Evento"));
    auto* central = new QWidget(this);
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Evento"), central);
    cmbNrEvt = nomear(new QComboBox(central), QStringLiteral("cmbNrEvt"));
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Variável Vinculada"), central);
    cmbVrVnc = nomear(new QComboBox(central), QStringLiteral("cmbVrVnc"));
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Função"), central);
    cmbFnc = nomear(new QComboBox(central), QStringLiteral("cmbFnc"));
    Label6 = rotulo(QStringLiteral("Label6"), QStringLiteral("SD"), central);
    cmbSd = nomear(new QComboBox(central), QStringLiteral("cmbSd"));
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Set Point"), central);
    txtSetPoint = nomear(new QLineEdit(central), QStringLiteral("txtSetPoint"));
    lblGrdSP = rotulo(QStringLiteral("lblGrdSP"), QString(), central);
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Histerese"), central);
    txtHst = nomear(new QLineEdit(central), QStringLiteral("txtHst"));
    lblGrdHst = rotulo(QStringLiteral("lblGrdHst"), QString(), central);
    lblRgSP = rotulo(QStringLiteral("lblRgSP"), QString(), central);
    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setMinimumSize(780, 220);
    Text1->setTabStopDistance(8 * Text1->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdAdd = nomear(new QPushButton(QStringLiteral("Inserir"), central), QStringLiteral("cmdAdd"));
    cmdClean = nomear(new QPushButton(QStringLiteral("Limpar"), central), QStringLiteral("cmdClean"));
    cmdCnf = nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    Command1 = nomear(new QPushButton(QStringLiteral("Reset "), central), QStringLiteral("Command1"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    cmbVrVnc->setMinimumContentsLength(18);

    auto* g = new QGridLayout;
    g->addWidget(Label1, 0, 0);
    g->addWidget(cmbNrEvt, 1, 0);
    g->addWidget(Label2, 0, 1);
    g->addWidget(cmbVrVnc, 1, 1);
    g->addWidget(Label3, 0, 2);
    g->addWidget(cmbFnc, 1, 2);
    g->addWidget(Label6, 0, 3);
    g->addWidget(cmbSd, 1, 3);
    g->addWidget(Label4, 2, 0);
    g->addWidget(txtSetPoint, 2, 1);
    g->addWidget(lblGrdSP, 2, 2);
    g->addWidget(lblRgSP, 2, 3);
    g->addWidget(Label5, 3, 0);
    g->addWidget(txtHst, 3, 1);
    g->addWidget(lblGrdHst, 3, 2);
    montarForm(g, Text1, {cmdAdd, cmdClean, cmdCnf, Command1, cmdFch});

    connect(cmbVrVnc, &QComboBox::currentIndexChanged, this, &frmCnfEvt::cmbVrVnc_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmCnfEvt::cmdAdd_Click);
    connect(cmdClean, &QPushButton::clicked, this, &frmCnfEvt::cmdClean_Click);
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void frmCnfEvt::habilitarEdicao(bool on)
{
    // "&Fechar" is left out, so the screen can still be closed during a sequence.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbNrEvt, cmbVrVnc, cmbFnc, cmbSd, txtSetPoint, txtHst, cmdAdd,
                                                     cmdClean, cmdCnf, Command1})
        w->setEnabled(on);
}

void frmCnfEvt::carregar()
{
    Sequencia seq(*this);
    abrirPorta();
    LerVar(escala_);
    if (fechando())
        return;
    {
        // Signals stay blocked while the list is filled; the index goes to -1 and then to 0 after
        // the blocker ends, so the change to 0 fires cmbVrVnc_Click and fills the unit and range
        // labels.
        const QSignalBlocker b(cmbVrVnc);
        cmbVrVnc->clear();
        const auto& lista = listaCompleta();
        for (std::size_t i = 0; i < lista.size(); ++i) {
            cmbVrVnc->addItem(lista[i].texto([this](const QString& k) { return text(k); }));
            codigos_[i] = lista[i].codigo;
        }
        cmbVrVnc->setCurrentIndex(-1);
    }
    cmbVrVnc->setCurrentIndex(0);
    // Until the table is read, the event list is a lone "1", so an insert goes to the first slot.
    listaNumerada(cmbNrEvt, 0, 0);
    preencher(cmbFnc, {" Max", " Min"});
    preencher(cmbSd, {"Não", "SD1", "SD2"});
    Ler_Conf();
}

QString frmCnfEvt::Var_Vnc(int codigo)
{
    // props_ is shared state: every later conversion uses the last variable passed here.
    props_ = propriedadesVariavel(CodVariavel::deByte(codigo), escala_, estado().gDecI.toNumber());
    return props_.nome;
}

void frmCnfEvt::cmbVrVnc_Click(int i)
{
    // Guards the -1 index that clear() and the reset to -1 produce.
    if (i < 0 || i >= int(codigos_.size()))
        return;
    Var_Vnc(codigos_[std::size_t(i)]);
    lblGrdSP->setText(props_.unidade);
    lblGrdHst->setText(props_.unidade);
    lblRgSP->setText(textoFaixa(props_));
}

void frmCnfEvt::Ler_Conf()
{
    LerVar(escala_);
    // mid(3, kBytes) drops the address, function and byte count; after a failed read the table is
    // all zeros and lido_ stays false.
    lido_ = trocar(pedido({CodFuncao::LerEeprom, kEndereco >> 8, kEndereco & 0xFF, 0, kBytes}), kBytesResposta);
    tabela_ = lido_ ? resposta().mid(3, kBytes) : QByteArray(kBytes, '\0');
    if (tabela_.size() < kBytes)
        tabela_.append(QByteArray(kBytes - tabela_.size(), '\0'));
    if (fechando())
        return;
    const int n = contagem(tabela_);
    // An empty table leaves the lone "1" and the listing as they were.
    if (n == 0)
        return;
    // With 3 events, the items are "1".."4" and index 3 selects "4", the free slot after them.
    listaNumerada(cmbNrEvt, n + 1, n);
    Dec_Cnf();
}

void frmCnfEvt::Dec_Cnf()
{
    listagem_.clear();
    const int n = contagem(tabela_);
    for (int i = 1; i <= n; ++i) {
        const EntradaEvento e = EntradaEvento::daTabela(tabela_, i - 1);
        Var_Vnc(e.variavel);
        listagem_ += linhaEvento(i, e, props_);
    }
    Text1->setPlainText(QString(listagem_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmCnfEvt::cmdAdd_Click()
{
    if (ocupado() || fechando())
        return;
    const int q = cmbNrEvt->currentIndex();
    const int n = cmbNrEvt->count();
    if (q < 0 || q >= kMaxEntradas) {
        fimDaEtapa();
        return;
    }
    const int iv = cmbVrVnc->currentIndex();
    if (iv < 0)
        return;
    const int codigo = codigos_[std::size_t(iv)];
    Var_Vnc(codigo);
    EntradaEvento e;
    e.variavel = std::uint8_t(codigo);
    // Max is function 1 and Min is function 2; the output adds 16 per step ("Não" 0, SD1 16, SD2
    // 32), so Min on SD2 stores 34.
    e.funcao = std::uint8_t((cmbFnc->currentIndex() == 1 ? 2 : 1) + 16 * std::max(0, cmbSd->currentIndex()));
    std::pair<QLineEdit*, int*> campos[2] = {{txtSetPoint, &e.setPoint}, {txtHst, &e.histerese}};
    for (auto& [caixa, destino] : campos) {
        bool negativo = false;
        // Both fields are checked before anything is written, so a negative or unfitting value
        // shows the range and leaves tabela_ unchanged.
        const double v = Dec_Tx_Vl_Evento(caixa->text(), &negativo);
        const auto c = contagemEvento(v, props_.fator);
        if (negativo || !c) {
            foraDoEspecificado(lblRgSP->text());
            return;
        }
        *destino = *c;
    }
    tabela_[0] = 0;
    // Choosing the free last slot appends: with combo items "1".."4" and q 3, the count becomes 4.
    // Any other slot is overwritten and the count stays n - 1, here 3.
    tabela_[kIndiceContagem] = char(q + 1 == n ? n : n - 1);
    e.paraTabela(tabela_, q);
    // After an append, a new free slot is added and selected, so the next insert appends again.
    if (q + 1 == n) {
        const QSignalBlocker b(cmbNrEvt);
        cmbNrEvt->addItem(conv::str(q + 2));
        cmbNrEvt->setCurrentIndex(q + 1);
    }
    Dec_Cnf();
}

void frmCnfEvt::cmdClean_Click()
{
    if (ocupado() || fechando())
        return;
    // Only the count is zeroed; the entry bytes stay in tabela_ but are no longer listed or
    // counted.
    tabela_[kIndiceContagem] = 0;
    listaNumerada(cmbNrEvt, 0, 0);
    Dec_Cnf();
}

frmCnfEvt::FimConfigurar frmCnfEvt::cmdCnf_Click()
{
    return configurarTabela({kEndereco, kBytes, QStringLiteral("Registro de Evento 0x0300"),
                             SubCodComando::ResetEventos, QStringLiteral("Reset ")},
                            [this]() -> std::optional<QByteArray> {
                                // A table the meter never gave would write zeros or edits over
                                // unseen data, so nothing is sent.
                                if (!lido_) {
                                    tabelaNaoLida();
                                    return std::nullopt;
                                }
                                return tabela_;
                            });
}

bool frmCnfEvt::Command1_Click()
{
    // Sends the reset command alone; the table is not written.
    return resetarMemoria(SubCodComando::ResetEventos);
}
