/*
 * A bench screen for sending hand-typed request frames over the screen's own link and listing
 * whatever bytes come back. Eight line edits are each wired to their own send button, and enviar
 * pushes the box text through TxFr. A failed parse is explained by naming the offending field.
 * Command2_Click takes a snapshot of the shared receive buffer into copia_, and Decodificar lists
 * it in decimal or hexadecimal. carregar and descarregar load and save the eight texts through
 * FrameMemoryFile, in the order given by caixasArquivo.
 */
#include "modem/frmfncgn02.h"

#include "app/framememoryfile.h"
#include "modem/modemlink.h"
#include "core/conv.h"
#include "link/frame.h"
#include "link/listagem.h"
#include "platform/caixatexto.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Relative file name, placed under gDirInicial by caminhoArquivo.
const QString frmFncGn02::kArquivo = QStringLiteral("FramesTx03.dat");

namespace {
// Default text for seven of the eight boxes. kEscrita below is used only for Text5.
const QString kLeitura = QStringLiteral("01,03,00,100,00,05");
const QString kEscrita = QStringLiteral("01,69,00,22,00,06,00,00,00,00,00,00");
} // namespace

frmFncGn02::frmFncGn02(ProgramState& st) : Screen(st, QStringLiteral("frmFncGn02"))
{
    setWindowTitle(QStringLiteral("Protocolo de comunição ModBus"));
    LinkOptions o;
    o.viaPrincipal = true;
    o.validaResposta = false;   // the tool shows whatever comes back
    o.quadroDigitado = true;    // the typed frame goes out as typed, address included
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;
    criarLink(o);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* grade = new QGridLayout;
    auto caixa = [&](const QString& nome, const QString& texto) {
        auto* c = new QLineEdit(texto, central);
        c->setObjectName(nome);
        return c;
    };
    auto botao = [&](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, central);
        b->setObjectName(nome);
        return b;
    };
    txtFrTxD = caixa(QStringLiteral("txtFrTxD"), kLeitura);
    Text4 = caixa(QStringLiteral("Text4"), kLeitura);
    Text5 = caixa(QStringLiteral("Text5"), kEscrita);
    Text6 = caixa(QStringLiteral("Text6"), kLeitura);
    Text7 = caixa(QStringLiteral("Text7"), kLeitura);
    Text2 = caixa(QStringLiteral("Text2"), kLeitura);
    Text3 = caixa(QStringLiteral("Text3"), kLeitura);
    Text8 = caixa(QStringLiteral("Text8"), kLeitura);
    const QString enviarTexto = QStringLiteral("Enviar Frame");
    Command1 = botao(QStringLiteral("Command1"), enviarTexto);
    Command3 = botao(QStringLiteral("Command3"), enviarTexto);
    Command4 = botao(QStringLiteral("Command4"), enviarTexto);
    Command5 = botao(QStringLiteral("Command5"), enviarTexto);
    Command6 = botao(QStringLiteral("Command6"), enviarTexto);
    Command7 = botao(QStringLiteral("Command7"), enviarTexto);
    Command8 = botao(QStringLiteral("Command8"), enviarTexto);
    Command9 = botao(QStringLiteral("Command9"), enviarTexto);
    // Pairs each box with the button beside it. The array order sets the grid rows, which is not
    // the file order used by caixasArquivo.
    const std::pair<QLineEdit*, QPushButton*> pares[] = {
        {txtFrTxD, Command1}, {Text4, Command3}, {Text5, Command4}, {Text6, Command5},
        {Text7, Command6},    {Text2, Command7}, {Text3, Command8}, {Text8, Command9},
    };
    int row = 0;
    for (const auto& [c, b] : pares) {
        grade->addWidget(c, row, 0);
        grade->addWidget(b, row, 1);
        // The box pointer is copied into the lambda, so each button always sends the text of its
        // own box.
        QLineEdit* alvo = c;
        connect(b, &QPushButton::clicked, this, [this, alvo] { enviar(alvo); });
        ++row;
    }
    layout->addLayout(grade);

    auto* base = new QGroupBox(central);
    base->setObjectName(QStringLiteral("Frame1"));
    auto* lBase = new QHBoxLayout(base);
    Option1[0] = new QRadioButton(QStringLiteral("Decimal"), base);
    Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
    Option1[1] = new QRadioButton(QStringLiteral("Hexadecimal"), base);
    Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
    // Decimal starts checked. Decodificar lists in hexadecimal only when this button is off.
    Option1[0]->setChecked(true);
    lBase->addWidget(Option1[0]);
    lBase->addWidget(Option1[1]);

    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Ler com"));
    Label3 = new QLabel(QStringLiteral("InBuffer Count"), central);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(central);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::PlainText);
    auto* leitura = new QHBoxLayout;
    leitura->addWidget(base);
    leitura->addWidget(Command2);
    leitura->addWidget(Label3);
    leitura->addWidget(Label4);
    leitura->addStretch(1);
    layout->addLayout(leitura);

    Text1 = new CaixaTexto(central);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    layout->addWidget(Text1);

    cmdFch = botao(QStringLiteral("cmdFch"), QStringLiteral("&Fechar"));
    auto* fim = new QHBoxLayout;
    fim->addStretch(1);
    fim->addWidget(cmdFch);
    layout->addLayout(fim);
    setCentralWidget(central);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

// File item 1 is Text4 and item 4 is txtFrTxD. Changing this order would load every existing
// FramesTx03.dat into the wrong boxes.
std::array<QLineEdit*, 8> frmFncGn02::caixasArquivo() const
{
    return {Text4, Text5, Text6, txtFrTxD, Text7, Text2, Text3, Text8};
}

QString frmFncGn02::caminhoArquivo() const
{
    // estado() is called through const_cast because caminhoArquivo is const. An empty gDirInicial
    // falls back to the current directory.
    const QString dir = const_cast<frmFncGn02*>(this)->estado().gDirInicial;
    return (dir.isEmpty() ? QDir::current() : QDir(dir)).filePath(kArquivo);
}

std::optional<std::array<QString, 8>> frmFncGn02::lerArquivo(const QString& caminho)
{
    const std::optional<QStringList> itens = FrameMemoryFile::ler(caminho, 8);
    if (!itens)
        return std::nullopt;
    std::array<QString, 8> out;
    // Only items 0..7 are copied. ler was asked for eight, and anything beyond is left out.
    for (int i = 0; i < 8; ++i)
        out[std::size_t(i)] = (*itens)[i];
    return out;
}

bool frmFncGn02::gravarArquivo(const QString& caminho, const std::array<QString, 8>& textos, QString* erro)
{
    return FrameMemoryFile::gravar(caminho, QStringList(textos.begin(), textos.end()), erro);
}

void frmFncGn02::carregar()
{
    const auto textos = lerArquivo(caminhoArquivo());
    if (!textos)
        return;   // the design texts stay
    const auto caixas = caixasArquivo();
    // All eight boxes are set together, so a loaded file never leaves a mix of file and design
    // texts.
    for (std::size_t i = 0; i < caixas.size(); ++i)
        caixas[i]->setText((*textos)[i]);
}

void frmFncGn02::descarregar()
{
    std::array<QString, 8> textos;
    const auto caixas = caixasArquivo();
    for (std::size_t i = 0; i < caixas.size(); ++i)
        textos[i] = caixas[i]->text();
    QString erro;
    // The file's reason, when there is one, goes on a second line. The dialog title is the program
    // text Msg082.
    if (!gravarArquivo(caminhoArquivo(), textos, &erro))
        DialogService::instance().msgBox(QStringLiteral("Não foi possível gravar ") + kArquivo
                                             + (erro.isEmpty() ? QString() : QLatin1Char('\n') + erro),
                                         MsgButtons::OK, MsgIcon::Exclamation, estado().texto(QStringLiteral("Msg082")),
                                         this);
}

void frmFncGn02::enviar(QLineEdit* caixa)
{
    // Nothing is sent while the screen is closing.
    if (fechando())
        return;
    // The request goes out on the main link (with its CRC), which shows the
    // count sent; with that link closed nothing is sent.
    estado().gFrTx = caixa->text();
    // Only BadFrame reaches the message below. Every other result, including a closed link,
    // returns silently.
    if (link()->TxFr(caixa->text()) != LinkSerial::TxResult::BadFrame)
        return;
    // A field that is no byte: nothing was sent, and the user is told which.
    int campo = 0;
    // parse reports the index of the bad field, counting from zero, which the message shows plus
    // one. If it reports 1 for "01,300,05", the message names field 2 and shows "300".
    TextoQuadro::parse(caixa->text(), &campo);
    const QStringList campos = caixa->text().split(QLatin1Char(','));
    // An index past the comma-split fields gives an empty text, not an out-of-range access.
    const QString texto = campo < campos.size() ? campos[campo].trimmed() : QString();
    DialogService::instance().msgBox(
        QStringLiteral("Frame não enviado: o campo %1 (\"%2\") não é um byte de 0 a 255.").arg(campo + 1).arg(texto),
        MsgButtons::OK, MsgIcon::Exclamation, windowTitle(), this);
}

void frmFncGn02::Command2_Click()
{
    ProgramState& st = estado();
    // Without a modem link, gNrRx 0 and gErrRx 1 are set, so Decodificar shows a count of 0 and an
    // empty list.
    if (ModemLink* m = modemLinkDe(st)) {
        m->RxDd();
    } else {
        st.gNrRx = 0;
        st.gErrRx = 1;
    }
    // The buffer is copied so that later receptions into gBufRx do not change what is listed until
    // the next click.
    copia_ = st.gBufRx;
    Decodificar();
}

QString frmFncGn02::textoByte(std::uint8_t b, bool hexadecimal)
{
    return ::listagem::textoByte(b, hexadecimal);
}

QString frmFncGn02::listagem(const QByteArray& bytes, bool hexadecimal)
{
    return ::listagem::bytes(bytes, hexadecimal);
}

void frmFncGn02::Decodificar()
{
    const bool hexadecimal = !Option1[0]->isChecked();
    const int n = estado().gNrRx;
    // The list is cleared first, so a count of zero or less leaves it empty while Label4 still
    // shows the count.
    Text1->setPlainText(QString());
    Label4->setText(QString::number(n));
    if (n <= 0)
        return;
    // Only the first gNrRx bytes are listed. A count larger than the copy lists the whole copy.
    Text1->setPlainText(listagem(copia_.left(n), hexadecimal));
}
