/*
 * Builds the screen for the seven-word block at 450 and keeps a signed copy of those words in w_,
 * which the six boxes and the unit list edit directly. carregar fills the unit list, opens the
 * port and reads the block under the busy guard. Ler_Conf unpacks the answer into w_, and
 * cmbSda_Click shows it. Each typed change goes through digitado into w_ at once. cmdCnf_Click
 * masks the words to 16 bits and hands them to Escrita1K::gravar together with the apply frame,
 * while atualizar keeps "Configurar" enabled only after a good read and while nothing is busy or
 * closing.
 */
#include "sov144/config/frmsovcnfeasd.h"

#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "common/saidaanalogica.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using Escrita1K::Passo;

namespace {
// Link timeout for the read and the write, in milliseconds.
constexpr int kTimeoutMs = 750;
// Address of the block; its 14 bytes are the seven 16-bit words.
constexpr int kBloco = 450;
constexpr int kBytes = 14;
// The six values are held in tenths: 12.5 shown is 125 stored.
constexpr double kFt = 10.0;
// Index in w_ of the unit word, the only word without a box.
constexpr int kUnidade = 6;
} // namespace

frmSOVCnfEaSd::frmSOVCnfEaSd(ProgramState& st) : Screen(st, QStringLiteral("frmSOVCnfEaSd"))
{
    setWindowTitle(QStringLiteral("Configurar Acionamento de Saída Digital"));
    auto* central = new QWidget(this);
    auto* grupo = controles::nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    auto caixa = [&](const char* nome) { return controles::nomear(new QLineEdit(grupo), QString::fromLatin1(nome)); };
    txtIGr = caixa("txtIGr");
    txtFGr = caixa("txtFGr");
    txtIVl = caixa("txtIVl");
    txtFVl = caixa("txtFVl");
    txtLimEntAn = caixa("txtLimEntAn");
    txtHistEntAn = caixa("txtHistEntAn");
    cmbGrd = controles::nomear(new QComboBox(grupo), QStringLiteral("cmbGrd"));
    cmbGrd->setEditable(false);
    lblSnEnt = controles::rotulo(QStringLiteral("lblSnEnt"), QStringLiteral("0.....20mA"), grupo);
    lblSnlSda = controles::rotulo(QStringLiteral("lblSnlSda"), QString(), grupo);
    lblEi = controles::rotulo(QStringLiteral("lblEi"), QStringLiteral("mA"), grupo);
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* g = new QGridLayout(grupo);
    auto rot = [&](const QString& t, int r, int c) { g->addWidget(new QLabel(t, grupo), r, c); };
    rot(QStringLiteral("Entrada Analógica 1"), 0, 0);
    rot(QStringLiteral("Saída Digital 7"), 0, 3);
    rot(QStringLiteral("Tipo de Sinal"), 1, 0);
    rot(QStringLiteral("Entrada"), 1, 1);
    rot(QStringLiteral("Saída"), 1, 3);
    rot(QStringLiteral("Faixa"), 2, 0);
    g->addWidget(lblSnEnt, 2, 1);
    g->addWidget(lblSnlSda, 2, 3);
    rot(QStringLiteral("Valor inicial"), 3, 0);
    g->addWidget(txtIGr, 3, 1);
    g->addWidget(lblEi, 3, 2, 2, 1);
    g->addWidget(txtIVl, 3, 3);
    rot(QStringLiteral("Valor final"), 4, 0);
    g->addWidget(txtFGr, 4, 1);
    g->addWidget(txtFVl, 4, 3);
    g->addWidget(cmbGrd, 3, 4, 2, 1);
    rot(QStringLiteral("Limite da Entrada"), 5, 1);
    g->addWidget(txtLimEntAn, 5, 3);
    rot(QStringLiteral("Histerese"), 6, 1);
    g->addWidget(txtHistEntAn, 6, 3);
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdCnf);
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    // The boxes are listed in the order of their words, so hysteresis comes before limit here,
    // although the grid shows the limit first; index k of caixas_ is word k of w_.
    caixas_ = {txtIGr, txtFGr, txtIVl, txtFVl, txtHistEntAn, txtLimEntAn};
    for (int k = 0; k < 6; ++k)
        connect(caixas_[std::size_t(k)], &QLineEdit::textEdited, this, [this, k] { digitado(k); });
    // activated fires only on a user's choice, so the index picked goes straight into the unit
    // word; the setCurrentIndex call in cmbSda_Click does not store anything through this.
    connect(cmbGrd, qOverload<int>(&QComboBox::activated), this, [this](int i) { w_[kUnidade] = i; });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    // Link options with the 750 ms timeout and CRC checking off.
    criarLink(Escrita1K::opcoes(kTimeoutMs, LinkOptions::Crc::Nao));
    // lido_ is still false here, so Configurar starts disabled.
    atualizar();
}

void frmSOVCnfEaSd::atualizar()
{
    cmdCnf->setEnabled(lido_ && !ocupado_ && !fechando());
}

void frmSOVCnfEaSd::carregar()
{
    ProgramState& st = estado();
    QDir::setCurrent(st.gDirInicial);
    // The position in the list is the unit code held in word 6: "V" is 3.
    cmbGrd->addItems({QStringLiteral("ºC"), QStringLiteral("mA"), QStringLiteral("A"), QStringLiteral("V"),
                      QStringLiteral("PSI")});
    cmbGrd->setCurrentIndex(0);
    // Without an open port nothing is read, lido_ stays false and Configurar stays disabled.
    if (!abrirPorta())
        return;
    // With communication type 232 the address is forced to 1 before any frame is built.
    if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    // The read runs under the busy guard, so Configurar stays off while it runs; lido_ takes the
    // read's result.
    Escrita1K::ocupada(*this, ocupacao_, [this] { lido_ = Ler_Conf(); });
}

bool frmSOVCnfEaSd::Ler_Conf()
{
    // Asks for 14 bytes at 450; the expected answer is 5 bytes longer than the data.
    if (Escrita1K::ler(*this, MapaEe1K::leitura(estado().endereco(), kBloco, kBytes), kBytes + 5) != Passo::Feito)
        return false;
    const std::vector<int> p = MapaEe1K::palavrasResposta(link()->resposta(), 7);
    // Each word is taken as 16 bits and read as two's complement: 0xFFFF becomes -1, and 0x7FFF
    // stays 32767.
    for (int k = 0; k < 7; ++k)
        w_[std::size_t(k)] = (p[std::size_t(k)] & 0xFFFF) > 32767 ? (p[std::size_t(k)] & 0xFFFF) - 65536
                                                                 : (p[std::size_t(k)] & 0xFFFF);
    cmbSda_Click();
    return true;
}

void frmSOVCnfEaSd::cmbSda_Click()
{
    for (int k = 0; k < 6; ++k) {
        QLineEdit* c = caixas_[std::size_t(k)];
        // Shows the word in tenths with one decimal: 125 shows as 12.5.
        c->setText(SaidaAnalogica::mostrar(w_[std::size_t(k)] / kFt, 1));
        // What the box shows is the value held; a value the box cannot take
        // (a stored -1) stays shown and held until typed over.
        if (const auto v = SaidaAnalogica::contas(c->text(), kFt))
            w_[std::size_t(k)] = *v;
    }
    // A unit the list cannot show selects nothing and is written back as read.
    const int u = w_[kUnidade];
    cmbGrd->setCurrentIndex(u >= 0 && u < cmbGrd->count() ? u : -1);
}

void frmSOVCnfEaSd::digitado(int k)
{
    QLineEdit* c = caixas_[std::size_t(k)];
    // A text that contas refuses clears the box and stores 0 in the word, so the next write sends
    // 0 for it.
    const auto v = SaidaAnalogica::contas(c->text(), kFt);
    if (!v)
        c->clear();
    w_[std::size_t(k)] = v.value_or(0);
}

frmSOVCnfEaSd::Fim frmSOVCnfEaSd::cmdCnf_Click()
{
    // Nothing is sent while a read or write runs, the screen is closing or the link still waits
    // for an answer.
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    // Without a good read w_ would still hold its zero start values, so the write is refused.
    if (!lido_)
        return Fim::Recusado;
    const int a = estado().endereco();
    // Negative words such as -1 are masked to 0xFFFF, so bytesPalavras gets plain 16-bit values.
    std::vector<int> palavras(w_.begin(), w_.end());
    for (int& x : palavras)
        x &= 0xFFFF;
    // One write of the 14 bytes, paired with the memory place it covers, followed by the frame
    // from MapaEe1K::aplicar; gravar runs them under the busy guard.
    const Passo p = Escrita1K::gravar(
        *this, ocupacao_,
        {{MapaEe1K::escrita(a, kBloco, MapaEe1K::bytesPalavras(palavras)), Escrita1K::ondeMemoria(kBloco, kBytes)}},
        MapaEe1K::aplicar(a, 2));
    // Escrita1K::fim turns the final step into a Fim, with Feito as the success value.
    return Escrita1K::fim(p, Fim::Feito);
}
