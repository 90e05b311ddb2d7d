/*
 * Edits the meter's mass-memory list. carregar fills the variable and interval combos and calls
 * Ler_Conf, which reads the EEPROM block into lista_; Dec_Cnf then renders lista_ into Text1.
 * cmdAdd_Click edits a copy of lista_ and keeps it only if it fits. cmdCnf_Click gives
 * configurarTabela a closure that serializes lista_ with the interval selected at that moment.
 * codigos_ maps each cmbVrVnc index to a variable code: carregar fills it and cmdAdd_Click reads
 * it. lido_ is set only by a successful read and gates the write.
 */
#include "classic/signalling/frmcnfms.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/caixatexto.h"

#include <QGridLayout>
#include <QSignalBlocker>

using namespace controles;
using namespace ListaMemoriaMassa;

frmCnfMS::frmCnfMS(ProgramState& st) : EditorMemoria(st, QStringLiteral("frmCnfMS"), 750)
{
    setWindowTitle(QStringLiteral("Configura Memória de Massa"));
    auto* central = new QWidget(this);
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Item"), central);
    cmbNrEvt = nomear(new QComboBox(central), QStringLiteral("cmbNrEvt"));
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Variável Vinculada"), central);
    cmbVrVnc = nomear(new QComboBox(central), QStringLiteral("cmbVrVnc"));
    cmbVrVnc->setMinimumContentsLength(18);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Tempo entre amostras"), central);
    cmbTmp = nomear(new QComboBox(central), QStringLiteral("cmbTmp"));
    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setMinimumSize(360, 220);
    cmdAdd = nomear(new QPushButton(QStringLiteral("Inserir"), central), QStringLiteral("cmdAdd"));
    cmdClean = nomear(new QPushButton(QStringLiteral("Limpar"), central), QStringLiteral("cmdClean"));
    cmdCnf = nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    Command1 = nomear(new QPushButton(QStringLiteral("Resetar Memoria"), central), QStringLiteral("Command1"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* g = new QGridLayout;
    g->addWidget(Label1, 0, 0);
    g->addWidget(cmbNrEvt, 1, 0);
    g->addWidget(Label2, 0, 1);
    g->addWidget(cmbVrVnc, 1, 1);
    g->addWidget(Label3, 0, 2);
    g->addWidget(cmbTmp, 1, 2);
    montarForm(g, Text1, {cmdAdd, cmdClean, cmdCnf, Command1, cmdFch});

    connect(cmdAdd, &QPushButton::clicked, this, &frmCnfMS::cmdAdd_Click);
    connect(cmdClean, &QPushButton::clicked, this, &frmCnfMS::cmdClean_Click);
    // The lambdas drop the FimConfigurar and bool results, because clicked has no use for them;
    // direct callers of the public methods still get them.
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void frmCnfMS::habilitarEdicao(bool on)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmbNrEvt, cmbVrVnc, cmbTmp, cmdAdd, cmdClean, cmdCnf, Command1})
        w->setEnabled(on);
}

void frmCnfMS::carregar()
{
    Sequencia seq(*this);
    abrirPorta();
    {
        const QSignalBlocker b(cmbVrVnc);
        cmbVrVnc->clear();
        const auto& l = listaMassa();
        // codigos_ holds 41 codes, so listaMassa must not have more than 41 entries; combo index i
        // and codigos_[i] name the same variable.
        for (std::size_t i = 0; i < l.size(); ++i) {
            cmbVrVnc->addItem(l[i].texto([this](const QString& k) { return text(k); }));
            codigos_[i] = l[i].codigo;
        }
        cmbVrVnc->setCurrentIndex(0);
    }
    {
        const QSignalBlocker b(cmbTmp);
        cmbTmp->clear();
        for (const char* t : {"  1 minutos ", "  5 minutos ", " 15 minutos ", " 30 minutos ", " 60 minutos "})
            cmbTmp->addItem(QString::fromLatin1(t));
        // Index 2 is " 15 minutos ", the choice shown until a read list selects another.
        cmbTmp->setCurrentIndex(2);
    }
    listaNumerada(cmbNrEvt, 0, 0);
    Ler_Conf();
}

int frmCnfMS::intervaloEscolhido() const
{
    const int i = cmbTmp->currentIndex();
    return i >= 0 && i < 5 ? kIntervalos[i] : 0;
}

void frmCnfMS::Ler_Conf()
{
    // The request is the read function, the address as high and low byte, 0, and the length; the
    // data sit at offset 3 of the answer. A failed read yields an all-zero block and lido_ false.
    const bool ok = trocar(pedido({CodFuncao::LerEeprom, kEndereco >> 8, kEndereco & 0xFF, 0, kBytes}), kBytesResposta);
    if (fechando())
        return;
    lido_ = ok;
    const QByteArray bloco = ok ? resposta().mid(3, kBytes) : QByteArray(kBytes, '\0');
    lista_ = ListaMassa{};
    // A short answer makes mid return an empty block, so the interval becomes 0 and no list is
    // parsed.
    lista_.intervalo = bloco.isEmpty() ? 0 : std::uint8_t(bloco[0]);
    const auto lida = lerListaMassa(bloco);
    if (!lida || lida->itens.empty())
        return;   // nothing to show: the list keeps its single item "1"
    lista_ = *lida;
    const int n = int(lista_.itens.size());
    // With n items the combo lists 1..n+1 and selects the free slot n+1 (index n).
    listaNumerada(cmbNrEvt, n + 1, n);
    Dec_Cnf();
}

void frmCnfMS::Dec_Cnf()
{
    listagem_.clear();
    // If no kIntervalos value equals the stored interval, cmbTmp keeps its current choice.
    for (int k = 0; k < 5; ++k)
        if (kIntervalos[k] == lista_.intervalo)
            cmbTmp->setCurrentIndex(k);
    for (std::size_t i = 0; i < lista_.itens.size(); ++i)
        listagem_ += linhaMassa(int(i) + 1, lista_.itens[i]);
    Text1->setPlainText(QString(listagem_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmCnfMS::cmdAdd_Click()
{
    if (ocupado() || fechando())
        return;
    const int q = cmbNrEvt->currentIndex();
    const int n = cmbNrEvt->count();
    const int iv = cmbVrVnc->currentIndex();
    if (q < 0 || iv < 0)
        return;
    const CodVariavel codigo = CodVariavel::deByte(codigos_[std::size_t(iv)]);
    ListaMassa nova = lista_;
    nova.intervalo = intervaloEscolhido();
    // Example: 3 items give n = 4. q = 3 is the free slot, so the list grows to 4 and item 4 is
    // set. q = 1 keeps 3 items and overwrites item 2. For an empty list n = 1 and q = 0, so it
    // grows to 1.
    nova.itens.resize(std::size_t(q + 1 == n ? n : n - 1));
    if (q >= int(nova.itens.size())) {
        fimDaEtapa();
        return;
    }
    nova.itens[std::size_t(q)] = codigo;
    // nova is a copy, so a list beyond kRegistros register numbers is refused and lista_ stays as
    // it was.
    if (nova.registros() > kRegistros) {
        fimDaEtapa();
        return;
    }
    lista_ = nova;
    // Filling the free slot appends the next number as the new free slot and selects it.
    if (q + 1 == n) {
        const QSignalBlocker b(cmbNrEvt);
        cmbNrEvt->addItem(conv::str(q + 2));
        cmbNrEvt->setCurrentIndex(q + 1);
    }
    Dec_Cnf();
}

void frmCnfMS::cmdClean_Click()
{
    if (ocupado() || fechando())
        return;
    // lido_ is left as it was, so a cleared list can still be written after a good read.
    lista_.itens.clear();
    listaNumerada(cmbNrEvt, 0, 0);
    Dec_Cnf();
}

frmCnfMS::FimConfigurar frmCnfMS::cmdCnf_Click()
{
    // The closure runs only when the write goes ahead; it refuses an unread list and stamps the
    // interval selected now into lista_.
    return configurarTabela({kEndereco, kBytes, QStringLiteral("Memória de Massa 0x04AF"), SubCodComando::ResetMassa,
                             QStringLiteral("Resetar Memoria")},
                            [this]() -> std::optional<QByteArray> {
                                if (!lido_) {
                                    tabelaNaoLida();
                                    return std::nullopt;
                                }
                                lista_.intervalo = intervaloEscolhido();
                                return blocoListaMassa(lista_);
                            });
}

bool frmCnfMS::Command1_Click()
{
    // Resets the mass memory only; lista_ and the screen are not touched.
    return resetarMemoria(SubCodComando::ResetMassa);
}
