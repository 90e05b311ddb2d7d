/*
 * Screen that reads and writes the LYS144 master's five network parameters. The constructor pairs
 * each box with an entry of Mestre::camposFuncoes by index. carregar reads the current values when
 * the screen opens configured, and cmdCnf_Click checks the boxes and writes them. ocupado_ blocks
 * a second exchange while one runs, and the button stays disabled during it.
 */
#include "lys144/frmcnflys.h"

#include "app/controles.h"
#include "common/mestrelogica.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

frmCnfLYS::frmCnfLYS(ProgramState& st) : TelaGravacao(st, QStringLiteral("frmCnfLYS"), Mestre::kEsperaConfigMs)
{
    setWindowTitle(QStringLiteral("Configurar LYS"));
    auto* central = new QWidget(this);
    auto* form = new QFormLayout;
    const char* rotulos[5] = {"Número de Slaves na Rede", "Número de algarismos significativos", "Time out   [ms]",
                              "Polling time  [ms]", "Display timer [s]"};
    // Box i, label i and camposFuncoes()[i] belong to the same field, so these arrays keep one
    // order.
    QLineEdit** caixa[5] = {&txtNrSlvRd, &txtNrAlSg, &txtTimeOut, &txtPollingTime, &txtDispTimer};
    for (int i = 0; i < 5; ++i) {
        const auto& campo = Mestre::camposFuncoes()[std::size_t(i)];
        *caixa[i] = controles::nomear(new QLineEdit(central), QString::fromLatin1(campo.caixa));
        form->addRow(controles::rotulo(QStringLiteral("Label%1").arg(i + 1), QString::fromUtf8(rotulos[i]), central),
                     *caixa[i]);
    }
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(form);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdCnf);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

// Same order as the constructor's boxes and camposFuncoes.
std::array<QLineEdit*, 5> frmCnfLYS::caixas() const
{
    return {txtNrSlvRd, txtNrAlSg, txtTimeOut, txtPollingTime, txtDispTimer};
}

void frmCnfLYS::carregar()
{
    // Relative paths resolve against gDirInicial from here on.
    QDir::setCurrent(estado().gDirInicial);
    if (abrirSeConfigurada())
        LerConf();
}

void frmCnfLYS::LerConf()
{
    ocupado_ = true;
    cmdCnf->setEnabled(false);
    // Reply byte 3 + k holds memory byte k.
    const bool ok = ler(Mestre::leitura(enderecoQuadro(), 0, 100), 105);
    // Once the screen is closing, the widgets are left alone and ocupado_ stays set.
    if (fechando())
        return;
    ocupado_ = false;
    cmdCnf->setEnabled(true);
    if (!ok)
        return;
    const QByteArray& r = link()->resposta();
    const auto caixa = caixas();
    for (std::size_t i = 0; i < caixa.size(); ++i) {
        const auto& c = Mestre::camposFuncoes()[i];
        int v = std::uint8_t(r[3 + c.endereco]);
        // Two-byte fields are high byte first: bytes 0x01 and 0x2C give 300.
        if (c.largura == 2)
            v = (v << 8) | std::uint8_t(r[4 + c.endereco]);
        caixa[i]->setText(QString::number(v));
    }
}

// The result tells a refusal, a stopped write, a closing screen and a busy screen apart.
frmCnfLYS::Fim frmCnfLYS::cmdCnf_Click()
{
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    const auto caixa = caixas();
    std::array<int, 5> v{};
    for (std::size_t i = 0; i < caixa.size(); ++i) {
        const auto& c = Mestre::camposFuncoes()[i];
        const auto n = Mestre::inteiro(caixa[i]->text(), c.min, c.max);
        // The first field that fails stops the check: nothing is written and only that box is
        // emptied.
        if (!n) {
            DialogService::instance().msgBox(QString::fromUtf8(c.mensagem), MsgButtons::OK, MsgIcon::Critical,
                                             text(QStringLiteral("Msg082")), this);
            caixa[i]->clear();
            return Fim::Recusado;
        }
        v[i] = *n;
    }
    ocupado_ = true;
    cmdCnf->setEnabled(false);
    const int a = enderecoQuadro();
    // The display timer goes only after the first write was acknowledged.
    const bool ok = escrever(Mestre::escritaFuncoes1(a, v)) && escrever(Mestre::escritaFuncoes2(a, v));
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    cmdCnf->setEnabled(true);
    // A refused or unanswered write keeps the screen open with the button enabled again.
    if (!ok)
        return Fim::Parou;
    close();
    return Fim::Escrito;
}
