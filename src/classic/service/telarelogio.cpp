/*
 * Builds the part both clock screens share: the date and time boxes in the "RTC" frame, the
 * network-wide check box, the set and close buttons, and a 750 ms timer that the screens built on
 * it drive. Five of the boxes (not the year) run their range rule through regra on every text
 * change. A mouse press in any of the six boxes sets mParar through eventFilter. Screens built on
 * this one fill the boxes with mostrar and build a set from enderecoSet, anoParaSet and
 * quadroDigitado.
 */
#include "classic/service/telarelogio.h"

#include "app/controles.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using controles::nomear;

TelaRelogio::TelaRelogio(ProgramState& st, const QString& nome) : Screen(st, nome)
{
    setWindowTitle(QStringLiteral("RTC"));
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    // topo_ is added to the main layout before Check1, so frames placed in topo() appear above the
    // check box and the "RTC" frame.
    topo_ = new QVBoxLayout;
    lay->addLayout(topo_);

    Check1 = nomear(new QCheckBox(QStringLiteral("Set RTC todos da rede"), central), QStringLiteral("Check1"));
    lay->addWidget(Check1);

    Frame2 = nomear(new QGroupBox(QStringLiteral("RTC"), central), QStringLiteral("Frame2"));
    Frame4 = nomear(new QGroupBox(QStringLiteral("Data"), Frame2), QStringLiteral("Frame4"));
    Frame3 = nomear(new QGroupBox(QStringLiteral("Hora"), Frame2), QStringLiteral("Frame3"));
    // caixas puts the labels on grid row 0 and the boxes on row 1, column by column in list order.
    // It also writes each new box into the member pointer passed by address, so those members are
    // set once it returns.
    auto caixas = [](QGroupBox* q, std::initializer_list<std::pair<QLineEdit**, const char*>> cs,
                     std::initializer_list<const char*> rotulos) {
        auto* g = new QGridLayout(q);
        int c = 0;
        for (const char* r : rotulos)
            g->addWidget(new QLabel(QString::fromUtf8(r), q), 0, c++);
        c = 0;
        for (auto [p, n] : cs) {
            *p = nomear(new QLineEdit(q), QString::fromLatin1(n));
            (*p)->setMaximumWidth(60);
            g->addWidget(*p, 1, c++);
        }
    };
    caixas(Frame4, {{&txtDia, "txtDia"}, {&txtMes, "txtMes"}, {&txtAno, "txtAno"}}, {"Dia", "Mês", "Ano"});
    caixas(Frame3, {{&txtHor, "txtHor"}, {&txtMin, "txtMin"}, {&txtSeg, "txtSeg"}}, {"hh", "mm", "ss"});
    Command2 = nomear(new QPushButton(QStringLiteral("Set  RTC"), Frame2), QStringLiteral("Command2"));
    {
        auto* g = new QHBoxLayout(Frame2);
        g->addWidget(Frame4);
        g->addWidget(Frame3);
        g->addWidget(Command2);
    }
    lay->addWidget(Frame2);
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* baixo = new QHBoxLayout;
    baixo->addStretch(1);
    baixo->addWidget(cmdFch);
    lay->addLayout(baixo);
    setCentralWidget(central);

    // This must follow both caixas calls, since the six pointers are null until then.
    for (QLineEdit* e : {txtDia, txtMes, txtAno, txtHor, txtMin, txtSeg})
        e->installEventFilter(this);
    // The setText inside regra emits textChanged again, so the rule runs once more on its own
    // output. It settles once regraFaixa returns no replacement.
    connect(txtHor, &QLineEdit::textChanged, this, [this] { regra(txtHor, Relogio::Caixa::Hora); });
    connect(txtMin, &QLineEdit::textChanged, this, [this] { regra(txtMin, Relogio::Caixa::Minuto); });
    connect(txtSeg, &QLineEdit::textChanged, this, [this] { regra(txtSeg, Relogio::Caixa::Segundo); });
    connect(txtDia, &QLineEdit::textChanged, this, [this] { regra(txtDia, Relogio::Caixa::Dia); });
    connect(txtMes, &QLineEdit::textChanged, this, [this] { regra(txtMes, Relogio::Caixa::Mes); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    // The timer is only created and given its interval here; nothing in this file starts it or
    // connects its tick.
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(750);
}

bool TelaRelogio::eventFilter(QObject* obj, QEvent* ev)
{
    // Only a mouse press sets the flag, and nothing here clears it. The result is whatever
    // Screen::eventFilter returns, so this filter never swallows the press itself.
    if (ev->type() == QEvent::MouseButtonPress)
        mParar = 1;
    return Screen::eventFilter(obj, ev);
}

void TelaRelogio::regra(QLineEdit* caixa, Relogio::Caixa c)
{
    // An empty optional leaves the box untouched, so no further textChanged is emitted.
    if (const auto novo = Relogio::regraFaixa(c, caixa->text()))
        caixa->setText(*novo);
}

void TelaRelogio::mostrar(const Relogio::Leitura& l)
{
    // Each setText fires that box's rule through textChanged; the year box has no rule attached.
    txtHor->setText(Relogio::doisDigitos(l.hora));
    txtMin->setText(Relogio::doisDigitos(l.minuto));
    txtSeg->setText(Relogio::doisDigitos(l.segundo));
    txtDia->setText(Relogio::doisDigitos(l.dia));
    txtMes->setText(Relogio::doisDigitos(l.mes));
    txtAno->setText(Relogio::quatroDigitos(l.ano));
}

int TelaRelogio::enderecoSet() const
{
    return Check1->isChecked() ? 0 : const_cast<TelaRelogio*>(this)->estado().endereco();
}

std::optional<long long> TelaRelogio::anoParaSet()
{
    // A nullopt from anoDigitado clears the box and shows the critical Msg086 box before the same
    // nullopt reaches the caller.
    const auto ano = Relogio::anoDigitado(txtAno->text());
    if (!ano) {
        txtAno->clear();
        DialogService::instance().msgBox(text(QStringLiteral("Msg086")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
    }
    return ano;
}

QString TelaRelogio::quadroDigitado(int endereco, long long anoRegistro) const
{
    using Relogio::numeroCaixa;
    // The arguments go in the order seconds, minutes, hours, day, month. The year argument is the
    // caller's register value, not the typed year; each box's text becomes a number through
    // numeroCaixa.
    return Relogio::quadroEscrita(endereco, numeroCaixa(txtSeg->text()), numeroCaixa(txtMin->text()),
                                  numeroCaixa(txtHor->text()), numeroCaixa(txtDia->text()),
                                  numeroCaixa(txtMes->text()), anoRegistro);
}
