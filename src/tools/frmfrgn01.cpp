/*
 * Runs the ModBus frame sender: eight row boxes, each with a button that calls enviarLinha with
 * its index, and a "Ler com" button that lists whatever the serial port has gathered. The rows
 * load from kArquivo in carregar before the port opens and are written back in descarregar. After
 * opening, carregar either fixes the address at 1 for communication type 232 with instrument type
 * 402, or runs the shared one-try address query.
 */
#include "tools/frmfrgn01.h"

#include "app/controles.h"
#include "link/listagem.h"
#include "platform/caixatexto.h"
#include "tools/ferramentas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace controles;

const QString frmFrGn01::kArquivo = QStringLiteral("FramesTx02.dat");

namespace {
// Default texts: row 2 starts with the write frame, the other seven with the read frame.
const QString kLeitura = QStringLiteral("01,03,00,100,00,05");
const QString kEscrita = QStringLiteral("01,69,00,22,00,06,00,00,00,00,00,00");
} // namespace

frmFrGn01::frmFrGn01(ProgramState& st) : Screen(st, QStringLiteral("frmFrGn01"))
{
    setWindowTitle(QStringLiteral("Protocolo de comunição ModBus"));
    criarLink(ferramentas::opcoes(100));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* grade = new QGridLayout;
    auto caixa = [&](const char* nome, const QString& texto) {
        auto* c = nomear(new QLineEdit(texto, central), QString::fromLatin1(nome));
        // Every row box refuses double quotes as it is made, so saved rows read back.
        ferramentas::recusaAspas(c);
        return c;
    };
    auto botao = [&](const char* nome, const QString& texto) {
        return nomear(new QPushButton(texto, central), QString::fromLatin1(nome));
    };
    Text4 = caixa("Text4", kLeitura);
    Text5 = caixa("Text5", kEscrita);
    Text6 = caixa("Text6", kLeitura);
    txtFrTxD = caixa("txtFrTxD", kLeitura);
    Text7 = caixa("Text7", kLeitura);
    Text2 = caixa("Text2", kLeitura);
    Text3 = caixa("Text3", kLeitura);
    Text8 = caixa("Text8", kLeitura);
    const QString enviar = QStringLiteral("Enviar Frame");
    Command3 = botao("Command3", enviar);
    Command4 = botao("Command4", enviar);
    Command5 = botao("Command5", enviar);
    Command1 = botao("Command1", enviar);
    Command6 = botao("Command6", enviar);
    Command7 = botao("Command7", enviar);
    Command8 = botao("Command8", enviar);
    Command9 = botao("Command9", QStringLiteral(" Frame S/CRC"));
    const QList<QLineEdit*> caixas = linhas();
    // botoes holds pointers to const, so addWidget takes them through const_cast while connect
    // accepts a const sender; i is captured by value so each button sends its own row.
    const QPushButton* botoes[] = {Command3, Command4, Command5, Command1, Command6, Command7, Command8, Command9};
    for (int i = 0; i < 8; ++i) {
        grade->addWidget(caixas[i], i, 0);
        grade->addWidget(const_cast<QPushButton*>(botoes[i]), i, 1);
        connect(botoes[i], &QPushButton::clicked, this, [this, i] { enviarLinha(i); });
    }
    grade->setColumnStretch(0, 1);
    layout->addLayout(grade);

    auto* base = nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    auto* lBase = new QHBoxLayout(base);
    Option1[0] = opcao(QStringLiteral("Option1"), 0, QStringLiteral("Decimal"), base);
    Option1[1] = opcao(QStringLiteral("Option1"), 1, QStringLiteral("Hexadecimal"), base);
    Option1[0]->setChecked(true);
    lBase->addWidget(Option1[0]);
    lBase->addWidget(Option1[1]);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("InBuffer Count"), central);
    Label4 = rotulo(QStringLiteral("Label4"), QString(), central);
    Label4->setMinimumWidth(40);
    Command2 = botao("Command2", QStringLiteral("Ler com"));
    cmdFch = botao("cmdFch", QStringLiteral("&Fechar"));
    auto* meio = new QHBoxLayout;
    meio->addWidget(base);
    meio->addWidget(Label3);
    meio->addWidget(Label4);
    meio->addStretch(1);
    meio->addWidget(Command2);
    meio->addWidget(cmdFch);
    layout->addLayout(meio);

    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Text1, 1);
    setCentralWidget(central);
    resize(640, 480);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

QList<QLineEdit*> frmFrGn01::linhas() const
{
    return {Text4, Text5, Text6, txtFrTxD, Text7, Text2, Text3, Text8};
}

void frmFrGn01::carregar()
{
    // Rows are read from the file before the port opens, so they show even when opening fails.
    ferramentas::lerMemoria(*this, kArquivo, linhas());
    if (!abrirPorta())
        return;
    ProgramState& st = estado();
    // isUnset is checked first, so an unset communication type goes on to the query.
    if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232 && st.gTipoInstr == Valor(402)) {
        st.gEndereco = 1;   // the SOV144 is not asked
        return;
    }
    // The query's result is not kept; unlike the acquisition screen, no reply bytes are stored.
    ferramentas::consultaEndereco(*this);
}

void frmFrGn01::descarregar()
{
    ferramentas::gravarMemoria(*this, kArquivo, linhas());
}

void frmFrGn01::enviarLinha(int i)
{
    // Indexes outside 0..7 or a closing screen send nothing.
    if (fechando() || i < 0 || i > 7)
        return;
    // Rows 0 to 6 pass comCrc true; row 7, under " Frame S/CRC", passes false.
    ferramentas::enviar(*this, linhas()[i]->text(), i < 7);
}

void frmFrGn01::Command2_Click()
{
    const int n = ferramentas::recebidos(*this);
    // The count is shown before the check, so an empty buffer leaves 0 in Label4 as well as the
    // warning.
    Label4->setText(QString::number(n));
    if (n == 0) {
        ferramentas::avisoBufferVazio(*this, n);
        return;
    }
    // tomar takes the whole buffer; the listing is hexadecimal whenever "Decimal" is not checked.
    Text1->setPlainText(listagem::bytes(ferramentas::tomar(*this), !Option1[0]->isChecked()));
}
