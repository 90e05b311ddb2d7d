/*
 * Runs the data acquisition screen: four typed frames, each sent through ferramentas::enviar by
 * its own button, and one reply that resposta_ holds for decoding. The link keeps replies in its
 * buffer after a send, so Command2_Click takes whatever has gathered, shows the received and
 * computed CRC from aquisicao::verificar and calls Decodificar only when they agree. Decodificar
 * reads its settings from Text2, Text3 and the option buttons each time, so it can be pressed
 * again on the same reply. The rows load from kArquivo in carregar and are written back in
 * descarregar.
 */
#include "tools/frmaqui.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/caixatexto.h"
#include "platform/dialogs.h"
#include "tools/aquisicao.h"
#include "tools/ferramentas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace controles;

const QString frmAqUI::kArquivo = QStringLiteral("FramesTx.dat");

namespace {
// Default texts: rows 1, 3 and 4 start with the read frame, row 2 with the write frame.
const QString kLeitura = QStringLiteral("01,03,00,100,00,05");
const QString kEscrita = QStringLiteral("01,69,00,22,00,06,00,00,00,00,00,00");

int inteiro(const QLineEdit* c)
{
    // The typed number is rounded and held within ±1000000 before the cast, so an entry of 5000000
    // becomes 1000000 instead of overflowing int.
    return int(qBound(-1000000LL, conv::roundHalfEven(conv::val(c->text())), 1000000LL));
}
} // namespace

frmAqUI::frmAqUI(ProgramState& st) : Screen(st, QStringLiteral("frmAqUI"))
{
    setWindowTitle(QStringLiteral("Aquisição de Dados "));
    LinkOptions o = ferramentas::opcoes(100);
    // Sends in the link's Texto mode with a 100 ms time-out.
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.esvaziaAoEnviar = false;   // replies gather until "Ler com" takes them
    criarLink(o);

    auto* central = new QWidget(this);
    auto* grade = new QGridLayout(central);
    auto caixa = [&](const char* nome, const QString& texto, QWidget* pai) {
        return nomear(new QLineEdit(texto, pai), QString::fromLatin1(nome));
    };
    auto botao = [&](const char* nome, const QString& texto) {
        return nomear(new QPushButton(texto, central), QString::fromLatin1(nome));
    };
    Text4 = caixa("Text4", kLeitura, central);
    Text5 = caixa("Text5", kEscrita, central);
    Text6 = caixa("Text6", kLeitura, central);
    txtFrTxD = caixa("txtFrTxD", kLeitura, central);
    const QString enviar = QStringLiteral("Enviar Frame");
    Command3 = botao("Command3", enviar);
    Command4 = botao("Command4", enviar);
    Command5 = botao("Command5", enviar);
    Command1 = botao("Command1", enviar);
    const QList<QLineEdit*> caixas = linhas();
    QPushButton* botoes[] = {Command3, Command4, Command5, Command1};
    // linhas() and botoes pair row i with its button; i is captured by value so each button sends
    // its own row.
    for (int i = 0; i < 4; ++i) {
        ferramentas::recusaAspas(caixas[i]);
        grade->addWidget(caixas[i], i, 0);
        grade->addWidget(botoes[i], i, 1);
        connect(botoes[i], &QPushButton::clicked, this, [this, i] { enviarLinha(i); });
    }

    Frame1 = nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    auto* lAjustes = new QGridLayout(Frame1);
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Número de bytes do cabeçario"), Frame1);
    Text2 = caixa("Text2", QStringLiteral("3"), Frame1);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Número de bytes dos dados"), Frame1);
    Text3 = caixa("Text3", QStringLiteral("2"), Frame1);
    Text2->setMaximumWidth(60);
    Text3->setMaximumWidth(60);
    auto* frame2 = nomear(new QGroupBox(Frame1), QStringLiteral("Frame2"));
    auto* l2 = new QHBoxLayout(frame2);
    Option1[0] = opcao(QStringLiteral("Option1"), 0, QStringLiteral("Dec"), frame2);
    Option1[1] = opcao(QStringLiteral("Option1"), 1, QStringLiteral("Hex"), frame2);
    // Decimal and one column are checked at start; Decodificar reads only the first button of each
    // pair, so the second counts whenever the first is off.
    Option1[0]->setChecked(true);
    l2->addWidget(Option1[0]);
    l2->addWidget(Option1[1]);
    auto* frame3 = nomear(new QGroupBox(Frame1), QStringLiteral("Frame3"));
    auto* l3 = new QHBoxLayout(frame3);
    Option2[0] = opcao(QStringLiteral("Option2"), 0, QStringLiteral("1 Coluna"), frame3);
    Option2[1] = opcao(QStringLiteral("Option2"), 1, QStringLiteral("2 Colunas"), frame3);
    Option2[0]->setChecked(true);
    l3->addWidget(Option2[0]);
    l3->addWidget(Option2[1]);
    lAjustes->addWidget(Label1, 0, 0);
    lAjustes->addWidget(Text2, 0, 1);
    lAjustes->addWidget(frame2, 0, 2);
    lAjustes->addWidget(Label2, 1, 0);
    lAjustes->addWidget(Text3, 1, 1);
    lAjustes->addWidget(frame3, 1, 2);
    grade->addWidget(Frame1, 4, 0);

    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    grade->addWidget(Text1, 5, 0, 2, 1);

    auto* direita = new QVBoxLayout;
    Frame4 = nomear(new QGroupBox(QStringLiteral("CRC"), central), QStringLiteral("Frame4"));
    auto* l4 = new QVBoxLayout(Frame4);
    Label3 = rotulo(QStringLiteral("Label3"), QString(), Frame4);
    Label5 = rotulo(QStringLiteral("Label5"), QString(), Frame4);
    Label7 = rotulo(QStringLiteral("Label7"), QString(), Frame4);
    l4->addWidget(Label3);
    l4->addWidget(Label5);
    l4->addWidget(Label7);
    Command2 = botao("Command2", QStringLiteral("Ler com"));
    Command6 = botao("Command6", QStringLiteral("Decodificar"));
    cmdFch = botao("cmdFch", QStringLiteral("&Fechar"));
    direita->addWidget(Frame4);
    direita->addWidget(Command2);
    direita->addWidget(Command6);
    direita->addStretch(1);
    direita->addWidget(cmdFch);
    grade->addLayout(direita, 4, 1, 3, 1);
    grade->setColumnStretch(0, 1);
    grade->setRowStretch(5, 1);
    setCentralWidget(central);
    resize(640, 560);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Decodificar(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void frmAqUI::carregar()
{
    // The boxes are filled before the port opens, so a failed open still shows the saved frames.
    ferramentas::lerMemoria(*this, kArquivo, linhas());
    if (!abrirPorta())
        return;
    // When the address is found, the first five bytes of the link's reply become the reply to
    // decode until "Ler com" takes new bytes.
    if (ferramentas::consultaEndereco(*this).encontrado())
        resposta_ = link()->resposta().left(5);
}

void frmAqUI::descarregar()
{
    ferramentas::gravarMemoria(*this, kArquivo, linhas());
}

void frmAqUI::enviarLinha(int i)
{
    // Indexes outside 0..3 and a closing screen send nothing.
    if (fechando() || i < 0 || i > 3)
        return;
    // Example: a row 2 of 35 fields goes out as its first 30; row 1 is never cut.
    const QString texto = linhas()[i]->text();
    // Frames 2 to 4 go out with at most their first 30 fields.
    ferramentas::enviar(*this, i == 0 ? texto : ferramentas::primeirosCampos(texto, kCamposTxFrame));
}

void frmAqUI::Command2_Click()
{
    const int n = ferramentas::recebidos(*this);
    if (n == 0) {
        // An empty buffer clears the stored reply, so Decodificar has nothing stale to decode.
        resposta_.clear();
        ferramentas::avisoBufferVazio(*this, n);
        return;
    }
    resposta_ = ferramentas::tomar(*this);
    const std::optional<aquisicao::Crc> crc = aquisicao::verificar(resposta_);
    // Without a CRC result both labels are blanked and the verdict is "Errado"; the table is
    // decoded only after "Certo".
    Label3->setText(crc ? QString::number(crc->recebido) : QString());
    Label5->setText(crc ? QString::number(crc->calculado) : QString());
    if (!crc || !crc->certo()) {
        Label7->setText(QStringLiteral("Errado"));
        return;
    }
    Label7->setText(QStringLiteral("Certo"));
    Decodificar();
}

void frmAqUI::Decodificar()
{
    aquisicao::Ajustes a;
    // Header count and bytes per value come from the boxes; bytes per value is further capped at
    // 1000.
    a.cabecalho = inteiro(Text2);
    a.bytesValor = qMin(inteiro(Text3), 1000);
    // Hex is chosen whenever "Dec" is not checked; two columns whenever "1 Coluna" is not.
    a.hexadecimal = !Option1[0]->isChecked();
    a.colunas = Option2[0]->isChecked() ? 1 : 2;
    const std::optional<QString> tabela = aquisicao::Decodificar(resposta_, a);
    // Any nullopt from aquisicao::Decodificar gets the header warning and Text1 keeps its last
    // table.
    if (!tabela) {
        DialogService::instance().msgBox(QStringLiteral("Verificar Valor do Cabeçario"), MsgButtons::OK,
                                         MsgIcon::Information, QStringLiteral("Aviso"), this);
        return;
    }
    QString mostrado = *tabela;
    // CR LF pairs become LF for the plain text box.
    mostrado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(mostrado);
}
