/*
 * The analog-output screen. Loading reads the scale registers and then the output block, and takes
 * neither unless both replies came. cmbSda_Click shows the chosen output's variable and its four
 * values, converted from counts using mFtGr (from the variable's scale) and mFtSda (from the
 * signal type). Typing in a box converts the text back into counts in bloco_. cmdCnf_Click sends
 * bloco_ behind a write header and then the apply frame. lido_ records whether the read succeeded
 * and gates Configurar.
 */
#include "common/frmsovcnfsda.h"

#include "app/controles.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"
#include "link/frame.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace SaidaAnalogica;
using Escrita1K::Passo;

namespace {
// The reply wait in milliseconds, given to the link when the constructor creates it.
constexpr int kTimeoutMs = 750;

// Empty where no byte holds the address: the link refuses it.
QByteArray quadro(int a, int fn, int inicio, int qtd)
{
    const auto e = byteEndereco(a);
    if (!e)
        return {};
    QByteArray b(1, char(*e));
    for (int x : {fn, inicio >> 8, inicio & 0xFF, qtd >> 8, qtd & 0xFF})
        b.append(char(std::uint8_t(x)));
    return b;
}
} // namespace

frmSOVCnfSda::frmSOVCnfSda(ProgramState& st, const Perfil& perfil)
    : Screen(st, QString::fromLatin1(perfil.nomeTela)), perfil_(perfil)
{
    setWindowTitle(QString::fromUtf8(perfil.legenda));
    auto* central = new QWidget(this);
    auto* quadroSaida = controles::nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    cmbSda = controles::nomear(new QComboBox(quadroSaida), QStringLiteral("cmbSda"));
    cmbVrVinc = controles::nomear(new QComboBox(quadroSaida), QStringLiteral("cmbVrVinc"));
    lblSnEnt = controles::rotulo(QStringLiteral("lblSnEnt"), QString(), quadroSaida);
    lblSnlSda = controles::rotulo(QStringLiteral("lblSnlSda"), QString(), quadroSaida);
    txtIGr = controles::nomear(new QLineEdit(quadroSaida), QStringLiteral("txtIGr"));
    txtFGr = controles::nomear(new QLineEdit(quadroSaida), QStringLiteral("txtFGr"));
    txtIVl = controles::nomear(new QLineEdit(quadroSaida), QStringLiteral("txtIVl"));
    txtFVl = controles::nomear(new QLineEdit(quadroSaida), QStringLiteral("txtFVl"));
    lblEi = controles::rotulo(QStringLiteral("lblEi"), QString(), quadroSaida);
    lblEf = controles::rotulo(QStringLiteral("lblEf"), QString(), quadroSaida);
    lblSdaI = controles::rotulo(QStringLiteral("lblSdaI"), QString(), quadroSaida);
    lblSdaF = controles::rotulo(QStringLiteral("lblSdaF"), QString(), quadroSaida);
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* g = new QGridLayout(quadroSaida);
    g->addWidget(new QLabel(QStringLiteral("Saída"), quadroSaida), 0, 0);
    g->addWidget(cmbSda, 0, 1);
    g->addWidget(new QLabel(QStringLiteral(" Variável"), quadroSaida), 0, 2);
    g->addWidget(cmbVrVinc, 0, 3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tipo de Sinal"), quadroSaida), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Entrada"), quadroSaida), 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Saída"), quadroSaida), 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Faixa"), quadroSaida), 2, 0);
    g->addWidget(lblSnEnt, 2, 2, 1, 2);
    g->addWidget(lblSnlSda, 2, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Valor inicial"), quadroSaida), 3, 0);
    g->addWidget(txtIGr, 3, 2);
    g->addWidget(lblEi, 3, 3);
    g->addWidget(txtIVl, 3, 4);
    g->addWidget(lblSdaI, 3, 5);
    g->addWidget(new QLabel(QStringLiteral("Valor final"), quadroSaida), 4, 0);
    g->addWidget(txtFGr, 4, 2);
    g->addWidget(lblEf, 4, 3);
    g->addWidget(txtFVl, 4, 4);
    g->addWidget(lblSdaF, 4, 5);
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(quadroSaida);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdCnf);
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    // The combo index and the variable code are mapped through perfil_.codigo and perfil_.posicao.
    for (const QString& t : perfil.textos())
        cmbVrVinc->addItem(t);
    for (int i = 1; i <= kSaidas; ++i)
        cmbSda->addItem(QString::number(i));

    // activated fires only on user choice, so the setCurrentIndex calls in cmbSda_Click do not
    // re-enter these handlers.
    connect(cmbSda, qOverload<int>(&QComboBox::activated), this, [this] { cmbSda_Click(); });
    connect(cmbVrVinc, qOverload<int>(&QComboBox::activated), this, [this] { cmbVrVinc_Click(); });
    // textEdited does not fire for setText, so mostrarValor filling the boxes does not trigger
    // digitado.
    for (QLineEdit* c : {txtIGr, txtFGr, txtIVl, txtFVl})
        connect(c, &QLineEdit::textEdited, this, [this, c] { digitado(c); });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    criarLink(Escrita1K::opcoes(kTimeoutMs, LinkOptions::Crc::Nao));
    atualizar();
}

void frmSOVCnfSda::atualizar()
{
    // Configurar is enabled only after both reads of Ler_Conf succeeded.
    cmdCnf->setEnabled(lido_ && !ocupado_ && !fechando());
}

void frmSOVCnfSda::carregar()
{
    ProgramState& st = estado();
    QDir::setCurrent(st.gDirInicial);
    if (!abrirPorta())
        return;
    if (perfil_.endereco232 && !st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    // These are only starting picks. A good read reselects the variable from the block through
    // cmbSda_Click.
    cmbVrVinc->setCurrentIndex(0);
    cmbSda->setCurrentIndex(0);
    Escrita1K::ocupada(*this, ocupacao_, [this] { lido_ = Ler_Conf(); });
}

bool frmSOVCnfSda::Ler_Conf()
{
    const int a = estado().endereco();
    // The reply size is 5 plus 2 per register, for example 13 bytes for 4 registers.
    if (Escrita1K::ler(*this, MapaEe1K::leituraRegistros(a, perfil_.regEscalas, perfil_.qtdRegEscalas),
                       5 + 2 * perfil_.qtdRegEscalas)
        != Passo::Feito)
        return false;
    // The scales are kept in a local until the block read also succeeds.
    const std::vector<int> escalas = MapaEe1K::palavrasResposta(link()->resposta(), perfil_.qtdRegEscalas);
    if (Escrita1K::ler(*this, quadro(a, perfil_.fnLeitura, perfil_.bloco, kBytes), kBytes + 5) != Passo::Feito)
        return false;
    // Nothing of a failed read is taken: both replies came.
    escalas_ = escalas;
    bloco_ = Bloco::dePalavras(MapaEe1K::palavrasResposta(link()->resposta(), kPalavras));
    // The first output's signal type decides the unit, factor and range shown for every output.
    const bool volts = emVolts(bloco_.TpSnl[0]);
    mFtSda = fatorSinal(volts);
    const QString u = volts ? QStringLiteral("V") : QStringLiteral("mA");
    lblSdaI->setText(u);
    lblSdaF->setText(u);
    lblSnlSda->setText(volts ? QStringLiteral("0...10V") : QStringLiteral("0...20mA"));
    // In mA, every output's TpSnl is set to 2, and bloco_ is written that way.
    if (!volts)
        bloco_.TpSnl.fill(2);
    cmbSda_Click();
    return true;
}

void frmSOVCnfSda::cmbVrVinc_Click()
{
    const int mVr = qMax(0, cmbVrVinc->currentIndex());
    const int mSda = qMax(0, cmbSda->currentIndex());
    // Choosing a variable writes its code into the chosen output's slot at once.
    bloco_.VrVinc[std::size_t(mSda)] = perfil_.codigo(mVr);
    const Escala e = perfil_.escala(mVr, escalas_);
    lblEi->setText(e.unidade);
    lblEf->setText(e.unidade);
    lblSnEnt->setText(e.faixa);
    // mFtGr may be empty, and then cmbSda_Click shows no values.
    mFtGr = e.fator;
    mDecGr = e.decimais;
}

void frmSOVCnfSda::mostrarValor(QLineEdit* caixa, std::array<int, 4>& slot, double contas, std::optional<double> fator,
                                int decimais, bool arredonda3)
{
    // Reached only after cmbSda_Click has checked that mFtGr is set and positive.
    double v = contas / *fator;
    // The final magnitude is rounded to three decimals, for example 1234.56789 becomes 1234.568.
    if (arredonda3)
        v = std::round(v * 1000.0) / 1000.0;
    caixa->setText(SaidaAnalogica::mostrar(v, decimais));
    // What the box shows becomes the value held, as typed; a value the box
    // cannot show (or that would not read back) is kept as it is.
    if (caixa->text().isEmpty())
        return;
    // The counts go to the currently chosen output's slot.
    if (const auto c = contasDe(caixa, *fator))
        slot[std::size_t(qMax(0, cmbSda->currentIndex()))] = *c;
}

std::optional<int> frmSOVCnfSda::contasDe(const QLineEdit* caixa, double fator) const
{
    // Magnitude boxes use the profile's conversion, which is told whether the value is the initial
    // one. Output boxes use the generic conversion.
    if (caixa == txtIGr || caixa == txtFGr)
        return perfil_.contasGrandeza(caixa->text(), fator, caixa == txtIGr);
    return SaidaAnalogica::contas(caixa->text(), fator);
}

void frmSOVCnfSda::cmbSda_Click()
{
    const std::size_t mSda = std::size_t(qMax(0, cmbSda->currentIndex()));
    // The block's code for this output selects the variable, and cmbVrVinc_Click then loads that
    // variable's unit, range, factor and decimals.
    cmbVrVinc->setCurrentIndex(perfil_.posicao(bloco_.VrVinc[mSda]));
    cmbVrVinc_Click();
    // Without a positive magnitude factor, all four boxes keep their earlier text.
    if (!mFtGr || *mFtGr <= 0)
        return;
    mostrarValor(txtIGr, bloco_.IGr, bloco_.IGr[mSda], mFtGr, mDecGr, false);
    mostrarValor(txtFGr, bloco_.FGr, bloco_.FGr[mSda], mFtGr, mDecGr, true);
    mostrarValor(txtIVl, bloco_.IVl, bloco_.IVl[mSda], mFtSda, 2, false);
    mostrarValor(txtFVl, bloco_.FVl, bloco_.FVl[mSda], mFtSda, 2, false);
}

void frmSOVCnfSda::digitado(QLineEdit* caixa)
{
    const std::size_t mSda = std::size_t(qMax(0, cmbSda->currentIndex()));
    const bool grandeza = caixa == txtIGr || caixa == txtFGr;
    // Magnitude boxes use mFtGr, and output boxes use mFtSda.
    const std::optional<double> fator = grandeza ? mFtGr : std::optional<double>(mFtSda);
    if (!fator || *fator <= 0)
        return;
    std::array<int, 4>& slot = caixa == txtIGr ? bloco_.IGr
                               : caixa == txtFGr ? bloco_.FGr
                               : caixa == txtIVl ? bloco_.IVl
                                                 : bloco_.FVl;
    const auto c = contasDe(caixa, *fator);
    // Text that does not convert clears the box and stores 0 counts in the slot.
    if (!c)
        caixa->clear();
    slot[mSda] = c.value_or(0);
}

frmSOVCnfSda::Fim frmSOVCnfSda::cmdCnf_Click()
{
    // Also refused while the link is still waiting for a reply.
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!lido_)
        return Fim::Recusado;
    const int a = estado().endereco();
    // The write header names the same block and byte count that were read, using the profile's
    // write function.
    QByteArray q = quadro(a, perfil_.fnEscrita, perfil_.bloco, kBytes);
    if (!q.isEmpty())
        q.append(bloco_.bytes());   // no data behind an address no byte holds: the frame stays none
    // The written block is checked at perfil_.bloco, and apply is then sent with 2.
    const Passo p = Escrita1K::gravar(*this, ocupacao_, {{q, Escrita1K::ondeMemoria(perfil_.bloco, kBytes)}},
                                      MapaEe1K::aplicar(a, 2));
    return Escrita1K::fim(p, Fim::Feito);
}
