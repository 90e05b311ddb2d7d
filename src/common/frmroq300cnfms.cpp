/*
 * The mass-memory list screen. The constructor builds the widgets and the link, and carregar fills
 * the variable and interval lists and then reads the block while the screen is busy. Ler_Conf
 * keeps the raw bytes in lido_ and decodes them into lista_. cmdAdd_Click and cmdClean_Click edit
 * lista_, and Dec_Cnf shows it. cmdCnf_Click rebuilds the block from lista_ over lido_ and passes
 * the block write, the reset and the apply frame to Escrita1K::gravar. Command1_Click sends the
 * reset alone. ocupado_ and fechando() gate both write buttons through atualizar.
 */
#include "common/frmroq300cnfms.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/caixatexto.h"
#include "platform/dialogs.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

using namespace ListaMassa1K;
using Escrita1K::Passo;

namespace {
// The reply wait in milliseconds, given to the link when the constructor creates it.
constexpr int kTimeoutMs = 750;
// The reply size awaited for either form of the reset frame.
constexpr int kRespostaReset = 6;

// The mass-memory reset: [A, 65, 4] within "Configurar", [A, 65, 4, 0] from
// "Resetar Memoria".
QByteArray reset(int a, bool zeroFinal)
{
    // An empty optional means the address fits in no byte, so the frame stays empty.
    const auto e = byteEndereco(a);
    if (!e)
        return {};   // not an instrument's address: nothing to send
    // For an address whose byte is e, the frame is [e, 65, 4] (3 bytes), or [e, 65, 4, 0] (4
    // bytes) when zeroFinal is set.
    QByteArray b;
    b.append(char(*e));
    b.append(char(65));
    b.append(char(4));
    if (zeroFinal)
        b.append('\0');
    return b;
}
} // namespace

// perfil_ is a reference member, so the profile passed in must outlive the screen.
frmROQ300CnfMS::frmROQ300CnfMS(ProgramState& st, const ListaMassa1K::Perfil& perfil)
    : Screen(st, QString::fromLatin1(perfil.nomeTela)), perfil_(perfil)
{
    setWindowTitle(QStringLiteral("Configura Memória de Massa"));
    auto* central = new QWidget(this);
    cmbTmp = controles::nomear(new QComboBox(central), QStringLiteral("cmbTmp"));
    cmbVrVnc = controles::nomear(new QComboBox(central), QStringLiteral("cmbVrVnc"));
    cmbNrEvt = controles::nomear(new QComboBox(central), QStringLiteral("cmbNrEvt"));
    Text1 = controles::nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    cmdAdd = controles::nomear(new QPushButton(QStringLiteral("Inserir"), central), QStringLiteral("cmdAdd"));
    cmdClean = controles::nomear(new QPushButton(QStringLiteral("Limpar"), central), QStringLiteral("cmdClean"));
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    Command1 = controles::nomear(new QPushButton(QStringLiteral("Resetar Memoria"), central), QStringLiteral("Command1"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QGridLayout(central);
    lay->addWidget(controles::rotulo(QStringLiteral("lblTmp"), QStringLiteral("Tempo entre amostras"), central), 0, 0);
    lay->addWidget(cmbTmp, 0, 1);
    lay->addWidget(controles::rotulo(QStringLiteral("lblVrVnc"), QStringLiteral("Variável Vinculada"), central), 1, 0);
    lay->addWidget(cmbVrVnc, 1, 1);
    lay->addWidget(controles::rotulo(QStringLiteral("lblNrEvt"), QStringLiteral("Item"), central), 2, 0);
    lay->addWidget(cmbNrEvt, 2, 1);
    lay->addWidget(Text1, 0, 2, 4, 1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdClean, cmdCnf, Command1, cmdFch})
        botoes->addWidget(b);
    lay->addLayout(botoes, 4, 0, 1, 3);
    setCentralWidget(central);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdClean, &QPushButton::clicked, this, [this] { cmdClean_Click(); });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    // No CRC is used on this link, and each reply is awaited for kTimeoutMs.
    criarLink(Escrita1K::opcoes(kTimeoutMs, LinkOptions::Crc::Nao));
    // lido_ is still empty here, so Configurar starts disabled.
    atualizar();
}

void frmROQ300CnfMS::atualizar()
{
    // Configurar needs an idle screen, a read block and a block not marked unreadable. Resetar
    // Memoria only needs the screen to be idle.
    const bool livre = !ocupado_ && !fechando();
    cmdCnf->setEnabled(livre && !lido_.isEmpty() && !ilegivel_);
    Command1->setEnabled(livre);
}

// The last entry is always the append slot: choosing it makes Inserir add a code, and choosing any
// other entry makes Inserir replace that code.
void frmROQ300CnfMS::itens(int quantos, bool formaNumero)
{
    cmbNrEvt->clear();
    for (int i = 1; i <= quantos; ++i)
        cmbNrEvt->addItem(formaNumero ? conv::str(i) : QString::number(i));
    cmbNrEvt->setCurrentIndex(quantos - 1);
}

void frmROQ300CnfMS::carregar()
{
    ProgramState& st = estado();
    // Each variable's code is stored as the item data, which cmdAdd_Click reads back with
    // currentData.
    for (const Variavel& v : perfil_.tabela())
        cmbVrVnc->addItem(textoSelecao(v, st), v.codigo);
    cmbVrVnc->setCurrentIndex(0);
    cmbTmp->addItems(textosIntervalo());
    cmbTmp->setCurrentIndex(2);
    // A single item means the list is empty, so the first Inserir appends.
    itens(1, false);
    // If the port does not open, nothing is read, lido_ stays empty and Configurar stays disabled.
    if (!abrirPorta())
        return;
    // The shared address becomes 1 only when the profile asks for it and the link type is 232.
    if (perfil_.endereco232 && !st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    // A failed read clears lido_, so Configurar cannot write a block built over stale or missing
    // bytes.
    Escrita1K::ocupada(*this, ocupacao_, [this] {
        if (!Ler_Conf())
            lido_.clear();
    });
}

bool frmROQ300CnfMS::Ler_Conf()
{
    const Passo p = Escrita1K::ler(*this, MapaEe1K::leitura(estado().endereco(), MapaEe1K::kMassa, kBytes),
                                   MapaEe1K::respostaLeitura(kBytes));
    if (p != Passo::Feito)
        return false;
    // The data starts after the first three reply bytes. Exactly kBytes bytes are kept, and they
    // later supply the bytes that the list does not cover.
    lido_ = link()->resposta().mid(3, kBytes);
    // ilegivel_ is set only when the profile blocks excess and the stored list holds more code
    // bytes than allowed.
    ilegivel_ = perfil_.bloqueiaExcesso && excede(lido_, perfil_);
    const Lista l = decodificar(lido_, perfil_);
    // An empty decoded list leaves lista_ and the item list as they were, but the read still
    // counts as good.
    if (!l.entradas.empty()) {
        lista_ = l;
        // For example, 4 entries give 5 items, and the fifth item, the append slot, is selected.
        itens(int(lista_.entradas.size()) + 1, true);
        Dec_Cnf();
    }
    return true;
}

void frmROQ300CnfMS::Dec_Cnf()
{
    // If the stored interval is not in intervalos(), i equals the size and the combo keeps its
    // choice.
    const int i = int(std::find(intervalos().begin(), intervalos().end(), lista_.intervalo) - intervalos().begin());
    if (i < int(intervalos().size()))
        cmbTmp->setCurrentIndex(i);
    Text1->setPlainText(texto(lista_, perfil_));
}

int frmROQ300CnfMS::intervaloSelecionado() const
{
    const int i = cmbTmp->currentIndex();
    // When no entry is chosen or the index is out of range, the interval is 0.
    return i >= 0 && i < int(intervalos().size()) ? intervalos()[std::size_t(i)] : 0;
}

frmROQ300CnfMS::Fim frmROQ300CnfMS::cmdAdd_Click()
{
    int i = cmbNrEvt->currentIndex();
    const int L = cmbNrEvt->count();
    if (i < 0 || cmbVrVnc->currentIndex() < 0)
        return Fim::Recusado;
    const int c = cmbVrVnc->currentData().toInt();
    // The check runs on a copy, so a refused insert leaves lista_ untouched.
    Lista nova = lista_;
    if (i == L - 1)
        nova.entradas.push_back(c);
    else
        nova.entradas[std::size_t(i)] = c;
    if (nova.bytesCodigo() > perfil_.maxCodigos) {
        DialogService::instance().msgBox(
            QStringLiteral("A lista não cabe: no máximo %1 registros (uma energia ocupa 3).").arg(perfil_.maxCodigos),
            MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
        return Fim::Recusado;
    }
    nova.intervalo = intervaloSelecionado();
    lista_ = nova;
    // Trace: with two entries L is 3. Choosing i = 2 appends, i becomes 3, item "4" is added and
    // then selected as the new append slot.
    if (i == L - 1) {
        ++i;
        cmbNrEvt->addItem(conv::str(i + 1));
    }
    cmbNrEvt->setCurrentIndex(i);
    Dec_Cnf();
    return Fim::Feito;
}

void frmROQ300CnfMS::cmdClean_Click()
{
    // Only the entries are cleared. The interval and lido_ stay, so a good earlier read still
    // enables Configurar.
    lista_.entradas.clear();
    ilegivel_ = false;
    itens(1, false);
    Dec_Cnf();
    atualizar();
}

frmROQ300CnfMS::Fim frmROQ300CnfMS::cmdCnf_Click()
{
    // Also refused while the link is still waiting for a reply.
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (lido_.isEmpty() || ilegivel_)
        return Fim::Recusado;
    // The interval is taken from the combo at write time, so a change made after the last insert
    // still counts.
    lista_.intervalo = intervaloSelecionado();
    const QByteArray b = bloco(lista_, lido_, perfil_);
    const int a = estado().endereco();
    // Passing ocupacao_ lets gravar mark the screen busy and refresh the buttons. The reset waits
    // for kRespostaReset bytes, and apply is sent with 1.
    const Passo p = Escrita1K::gravar(
        *this, ocupacao_,
        {{MapaEe1K::escrita(a, MapaEe1K::kMassa, b, 0, perfil_.funcaoEscrita),
          Escrita1K::ondeMemoria(MapaEe1K::kMassa, kBytes)},
         {reset(a, false), QStringLiteral("Limpeza da memória de massa não confirmada."), kRespostaReset}},
        MapaEe1K::aplicar(a, 1));
    return Escrita1K::fim(p, Fim::Feito);
}

frmROQ300CnfMS::Fim frmROQ300CnfMS::Command1_Click()
{
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    // This path sets ocupado_ itself instead of going through ocupacao_.
    ocupado_ = true;
    atualizar();
    const Passo p = Escrita1K::ler(*this, reset(estado().endereco(), true), kRespostaReset);
    // On Fechada, ocupado_ is left set because the screen is closing.
    if (p == Passo::Fechada)
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    return p == Passo::Feito ? Fim::Feito : Fim::Falhou;
}
