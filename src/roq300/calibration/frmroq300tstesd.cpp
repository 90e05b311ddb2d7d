/*
 * Exercises the four digital outputs and four digital inputs of one ROQ300 from a timer that
 * starts at 300 ms. On each tick, Saida_Digital runs first and then Entrada_Digital, and the tick
 * is skipped while the link is still waiting. sdAlt_ marks that the boxes changed: a click or
 * carregar sets it, and the next tick writes all four coils and clears it. The period box changes
 * the timer interval through periodo.
 */
#include "roq300/calibration/frmroq300tstesd.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/clock.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using controles::nomear;
using controles::rotulo;

namespace {
const QColor kVerde(0, 255, 0);
const QColor kBranco(255, 255, 255);

void fundo(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
}
} // namespace

frmROQ300TstESD::frmROQ300TstESD(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300TstESD"))
{
    setWindowTitle(QStringLiteral(" ROQ300  Teste Entrada e Saída Digital"));
    setDesabilitaPrincipal(true);
    auto* central = new QWidget(this);
    Frame1 = nomear(new QGroupBox(QStringLiteral("Saídas Digitais"), central), QStringLiteral("Frame1"));
    auto* l1 = new QVBoxLayout(Frame1);
    Frame2 = nomear(new QGroupBox(QStringLiteral("Entradas Digitais"), central), QStringLiteral("Frame2"));
    auto* l2 = new QVBoxLayout(Frame2);
    // Initial label texts only; the first input read replaces them.
    const char* textos[] = {"DI1 Aberta", "DI2 Fechada", "DI3 Fechada", "DI4 Fechada"};
    for (int i = 0; i < 4; ++i) {
        Check[std::size_t(i)] = nomear(new QCheckBox(QStringLiteral("DO%1").arg(i + 1), Frame1),
                                       QStringLiteral("Check%1").arg(i + 1));
        l1->addWidget(Check[std::size_t(i)]);
        QLabel* l = rotulo(QStringLiteral("Label%1").arg(i + 1), QString::fromLatin1(textos[i]), Frame2);
        l->setAutoFillBackground(true);
        l->setMinimumWidth(110);
        fundo(l, kBranco);
        Label[std::size_t(i)] = l;
        l2->addWidget(l);
    }
    Command2 = nomear(new QPushButton(QStringLiteral("Fechar"), central), QStringLiteral("Command2"));
    Text1 = nomear(new QLineEdit(QStringLiteral("200"), central), QStringLiteral("Text1"));
    Text1->setMaximumWidth(60);
    auto* lay = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    top->addWidget(Frame1);
    top->addWidget(Frame2);
    lay->addLayout(top);
    auto* bt = new QHBoxLayout;
    bt->addWidget(Text1);
    bt->addStretch(1);
    bt->addWidget(Command2);
    lay->addLayout(bt);
    setCentralWidget(central);

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(300);
    for (QCheckBox* c : Check)
        connect(c, &QCheckBox::clicked, this, [this] { sdAlt_ = 1; });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Relogio;
    o.esperaRelogioMs = 1500;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
}

void frmROQ300TstESD::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // The first tick writes the boxes' current states.
    sdAlt_ = 1;
    abrirPorta();
    tmrTimer2->start();
}

// "5" or less is rejected, and so is a NaN, because the negated comparison fails for it. For
// example, "7" gives 7 ms and "200.5" rounds half-even to 200.
std::optional<int> frmROQ300TstESD::periodo(const QString& texto)
{
    const double v = conv::val(texto);
    if (!(v > 5))
        return std::nullopt;
    // The timer's interval holds at most 65535 ms.
    return int(std::min<long long>(conv::roundHalfEven(v), 65535));
}

void frmROQ300TstESD::Text1_Change()
{
    // Text that gives no period keeps the current interval; restarting an active timer applies the
    // interval from now.
    if (const auto p = periodo(Text1->text()))
        tmrTimer2->setInterval(*p);
    if (tmrTimer2->isActive())
        tmrTimer2->start();
}

void frmROQ300TstESD::tmrTimer2_Timer()
{
    if (fechando() || link()->emEspera())
        return;
    Saida_Digital();
    if (!fechando())
        Entrada_Digital();
}

void frmROQ300TstESD::Saida_Digital()
{
    // The flag is cleared before the writes, so a click made during them sets it again and the
    // next tick writes once more.
    if (sdAlt_ == 0)
        return;
    sdAlt_ = 0;
    for (int i = 0; i < 4; ++i) {
        if (fechando())
            return;
        // Coil 200 + i gets 255 to switch on or 00 to switch off; 8 is the reply length passed to
        // TxRx.
        const QString valor = Check[std::size_t(i)]->isChecked() ? QStringLiteral("255") : QStringLiteral("00");
        link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",05,00,%1,").arg(200 + i) + valor
                         + QStringLiteral(",00,"),
                     8);
    }
}

void frmROQ300TstESD::Entrada_Digital()
{
    // Reads four inputs from 100 with function 02; bit i of reply byte 3 is input i + 1.
    const bool ok = link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",02,00,100,00,04"), 6);
    if (fechando())
        return;
    // A failed read or a short reply gives b = 0, which shows every input open. For example, b = 5
    // shows DI1 and DI3 closed.
    const int b = ok && link()->resposta().size() > 3 ? int(std::uint8_t(link()->resposta()[3])) : 0;
    for (int i = 0; i < 4; ++i) {
        const bool fechada = (b >> i) & 1;
        Label[std::size_t(i)]->setText(QStringLiteral(" DI%1 ").arg(i + 1)
                                       + (fechada ? QStringLiteral("Fechada") : QStringLiteral("Aberta")));
        fundo(Label[std::size_t(i)], fechada ? kVerde : kBranco);
    }
}
