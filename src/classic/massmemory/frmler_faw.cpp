/*
 * Runs the FAW 30 counter screen. "Ler Dados" sends one read of 12 registers from 0, turns the
 * 29-byte reply into Contadores, and writes each counter and the derived values to the numbered
 * value labels. "Limpar Dados" sends the clearing frame and reads nothing back. Both share
 * ocupado_, so a click while an exchange is running is dropped.
 */
#include "classic/massmemory/frmler_faw.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "core/conv.h"
#include "link/encodings.h"
#include "platform/locale.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;

namespace {
// 3 + 12 × 2 + 2 bytes: the reply to the read of 12 registers.
constexpr int kBytesLeitura = 29;
constexpr int kBytesLimpeza = 8;
// Rows top to bottom: caption label, caption, value label.
struct Linha {
    int legenda;
    const char* texto;
    int valor;
};
const Linha kLinhas[] = {
    {1, "Número de atuações do contator", 2},
    {3, "Número de atuações provocadas pelo  SP 1 ", 4},
    {5, "Número de atuações provocadas pelo  SP 2", 14},
    {6, "Vezes que atuou com tempo de 5 min", 15},
    {7, "Vezes que atuou com tempo de 10 min", 16},
    {8, "Vezes que atuou com tempo de 15 min", 17},
    {9, "Vezes que atuou com tempo de 20 min", 18},
    {10, "Vezes que atuou com tempo de 25 min", 19},
    {11, "Vezes que atuou com tempo de 30 min", 20},
    {24, "Total de horas de atuação", 23},
    {12, "Vezes que houve queda de energia", 21},
    {13, "Horas de funcionamento", 22},
};
} // namespace

frmLer_FAW::frmLer_FAW(ProgramState& st) : Screen(st, QStringLiteral("frmLer_FAW"))
{
    setWindowTitle(QStringLiteral("Informações do FAW 30"));
    auto* central = new QWidget(this);
    Frame1 = nomear(new QGroupBox(QString(), central), QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    int row = 0;
    for (const Linha& l : kLinhas) {
        labels_[std::size_t(l.legenda)] =
            rotulo(QStringLiteral("Label%1").arg(l.legenda), QString::fromUtf8(l.texto), Frame1);
        labels_[std::size_t(l.valor)] = rotulo(QStringLiteral("Label%1").arg(l.valor), QString(), Frame1);
        labels_[std::size_t(l.valor)]->setMinimumWidth(90);
        labels_[std::size_t(l.valor)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(labels_[std::size_t(l.legenda)], row, 0);
        g->addWidget(labels_[std::size_t(l.valor)], row, 1);
        ++row;
    }
    Command2 = nomear(new QPushButton(QStringLiteral("Ler Dados"), central), QStringLiteral("Command2"));
    Command1 = nomear(new QPushButton(QStringLiteral("Limpar Dados"), central), QStringLiteral("Command1"));
    Command5 = nomear(new QPushButton(QStringLiteral("Salvar"), central), QStringLiteral("Command5"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    Command5->setEnabled(false);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Command2, Command1, Command5, cmdFch})
        botoes->addWidget(b);
    auto* v = new QVBoxLayout(central);
    v->addWidget(Frame1);
    v->addLayout(botoes);
    setCentralWidget(central);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    // The screen's own link: it sends bytes, waits on a timer, times out after 800 ms, and shows
    // the timeout notice in the status bar.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = 800;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
}

frmLer_FAW::Contadores frmLer_FAW::Contadores::daResposta(const QByteArray& r)
{
    const ReplyReader rr(r);
    Contadores c;
    // Word k of the reply becomes w[k], as an unsigned value.
    for (int k = 0; k < 12; ++k)
        c.w[std::size_t(k)] = unsigned(rr.Ler_Word_Fabrica(k));
    return c;
}

void frmLer_FAW::carregar()
{
    // An empty start directory leaves the current directory unchanged.
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Checked once at load; a click on the disabled button is refused in Command1_Click.
    Command1->setEnabled(senhaE(estado(), QStringLiteral("fawLimpar")));
    abrirPorta();
}

void frmLer_FAW::Command2_Click()
{
    // ocupado_ drops clicks while an exchange runs, and the QPointer covers the screen being
    // deleted during TxRx.
    if (ocupado_ || fechando())
        return;
    const QPointer<frmLer_FAW> viva(this);
    ocupado_ = true;
    // The reply counts only when TxRx succeeded and the link reports no error.
    const bool ok = link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",03,00,00,00,12"), kBytesLeitura)
        && link()->erro() == 0;
    if (!viva)
        return;
    ocupado_ = false;
    // Without a good reply the labels keep their previous values.
    if (!ok || fechando())
        return;
    const Contadores c = Contadores::daResposta(link()->resposta());
    auto mostrar = [&](int n, const QString& t) { labels_[std::size_t(n)]->setText(t); };
    // w[0] goes to the supply-failure row, w[1] and w[2] to the set point rows, and w[3] to w[8]
    // to the 5 to 30 minute rows (Label15 to Label20).
    mostrar(21, QString::number(c.w[0]));
    mostrar(4, QString::number(c.w[1]));
    mostrar(14, QString::number(c.w[2]));
    for (int k = 3; k <= 8; ++k)
        mostrar(15 + k - 3, QString::number(c.w[std::size_t(k)]));
    // Registers 9 and 10 form one 32-bit value: w[9] = 1 and w[10] = 5 give 65541 hours.
    mostrar(22, QString::number(c.horasFuncionamento()));
    mostrar(2, QString::number(c.atuacoes()));
    // Each time count is weighted by its minutes: w[3] = 2 and w[4] = 1 give (10 + 10) / 60 = 0.33
    // hours.
    mostrar(23, conv::format(c.horasAtuacao(), QStringLiteral("0.00"), decimalSeparatorOf(userLocale())));
}

void frmLer_FAW::Command1_Click()
{
    if (ocupado_ || fechando() || !Command1->isEnabled())
        return;
    const QPointer<frmLer_FAW> viva(this);
    ocupado_ = true;
    QString texto = conv::str(estado().endereco()) + QStringLiteral(",69,00,00,00,24");
    for (int i = 0; i < 24; ++i)
        texto += QStringLiteral(",0");
    // The reply is not checked, and the labels are not refreshed.
    link()->TxRx(texto, kBytesLimpeza);
    // Reset only while the screen still exists.
    if (viva)
        ocupado_ = false;
}
