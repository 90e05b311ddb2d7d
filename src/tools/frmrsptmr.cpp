/*
 * Measures how long an instrument takes to answer a typed request. Command3_Click checks the
 * repeat count, pause, register value and request text, then sends the request that many times,
 * waiting each time for the typed reply length and pausing after each exchange. Each exchange's
 * time is shown in Label1 and becomes a table row built by tempos; the finished table is kept in
 * tabela_ and shown in Text1. The button stays disabled while a progress bar advances three steps
 * an exchange. carregar and descarregar restore and save the request and reply length in kArquivo.
 */
#include "tools/frmrsptmr.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/locale.h"
#include "tools/ferramentas.h"
#include "tools/tempos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace controles;

const QString frmRspTmr::kArquivo = QStringLiteral("FramesRspTmr.dat");

namespace {
// A whole number from 1 to 65535 typed in the box, or nullopt.
std::optional<int> inteiroPositivo(const QLineEdit* c)
{
    const double v = conv::val(c->text());
    // The negated comparison also rejects a value that is not a number; "3" passes, while "0" and
    // "2.5" do not.
    if (!(v >= 1 && v <= 65535) || std::floor(v) != v)
        return std::nullopt;
    return int(v);
}
} // namespace

frmRspTmr::frmRspTmr(ProgramState& st) : Screen(st, QStringLiteral("frmRspTmr"))
{
    setWindowTitle(QStringLiteral("Tempo de Resposta  ModBus"));
    // The replies are waited for, so the link's reply rule holds: a reply from
    // another instrument, for another function or with a bad CRC does not count.
    LinkOptions o;
    o.timeoutMs = 2000;
    o.quadroDigitado = true;   // the typed request goes out as typed, address included
    o.avisoTimeout = LinkOptions::Aviso::Contagem;
    o.bufferGlobal = LinkOptions::Global::Erro;
    criarLink(o);

    auto* central = new QWidget(this);
    auto* grade = new QGridLayout(central);
    auto caixa = [&](const char* nome, const QString& texto) {
        return nomear(new QLineEdit(texto, central), QString::fromLatin1(nome));
    };
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Frame Tx   /  Número de Bytes Rx"), central);
    Text4 = caixa("Text4", QStringLiteral("01,03,00,100,00,05"));
    // The default reply length fits the default request's count of 5 registers: 3 header bytes, 2
    // per register and 2 CRC bytes give 15.
    Text2 = caixa("Text2", QStringLiteral("15"));
    ferramentas::recusaAspas(Text4);
    ferramentas::recusaAspas(Text2);
    Text2->setMaximumWidth(60);
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral(" Repetir"), central);
    Text3 = caixa("Text3", QStringLiteral("5"));
    Label9 = rotulo(QStringLiteral("Label9"), QStringLiteral(" Pausa  [ms]"), central);
    Text5 = caixa("Text5", QStringLiteral("100"));
    Label6 = rotulo(QStringLiteral("Label6"), QStringLiteral("Tempo de Resposta  [ms]"), central);
    Label1 = rotulo(QStringLiteral("Label1"), QString(), central);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Número de Bytes Recebidos"), central);
    Label7 = rotulo(QStringLiteral("Label7"), QString(), central);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Valor do registro"), central);
    // Equal defaults in Text6 and Text7 make the indication factor 1.
    Text6 = caixa("Text6", QStringLiteral("16384"));
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Indicação"), central);
    Text7 = caixa("Text7", QStringLiteral("16384"));
    Command3 = nomear(new QPushButton(QStringLiteral("Enviar Frame"), central), QStringLiteral("Command3"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    ProgressBar1 = nomear(new QProgressBar(central), QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    grade->addWidget(Label5, 0, 0, 1, 2);
    grade->addWidget(Text4, 1, 0);
    grade->addWidget(Text2, 1, 1);
    grade->addWidget(Command3, 1, 2);
    auto* campos = new QGridLayout;
    campos->addWidget(Label8, 0, 0);
    campos->addWidget(Text3, 0, 1);
    campos->addWidget(Label9, 1, 0);
    campos->addWidget(Text5, 1, 1);
    campos->addWidget(Label3, 2, 0);
    campos->addWidget(Text6, 2, 1);
    campos->addWidget(Label4, 3, 0);
    campos->addWidget(Text7, 3, 1);
    campos->addWidget(Label6, 0, 2);
    campos->addWidget(Label1, 0, 3);
    campos->addWidget(Label2, 1, 2);
    campos->addWidget(Label7, 1, 3);
    grade->addLayout(campos, 2, 0, 1, 2);
    grade->addWidget(cmdFch, 2, 2, Qt::AlignBottom);
    grade->addWidget(ProgressBar1, 3, 0, 1, 3);
    grade->addWidget(Text1, 4, 0, 1, 3);
    grade->setColumnStretch(0, 1);
    grade->setRowStretch(4, 1);
    setCentralWidget(central);
    resize(600, 520);

    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

void frmRspTmr::showReceivedCount(int n)
{
    Label7->setText(QString::number(n));
}

// The address query runs only when the port opened.
void frmRspTmr::carregar()
{
    ferramentas::lerMemoria(*this, kArquivo, {Text4, Text2});
    if (!abrirPorta())
        return;
    ferramentas::consultaEndereco(*this);
}

void frmRspTmr::descarregar()
{
    ferramentas::gravarMemoria(*this, kArquivo, {Text4, Text2});
}

bool frmRspTmr::recusar(const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
    // Always false; the callers return right after it.
    return false;
}

void frmRspTmr::Command3_Click()
{
    // The button is disabled for the length of a run, so a call during a run returns at once.
    if (fechando() || !Command3->isEnabled())
        return;
    const std::optional<int> repeticoes = inteiroPositivo(Text3);
    if (!repeticoes) {
        recusar(QStringLiteral("Repetir: um número inteiro de 1 a 65535."));
        return;
    }
    const std::optional<int> pausa = inteiroPositivo(Text5);
    if (!pausa) {
        recusar(QStringLiteral("Pausa: um número inteiro de 1 a 65535 ms."));
        return;
    }
    const double registro = conv::val(Text6->text());
    // The register value divides Text7 below; with 16384 and 8192 the factor is 0.5.
    if (registro == 0) {
        recusar(QStringLiteral("Valor do registro: um número diferente de 0."));
        return;
    }
    const QString quadro = Text4->text();
    int campo = 0;
    // The text is parsed only to refuse a bad field; TxFr is given the text as typed.
    if (!TextoQuadro::parse(quadro, &campo)) {
        ferramentas::avisoCampo(*this, quadro, campo);
        return;
    }
    const double ftInd = conv::val(Text7->text()) / registro;
    const int r = *repeticoes;
    // The first character of the user's group separator is used, or '.' when the locale has none.
    const QChar separador = userLocale().groupSeparator().isEmpty() ? QLatin1Char('.')
                                                                    : userLocale().groupSeparator().at(0);

    Command3->setEnabled(false);
    // Three steps an exchange, before the send, after the send and after the wait, so 5
    // repetitions give a range of 15; qMin keeps the value inside it.
    ProgressBar1->setRange(0, 3 * r);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    int passo = 0;
    auto avancar = [&] { ProgressBar1->setValue(qMin(++passo, 3 * r)); };

    Clock& relogio = Clock::instance();
    QString tabela = tempos::cabecalho();
    const qint64 inicio = relogio.nowMs();
    LinkSerial& l = *link();
    for (int i = 0; i < r; ++i) {
        // desde is the time since the run began, while envio to fim spans only the send and the
        // wait, which is the response time shown.
        const qint64 desde = relogio.nowMs() - inicio;
        avancar();
        const qint64 envio = relogio.nowMs();
        l.TxFr(quadro);
        avancar();
        // Text2 is read again on each exchange, rounded half to even and kept between 1 and 65535,
        // so "15.5" waits for 16 bytes and "0" for 1.
        const int n = int(qBound(1LL, conv::roundHalfEven(conv::val(Text2->text())), 65535LL));
        l.RxFr(n);
        const qint64 fim = relogio.nowMs();
        if (fechando())
            return;   // the screen is closing: the run ends here
        avancar();
        std::optional<QByteArray> resposta;
        // Without a receive error and at least 9 bytes the row gets no reply, so tempos::linha has
        // no words to show for it.
        if (estado().gErrRx == 0 && n >= 9)
            resposta = l.resposta();
        const double ms = double(fim - envio);
        Label1->setText(tempos::milhares(ms, separador));
        QString linha = tempos::linha(double(desde), resposta, ftInd, ms, separador);
        // A run cut short here leaves tabela_ and Text1 as the previous run left them.
        if (!l.DelT(*pausa) || fechando())
            return;
        // A row is added only after its pause has passed.
        tabela += linha;
    }
    // tabela_ keeps CR LF line ends; only the shown copy has them turned into plain line ends.
    tabela_ = tabela;
    QString mostrada = tabela;
    mostrada.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(mostrada);
    ProgressBar1->setVisible(false);
    Command3->setEnabled(true);
}
