/*
 * Reads and writes the KAV SA pulse output block. The constructor builds the width and unit
 * options and a link with a 100 ms timeout and no timeout box. carregar checks the access column,
 * opens the port and runs lerBloco then lerFaixa. lerFaixa clamps the gSpl value that lerBloco
 * stored and shows it in the range's unit. cmdCnf_Click scales the typed value, caps it, encodes
 * it, writes it, pauses, applies it and closes. atualizar enables "Configurar" only when access is
 * granted, both reads succeeded, a width is chosen and no exchange or close is under way.
 */
#include "kavsa/config/frmkavcnfsp.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "core/conv.h"
#include "link/frame.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using Escrita1K::Passo;
using namespace PulsoKavSa;

namespace {
constexpr int kTimeoutMs = 100;
// The pause counts from the sending of the write, before the apply frame goes out.
constexpr int kPausaMs = 1000;
const char* const kTextosLargura[] = {"200ms", "400ms", "600ms", "800ms", "1000ms", "2000ms"};
const char* const kUnidades[] = {"Wh", "kWh", "MWh"};
// The multipliers follow kUnidades by index: Wh 1, kWh 1000, MWh 1,000,000.
const double kMultiplicadores[] = {1, 1000, 1000000};

// Frames as frame texts: the program's frame text holds the last one sent.
QString texto(const QByteArray& b)
{
    // Each byte becomes its unsigned decimal, so the bytes 1, 2 and 255 give "1,2,255".
    QStringList l;
    for (char c : b)
        l << QString::number(std::uint8_t(c));
    return l.join(QLatin1Char(','));
}
} // namespace

frmKAVCnfSP::frmKAVCnfSP(ProgramState& st) : Screen(st, QStringLiteral("frmKAVCnfSP"))
{
    setWindowTitle(QStringLiteral("Configuração da saida digital 1"));
    setDesabilitaPrincipal(true);
    auto* central = new QWidget(this);
    Frame1 = controles::nomear(new QGroupBox(QStringLiteral("Largura do Pulso"), central), QStringLiteral("Frame1"));
    auto* larguras = new QGridLayout(Frame1);
    for (int i = 0; i < kLarguras; ++i) {
        OptionLP[std::size_t(i)] = controles::opcao(QStringLiteral("OptionLP"), i, QString::fromLatin1(kTextosLargura[i]), Frame1);
        // Six options of one choice, in two columns; each click clears the others.
        OptionLP[std::size_t(i)]->setAutoExclusive(false);
        // Options 0..2 fill the first column and options 3..5 the second.
        larguras->addWidget(OptionLP[std::size_t(i)], i % 3, i / 3);
        connect(OptionLP[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionLP_Click(i); });
    }
    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Saída pulso"), central), QStringLiteral("Frame2"));
    auto* unidades = new QHBoxLayout(Frame2);
    for (int i = 0; i < 3; ++i) {
        optGSp[std::size_t(i)] = controles::opcao(QStringLiteral("optGSp"), i, QString::fromLatin1(kUnidades[i]), Frame2);
        unidades->addWidget(optGSp[std::size_t(i)]);
        // A unit click only sets the multiplier; the typed text is scaled by it when "Configurar"
        // runs.
        connect(optGSp[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { multUn_ = kMultiplicadores[i]; });
    }
    lblSpl = controles::rotulo(QStringLiteral("lblSpl"), QStringLiteral("Valor da saída pulso   de 20kW a 500kW"), central);
    txtSpl = controles::nomear(new QLineEdit(central), QStringLiteral("txtSpl"));
    Label1 = controles::rotulo(QStringLiteral("Label1"), QString(), central);
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame1);
    lay->addWidget(lblSpl);
    auto* valor = new QHBoxLayout;
    valor->addWidget(txtSpl);
    valor->addWidget(Frame2);
    lay->addLayout(valor);
    lay->addWidget(Label1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdCnf);
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;
    o.timeoutMs = kTimeoutMs;
    criarLink(o);
    atualizar();
}

void frmKAVCnfSP::atualizar()
{
    // codLarg_ 0 means no width is chosen.
    cmdCnf->setEnabled(senhaOk_ && lido_ && codLarg_ != 0 && !ocupado_ && !fechando());
}

void frmKAVCnfSP::OptionLP_Click(int i)
{
    for (int k = 0; k < kLarguras; ++k)
        OptionLP[std::size_t(k)]->setChecked(k == i);
    codLarg_ = codigoLargura(i);
    atualizar();
}

void frmKAVCnfSP::carregar()
{
    ProgramState& st = estado();
    const QString coluna = colunaSenha(st);
    senhaOk_ = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    Label1->setText(QStringLiteral(" "));
    // Only the unit of the range that lerFaixa reads is enabled again.
    for (QRadioButton* o : optGSp)
        o->setEnabled(false);
    // Each opening sets the shared primary values, whatever they held.
    st.gIpm = 1000;
    st.gUpm = 3000;
    Frame2->setTitle(text(QStringLiteral("Msg055")));
    // Without a configured port, or when it fails to open, lido_ stays false and "Configurar"
    // stays disabled.
    if (st.gPrtCnf != 1 || !abrirPorta()) {
        atualizar();
        return;
    }
    // On an RS232 link, address 1 is always used.
    if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    ocupado_ = true;
    atualizar();
    // lerFaixa runs only after lerBloco succeeds, because it clamps and shows the gSpl value read
    // there.
    const bool ok = lerBloco() && lerFaixa();
    // When the screen closed during an exchange, it returns without touching flags or widgets.
    if (fechando())
        return;
    lido_ = ok;
    if (!ok)
        Label1->setText(link()->textoFalha());
    ocupado_ = false;
    atualizar();
}

bool frmKAVCnfSP::lerBloco()
{
    // The frame text ends with a comma: a 0 byte after the count.
    QByteArray q = MapaEe1K::leitura(estado().endereco(), kBloco, kBytes);
    if (!q.isEmpty())
        q.append('\0');   // an address no byte holds keeps the frame none
    // gFrTx holds the text of the frame about to be sent.
    estado().gFrTx = texto(q);
    if (Escrita1K::ler(*this, q, MapaEe1K::respostaLeitura(kBytes), false) != Passo::Feito)
        return false;
    const Bloco b = decodificar(link()->resposta());
    estado().gSpl = b.valor;
    // The width is cleared first, so a read code with no matching option leaves none checked and
    // "Configurar" disabled until one is clicked.
    codLarg_ = 0;
    for (QRadioButton* o : OptionLP)
        o->setChecked(false);
    if (const auto i = opcaoLargura(b.largura))
        OptionLP_Click(*i);
    return true;
}

bool frmKAVCnfSP::lerFaixa()
{
    ProgramState& st = estado();
    QByteArray q = MapaEe1K::leituraRegistros(st.endereco(), 86, 4);
    if (!q.isEmpty())
        q.append('\0');
    st.gFrTx = texto(q);
    if (Escrita1K::ler(*this, q, 13, false) != Passo::Feito)
        return false;
    const QByteArray& r = link()->resposta();
    // The range comes from three words at bytes 3, 5 and 7. Words that yield no range fail the
    // read.
    faixa_ = faixa(MapaEe1K::palavraComp2(r, 3), MapaEe1K::palavraComp2(r, 5), MapaEe1K::palavraComp2(r, 7));
    if (!faixa_)
        return false;
    // A stored value over the range's maximum is lowered to it before it is shown.
    if (st.gSpl.toNumber() > double(faixa_->maximo))
        st.gSpl = double(faixa_->maximo);
    // The translated text above the range, on a line of its own.
    lblSpl->setText(text(QStringLiteral("Msg071")) + QLatin1Char('\n') + faixa_->rotulo);
    QRadioButton* u = optGSp[std::size_t(faixa_->unidade)];
    u->setEnabled(true);
    // click() checks the option and runs its slot, so multUn_ takes the range's unit.
    u->click();
    // The box shows the stored value divided by the range's divisor, to four decimals.
    txtSpl->setText(conv::format(st.gSpl.toNumber() / faixa_->divisor, QStringLiteral("#0.0000")));
    return true;
}

frmKAVCnfSP::Fim frmKAVCnfSP::cmdCnf_Click()
{
    // A click during an exchange or a close is ignored, so writes never nest.
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!cmdCnf->isEnabled())
        return Fim::Recusado;
    ProgramState& st = estado();
    // Text that does not parse leaves vlrSpl_ at its last value, which starts at 0.
    if (const auto v = lerValor(txtSpl->text()))
        vlrSpl_ = *v * multUn_;
    // The maximum is enforced, the minimum only shown.
    if (vlrSpl_ > double(faixa_->maximo)) {
        vlrSpl_ = double(faixa_->maximo);
        Label1->setText(QStringLiteral("VALOR MAXÍMO CONFIGURADO"));
    }
    // Values that the block cannot encode stop with a message box before anything is sent.
    const auto bloco = bytes(codLarg_, vlrSpl_);
    if (!bloco) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg087")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        return Fim::Recusado;
    }
    st.gSpl = vlrSpl_;
    const int a = st.endereco();
    QByteArray q = MapaEe1K::escrita(a, kBloco, *bloco, 0, 70);
    ocupado_ = true;
    atualizar();
    st.gFrTx = texto(q);
    // The write must be acknowledged. The pause then counts from its sending, and a false pause
    // means the screen is closing.
    Passo p = Escrita1K::escrever(*this, q, Escrita1K::ondeMemoria(kBloco, kBytes), false);
    if (p == Passo::Feito)
        p = link()->pausaDesdeEnvio(kPausaMs) ? Passo::Feito : Passo::Fechada;
    if (p == Passo::Feito) {
        // The apply frame is sent without waiting for a reply, and its text is logged first.
        st.gFrTx = texto(MapaEe1K::aplicar(a, 2));
        p = Escrita1K::semResposta(*this, MapaEe1K::aplicar(a, 2));
    }
    // After a close, widgets and flags are left as they are.
    if (p == Passo::Fechada)
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    if (p != Passo::Feito)
        return Fim::Falhou;
    // Only a complete write and apply closes the screen; a failure leaves it open with the button
    // enabled again.
    close();
    return Fim::Feito;
}
