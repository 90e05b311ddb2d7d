/*
 * Shows the live values of one LYS144 slave. The constructor builds one group box per entry of the
 * static quadrosValor table in a four-column grid and registers every label by name in rotulos_
 * and every group in quadros_, so later code reaches them by design name. tmrTimer2 drives the
 * polling: each tick calls LerVar, which sends a BlocoSlave request for the selected slave, waits
 * for the reply and writes the decoded texts into the labels the decoder names. The flags pausa_,
 * pedidoFechar_, lendo_ and listaFeita_ are shared between the timer handler and the buttons;
 * closing through Fechar waits for the next tick, so it never cuts a read short.
 */
#include "lys144/frmindlys01.h"

#include "app/controles.h"
#include "core/conv.h"
#include "lys144/blocoslave.h"
#include "common/mestrelogica.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTime>
#include <QVBoxLayout>

namespace {
// One value frame: its design caption, its caption key (none: kept) and its
// rows of fixed label, value label and unit label (empty: none).
struct Linha {
    const char* fixo;
    const char* valor;
    // A null unidade leaves the unit column empty; an empty textoUnidade still makes the unit
    // label, with no text.
    const char* unidade;
    const char* textoUnidade;
};
struct Quadro {
    const char* nome;
    const char* legenda;
    // A null chave (fraFP) keeps the design caption at load.
    const char* chave;
    std::vector<Linha> linhas;
};
const std::vector<Quadro>& quadrosValor()
{
    // Built once on first call. The order fixes the grid cell: entry n goes to row n/4, column
    // n%4, so the 13 entries end with fraEQ at (3,0) and the clock group at (3,1).
    static const std::vector<Quadro> q = {
        {"fraI", "Corrente", "Msg034", {{"I1", "lblI1", "lblGri1", "A"}, {"I2", "lblI2", "lblGri2", "A"}, {"I3", "lblI3", "lblGri3", "A"}}},
        {"fraU", "Tensão de Fase", "Msg035", {{"U1", "lblU1", "lblGru1", "V"}, {"U2", "lblU2", "lblGru2", "V"}, {"U3", "lblU3", "lblGru3", "V"}}},
        {"fraUL", "Tensão de Linha", "Msg036", {{"U12", "lblU12", "lblGru4", "V"}, {"U23", "lblU23", "lblGru5", "V"}, {"U31", "lblU31", "lblGru6", "V"}}},
        {"fraFP", "Cos PHI", nullptr, {{"FP1", "lblC1", nullptr, nullptr}, {"FP2", "lblC2", nullptr, nullptr}, {"FP3", "lblC3", nullptr, nullptr}, {"FPT", "lblCT", nullptr, nullptr}}},
        {"fraP", "Potência Ativa", "Msg031", {{"P1", "lblP1", "lblGrp1", "W"}, {"P2", "lblP2", "lblGrp2", "W"}, {"P3", "lblP3", "lblGrp3", "W"}, {"PT", "lblPT", "lblGrpt", "W"}}},
        {"fraQ", "Potência Reativa", "Msg032", {{"Q1", "lblQ1", "lblGrq1", "var"}, {"Q2", "lblQ2", "lblGrq2", "var"}, {"Q3", "lblQ3", "lblGrq3", "var"}, {"QT", "lblQt", "lblGrqt", "var"}}},
        {"fraS", "Potência Aparente", "Msg033", {{"S1", "lblS1", "lblGrs1", "VA"}, {"S2", "lblS2", "lblGrs2", "VA"}, {"S3", "lblS3", "lblGrs3", "VA"}, {"ST", "lblST", "lblGrst", "VA"}}},
        {"fraFrq", "Frequência", "Msg037", {{"", "lblFrq", "lblHz", "Hz"}}},
        {"fraPhi", "Ângulo [Graus]", "Msg050", {{"Phi1", "lblPhi1", "lblGrPhi1", ""}, {"Phi2", "lblPhi2", "lblGrPhi2", ""}, {"Phi3", "lblPhi3", "lblGrPhi3", ""}, {"Phit", "lblPhit", "lblGrPhit", ""}}},
        {"fraDI", "Demanda Corrente", "Msg144", {{"I1", "lblDI1", "lblGrDI1", "A"}, {"I2", "lblDI2", "lblGrDI2", "A"}, {"I3", "lblDI3", "lblGrDI3", "A"}}},
        {"fraDP", "Demanda Potência", "Msg145", {{"Pt", "lblDPt", "lblGrDPt", "W"}, {"Qt", "lblDQt", "lblGrDQt", "var"}, {"St", "lblDSt", "lblGrDSt", "VA"}}},
        {"fraEP", "Energia Ativa", "Msg038", {{"Consumida", "lblEpk", "lblGrEPC", "MWh"}, {"Fornecida", "lblEpkF", "lblGrEPF", "MWh"}}},
        {"fraEQ", "Energia Retiva", "Msg041", {{"Consumida", "lblEqk", "lblGrEQC", "Mvarh"}, {"Fornecida", "lblEqkF", "lblGrEQF", "Mvarh"}}},
    };
    return q;
}
} // namespace

QLabel* frmIndLYS01::novoRotulo(const QString& nome, const QString& texto, QWidget* pai)
{
    QLabel* l = controles::rotulo(nome, texto, pai);
    // A repeated name would replace the earlier entry; fixed captions get "<group>.<row>" names so
    // they never clash with each other.
    rotulos_.insert(nome, l);
    return l;
}

frmIndLYS01::frmIndLYS01(ProgramState& st) : Screen(st, QStringLiteral("frmIndLYS01"))
{
    setWindowTitle(QStringLiteral("Indicação de Variaveis LYS"));
    setDesabilitaPrincipal(true);
    setPanelCount(2);
    auto* central = new QWidget(this);
    auto* grade = new QGridLayout;
    int n = 0;
    for (const Quadro& q : quadrosValor()) {
        auto* g = controles::nomear(new QGroupBox(QString::fromUtf8(q.legenda), central), QString::fromLatin1(q.nome));
        quadros_.insert(QString::fromLatin1(q.nome), g);
        auto* lg = new QGridLayout(g);
        int r = 0;
        for (const Linha& l : q.linhas) {
            // For example "fraEP.0" and "fraEP.1", which carregar translates.
            QLabel* fixo = novoRotulo(QStringLiteral("%1.%2").arg(QLatin1String(q.nome)).arg(r), QString::fromLatin1(l.fixo), g);
            lg->addWidget(fixo, r, 0);
            QLabel* v = novoRotulo(QString::fromLatin1(l.valor), QString(), g);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            v->setMinimumWidth(80);
            lg->addWidget(v, r, 1);
            if (l.unidade)
                lg->addWidget(novoRotulo(QString::fromLatin1(l.unidade), QString::fromLatin1(l.textoUnidade), g), r, 2);
            ++r;
        }
        grade->addWidget(g, n / 4, n % 4);
        ++n;
    }
    auto* hora = controles::nomear(new QGroupBox(QStringLiteral("Hora"), central), QStringLiteral("fraHor"));
    quadros_.insert(QStringLiteral("fraHor"), hora);
    auto* lh = new QVBoxLayout(hora);
    lblHor = novoRotulo(QStringLiteral("lblHor"), QString(), hora);
    lh->addWidget(lblHor);
    grade->addWidget(hora, n / 4, n % 4);

    cmbSlave = controles::nomear(new QComboBox(central), QStringLiteral("cmbSlave"));
    cmbSlave->setEditable(false);
    cmbSlave->setMinimumWidth(110);
    // The 500 shown is never applied on its own: the textChanged connection comes later, so the
    // timer runs at kIntervaloInicial until the user edits the box.
    txtPol = controles::nomear(new QLineEdit(QStringLiteral("500"), central), QStringLiteral("txtPol"));
    cmdParar = controles::nomear(new QPushButton(QStringLiteral("&Parar"), central), QStringLiteral("cmdParar"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(cmbSlave);
    baixo->addWidget(controles::rotulo(QStringLiteral("lblPol"), QStringLiteral("Polling time"), central));
    baixo->addWidget(txtPol);
    baixo->addStretch(1);
    baixo->addWidget(cmdParar);
    baixo->addWidget(cmdFch);
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(grade);
    lay->addLayout(baixo);
    setCentralWidget(central);

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    connect(txtPol, &QLineEdit::textChanged, this, [this] { txtPol_Change(); });
    connect(cmdParar, &QPushButton::clicked, this, [this] { cmdParar_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });

    // Same link settings as the other screens, with kEsperaMs (1000 ms) as the reply timeout.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kEsperaMs;
    criarLink(o);
}

void frmIndLYS01::carregar()
{
    auto t = [this](const char* k) { return text(QString::fromLatin1(k)); };
    for (const Quadro& q : quadrosValor())
        if (q.chave)
            quadros_.value(QString::fromLatin1(q.nome))->setTitle(t(q.chave));
    quadros_.value(QStringLiteral("fraHor"))->setTitle(t("Msg045"));
    for (const char* f : {"fraEP", "fraEQ"}) {
        // Msg039 and Msg040 replace "Consumida" and "Fornecida" in both energy groups.
        rotulos_.value(QStringLiteral("%1.0").arg(QLatin1String(f)))->setText(t("Msg039"));
        rotulos_.value(QStringLiteral("%1.1").arg(QLatin1String(f)))->setText(t("Msg040"));
    }
    cmdFch->setText(t("Msg042"));
    cmdParar->setText(t("Msg046"));
    abrirPorta();
    // A single placeholder entry gives LerVar an index until the first valid block supplies the
    // slave count.
    cmbSlave->addItem(QStringLiteral(" Slave  ") + conv::str(1));
    cmbSlave->setCurrentIndex(0);
    // The first poll comes after the load-time interval, whatever the box shows.
    tmrTimer2->start(kIntervaloInicial);
}

void frmIndLYS01::txtPol_Change()
{
    // Out-of-range or non-numeric input is clamped: "20" gives 50, "70000" gives 65535; halves
    // round to even, so 100.5 gives 100.
    const double v = qBound(50.0, conv::val(txtPol->text()), 65535.0);
    tmrTimer2->setInterval(int(conv::roundHalfEven(v)));
    // Restarting makes the new interval count from now.
    if (tmrTimer2->isActive())
        tmrTimer2->start();
}

void frmIndLYS01::tmrTimer2_Timer()
{
    // Skips ticks that arrive while a read is still in progress.
    if (lendo_ || fechando())
        return;
    // Fechar only raised the flag; the close happens here, between reads.
    if (pedidoFechar_) {
        close();
        return;
    }
    // While paused the timer keeps ticking but no request is sent.
    if (pausa_)
        return;
    lendo_ = true;
    LerVar();
    lendo_ = false;
}

void frmIndLYS01::cmdParar_Click()
{
    pausa_ = !pausa_;
    // Msg047 is shown while paused, Msg046 while running.
    cmdParar->setText(text(pausa_ ? QStringLiteral("Msg047") : QStringLiteral("Msg046")));
}

void frmIndLYS01::cmdFch_Click()
{
    pedidoFechar_ = true;
}

void frmIndLYS01::escreverValores(const QString& texto)
{
    for (const QString& nome : BlocoSlave::rotulosValor())
        rotulos_.value(nome)->setText(texto);
}

void frmIndLYS01::LerVar()
{
    // The index is -1 only when the combo is empty.
    const int indice = cmbSlave->currentIndex();
    if (indice < 0)
        return;
    ProgramState& st = estado();
    const LinkSerial::TxResult r = link()->TxBytes(BlocoSlave::pedido(st.endereco(), indice));
    // These results send nothing and leave every label as it was; any other result goes on to wait
    // for the reply.
    if (r == LinkSerial::TxResult::Busy || r == LinkSerial::TxResult::Closing || r == LinkSerial::TxResult::BadFrame)
        return;
    const bool ok = link()->RxFr(BlocoSlave::kResposta);
    if (fechando())
        return;   // closed meanwhile: nothing is shown
    const BlocoSlave::Leitura l =
        BlocoSlave::decodificar(ok ? link()->resposta() : QByteArray(), conv::decimalSeparator());
    if (l.tipo == BlocoSlave::Leitura::Tipo::Invalido) {
        escreverValores(QStringLiteral(" ***** "));
        return;
    }
    if (!listaFeita_) {
        // Blocks the combo's signals while it is cleared and refilled.
        const QSignalBlocker b(cmbSlave);
        cmbSlave->clear();
        // The do-while always adds at least one entry: 3 slaves give Slave 1 to Slave 3, 0 gives
        // only Slave 1; the count is capped at Mestre::kEscravos and the list is built only once.
        const int c = qMin(l.escravos, Mestre::kEscravos);
        int i = 1;
        do {
            cmbSlave->addItem(QStringLiteral(" Slave  ") + conv::str(i));
        } while (i++ < c);
        cmbSlave->setCurrentIndex(0);
        listaFeita_ = true;
    }
    if (l.tipo == BlocoSlave::Leitura::Tipo::Wex600) {
        escreverValores(QStringLiteral("  "));
        setStatusPanel(2, QStringLiteral(" Slave WEX600 "));
        return;
    }
    setStatusPanel(2, QStringLiteral("  "));
    const decodclassico::Escala& e = l.escala;
    // The scale reaches the shared state before any text is shown.
    decodclassico::paraIndScale(e, st);
    st.gFmtSnl = e.gFmtSnl;
    for (const decodclassico::Escrita& w : l.escritas)
        if (QLabel* lb = rotulos_.value(w.rotulo))
            lb->setText(w.texto);
    // The clock shows the time of the last good meter read.
    lblHor->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void frmIndLYS01::descarregar()
{
    // Stopping the timer ends the polling once the screen unloads.
    tmrTimer2->stop();
}
