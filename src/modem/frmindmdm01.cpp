/*
 * Shows live instrument values in a grid of framed label blocks and polls them through the main
 * window's link. The constructor registers every value, unit and energy-name label under its
 * design name in rotulos_ and every frame in quadros_, so carregar can retitle them and LerVar can
 * fill them from the decoded reply by name. tmrTimer2 drives the polling: each tick calls LerVar
 * unless a close is pending, polling is paused or a poll is still waiting. Closing takes two
 * passes through closeEvent. The first pass ignores the event, stops polling and starts the
 * tmrTimer1 wait. concluirDescarga lets the second close through once that wait is over and no
 * poll is waiting.
 */
#include "modem/frmindmdm01.h"

#include "core/conv.h"
#include "platform/clock.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QTime>
#include <QVBoxLayout>

namespace {
// The field's initial text of 500 is set before its textChanged connection, so it is never
// applied; the tick stays at this value until the user edits txtPol.
constexpr int kPollDesign = 1100;   // the tick until txtPol is changed
// Interval of tmrTimer1, the wait in ms between the first close request and the unload.
constexpr int kEsperaDescarga = 1000;
constexpr int kPollMin = 50;
constexpr int kPollMax = 65535;     // what the window's timer can hold

// One row of a block: the name goes in column 0, the value in column 1 and the unit in column 2; a
// null nome leaves column 0 empty, and a null unidadeDesign leaves the unit label blank.
struct Linha {
    const char* nome;    // name label text
    const char* valor;   // value label
    const char* unidade; // unit label (nullptr: none)
    const char* unidadeDesign;
};

// For example, a long format of "HH:mm:ss t" becomes "HH:mm:ss" once every 't' is removed and the
// trailing space is trimmed.
QString horaLocal()
{
    // The system's time format, without a zone name.
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return QLocale::system().toString(QTime::currentTime(), f.trimmed());
}
} // namespace

frmIndMdm01::frmIndMdm01(ProgramState& st) : Screen(st, QStringLiteral("frmIndMdm01"))
{
    setWindowTitle(QStringLiteral("Indicação "));
    setDesabilitaPrincipal(true);
    LinkOptions o;
    o.viaPrincipal = true;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the main window's panel reports
    criarLink(o);

    auto* central = new QWidget(this);
    auto* grade = new QGridLayout(central);

    // Only value and unit labels get a design name, so only they land in rotulos_; name labels are
    // unnamed and keep their fixed text.
    auto bloco = [&](const QString& nomeQuadro, const QString& titulo, std::initializer_list<Linha> linhas) {
        QGroupBox* q = quadro(nomeQuadro, titulo);
        auto* g = new QGridLayout(q);
        int row = 0;
        for (const Linha& l : linhas) {
            if (l.nome)
                g->addWidget(rotuloNovo(QString(), QString::fromUtf8(l.nome), q), row, 0);
            // The value label starts empty; it is filled when a good reply's decoded map carries
            // its design name.
            auto* v = rotuloNovo(QString::fromLatin1(l.valor), QString(), q);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            v->setMinimumWidth(70);
            g->addWidget(v, row, 1);
            if (l.unidade)
                g->addWidget(rotuloNovo(QString::fromLatin1(l.unidade),
                                        l.unidadeDesign ? QString::fromLatin1(l.unidadeDesign) : QString(), q),
                             row, 2);
            ++row;
        }
        return q;
    };

    grade->addWidget(bloco(QStringLiteral("Frame4"), QStringLiteral("Corrente"),
                           {{"I1", "lblI1", "lblGri1", nullptr}, {"I2", "lblI2", "lblGri2", nullptr},
                            {"I3", "lblI3", "lblGri3", nullptr}}), 0, 0);
    grade->addWidget(bloco(QStringLiteral("Frame5"), QStringLiteral("Tensão de Fase"),
                           {{"U1", "lblU1", "lblGru1", nullptr}, {"U2", "lblU2", "lblGru2", nullptr},
                            {"U3", "lblU3", "lblGru3", nullptr}}), 0, 1);
    grade->addWidget(bloco(QStringLiteral("Frame3"), QStringLiteral("Tensão de Linha"),
                           {{"U12", "lblU12", "lblGru4", nullptr}, {"U23", "lblU23", "lblGru5", nullptr},
                            {"U31", "lblU31", "lblGru6", nullptr}}), 0, 2);
    grade->addWidget(bloco(QStringLiteral("Frame6"), QStringLiteral("Cos PHI"),
                           {{"FP1", "lblC1", "lblGrPhi1", "Deg"}, {"FP2", "lblC2", "lblGrPhi2", "Deg"},
                            {"FP3", "lblC3", "lblGrPhi3", "Deg"}, {"FPT", "lblCT", "lblGrPhit", "Deg"}}), 0, 3);
    grade->addWidget(bloco(QStringLiteral("Frame7"), QStringLiteral("Potência Ativa"),
                           {{"P1", "lblP1", "lblGrp1", nullptr}, {"P2", "lblP2", "lblGrp2", nullptr},
                            {"P3", "lblP3", "lblGrp3", nullptr}, {"PT", "lblPT", "lblGrpt", nullptr}}), 1, 0);
    grade->addWidget(bloco(QStringLiteral("Frame8"), QStringLiteral("Potência Reativa"),
                           {{"Q1", "lblQ1", "lblGrq1", nullptr}, {"Q2", "lblQ2", "lblGrq2", nullptr},
                            {"Q3", "lblQ3", "lblGrq3", nullptr}, {"QT", "lblQT", "lblGrqt", nullptr}}), 1, 1);
    grade->addWidget(bloco(QStringLiteral("Frame9"), QStringLiteral("Potência Aparente"),
                           {{"S1", "lblS1", "lblGrs1", nullptr}, {"S2", "lblS2", "lblGrs2", nullptr},
                            {"S3", "lblS3", "lblGrs3", nullptr}, {"ST", "lblST", "lblGrst", nullptr}}), 1, 2);
    grade->addWidget(bloco(QStringLiteral("Frame2"), QStringLiteral("Ângulo [Graus]"),
                           {{"Phi1", "lblPhi1", nullptr, nullptr}, {"Phi2", "lblPhi2", nullptr, nullptr},
                            {"Phi3", "lblPhi3", nullptr, nullptr}, {"Phit", "lblPhit", nullptr, nullptr}}), 1, 3);
    grade->addWidget(bloco(QStringLiteral("Frame10"), QStringLiteral("Demanda Corrente"),
                           {{"I1", "lblDI1", "lblGrDI1", nullptr}, {"I2", "lblDI2", "lblGrDI2", nullptr},
                            {"I3", "lblDI3", "lblGrDI3", nullptr}}), 2, 0);
    grade->addWidget(bloco(QStringLiteral("Frame11"), QStringLiteral("Demanda Potência"),
                           {{"Pt", "lblDPt", "lblGrDPt", nullptr}, {"Qt", "lblDQt", "lblGrDQt", nullptr},
                            {"St", "lblDSt", "lblGrDSt", nullptr}}), 2, 1);
    // The frequency block has one row with no name and no unit, so the unit is added by hand
    // below.
    grade->addWidget(bloco(QStringLiteral("Frame12"), QStringLiteral("Frequência"),
                           {{nullptr, "lblFrq", nullptr, nullptr}}), 2, 2);
    {
        // The fixed unit of the frequency.
        auto* g = static_cast<QGridLayout*>(quadros_.value(QStringLiteral("Frame12"))->layout());
        g->addWidget(rotuloNovo(QString(), QStringLiteral("Hz"), quadros_.value(QStringLiteral("Frame12"))), 0, 2);
    }
    QGroupBox* hora = bloco(QStringLiteral("Frame1"), QStringLiteral("Hora"), {{nullptr, "lblHor", nullptr, nullptr}});
    grade->addWidget(hora, 2, 3);

    // Unlike bloco, this names the row-name labels (Label33, Label34, ...) so carregar can replace
    // their text; both unit labels share the same design text.
    auto energiaQuadro = [&](const QString& nome, const QString& titulo, const char* cons, const char* forn,
                             const char* valC, const char* valF, const char* unC, const char* unF,
                             const char* unDesign) {
        QGroupBox* q = quadro(nome, titulo);
        auto* g = new QGridLayout(q);
        g->addWidget(rotuloNovo(QString::fromLatin1(cons), QStringLiteral("Consumida"), q), 0, 0);
        g->addWidget(rotuloNovo(QString::fromLatin1(valC), QString(), q), 0, 1);
        g->addWidget(rotuloNovo(QString::fromLatin1(unC), QString::fromLatin1(unDesign), q), 0, 2);
        g->addWidget(rotuloNovo(QString::fromLatin1(forn), QStringLiteral("Fornecida"), q), 1, 0);
        g->addWidget(rotuloNovo(QString::fromLatin1(valF), QString(), q), 1, 1);
        g->addWidget(rotuloNovo(QString::fromLatin1(unF), QString::fromLatin1(unDesign), q), 1, 2);
        return q;
    };
    // Each energy frame spans two of the four grid columns, so both fill row 3.
    grade->addWidget(energiaQuadro(QStringLiteral("Frame13"), QStringLiteral("Energia Ativa"), "Label33", "Label34",
                                   "lblEpk", "lblEpkF", "lblGrEPC", "lblGrEPF", "MWh"), 3, 0, 1, 2);
    grade->addWidget(energiaQuadro(QStringLiteral("Frame14"), QStringLiteral("Energia Retiva"), "Label40", "Label39",
                                   "lblEqk", "lblEqkF", "lblGrEQC", "lblGrEQF", "Mvarh"), 3, 2, 1, 2);

    auto* linhaLink = new QHBoxLayout;
    lblTxd = rotuloNovo(QStringLiteral("lblTxd"), QStringLiteral("TX"), central);
    lblTxd->setAlignment(Qt::AlignCenter);
    lblTxd->setMinimumWidth(30);
    lblTxd->setAutoFillBackground(true);
    // The indicator is white when idle, yellow during an exchange and red after a failed one; the
    // auto-filled background set above is what lets the palette colour show.
    indicador(Qt::white);
    Label36 = rotuloNovo(QStringLiteral("Label36"), QString(), central);
    Label37 = rotuloNovo(QStringLiteral("Label37"), QString(), central);
    Label35 = rotuloNovo(QStringLiteral("Label35"), QStringLiteral("Polling time"), central);
    txtPol = new QLineEdit(QStringLiteral("500"), central);
    txtPol->setObjectName(QStringLiteral("txtPol"));
    txtPol->setMaximumWidth(70);
    cmdParar = new QPushButton(QStringLiteral("&Parar"), central);
    cmdParar->setObjectName(QStringLiteral("cmdParar"));
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));
    linhaLink->addWidget(lblTxd);
    linhaLink->addWidget(Label36);
    linhaLink->addWidget(Label37);
    linhaLink->addStretch(1);
    linhaLink->addWidget(Label35);
    linhaLink->addWidget(txtPol);
    linhaLink->addWidget(cmdParar);
    linhaLink->addWidget(cmdFch);
    grade->addLayout(linhaLink, 4, 0, 1, 4);
    setCentralWidget(central);

    // lblHor was created and registered by the Frame1 block, so it is fetched by name.
    lblHor = rotulo(QStringLiteral("lblHor"));

    tmrTimer1 = new ClockTimer(this);
    tmrTimer1->setObjectName(QStringLiteral("tmrTimer1"));
    tmrTimer1->setInterval(kEsperaDescarga);
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(kPollDesign);

    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    // The wait fires once, because it stops itself. It then offers the unload to concluirDescarga,
    // which still holds off if a poll is waiting.
    connect(tmrTimer1, &ClockTimer::timeout, this, [this] {
        mFimEspera = 1;
        tmrTimer1->stop();
        concluirDescarga();
    });
    connect(cmdParar, &QPushButton::clicked, this, [this] { cmdParar_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });
    connect(txtPol, &QLineEdit::textChanged, this, [this] { txtPol_Change(); });
}

// Frames are made before setCentralWidget, so their first parent is the window; adding them to the
// grid reparents them to the central widget.
QGroupBox* frmIndMdm01::quadro(const QString& nome, const QString& titulo)
{
    auto* q = new QGroupBox(titulo, centralWidget() ? centralWidget() : this);
    q->setObjectName(nome);
    quadros_.insert(nome, q);
    return q;
}

// Plain text keeps reply or program text from being read as rich text. A label with an empty name
// is not registered, and a repeated name would replace the earlier entry in rotulos_.
QLabel* frmIndMdm01::rotuloNovo(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setTextFormat(Qt::PlainText);
    if (!nome.isEmpty()) {
        l->setObjectName(nome);
        rotulos_.insert(nome, l);
    }
    return l;
}

void frmIndMdm01::indicador(const QColor& cor)
{
    QPalette p = lblTxd->palette();
    p.setColor(QPalette::Window, cor);
    lblTxd->setPalette(p);
}

// The flags and counters are reset, but emPoll_, descarregando_ and podeFechar_ are left as they
// are. The frames are retitled from the program texts. Any unload wait is stopped, and the poll
// tick starts.
void frmIndMdm01::carregar()
{
    ProgramState& st = estado();
    mPausa = mFechar = mFimEspera = 0;
    mNrTx = mNrErr = 0;
    // The maximum and minimum screens do not follow this window.
    st.gIndMxAt = 0;
    st.gIndMnAt = 0;
    const std::pair<const char*, const char*> titulos[] = {
        {"Frame4", "Msg034"},  {"Frame5", "Msg035"},  {"Frame3", "Msg036"},  {"Frame7", "Msg031"},
        {"Frame8", "Msg032"},  {"Frame9", "Msg033"},  {"Frame2", "Msg050"},  {"Frame12", "Msg037"},
        {"Frame10", "Msg144"}, {"Frame11", "Msg145"}, {"Frame13", "Msg038"}, {"Frame14", "Msg041"},
        {"Frame1", "Msg045"},
    };
    for (const auto& [q, k] : titulos)
        quadros_.value(QLatin1String(q))->setTitle(st.texto(QLatin1String(k)));
    // The "consumed" labels of both energy frames share one text, and so do the "supplied" labels.
    for (const char* n : {"Label33", "Label40"})
        rotulo(QLatin1String(n))->setText(st.texto(QStringLiteral("Msg039")));
    for (const char* n : {"Label34", "Label39"})
        rotulo(QLatin1String(n))->setText(st.texto(QStringLiteral("Msg040")));
    cmdFch->setText(st.texto(QStringLiteral("Msg042")));
    cmdParar->setText(st.texto(QStringLiteral("Msg046")));
    tmrTimer1->stop();
    tmrTimer2->start();
}

void frmIndMdm01::tmrTimer2_Timer()
{
    // The close request is checked first, so Fechar takes effect on the next tick even while
    // polling is paused.
    if (mFechar == 1) {
        close();
        return;
    }
    if (mPausa == 1)
        return;
    // A tick while a poll still waits for its reply is skipped.
    if (mFimEspera == 0 && !emPoll_)
        LerVar();
}

void frmIndMdm01::LerVar()
{
    ProgramState& st = estado();
    // emPoll_ is set before the exchange, so ticks arriving while it waits are skipped and the
    // unload holds off. The QPointer below shows that the window can be destroyed during the wait.
    emPoll_ = true;
    indicador(QColor(255, 255, 0));
    st.gFrTx = conv::str(double(st.gEndereco.toInt())) + QStringLiteral(",03,00,80,00,70");
    bool ok = false;
    const QPointer<frmIndMdm01> viva(this);
    // The link refuses the broadcast address 0 (which no instrument answers)
    // and one that no byte holds: nothing reaches the main link, whose panel
    // would report, so this screen's panel names the address.
    const LinkSerial::TxResult tx = link()->TxFr(st.gFrTx);
    if (tx == LinkSerial::TxResult::EnderecoInvalido) {
        setStatusPanel(1, link()->textoFalha());
    } else {
        if (!statusPanel(1).isEmpty())
            setStatusPanel(1, QString());
        // Only Sent and NotSent lead to a receive wait. Any other result leaves ok false and
        // counts as a failed poll. Success needs both RxFr and a zero gErrRx.
        if (tx == LinkSerial::TxResult::Sent || tx == LinkSerial::TxResult::NotSent)
            ok = link()->RxFr(indmdm::kResposta) && st.gErrRx == 0;
    }
    if (!viva)
        return;   // discarded while it waited (the program ended)
    emPoll_ = false;

    indicador(Qt::white);
    // mNrTx counts failed polls too, but Label36 is refreshed only after a good reply, while
    // Label37 is refreshed on both paths.
    ++mNrTx;
    if (!ok) {
        indicador(QColor(255, 0, 0));
        ++mNrErr;
        Label37->setText(conv::str(mNrErr));
    } else {
        Label36->setText(conv::str(mNrTx));
        Label37->setText(conv::str(mNrErr));
        const QByteArray buf = st.gBufRx;
        // The scale comes from the same reply as the values, so decoding and the shared scale
        // block stay consistent with each other.
        mEscala = indmdm::lerEscala(buf);
        indmdm::escreverEscala(mEscala, st, st.gFmtSnl);   // the shared scale block, from every good reply
        // Keys that name no registered label are skipped.
        const QMap<QString, QString> textos = indmdm::decodificar(buf);
        for (auto it = textos.cbegin(); it != textos.cend(); ++it)
            if (QLabel* l = rotulo(it.key()))
                l->setText(it.value());
        lblHor->setText(horaLocal());
    }
    // If closing was asked during this exchange and the one-second wait has already ended, the
    // unload completes here now that emPoll_ is false.
    if (descarregando_)
        concluirDescarga();
}

// The button shows Msg047 while polling is paused and Msg046 while it runs.
void frmIndMdm01::cmdParar_Click()
{
    ProgramState& st = estado();
    if (mPausa == 0) {
        mPausa = 1;
        cmdParar->setText(st.texto(QStringLiteral("Msg047")));
    } else {
        mPausa = 0;
        cmdParar->setText(st.texto(QStringLiteral("Msg046")));
    }
}

// Only the flag is set; the next poll tick calls close(), which starts the unload.
void frmIndMdm01::cmdFch_Click()
{
    mFechar = 1;
}

// The interval is raised to 50, rounded half-to-even and capped at 65535. For example, "20" gives
// 50, "250.5" gives 250 and "100000" gives 65535.
void frmIndMdm01::txtPol_Change()
{
    mTmpPol = conv::val(txtPol->text());
    if (mTmpPol < kPollMin)
        mTmpPol = kPollMin;
    tmrTimer2->setInterval(int(qMin<double>(conv::roundHalfEven(mTmpPol), kPollMax)));
}

void frmIndMdm01::closeEvent(QCloseEvent* e)
{
    if (podeFechar_) {
        Screen::closeEvent(e);
        return;
    }
    // The unload: about one second of wait, and a poll still waiting ends
    // first; only one unload runs however often closing is asked.
    e->ignore();
    if (descarregando_)
        return;
    descarregando_ = true;
    mFechar = 1;
    // mFimEspera is cleared so the full wait must elapse, even if it had been set before.
    mFimEspera = 0;
    tmrTimer2->stop();
    iniciarFechamento();
    tmrTimer1->start();
}

// This is called at the end of the wait and at the end of each poll, so whichever comes last
// completes the unload. podeFechar_ is set before close() so that the second closeEvent passes
// through to Screen.
void frmIndMdm01::concluirDescarga()
{
    if (!descarregando_ || mFimEspera == 0 || emPoll_ || podeFechar_)
        return;
    podeFechar_ = true;
    close();
}
