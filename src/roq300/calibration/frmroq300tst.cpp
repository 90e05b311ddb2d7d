/*
 * Runs a stepwise self-test of one ROQ300 driven by a 750 ms timer. Each tick runs the step held
 * in etp_, and a step moves on once its result field (rstCmn_, rstAbs_, rstRtc_) leaves zero. The
 * communication and clock steps share lerRelogio, one read of twenty registers from 170. The clock
 * steps compare the seconds of two consecutive good reads. The oscillography steps read the slot
 * header, send a command, wait five ticks and read the header again, comparing the two snapshots.
 * Reiniciar resets the counters and verdict labels and restarts the timer; carregar also clears
 * both snapshots first.
 */
#include "roq300/calibration/frmroq300tst.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/janelaregistros.h"
#include "link/tempoms1970.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;

namespace {
// Reply length passed to TxRx for the clock read of registers 170 onward.
constexpr int kRespostaRelogio = 45;
const QColor kVerde(0, 255, 0);
const QColor kVermelho(255, 0, 0);
const QColor kBranco(255, 255, 255);
const QColor kAmarelo(255, 255, 0);

// Out-of-range positions read as 0, so a short reply shows zeros instead of indexing past the end.
int byteEm(const QByteArray& r, int i)
{
    return i < r.size() ? int(std::uint8_t(r[i])) : 0;
}

QString pad(qint64 v, int n)
{
    return QString::number(v).rightJustified(n, QLatin1Char('0'));
}
} // namespace

frmROQ300Tst::frmROQ300Tst(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300Tst"))
{
    setWindowTitle(QStringLiteral(" ROQ300 Teste "));
    auto* central = new QWidget(this);
    Frame8 = nomear(new QGroupBox(QStringLiteral("Teste "), central), QStringLiteral("Frame8"));
    // Builds one centred, white verdict cell; veredito and fundo later recolour it.
    auto verd = [this](const char* nome) {
        QLabel* l = rotulo(QString::fromLatin1(nome), QString(), Frame8);
        l->setAutoFillBackground(true);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(60);
        fundo(l, kBranco);
        return l;
    };
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Teste Comunicação"), Frame8);
    Label1 = verd("Label1");
    Label21 = rotulo(QStringLiteral("Label21"), QStringLiteral("Teste Relógio Absoluto"), Frame8);
    Label20 = verd("Label20");
    Label19 = rotulo(QStringLiteral("Label19"), QStringLiteral("Teste RTC"), Frame8);
    Label22 = verd("Label22");
    Label23 = rotulo(QStringLiteral("Label23"), QStringLiteral("Teste de oscilografia"), Frame8);
    Label24 = verd("Label24");
    Label25 = verd("Label25");
    Label25->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Text8 = nomear(new CaixaTexto(Frame8), QStringLiteral("Text8"));
    Text8->setMinimumSize(380, 60);
    Label3 = verd("Label3");
    Label3->setMinimumWidth(14);
    Label3->setFixedSize(14, 14);
    auto* g = new QGridLayout(Frame8);
    g->addWidget(Label2, 0, 0);
    g->addWidget(Label1, 0, 1);
    g->addWidget(Label21, 1, 0);
    g->addWidget(Label20, 1, 1);
    g->addWidget(Label19, 2, 0);
    g->addWidget(Label22, 2, 1);
    g->addWidget(Label23, 3, 0);
    g->addWidget(Label24, 3, 1);
    g->addWidget(Label25, 4, 0, 1, 2);
    g->addWidget(Text8, 5, 0, 1, 2);
    g->addWidget(Label3, 6, 1, Qt::AlignRight);
    Command1 = nomear(new QPushButton(QStringLiteral("Reiniciar"), central), QStringLiteral("Command1"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame8);
    auto* bt = new QHBoxLayout;
    bt->addWidget(Command1);
    bt->addWidget(cmdFch);
    lay->addLayout(bt);
    setCentralWidget(central);

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(750);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Reiniciar(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    // Same link settings as the digital I/O screen: bytes sent raw, a 1500 ms clock wait, no CRC
    // check and timeouts reported on the status.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Relogio;
    o.esperaRelogioMs = 1500;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
}

void frmROQ300Tst::fundo(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
}

void frmROQ300Tst::veredito(QLabel* l, bool ok)
{
    l->setText(ok ? QStringLiteral("ok") : QStringLiteral("Erro"));
    fundo(l, ok ? kVerde : kVermelho);
}

void frmROQ300Tst::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Reiniciar leaves these snapshots alone; it resets nrLtrOsc_ and primeiraOk_, so a new run's
    // first header read overwrites oscAnt_ before it is compared.
    oscAnt_ = {};
    oscDep_ = {};
    Reiniciar();
    abrirPorta();
}

void frmROQ300Tst::Reiniciar()
{
    tmrTimer2->start();
    // segRtcAnt_ and segAbsAnt_ are not reset; flgAnt_ = 0 makes the first good read of the new
    // run only record them.
    etp_ = flgAnt_ = rstCmn_ = rstAbs_ = rstRtc_ = cnt_ = nrLtrOsc_ = 0;
    rstOsc_ = 0;
    primeiraOk_ = false;
    Label25->setText(QStringLiteral(" Inicio do Teste"));
    for (QLabel* l : {Label25, Label1, Label20, Label22, Label24})
        fundo(l, kBranco);
    for (QLabel* l : {Label1, Label20, Label22, Label24})
        l->clear();
}

bool frmROQ300Tst::lerRelogio()
{
    // A read that completes while the screen is closing counts as failed; callers check fechando()
    // to tell that apart from a real failure.
    return link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",03,00,170,00,20"), kRespostaRelogio)
           && !fechando();
}

void frmROQ300Tst::tmrTimer2_Timer()
{
    // emTick_ keeps a tick that fires while a step is still running from starting a second step.
    if (fechando() || emTick_)
        return;
    emTick_ = true;
    const int etp = etp_;
    switch (etp) {
    case 0:
        Label25->setText(QStringLiteral("Teste de comunicação"));
        Teste_Cmn();
        // cnt_ is cleared here because Teste_RTC reuses it as its attempt counter. A failure
        // (rstCmn_ = 2) keeps the test in this step, so later good reads can still reach 1 and
        // move on.
        if (rstCmn_ == 1) {
            etp_ = 1;
            cnt_ = 0;
        }
        break;
    case 1:
        Label25->setText(QStringLiteral("Teste Relógio absoluto"));
        // Both clock steps call Teste_RTC, which judges both clocks on every read. Step 1 waits
        // for the absolute verdict and step 2 for the RTC verdict. cnt_ carries over from step 1
        // to step 2, so the limit of six attempts covers both steps together.
        Teste_RTC();
        if (rstAbs_ != 0)
            etp_ = 2;
        break;
    case 2:
        Label25->setText(QStringLiteral(" Teste RTC"));
        Teste_RTC();
        if (rstRtc_ != 0)
            etp_ = 3;
        break;
    case 3:
        Label25->setText(QStringLiteral(" Teste Oscilografia 1"));
        // First header read: takes the snapshot of occupied slots.
        Ler_Header_Osc();
        Text8->setPlainText(QStringLiteral("Ler Header"));
        etp_ = 4;
        break;
    case 4:
        Label25->setText(QStringLiteral(" Teste Oscilografia 2"));
        link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",65,30,05"), 6);
        Text8->setPlainText(QStringLiteral("Ler Header"));
        cnt_ = 0;
        etp_ = 5;
        break;
    // The label shows 3 to 7 while cnt_ goes from 0 to 4; the fifth tick here (about 3.75 s after
    // step 4) does the second header read.
    case 5:
        Label25->setText(QStringLiteral(" Teste Oscilografia ") + conv::str(cnt_ + 3));
        ++cnt_;
        if (cnt_ >= 5) {
            Ler_Header_Osc();
            etp_ = 6;
        }
        break;
    // Step 6 ends the run; only Reiniciar starts the timer again.
    default:
        Label25->setText(QStringLiteral(" Fim do Teste"));
        fundo(Label25, kAmarelo);
        tmrTimer2->stop();
        break;
    }
    emTick_ = false;
    if (fechando())
        return;
    // Label3 alternates white and yellow on each completed tick, showing that the timer is
    // running.
    if (pisca_ == 0) {
        fundo(Label3, kBranco);
        pisca_ = 1;
    } else {
        fundo(Label3, kAmarelo);
        pisca_ = 0;
    }
}

void frmROQ300Tst::Teste_Cmn()
{
    if (lerRelogio()) {
        // cnt_ counts only good reads here, and a failure does not reset it, so any three good
        // reads pass.
        if (++cnt_ >= 3) {
            rstCmn_ = 1;
            veredito(Label1, true);
        }
    } else if (!fechando()) {
        rstCmn_ = 2;
        veredito(Label1, false);
    }
}

void frmROQ300Tst::Teste_RTC()
{
    const bool ok = lerRelogio();
    if (fechando())
        return;
    // Every attempt counts, good or failed, except one interrupted by closing.
    ++cnt_;
    if (ok) {
        const QByteArray& r = link()->resposta();
        // Byte 3 + 2*(r - 170) starts register r's word. The RTC fields are the low bytes (4 for
        // 170, 6 for 171, 8 for 172, 10 for 173, 12 for 174), the year is the whole word at bytes
        // 15 and 16, and registers 185 to 188 fill bytes 33 to 40.
        const int segRtc = byteEm(r, 4);
        const QString linhaRtc = pad(byteEm(r, 8), 2) + QStringLiteral(" : ") + pad(byteEm(r, 6), 2)
                                 + QStringLiteral(" : ") + pad(segRtc, 2) + QString(11, QLatin1Char(' '))
                                 + pad(byteEm(r, 10), 2) + QStringLiteral(" / ") + pad(byteEm(r, 12), 2)
                                 + QStringLiteral(" / ") + pad(256 * byteEm(r, 15) + byteEm(r, 16), 4);
        TempoMs1970::Palavras p{};
        for (int k = 0; k < 4; ++k)
            p[std::size_t(k)] = quint16(256 * byteEm(r, 33 + 2 * k) + byteEm(r, 34 + 2 * k));
        const auto d = TempoMs1970::decodificar(p);
        const QString linhaAbs = pad(d.hora, 2) + QStringLiteral(" : ") + pad(d.minuto, 2) + QStringLiteral(" : ")
                                 + pad(d.segundo, 2) + QLatin1Char('.') + pad(d.ms, 3) + QStringLiteral("   ")
                                 + pad(d.dia, 2) + QStringLiteral(" / ") + pad(d.mes, 2) + QStringLiteral(" / ")
                                 + pad(d.ano, 4);
        Text8->setPlainText(linhaAbs + QStringLiteral("\r\n") + linhaRtc);
        // A clock passes only when its seconds are exactly one more than at the previous good
        // read: 41 then 42 passes, while 41 then 41 or 59 then 0 does not. The verdict then waits
        // for a later pair.
        if (flgAnt_ == 1) {
            if (segRtc == segRtcAnt_ + 1) {
                rstRtc_ = 1;
                veredito(Label22, true);
            }
            if (d.segundo == segAbsAnt_ + 1) {
                rstAbs_ = 1;
                veredito(Label20, true);
            }
        }
        flgAnt_ = 1;
        segRtcAnt_ = segRtc;
        segAbsAnt_ = d.segundo;
    } else {
        // No reading: the next good one only records.
        flgAnt_ = 0;
    }
    // On the seventh attempt, any clock still undecided fails.
    if (cnt_ > 6) {
        if (rstRtc_ == 0) {
            rstRtc_ = 2;
            veredito(Label22, false);
        }
        if (rstAbs_ == 0) {
            rstAbs_ = 2;
            veredito(Label20, false);
        }
    }
}

void frmROQ300Tst::Ler_Header_Osc()
{
    // nrLtrOsc_ counts calls in a run: call 1 takes the snapshot, call 2 compares, and any later
    // call does nothing. rstOsc_ returns to 0 on each call.
    ++nrLtrOsc_;
    rstOsc_ = 0;
    const ResultadoJanela r = JanelaRegistros(*link(), estado().endereco(), PedidoJanela::cabecalhoOscilografia());
    if (fechando())
        return;
    const bool ok = r.completo();
    if (nrLtrOsc_ == 1) {
        primeiraOk_ = ok;
        if (!ok)
            return;
        const auto s = Oscilografia::lerSlots(r.registros(500, 60));
        for (int i = 0; i < Oscilografia::kSlots; ++i)
            oscAnt_[std::size_t(i)] = s[std::size_t(i)].ocupado ? 1 : 0;
        return;
    }
    if (nrLtrOsc_ != 2)
        return;
    // A failed first read fails the test here, even when this second read succeeds.
    if (!ok || !primeiraOk_) {
        rstOsc_ = 2;
        veredito(Label24, false);
        return;
    }
    const auto s = Oscilografia::lerSlots(r.registros(500, 60));
    for (int i = 0; i < Oscilografia::kSlots; ++i)
        oscDep_[std::size_t(i)] = s[std::size_t(i)].ocupado ? 1 : 0;
    // A slot that is empty before and occupied now passes; when several qualify, Text8 keeps the
    // line of the last one.
    for (int i = 0; i < Oscilografia::kSlots; ++i) {
        if (oscAnt_[std::size_t(i)] == 0 && oscDep_[std::size_t(i)] == 1) {
            Text8->setPlainText(s[std::size_t(i)].linha);
            rstOsc_ = 1;
        }
    }
    if (rstOsc_ == 1)
        veredito(Label24, true);
    else {
        rstOsc_ = 2;
        veredito(Label24, false);
    }
}
