/*
 * Builds and drives the DNP3 window and its test variant frmFrGn03, which share every method and
 * differ only by the teste_ flag given to the protected constructor. The read and reset buttons
 * compose a frame text through dnp3 into Text3, the send button turns Text3 into bytes for the
 * link, and the read button lists what the receive buffer holds in Text1. tmrTimer3 runs the
 * automatic mode by alternating a send and a read through fase_, counting sends in envios_.
 * carregar restores the boxes from kArquivo and starts the timer; descarregar stops it and saves
 * them.
 */
#include "tools/frmfrgn02.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/listagem.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"
#include "tools/dnp3.h"
#include "tools/ferramentas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace controles;

const QString frmFrGn02::kArquivo = QStringLiteral("FramesDNP3.dat");

namespace {
// Upper bound for the polling interval typed in Text5; a larger value is clamped, so 100000
// becomes 65535 ms.
constexpr int kIntervaloMaximo = 65535;
} // namespace

frmFrGn02::frmFrGn02(ProgramState& st) : frmFrGn02(st, QStringLiteral("frmFrGn02"), false) {}

// The test window reuses the whole form and only passes teste_ as true.
frmFrGn03::frmFrGn03(ProgramState& st) : frmFrGn02(st, QStringLiteral("frmFrGn03"), true) {}

// The timer is created but not started here; carregar starts it once the port step is done.
frmFrGn02::frmFrGn02(ProgramState& st, const QString& nome, bool teste) : Screen(st, nome), teste_(teste)
{
    setWindowTitle(QStringLiteral("Protocolo de comunição DNP3 "));
    criarLink(ferramentas::opcoes(100));
    montar();
    tmrTimer3 = new ClockTimer(this);
    // This first interval only holds until the first tick, which replaces it with the Text5 value
    // whenever that exceeds 10.
    tmrTimer3->setInterval(teste_ ? 750 : 500);
    connect(tmrTimer3, &ClockTimer::timeout, this, [this] { tmrTimer3_Timer(); });
}

void frmFrGn02::montar()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // Every line edit is named for lookup and passed through ferramentas::recusaAspas, so the
    // saved and typed boxes follow the same rule.
    auto caixa = [&](const char* nome, const QString& texto, QWidget* pai) {
        auto* c = nomear(new QLineEdit(texto, pai), QString::fromLatin1(nome));
        ferramentas::recusaAspas(c);
        return c;
    };
    auto botao = [&](const char* nome, const QString& texto, QWidget* pai) {
        return nomear(new QPushButton(texto, pai), QString::fromLatin1(nome));
    };
    // Label7 exists before the teste_ branch so it can be placed at the top in the test window or
    // appended at the bottom otherwise; the filled background lets veredito's palette colour show.
    Label7 = rotulo(QStringLiteral("Label7"), QString(), central);
    Label7->setAutoFillBackground(true);
    if (teste_) {
        Label10 = rotulo(QStringLiteral("Label10"), QStringLiteral("Serial 2 endereço 1 "), central);
        layout->addWidget(Label10);
        layout->addWidget(Label7);
    }

    auto* topo = new QHBoxLayout;
    auto* campos = new QGridLayout;
    Text4 = caixa("Text4", QStringLiteral("01,00,"), central);
    Text2 = caixa("Text2", QStringLiteral("10,00,"), central);
    Text9 = caixa("Text9", QStringLiteral("30,1,1,"), central);
    Text6 = caixa("Text6", QStringLiteral("01,00,"), central);
    Text7 = caixa("Text7", QStringLiteral("01,00"), central);
    // The label order must match caixas below, since the loop pairs them by index into grid rows 0
    // to 4.
    const std::pair<const char*, const char*> rotulos[] = {
        {"Label2", " Endereço do Slave"}, {"Label1", " Endereço do Master"}, {"Label9", " Objeto, V , Q"},
        {"Label5", " Range Start"},       {"Label6", " Range Stop"}};
    QLineEdit* caixas[] = {Text4, Text2, Text9, Text6, Text7};
    for (int i = 0; i < 5; ++i) {
        campos->addWidget(rotulo(QString::fromLatin1(rotulos[i].first), QString::fromUtf8(rotulos[i].second), central), i, 0);
        campos->addWidget(caixas[i], i, 1);
    }
    topo->addLayout(campos, 1);

    Frame2 = nomear(new QGroupBox(central), QStringLiteral("Frame2"));
    auto* l2 = new QGridLayout(Frame2);
    Text5 = caixa("Text5", QStringLiteral("500"), Frame2);
    Check1 = nomear(new QCheckBox(QStringLiteral("Automático"), Frame2), QStringLiteral("Check1"));
    // Automatic mode starts on only in the test window, so there sends and reads begin with the
    // first ticks after load.
    Check1->setChecked(teste_);
    Text8 = caixa("Text8", QString(), Frame2);
    Check2 = nomear(new QCheckBox(QStringLiteral("Apagar automático"), Frame2), QStringLiteral("Check2"));
    Check2->setChecked(true);
    Command4 = botao("Command4", QStringLiteral("&Limpar"), Frame2);
    l2->addWidget(rotulo(QStringLiteral("Label8"), QStringLiteral(" Polling time"), Frame2), 0, 0);
    l2->addWidget(Text5, 0, 1);
    l2->addWidget(Check1, 1, 0);
    l2->addWidget(Text8, 1, 1);
    l2->addWidget(Check2, 2, 0, 1, 2);
    l2->addWidget(Command4, 3, 0, 1, 2);
    topo->addWidget(Frame2);

    auto* direita = new QVBoxLayout;
    Command5 = botao("Command5", QStringLiteral("Reset Link"), central);
    Command1 = botao("Command1", QStringLiteral("Leitura Analógico"), central);
    Command3 = botao("Command3", QStringLiteral("Enviar Frame"), central);
    Command2 = botao("Command2", QStringLiteral("Ler com"), central);
    cmdFch = botao("cmdFch", QStringLiteral("&Fechar"), central);
    for (QPushButton* b : {Command5, Command1, Command3, Command2, cmdFch})
        direita->addWidget(b);
    direita->addStretch(1);
    topo->addLayout(direita);
    layout->addLayout(topo);

    Text3 = caixa("Text3", QString(), central);
    layout->addWidget(Text3);
    auto* frame1 = nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    auto* l1 = new QHBoxLayout(frame1);
    // Both buttons share one name and differ by index; mostrarResposta lists in hexadecimal
    // whenever Option1[0] is not checked.
    Option1[0] = opcao(QStringLiteral("Option1"), 0, QStringLiteral("Decimal"), frame1);
    Option1[1] = opcao(QStringLiteral("Option1"), 1, QStringLiteral("Hexadecimal"), frame1);
    Option1[0]->setChecked(true);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("InBuffer Count"), frame1);
    Label4 = rotulo(QStringLiteral("Label4"), QString(), frame1);
    l1->addWidget(Option1[0]);
    l1->addWidget(Option1[1]);
    l1->addSpacing(20);
    l1->addWidget(Label3);
    l1->addWidget(Label4);
    l1->addStretch(1);
    layout->addWidget(frame1);
    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Text1, 1);
    if (!teste_)
        layout->addWidget(Label7);
    setCentralWidget(central);
    resize(720, 520);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Text1->clear(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

// The boxes are restored before anything is composed, so the test window's read frame at load uses
// the saved addresses and range.
void frmFrGn02::carregar()
{
    ferramentas::lerMemoria(*this, kArquivo, caixasArquivo());
    // Each load starts with a send, and the send count shown in Text8 starts again from 1.
    fase_ = 0;
    envios_ = 0;
    if (abrirPorta() && !teste_)
        ferramentas::consultaEndereco(*this);
    // If the screen is closing by now, nothing is composed and the timer is never started.
    if (fechando())
        return;
    if (teste_)
        Command1_Click();
    tmrTimer3->start();
}

void frmFrGn02::descarregar()
{
    tmrTimer3->stop();
    // The timer is stopped before the boxes are saved, so no further send or read comes from this
    // screen.
    ferramentas::gravarMemoria(*this, kArquivo, caixasArquivo());
}

void frmFrGn02::compor(const QString& texto)
{
    int campo = 0;
    // On failure CRC_DNP3 sets campo to the field that could not be used; the warning names it and
    // Text3 keeps its previous frame.
    const std::optional<QString> composto = dnp3::CRC_DNP3(texto, &campo);
    if (!composto) {
        ferramentas::avisoCampo(*this, texto, campo);
        return;
    }
    Text3->setText(*composto);
}

void frmFrGn02::Command1_Click()
{
    compor(dnp3::textoLeitura(Text4->text(), Text2->text(), Text9->text(), Text6->text(), Text7->text()));
}

void frmFrGn02::Command5_Click()
{
    // The link status request needs only the two addresses.
    compor(dnp3::textoReset(Text4->text(), Text2->text()));
}

void frmFrGn02::Command3_Click()
{
    if (fechando())
        return;
    // The frame box is sent as it stands, so a hand edit of Text3 goes out without being composed
    // again.
    const QString texto = Text3->text();
    int campo = 0;
    const std::optional<QByteArray> bytes = dnp3::bytesEnvio(texto, &campo);
    if (!bytes) {
        ferramentas::avisoCampo(*this, texto, campo);
        return;
    }
    if (bytes->isEmpty())
        return;   // no comma: nothing to send
    link()->TxFrsCRC(*bytes);
}

void frmFrGn02::Command2_Click()
{
    // Label4 shows the count even when it is zero, so a failed read is visible there too.
    const int n = ferramentas::recebidos(*this);
    Label4->setText(QString::number(n));
    if (n == 0) {
        veredito(QStringLiteral("Falha de comunicação"), true);
        // In the test window a failure restarts the send count, so the next OK verdict counts only
        // the sends since then.
        if (teste_)
            envios_ = 0;
        return;
    }
    mostrarResposta(ferramentas::tomar(*this));
}

void frmFrGn02::mostrarResposta(const QByteArray& r)
{
    // With Check2 only the latest reply stays in the box; without it each reply is added at the
    // end.
    if (Check2->isChecked())
        Text1->clear();
    QTextCursor c(Text1->document());
    c.movePosition(QTextCursor::End);
    c.insertText(listagem::bytes(r, !Option1[0]->isChecked()) + QLatin1Char('\n'));
    // A reply too short for its branch leaves Label7 alone: in the tools window a 24-byte reply
    // keeps the previous value line, and in the test window a 20-byte one leaves the verdict blank
    // after the tick cleared it.
    if (teste_) {
        // The verdict judges the count of bytes alone.
        if (r.size() >= 24)
            veredito(QStringLiteral("Comunicação DNP3 OK ") + conv::str(envios_), false);
    } else if (r.size() >= 25) {
        Label7->setText(dnp3::linhaValor(r));
    }
}

void frmFrGn02::veredito(const QString& texto, bool falha)
{
    Label7->setText(texto);
    // The text is set in both windows, but only the test window colours it: red on failure, white
    // otherwise.
    if (!teste_)
        return;
    QPalette p = Label7->palette();
    p.setColor(QPalette::Window, falha ? QColor(255, 0, 0) : QColor(255, 255, 255));
    Label7->setPalette(p);
}

void frmFrGn02::tmrTimer3_Timer()
{
    if (fechando())
        return;
    // Clearing on every tick means that in automatic mode a verdict set by a read tick lasts one
    // interval and is blanked by the following send tick.
    if (teste_)
        veredito(QString(), false);
    const double ms = conv::val(Text5->text());
    // Values of 10 or less leave the interval as it was; otherwise the value is rounded half to
    // even, so "250.5" gives 250, and the timer is restarted only when that differs, since
    // restarting resets its countdown.
    if (ms > 10) {
        // A new interval counts from this tick on.
        const int intervalo = int(qMin<long long>(conv::roundHalfEven(ms), kIntervaloMaximo));
        if (intervalo != tmrTimer3->interval())
            tmrTimer3->start(intervalo);
    }
    // With automatic mode off the tick still applies the interval but neither sends nor reads.
    if (!Check1->isChecked())
        return;
    // A send and its read take two ticks, so with a 500 ms polling time a reply is read once a
    // second.
    if (fase_ == 0) {
        Command3_Click();
        fase_ = 1;
        ++envios_;
        Text8->setText(QString::number(envios_));
    } else {
        Command2_Click();
        fase_ = 0;
    }
}
