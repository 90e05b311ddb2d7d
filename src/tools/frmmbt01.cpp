/*
 * Polls a block of holding registers every kPeriodoMs and shows their numbers and values in four
 * column pairs. Each tick checks the first register in Text6 and the count in Text5, fills the
 * number columns from monitor::registros and, unless FlgPausa is set, sends a read request to the
 * shared instrument address, waits for the reply and fills the value columns from
 * monitor::valores. A mouse press on a watched widget sets FlgPausa through eventFilter and
 * Command1 clears it. carregar restores the two boxes from kArquivo and starts the timer;
 * descarregar stops it and saves them.
 */
#include "tools/frmmbt01.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/frame.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "tools/ferramentas.h"
#include "tools/monitor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

using namespace controles;

const QString frmMbt_01::kArquivo = QStringLiteral("CnfMbt_02.dat");

namespace {
void preencher(QPlainTextEdit* caixa, const QStringList& linhas)
{
    // An empty list gives an empty text rather than a lone line end; any other list ends with a
    // line end.
    const QString texto = linhas.isEmpty() ? QString() : linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Writing only on change keeps an unchanged column's scroll position and cursor, which
    // setPlainText would reset on every tick.
    if (caixa->toPlainText() != texto)
        caixa->setPlainText(texto);
}

std::optional<int> inteiro(const QLineEdit* c, int min, int max)
{
    const double v = conv::val(c->text());
    // The negated comparison also rejects a value that is not a number; "12.5" fails the floor
    // test and "70000" fails the range for a 65535 maximum.
    if (!(v >= min && v <= max) || std::floor(v) != v)
        return std::nullopt;
    return int(v);
}
} // namespace

frmMbt_01::frmMbt_01(ProgramState& st) : Screen(st, QStringLiteral("frmMbt_01"))
{
    setWindowTitle(QStringLiteral("ModBus Tools"));
    // The replies are waited for, so the link's reply rule holds; the wait
    // blocks for at most 1.5 s.
    LinkOptions o;
    o.modoEspera = LinkOptions::Espera::Relogio;
    o.esperaRelogioMs = 1500;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* registro = nomear(new QGroupBox(QStringLiteral("Registro ModBus"), central), QStringLiteral("Frame1"));
    auto* lReg = new QGridLayout(registro);
    // These defaults are replaced by carregar, from the file or by 100 and 20.
    Text6 = nomear(new QLineEdit(QStringLiteral("19"), registro), QStringLiteral("Text6"));
    Text5 = nomear(new QLineEdit(QStringLiteral("17"), registro), QStringLiteral("Text5"));
    ferramentas::recusaAspas(Text6);
    ferramentas::recusaAspas(Text5);
    Check1 = nomear(new QCheckBox(QStringLiteral(" Número com Sinal"), registro), QStringLiteral("Check1"));
    lReg->addWidget(rotulo(QStringLiteral("Label1"), QStringLiteral("Endereço do Registro"), registro), 0, 0);
    lReg->addWidget(Text6, 0, 1);
    lReg->addWidget(rotulo(QStringLiteral("Label2"), QStringLiteral("Número de Registros"), registro), 1, 0);
    lReg->addWidget(Text5, 1, 1);
    lReg->addWidget(Check1, 2, 0, 1, 2);
    auto* topo = new QHBoxLayout;
    topo->addWidget(registro);
    topo->addStretch(1);
    auto* botoes = new QVBoxLayout;
    Command1 = nomear(new QPushButton(QStringLiteral("&Continuar"), central), QStringLiteral("Command1"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    botoes->addWidget(Command1);
    botoes->addWidget(cmdFch);
    botoes->addStretch(1);
    topo->addLayout(botoes);
    layout->addLayout(topo);

    auto* leitura = nomear(new QGroupBox(QStringLiteral("Leitura dos registros"), central), QStringLiteral("Frame2"));
    auto* lLei = new QGridLayout(leitura);
    // Even indices are register-number columns and odd ones value columns, matching the Reg and
    // Valor labels chosen by i % 2 below.
    const char* nomes[] = {"Text1", "txtTtotal", "Text2", "Text3", "Text4", "Text7", "Text8", "Text9"};
    QPlainTextEdit* colunas[8];
    for (int i = 0; i < 8; ++i) {
        colunas[i] = nomear(new CaixaTexto(leitura), QString::fromLatin1(nomes[i]));
        colunas[i]->setReadOnly(true);
        colunas[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
        colunas[i]->setMinimumHeight(190);
        colunas[i]->setMinimumWidth(64);
        lLei->addWidget(rotulo(QStringLiteral("Label%1").arg(10 + i), i % 2 ? QStringLiteral("Valor") : QStringLiteral("Reg"),
                               leitura),
                        0, i);
        lLei->addWidget(colunas[i], 1, i);
    }
    Text1 = colunas[0];
    txtTtotal = colunas[1];
    Text2 = colunas[2];
    Text3 = colunas[3];
    Text4 = colunas[4];
    Text7 = colunas[5];
    Text8 = colunas[6];
    Text9 = colunas[7];
    layout->addWidget(leitura, 1);
    setCentralWidget(central);
    resize(700, 420);

    // A click in these pauses the reading (not in txtTtotal, Text8, Text9).
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, Text3, Text4, Text7})
        static_cast<QPlainTextEdit*>(w)->viewport()->installEventFilter(this);
    // A click in either box also pauses, so while the register or count is being edited no request
    // is sent until Continuar.
    Text5->installEventFilter(this);
    Text6->installEventFilter(this);

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(kPeriodoMs);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    // Resuming only clears the flag; the next tick sends the request.
    connect(Command1, &QPushButton::clicked, this, [this] { FlgPausa = false; });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

bool frmMbt_01::eventFilter(QObject* o, QEvent* e)
{
    // The event is still passed on below, so the click itself still reaches the widget.
    if (e->type() == QEvent::MouseButtonPress)
        FlgPausa = true;
    return Screen::eventFilter(o, e);
}

void frmMbt_01::carregar()
{
    FlgPausa = false;
    // The settings are the user's whatever the port does; 100 and 20 stand
    // only for a missing or unreadable file.
    const auto ajustes = monitor::lerAjustes(ferramentas::caminho(*this, kArquivo));
    Text6->setText(ajustes ? ajustes->first : QStringLiteral("100"));
    Text5->setText(ajustes ? ajustes->second : QStringLiteral("20"));
    // The timer starts even when the port does not open.
    abrirPorta();
    tmrTimer2->start();
}

void frmMbt_01::descarregar()
{
    tmrTimer2->stop();
    QString erro;
    // On failure the warning adds the error text on its own line when there is one.
    if (!monitor::gravarAjustes(ferramentas::caminho(*this, kArquivo), Text6->text(), Text5->text(), &erro))
        DialogService::instance().msgBox(QStringLiteral("Não foi possível gravar ") + kArquivo
                                             + (erro.isEmpty() ? QString() : QLatin1Char('\n') + erro),
                                         MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
}

void frmMbt_01::tmrTimer2_Timer()
{
    // A tick that arrives during the link's wait of up to 1.5 s, longer than the 750 ms period,
    // does nothing.
    if (fechando() || link()->emEspera())
        return;
    const std::optional<int> r = inteiro(Text6, 0, 65535);
    const std::optional<int> n = inteiro(Text5, 1, 125);
    if (!r || !n) {
        // No request can carry these: nothing is asked, and the panel says why.
        setStatusPanel(1, !r ? QStringLiteral("Endereço do Registro: um número inteiro de 0 a 65535")
                             : QStringLiteral("Número de Registros: um número inteiro de 1 a 125"));
        // The flag lets the panel be cleared once when valid input returns, without erasing
        // messages that this screen did not set.
        entradaRecusada_ = true;
        return;
    }
    if (entradaRecusada_) {
        entradaRecusada_ = false;
        setStatusPanel(1, QString());
    }
    // The number columns are filled even while paused, so they follow edits of the two boxes at
    // once.
    const auto regs = monitor::registros(*r, *n);
    preencher(Text1, regs[0]);
    preencher(Text2, regs[1]);
    preencher(Text4, regs[2]);
    preencher(Text8, regs[3]);
    if (FlgPausa)
        return;

    // Only the first six bytes of the built request are sent; an empty result means no request
    // could be built for the shared address.
    const QByteArray pedido = QuadroModbus::pedidoLeitura(estado().endereco(), CodFuncao::LerHolding, *r, *n).left(6);
    if (pedido.isEmpty()) {
        // No instrument has the shared address: nothing is asked.
        setStatusPanel(1, QStringLiteral("Endereço do instrumento inválido: ") + estado().gEndereco.toText());
        entradaRecusada_ = true;
        return;
    }
    link()->TxBytes(pedido);
    // A Modbus reply carries three header bytes, two bytes a register and two CRC bytes, so 17
    // registers wait for 39 bytes.
    link()->RxFr(5 + 2 * *n);
    // The wait blocks, so the screen may have begun closing while it lasted.
    if (fechando())
        return;
    // Shown whatever the outcome: a failed wait leaves zeros.
    const auto vals = monitor::valores(link()->resposta(), *n, Check1->isChecked());
    preencher(txtTtotal, vals[0]);
    preencher(Text3, vals[1]);
    preencher(Text7, vals[2]);
    preencher(Text9, vals[3]);
}
