/*
 * Shows and sets the clocks of a ROQ300. Every 750 ms a read of 20 registers from 170 fills the
 * RTC boxes, the four count words and the date decoded from the count. A mouse press in any date,
 * RTC or word box stops that polling, and from then on typed dates are converted to the count and
 * its words. "Ajusta  Relógio" writes the five words at 184 and then the RTC frame, and closes.
 * "Set  RTC" writes only the RTC frame. With Check1 ticked, both buttons send to address 0 with
 * broadcast allowed.
 */
#include "roq300/calibration/frmroq300rtc.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "app/relogio.h"
#include "core/conv.h"
#include "link/tempoms1970.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

using controles::nomear;

namespace {
// A read of 20 registers is answered by the address, the function, a byte count, 40 data bytes and
// 2 CRC bytes: 45 bytes.
constexpr int kRespostaLeitura = 45;
// The reply to a function-16 write is the address, the function, the start (2 bytes), the count (2
// bytes) and the CRC (2 bytes): 8 bytes.
constexpr int kRespostaEscrita = 8;

int byteEm(const QByteArray& r, int i)
{
    return i < r.size() ? int(std::uint8_t(r[i])) : 0;
}

QString pad(qint64 v, int n)
{
    // For example, pad(7, 2) gives "07". A longer number is not cut.
    return QString::number(v).rightJustified(n, QLatin1Char('0'));
}

// A whole number in lo..hi held by a box, or nullopt.
std::optional<qint64> inteiro(const QString& t, double lo, double hi)
{
    // For example, "12.5" is refused for not being whole, and a year of 2100 is refused against
    // 2000..2099.
    const double v = Relogio::numeroCaixa(t);
    if (v != std::floor(v) || v < lo || v > hi)
        return std::nullopt;
    return qint64(v);
}
} // namespace

frmROQ300RTC::frmROQ300RTC(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300RTC"))
{
    setWindowTitle(QStringLiteral("Relógio ROQ300 RTC "));
    auto* central = new QWidget(this);
    auto caixa = [](const QString& nome, QWidget* pai, const QString& t = QString()) {
        auto* e = nomear(new QLineEdit(t, pai), nome);
        e->setMaximumWidth(70);
        return e;
    };
    auto campo = [](QGridLayout* g, int col, const QString& rot, QLineEdit* e) {
        g->addWidget(new QLabel(rot), 0, col);
        g->addWidget(e, 1, col);
    };
    for (int i = 1; i <= 7; ++i)
        Text[std::size_t(i - 1)] = caixa(QStringLiteral("Text%1").arg(i), central);

    auto* fraAbs = new QGroupBox(QStringLiteral("Relógio Absoluto"), central);
    auto* fraHora = new QGroupBox(QStringLiteral("Hora"), fraAbs);
    auto* gh = new QGridLayout(fraHora);
    // By their captions, Tx(6), Tx(5), Tx(4) and Tx(7) hold the hours, minutes, seconds and
    // milliseconds, and Tx(1) to Tx(3) hold the day, month and year.
    campo(gh, 0, QStringLiteral("hh"), Tx(6));
    campo(gh, 1, QStringLiteral("mm"), Tx(5));
    campo(gh, 2, QStringLiteral("ss"), Tx(4));
    campo(gh, 3, QStringLiteral("m ss"), Tx(7));
    auto* fraData = new QGroupBox(QStringLiteral("Data"), fraAbs);
    auto* gd = new QGridLayout(fraData);
    campo(gd, 0, QStringLiteral("Dia"), Tx(1));
    campo(gd, 1, QStringLiteral("Mês"), Tx(2));
    campo(gd, 2, QStringLiteral("Ano"), Tx(3));
    auto* la = new QHBoxLayout(fraAbs);
    la->addWidget(fraHora);
    la->addWidget(fraData);

    auto* fraRegs = new QGroupBox(QStringLiteral("Relógio absoluto"), central);
    auto* gr = new QGridLayout(fraRegs);
    // Register 184 is the first of the five words that "Ajusta  Relógio" writes. It starts as
    // "05".
    txtRg184 = caixa(QStringLiteral("txtRg184"), fraRegs, QStringLiteral("05"));
    txtTHH = caixa(QStringLiteral("txtTHH"), fraRegs);
    txtTHL = caixa(QStringLiteral("txtTHL"), fraRegs);
    txtTLH = caixa(QStringLiteral("txtTLH"), fraRegs);
    txtTLL = caixa(QStringLiteral("txtTLL"), fraRegs);
    campo(gr, 0, QStringLiteral("Rg 184"), txtRg184);
    campo(gr, 1, QStringLiteral("Rg 185"), txtTHH);
    campo(gr, 2, QStringLiteral("Rg 186"), txtTHL);
    campo(gr, 3, QStringLiteral("Rg 187"), txtTLH);
    campo(gr, 4, QStringLiteral("Rg 188"), txtTLL);
    txtTtotal = nomear(new QLineEdit(fraRegs), QStringLiteral("txtTtotal"));
    QFont f = txtTtotal->font();
    f.setPointSize(12);
    txtTtotal->setFont(f);
    gr->addWidget(txtTtotal, 2, 0, 1, 5);

    Check1 = nomear(new QCheckBox(QStringLiteral("Set Relógios todos da rede"), central), QStringLiteral("Check1"));
    Command2 = nomear(new QPushButton(QStringLiteral("Ajusta  Relógio"), central), QStringLiteral("Command2"));
    Command1 = nomear(new QPushButton(QStringLiteral(" PC Relógio  "), central), QStringLiteral("Command1"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    fraRTC = nomear(new QGroupBox(QStringLiteral("RTC"), central), QStringLiteral("fraRTC"));
    txtHor = caixa(QStringLiteral("txtHor"), fraRTC);
    txtMin = caixa(QStringLiteral("txtMin"), fraRTC);
    txtSeg = caixa(QStringLiteral("txtSeg"), fraRTC);
    txtDia = caixa(QStringLiteral("txtDia"), fraRTC);
    txtMes = caixa(QStringLiteral("txtMes"), fraRTC);
    txtAno = caixa(QStringLiteral("txtAno"), fraRTC);
    auto* rh = new QGroupBox(QStringLiteral("Hora"), fraRTC);
    auto* grh = new QGridLayout(rh);
    campo(grh, 0, QStringLiteral("hh"), txtHor);
    campo(grh, 1, QStringLiteral("mm"), txtMin);
    campo(grh, 2, QStringLiteral("ss"), txtSeg);
    auto* rd = new QGroupBox(QStringLiteral("Data"), fraRTC);
    auto* grd = new QGridLayout(rd);
    campo(grd, 0, QStringLiteral("Dia"), txtDia);
    campo(grd, 1, QStringLiteral("Mês"), txtMes);
    campo(grd, 2, QStringLiteral("Ano"), txtAno);
    Command3 = nomear(new QPushButton(QStringLiteral("Set  RTC"), fraRTC), QStringLiteral("Command3"));
    auto* lr = new QHBoxLayout(fraRTC);
    lr->addWidget(rh);
    lr->addWidget(rd);
    lr->addWidget(Command3);

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(fraAbs);
    lay->addWidget(fraRegs);
    lay->addWidget(Check1);
    auto* bt = new QHBoxLayout;
    bt->addWidget(Command2);
    bt->addWidget(Command1);
    bt->addWidget(cmdFch);
    lay->addLayout(bt);
    lay->addWidget(fraRTC);
    setCentralWidget(central);
    // The RTC frame stays hidden until carregar finds the factory word.
    fraRTC->setVisible(false);

    // A mouse press in any of these boxes sets edicao_ through eventFilter.
    for (QLineEdit* e : Text)
        e->installEventFilter(this);
    for (QLineEdit* e : {txtDia, txtMes, txtAno, txtHor, txtMin, txtSeg, txtTHH, txtTHL, txtTLH, txtTLL})
        e->installEventFilter(this);
    for (int i = 1; i <= 7; ++i)
        connect(Tx(i), &QLineEdit::textChanged, this, [this, i] { checar(i); });
    // An RTC box out of its range is rewritten in place, and that rewrite runs this check once
    // more on the new text. The year box has no rule here and is checked only when "Set  RTC" is
    // pressed.
    auto regra = [this](QLineEdit* e, Relogio::Caixa c) {
        connect(e, &QLineEdit::textChanged, this, [e, c] {
            if (const auto novo = Relogio::regraFaixa(c, e->text()))
                e->setText(*novo);
        });
    };
    regra(txtHor, Relogio::Caixa::Hora);
    regra(txtMin, Relogio::Caixa::Minuto);
    regra(txtSeg, Relogio::Caixa::Segundo);
    regra(txtDia, Relogio::Caixa::Dia);
    regra(txtMes, Relogio::Caixa::Mes);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(750);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Relogio;
    o.esperaRelogioMs = 1500;
    o.guardaEnvio = LinkOptions::Guarda::Relogio;
    o.guardaRelogioMs = 50;
    // Replies are taken without a CRC check, and a timeout is reported in the status panel.
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
}

void frmROQ300RTC::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Polling runs and typed dates are not converted until a box is pressed.
    edicao_ = 0;
    // The RTC boxes and "Set  RTC" are for the factory word only.
    fraRTC->setVisible(senhaE(estado(), QStringLiteral("fabrica")));
    abrirPorta();
    tmrTimer2->start();
}

bool frmROQ300RTC::eventFilter(QObject* obj, QEvent* ev)
{
    // The event is still passed on. The flag stops the polling from overwriting what is being
    // typed.
    if (ev->type() == QEvent::MouseButtonPress)
        edicao_ = 1;
    return Screen::eventFilter(obj, ev);
}

void frmROQ300RTC::checar(int i)
{
    QLineEdit* e = Tx(i);
    std::optional<QString> novo;
    switch (i) {
    case 1: novo = Relogio::regraFaixa(Relogio::Caixa::Dia, e->text()); break;
    case 2: novo = Relogio::regraFaixa(Relogio::Caixa::Mes, e->text()); break;
    case 4: novo = Relogio::regraFaixa(Relogio::Caixa::Segundo, e->text()); break;
    case 5: novo = Relogio::regraFaixa(Relogio::Caixa::Minuto, e->text()); break;
    case 6: novo = Relogio::regraFaixa(Relogio::Caixa::Hora, e->text()); break;
    // A millisecond value outside 0..999 empties the box.
    case 7: {
        const double v = Relogio::numeroCaixa(e->text());
        if (v < 0 || v > 999)
            novo = QString();
        break;
    }
    default: break;
    }
    if (novo) {
        e->setText(*novo);   // runs this check once more, on the new text
        return;
    }
    // A corrected box has already converted in the nested call, so only an unchanged text reaches
    // this line.
    converter();
}

void frmROQ300RTC::converter()
{
    // While polling fills the boxes (edicao_ is 0), their changes are not converted back.
    if (edicao_ == 0)
        return;
    auto n = [this](int i) -> std::optional<qint64> {
        const double v = Relogio::numeroCaixa(Tx(i)->text());
        if (v != std::floor(v))
            return std::nullopt;
        // A whole number beyond 64 bits (a year of twenty digits) counts as
        // no date, as a fraction does.
        return conv::inteiro(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    };
    // All seven parts must be whole numbers before a count is made.
    const auto y = n(3), m = n(2), d = n(1), h = n(6), mi = n(5), s = n(4), ms = n(7);
    std::optional<quint64> t;
    if (y && m && d && h && mi && s && ms)
        t = TempoMs1970::codificar(*y, *m, *d, *h, *mi, *s, *ms);
    if (!t) {
        // No count: the words are left empty until the date is whole again.
        for (QLineEdit* e : {txtTtotal, txtTHH, txtTHL, txtTLH, txtTLL})
            e->clear();
        return;
    }
    const auto p = TempoMs1970::palavras(*t);
    // p[0] is shown in Rg 185 and p[3] in Rg 188, the registers "Ajusta  Relógio" writes after
    // 184.
    txtTtotal->setText(QString::number(*t));
    txtTHH->setText(pad(p[0], 4));
    txtTHL->setText(pad(p[1], 4));
    txtTLH->setText(pad(p[2], 4));
    txtTLL->setText(pad(p[3], 4));
}

void frmROQ300RTC::tmrTimer2_Timer()
{
    // The poll is skipped while the user edits, while the screen closes, or while a transfer is
    // waiting.
    if (edicao_ == 1 || fechando() || link()->emEspera())
        return;
    if (!link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",03,00,170,00,20"), kRespostaLeitura)
        || fechando())
        return;
    mostrar(link()->resposta());
}

// Register r of the read starts at byte 3 + 2(r − 170). Seconds, minutes, hours, day and month are
// the low bytes of 170 to 174, the year is 175, and bytes 33 to 40 are registers 185 to 188.
void frmROQ300RTC::mostrar(const QByteArray& r)
{
    txtSeg->setText(pad(byteEm(r, 4), 2));
    txtMin->setText(pad(byteEm(r, 6), 2));
    txtHor->setText(pad(byteEm(r, 8), 2));
    txtDia->setText(pad(byteEm(r, 10), 2));
    txtMes->setText(pad(byteEm(r, 12), 2));
    txtAno->setText(pad(256 * byteEm(r, 15) + byteEm(r, 16), 4));
    TempoMs1970::Palavras p{};
    for (int k = 0; k < 4; ++k)
        p[std::size_t(k)] = quint16(256 * byteEm(r, 33 + 2 * k) + byteEm(r, 34 + 2 * k));
    txtTHH->setText(pad(p[0], 4));
    txtTHL->setText(pad(p[1], 4));
    txtTLH->setText(pad(p[2], 4));
    txtTLL->setText(pad(p[3], 4));
    const quint64 t = TempoMs1970::contagem(p);
    txtTtotal->setText(QString::number(t));
    const TempoMs1970::DataHora d = TempoMs1970::decodificar(t);
    // Polling runs only with edicao_ at 0, so these writes are range-checked but not converted
    // back.
    Tx(6)->setText(pad(d.hora, 2));
    Tx(5)->setText(pad(d.minuto, 2));
    Tx(4)->setText(pad(d.segundo, 2));
    Tx(7)->setText(pad(d.ms, 3));
    Tx(1)->setText(pad(d.dia, 2));
    Tx(2)->setText(pad(d.mes, 2));
    Tx(3)->setText(pad(d.ano, 4));
}

void frmROQ300RTC::Command1_Click()
{
    const QDateTime agora = Relogio::agoraPC();
    // The boxes fill without converting one by one.
    edicao_ = 0;   // the boxes fill without converting one by one
    Tx(3)->setText(QString::number(agora.date().year()));
    Tx(2)->setText(QString::number(agora.date().month()));
    Tx(1)->setText(QString::number(agora.date().day()));
    Tx(6)->setText(QString::number(agora.time().hour()));
    Tx(5)->setText(QString::number(agora.time().minute()));
    Tx(4)->setText(QString::number(agora.time().second()));
    // The PC time is taken to the whole second, so the milliseconds are set to 0.
    Tx(7)->setText(QStringLiteral("0"));
    edicao_ = 1;
    // Edits stay on, so polling stays stopped. One check of the hour box converts the whole date
    // once.
    checar(6);
}

bool frmROQ300RTC::recusar(QLineEdit* anoLimpar)
{
    if (anoLimpar)
        anoLimpar->clear();
    DialogService::instance().msgBox(text(QStringLiteral("Msg086")), MsgButtons::OK, MsgIcon::Critical,
                                     text(QStringLiteral("Msg082")), this);
    // Returns false so that a caller can return the refusal directly.
    return false;
}

int frmROQ300RTC::enderecoSet()
{
    // Address 0 goes to every clock of the network.
    return Check1->isChecked() ? 0 : estado().endereco();
}

QString frmROQ300RTC::quadroAbsoluto(int endereco, const std::array<int, 5>& v)
{
    // Function 16 writes 5 registers from 184 as 10 data bytes. Each word is sent high byte then
    // low byte, so 5 gives "0,5," and 1000 gives "3,232,".
    QString t = conv::str(endereco) + QStringLiteral(",16,00,184,00,05,10,");
    for (int w : v)
        t += QStringLiteral("%1,%2,").arg(w / 256).arg(w % 256);
    return t;
}

bool frmROQ300RTC::escrever(const QString& quadro)
{
    if (fechando())
        return false;
    // Only the box sets every clock of the network.
    const LinkSerial::Difusao permitida(*link(), Check1->isChecked());
    const bool ok = link()->TxRx(quadro, kRespostaEscrita);
    // A frame that went out but got no reply still counts as written, as is the case for a
    // broadcast to address 0, which gets none.
    return !fechando() && (ok || !link()->semEnvio());
}

bool frmROQ300RTC::Command2_Click()
{
    if (fechando() || link()->emEspera())
        return false;
    // Everything is checked before the first write: both clocks or neither.
    std::array<int, 5> palavras{};
    QLineEdit* caixas[] = {txtRg184, txtTHH, txtTHL, txtTLH, txtTLL};
    for (int i = 0; i < 5; ++i) {
        const auto w = inteiro(caixas[i]->text(), 0, 65535);
        if (!w)
            return recusar();
        palavras[std::size_t(i)] = int(*w);
    }
    // A year outside 2000..2099 empties the year box before the refusal.
    const auto ano = inteiro(Tx(3)->text(), 2000, 2099);
    if (!ano)
        return recusar(Tx(3));
    std::array<qint64, 5> rtc{};
    // The RTC frame takes the seconds, minutes, hours, day and month in that order.
    const int ordem[] = {4, 5, 6, 1, 2};
    for (int i = 0; i < 5; ++i) {
        const auto v = inteiro(Tx(ordem[i])->text(), 0, 255);
        if (!v)
            return recusar();
        rtc[std::size_t(i)] = *v;
    }
    const int end = enderecoSet();
    // A write that did not go out stops here: the screen stays, its panel
    // says why, and the clock is not reported as set.
    if (!escrever(quadroAbsoluto(end, palavras)))
        return false;
    if (!escrever(Relogio::quadroEscrita(end, double(rtc[0]), double(rtc[1]), double(rtc[2]), double(rtc[3]),
                                         double(rtc[4]), *ano)))
        return false;
    close();
    // Edits are turned off again, so polling would resume.
    edicao_ = 0;
    return true;
}

bool frmROQ300RTC::Command3_Click()
{
    if (fechando() || link()->emEspera())
        return false;
    // Only the RTC boxes are used here, and the absolute words at 184 are not written.
    const auto ano = inteiro(txtAno->text(), 2000, 2099);
    if (!ano)
        return recusar(txtAno);
    std::array<qint64, 5> rtc{};
    QLineEdit* cx[] = {txtSeg, txtMin, txtHor, txtDia, txtMes};
    for (int i = 0; i < 5; ++i) {
        const auto v = inteiro(cx[i]->text(), 0, 255);
        if (!v)
            return recusar();
        rtc[std::size_t(i)] = *v;
    }
    return escrever(Relogio::quadroEscrita(enderecoSet(), double(rtc[0]), double(rtc[1]), double(rtc[2]),
                                           double(rtc[3]), double(rtc[4]), *ano));
}
