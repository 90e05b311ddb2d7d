#include "classic/service/frmrdad.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/encodings.h"
#include "platform/clock.h"

#include <QGridLayout>
#include <QPalette>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;

namespace {
constexpr int kResposta = 25;
// Rows top to bottom: caption label, caption, value label, the reply word shown.
struct Linha {
    const char* rotulo;
    const char* legenda;
    const char* valor;
    int word;
};
constexpr Linha kLinhas[] = {
    {"Label1", "I1", "Label2", 3},   {"Label3", "I2", "Label5", 4},   {"Label4", "I3", "Label6", 5},
    {"Label7", "U1", "Label10", 6},  {"Label8", "U2", "Label11", 7},  {"Label9", "U3", "Label12", 8},
    {"Label13", "P1", "Label16", 0}, {"Label14", "P2", "Label17", 1}, {"Label15", "P3", "Label18", 2},
};
// The order in which the labels are set after a reading.
constexpr int kOrdem[] = {3, 4, 5, 6, 7, 8, 0, 1, 2};
} // namespace

frmRdAD::frmRdAD(ProgramState& st) : Screen(st, QStringLiteral("frmRdAD"))
{
    setWindowTitle(QStringLiteral("Read A/D"));
    auto* central = new QWidget(this);
    Frame1 = nomear(new QGroupBox(QStringLiteral("A/D"), central), QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    g->addWidget(rotulo(QStringLiteral("Label19"), QStringLiteral("C"), Frame1), 0, 0);
    Label20 = rotulo(QStringLiteral("Label20"), QString(), Frame1);
    Label20->setAutoFillBackground(true);
    Label20->setMinimumWidth(80);
    g->addWidget(Label20, 0, 1);
    int row = 1;
    for (const Linha& l : kLinhas) {
        g->addWidget(rotulo(QString::fromLatin1(l.rotulo), QString::fromLatin1(l.legenda), Frame1), row, 0);
        QLabel* v = rotulo(QString::fromLatin1(l.valor), QString(), Frame1);
        v->setMinimumWidth(80);
        g->addWidget(v, row, 1);
        valores_[std::size_t(l.word)] = v;
        ++row;
    }
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame1);
    lay->addWidget(cmdFch);
    setCentralWidget(central);
    fundo(Qt::white);

    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(1000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = 300;
    o.avisoTimeout = LinkOptions::Aviso::Caixa;
    criarLink(o);
}

QLabel* frmRdAD::valor(const QString& nome) const
{
    return findChild<QLabel*>(nome);
}

void frmRdAD::carregar()
{
    ProgramState& st = estado();
    abrirPorta();
    tmrTimer2->start();
    lendo_ = true;   // no reading while the address query runs
    ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
    lendo_ = false;
}

void frmRdAD::fundo(const QColor& c)
{
    QPalette p = Label20->palette();
    p.setColor(QPalette::Window, c);
    Label20->setPalette(p);
}

QString frmRdAD::textoWord(std::uint8_t hi, std::uint8_t lo)
{
    return QString::number(WordSinalModulo(hi, lo));
}

void frmRdAD::tmrTimer2_Timer()
{
    // A reading still waiting, or its no-answer box still open: skip the tick.
    if (lendo_ || fechando())
        return;
    fundo(QColor(255, 255, 0));
    LerAD();
    if (!fechando())
        fundo(Qt::white);
}

bool frmRdAD::LerAD()
{
    lendo_ = true;
    LinkSerial& l = *link();
    const LinkSerial::TxResult tx = l.TxFr(conv::str(double(estado().gEndereco.toInt())) + QStringLiteral(",66,82,00,00,20"));
    bool ok = false;
    if (tx == LinkSerial::TxResult::EnderecoInvalido) {
        // Nothing was sent, and nothing will be at the next tick either: the
        // box that names the address comes once, the panel goes on saying it.
        setStatusPanel(1, l.textoFalha());
        if (!enderecoAvisado_)
            enderecoAvisado_ = l.avisarPortaRecusada();
    } else if (tx == LinkSerial::TxResult::NotSent && l.semPorta()) {
        // A port that could not be opened had its box then: the panel names it.
        setStatusPanel(1, l.textoFalha());
    } else {
        if (!statusPanel(1).isEmpty())
            setStatusPanel(1, QString());
        enderecoAvisado_ = false;
        if (tx != LinkSerial::TxResult::BadFrame && tx != LinkSerial::TxResult::Busy
            && tx != LinkSerial::TxResult::Closing)
            ok = l.RxFr(kResposta);
    }
    lendo_ = false;
    if (!ok || fechando())
        return false;
    const QByteArray r = link()->resposta();
    ++mContagem;
    Label20->setText(QString::number(mContagem));
    for (int w : kOrdem)
        valores_[std::size_t(w)]->setText(textoWord(std::uint8_t(r[3 + 2 * w]), std::uint8_t(r[4 + 2 * w])));
    return true;
}
