/*
 * Builds and runs the ROQ300 variable-indication window. The constructor lays out one group box
 * per entry of quadros() and indexes every value and unit label by object name in rotulos_, so
 * mostrar can write each decoded quantity into the label named by TabelaVariaveis. tmrTimer2
 * drives the poll through LerVar; menu and close handlers only raise flags, which are acted on at
 * the start of the next poll tick. tmrTimer3 counts sample periods for the history file, whose
 * state estHst_ goes from 0 (no file) to 1 (write the next good reply) to 2 (written, waiting for
 * the next sample) and back to 1. carregar must run before polling, as it opens the port and
 * starts both timers.
 */
#include "roq300/indication/frmindc15.h"

#include "app/controles.h"
#include "app/frmdvr.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/locale.h"
#include "common/indication/maparegmedicao.h"

#include <QPointer>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// One group box of the grid: its design-time title and the rows of caption, value label and
// optional unit label it holds.
struct Quadro {
    const char* titulo;
    const char* chave;   // translation key of the title, or nullptr
    // rows: caption, value label, unit label, unit text at design
    std::vector<std::array<const char*, 4>> linhas;
};

// The fifteen groups in grid order; each entry's index names its box fra<index>, which carregar
// uses to retitle it. Every value label here must match a rotulo in TabelaVariaveis, and every
// unit label a name in unidades() or kMarcas, or the lookups in mostrar find no label.
const std::vector<Quadro>& quadros()
{
    static const std::vector<Quadro> q = {
        {"Corrente", "Msg034", {{"I1", "lblI1", "lblGri1", ""}, {"I2", "lblI2", "lblGri2", ""}, {"I3", "lblI3", "lblGri3", ""}}},
        {"Tensão de Fase", "Msg035", {{"U1", "lblU1", "lblGru1", ""}, {"U2", "lblU2", "lblGru2", ""}, {"U3", "lblU3", "lblGru3", ""}}},
        {"Tensão de Linha", "Msg036", {{"U12", "lblU12", "lblGru4", ""}, {"U23", "lblU23", "lblGru5", ""}, {"U31", "lblU31", "lblGru6", ""}}},
        {"Potência Ativa", "Msg031", {{"P1", "lblP1", "lblGrp1", ""}, {"P2", "lblP2", "lblGrp2", ""}, {"P3", "lblP3", "lblGrp3", ""}, {"PT", "lblPT", "lblGrpt", ""}}},
        {"Potência Reativa", "Msg032", {{"Q1", "lblQ1", "lblGrq1", ""}, {"Q2", "lblQ2", "lblGrq2", ""}, {"Q3", "lblQ3", "lblGrq3", ""}, {"QT", "lblQT", "lblGrqt", ""}}},
        {"Potência Aparente", "Msg033", {{"S1", "lblS1", "lblGrs1", ""}, {"S2", "lblS2", "lblGrs2", ""}, {"S3", "lblS3", "lblGrs3", ""}, {"ST", "lblST", "lblGrst", ""}}},
        {"Cos PHI", "Msg218", {{"PF1", "lblC1", "lblGrPhi1", "Deg"}, {"PF2", "lblC2", "lblGrPhi2", "Deg"}, {"PF3", "lblC3", "lblGrPhi3", "Deg"}, {"PFT", "lblCT", "lblGrPhit", "Deg"}}},
        {"Ângulo [Graus]", nullptr, {{"Phi1", "lblPhi1", nullptr, ""}, {"Phi2", "lblPhi2", nullptr, ""}, {"Phi3", "lblPhi3", nullptr, ""}, {"Phit", "lblPhit", nullptr, ""}}},
        {"Frequência", "Msg037", {{"", "lblFrq", "lblGrFrq", "Hz"}}},
        {"Demanda Corrente", "Msg144", {{"I1", "lblDI1", "lblGrDI1", ""}, {"I2", "lblDI2", "lblGrDI2", ""}, {"I3", "lblDI3", "lblGrDI3", ""}}},
        {"Demanda Potência", "Msg145", {{"Pt", "lblDPt", "lblGrDPt", ""}, {"Qt", "lblDQt", "lblGrDQt", ""}, {"St", "lblDSt", "lblGrDSt", ""}}},
        {"Energia Ativa", "Msg038", {{"Consumida", "lblEpk", "lblGrEPC", "MWh"}, {"Fornecida", "lblEpkF", "lblGrEPF", "MWh"}}},
        {"Energia Retiva", "Msg041", {{"Consumida", "lblEqk", "lblGrEQC", "Mvarh"}, {"Fornecida", "lblEqkF", "lblGrEQF", "Mvarh"}}},
        {"THD Corrente", nullptr, {{"I1", "lblTHDI1", nullptr, ""}, {"I2", "lblTHDI2", nullptr, ""}, {"I3", "lblTHDI3", nullptr, ""}}},
        {"THD Tensão ", nullptr, {{"U1", "lblTHDU1", nullptr, ""}, {"U2", "lblTHDU2", nullptr, ""}, {"U3", "lblTHDU3", nullptr, ""}}},
    };
    return q;
}

// Unit labels and their texts once a reply is decoded.
const std::vector<std::pair<const char*, const char*>>& unidades()
{
    // The energy labels switch here from the design units MWh and Mvarh to kWh and kvarh; the Cos
    // PHI unit labels are absent because mostrar writes an angle mark into them instead.
    static const std::vector<std::pair<const char*, const char*>> u = {
        {"lblGri1", "A"},   {"lblGri2", "A"},   {"lblGri3", "A"},   {"lblGrDI1", "A"},  {"lblGrDI2", "A"},
        {"lblGrDI3", "A"},  {"lblGru1", "V"},   {"lblGru2", "V"},   {"lblGru3", "V"},   {"lblGru4", "V"},
        {"lblGru5", "V"},   {"lblGru6", "V"},   {"lblGrp1", "W"},   {"lblGrp2", "W"},   {"lblGrp3", "W"},
        {"lblGrpt", "W"},   {"lblGrDPt", "W"},  {"lblGrq1", "var"}, {"lblGrq2", "var"}, {"lblGrq3", "var"},
        {"lblGrqt", "var"}, {"lblGrDQt", "var"}, {"lblGrs1", "VA"}, {"lblGrs2", "VA"},  {"lblGrs3", "VA"},
        {"lblGrst", "VA"},  {"lblGrDSt", "VA"}, {"lblGrEPC", "kWh"}, {"lblGrEPF", "kWh"}, {"lblGrEQC", "kvarh"},
        {"lblGrEQF", "kvarh"},
    };
    return u;
}

// Angle-mark targets in the order of the Ang rows of the decoded table: the first angle goes to
// lblGrPhi1, the fourth to lblGrPhit.
const char* const kMarcas[4] = {"lblGrPhi1", "lblGrPhi2", "lblGrPhi3", "lblGrPhit"};

} // namespace

frmIndC15::frmIndC15(ProgramState& st) : Screen(st, QStringLiteral("frmIndC15"))
{
    setWindowTitle(QStringLiteral("Indicação de Variaveis ROQ300"));
    setDesabilitaPrincipal(true);
    setPanelCount(4);
    auto* central = new QWidget(this);
    auto* grade = new QGridLayout;
    int n = 0;
    for (const Quadro& q : quadros()) {
        // Box names fra0..fra14 follow the order of quadros(), so carregar can find each box again
        // by index.
        auto* g = controles::nomear(new QGroupBox(QString::fromUtf8(q.titulo), central),
                                    QStringLiteral("fra%1").arg(n));
        auto* l = new QGridLayout(g);
        int r = 0;
        for (const auto& linha : q.linhas) {
            l->addWidget(new QLabel(QString::fromUtf8(linha[0]), g), r, 0);
            auto* v = controles::rotulo(QString::fromLatin1(linha[1]), QString(), g);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            v->setMinimumWidth(70);
            rotulos_.insert(QString::fromLatin1(linha[1]), v);
            l->addWidget(v, r, 1);
            // Rows with a null unit label (angles, THD) get only a caption and a value.
            if (linha[2]) {
                auto* u = controles::rotulo(QString::fromLatin1(linha[2]), QString::fromLatin1(linha[3]), g);
                rotulos_.insert(QString::fromLatin1(linha[2]), u);
                l->addWidget(u, r, 2);
            }
            ++r;
        }
        rotulos_.insert(QStringLiteral("fra%1").arg(n), nullptr);
        // Five boxes per grid row: entry 7 lands at row 1, column 2, and the fifteen entries fill
        // three rows.
        grade->addWidget(g, n / 5, n % 5);
        ++n;
    }
    rotulos_.remove(QString());
    // Time, counters, scales, poll interval.
    auto* fraHor = new QGroupBox(QStringLiteral("Hora"), central);
    fraHor->setObjectName(QStringLiteral("fraHor"));
    lblHor = controles::rotulo(QStringLiteral("lblHor"), QString(), fraHor);
    (new QHBoxLayout(fraHor))->addWidget(lblHor);
    auto* fraSt = new QGroupBox(QStringLiteral("Status de comunicação"), central);
    auto* ls = new QGridLayout(fraSt);
    Label35 = controles::rotulo(QStringLiteral("Label35"), QString(), fraSt);
    Label38 = controles::rotulo(QStringLiteral("Label38"), QString(), fraSt);
    Label45 = controles::rotulo(QStringLiteral("Label45"), QString(), fraSt);
    ls->addWidget(new QLabel(QStringLiteral("N Cm"), fraSt), 0, 0);
    ls->addWidget(Label35, 0, 1);
    ls->addWidget(new QLabel(QStringLiteral("Erros"), fraSt), 1, 0);
    ls->addWidget(Label38, 1, 1);
    ls->addWidget(new QLabel(QStringLiteral("Erros CRC"), fraSt), 2, 0);
    ls->addWidget(Label45, 2, 1);
    Command1 = controles::nomear(new QPushButton(QStringLiteral("RST"), fraSt), QStringLiteral("Command1"));
    ls->addWidget(Command1, 3, 0, 1, 2);
    auto* fraCampos = new QGroupBox(QStringLiteral("Campos"), central);
    auto* lc = new QGridLayout(fraCampos);
    // The scales start at 16384, the value for which TabelaVariaveis applies a factor of 1 to the
    // raw registers.
    txtEscI = controles::nomear(new QLineEdit(QStringLiteral("16384"), fraCampos), QStringLiteral("txtEscI"));
    txtEscU = controles::nomear(new QLineEdit(QStringLiteral("16384"), fraCampos), QStringLiteral("txtEscU"));
    txtEscP = controles::nomear(new QLineEdit(QStringLiteral("16384"), fraCampos), QStringLiteral("txtEscP"));
    lc->addWidget(new QLabel(QStringLiteral(" Esc_I"), fraCampos), 0, 0);
    lc->addWidget(txtEscI, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Esc_U"), fraCampos), 1, 0);
    lc->addWidget(txtEscU, 1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Esc_P"), fraCampos), 2, 0);
    lc->addWidget(txtEscP, 2, 1);
    auto* fraPoll = new QGroupBox(QStringLiteral("Polling ms"), central);
    // Poll interval in milliseconds, clamped to 10..10000 on each tick.
    txtPoll = controles::nomear(new QLineEdit(QStringLiteral("500"), fraPoll), QStringLiteral("txtPoll"));
    (new QHBoxLayout(fraPoll))->addWidget(txtPoll);
    cmdParar = controles::nomear(new QPushButton(QStringLiteral("&Parar"), central), QStringLiteral("cmdParar"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QVBoxLayout(central);
    lay->addLayout(grade);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(fraHor);
    baixo->addWidget(fraSt);
    baixo->addWidget(fraCampos);
    baixo->addWidget(fraPoll);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(cmdParar);
    botoes->addWidget(cmdFch);
    baixo->addLayout(botoes);
    lay->addLayout(baixo);
    setCentralWidget(central);

    QMenu* mnuArq = menuBar()->addMenu(QStringLiteral("Histórico"));
    mnuArq->setObjectName(QStringLiteral("mnuArq"));
    mnuCnfa = mnuArq->addAction(QStringLiteral("Definir"));
    mnuCnfa->setObjectName(QStringLiteral("mnuCnfa"));
    mnuInc = menuBar()->addAction(QStringLiteral("Iniciar"));
    mnuInc->setObjectName(QStringLiteral("mnuInc"));
    // Iniciar and Finalizar start disabled; handling Definir enables them once the history groups
    // have been chosen.
    mnuInc->setEnabled(false);
    mnuFnl = menuBar()->addAction(QStringLiteral("Finalizar"));
    mnuFnl->setObjectName(QStringLiteral("mnuFnl"));
    mnuFnl->setEnabled(false);

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(500);
    tmrTimer3 = new ClockTimer(this);
    tmrTimer3->setObjectName(QStringLiteral("tmrTimer3"));
    tmrTimer3->setInterval(600);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    connect(tmrTimer3, &ClockTimer::timeout, this, [this] { tmrTimer3_Timer(); });
    connect(cmdParar, &QPushButton::clicked, this, [this] { cmdParar_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });
    // The menu actions only raise flags; tmrTimer2_Timer acts on them at its next tick, between
    // exchanges.
    connect(mnuCnfa, &QAction::triggered, this, [this] { flgDef_ = true; });
    connect(mnuInc, &QAction::triggered, this, [this] { flgInc_ = true; });
    connect(mnuFnl, &QAction::triggered, this, [this] { flgFnl_ = true; });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = 1000;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
}

void frmIndC15::carregar()
{
    ProgramState& st = estado();
    // An unset sample-time setting defaults to 1, one sample every 100 ticks of tmrTimer3.
    if (st.gHstTmp.isUnset())
        st.gHstTmp = 1;
    arq_.separadoresDoUsuario();
    auto t = [this](const char* k) { return text(QString::fromLatin1(k)); };
    // prefixo_ keeps the translated title prefix; the window title becomes it plus the unit
    // address.
    prefixo_ = t("Msg030");
    int n = 0;
    for (const Quadro& q : quadros()) {
        if (q.chave)
            findChild<QGroupBox*>(QStringLiteral("fra%1").arg(n))->setTitle(t(q.chave));
        ++n;
    }
    findChild<QGroupBox*>(QStringLiteral("fraHor"))->setTitle(t("Msg045"));
    cmdParar->setText(t("Msg046"));
    cmdFch->setText(t("Msg042"));
    if (QMenu* m = findChild<QMenu*>(QStringLiteral("mnuArq")))
        m->setTitle(t("Msg140"));
    mnuCnfa->setText(t("Msg141"));
    mnuInc->setText(t("Msg142"));
    mnuFnl->setText(t("Msg143"));

    abrirPorta();
    // The sample clock runs from load, so sample periods count even before a history file exists.
    tmrTimer3->start();
    // With communication type 232 the unit address is probed first, with up to four tries paced by
    // tmrTimer2 and retries on a bad CRC; on the Closed outcome carregar returns at once, and if
    // the address is not found the title keeps its design text but polling still starts.
    if (st.gTpCmn.toNumber() == 232) {
        ConsultaOpcoes o = ConsultaOpcoes::quatroTentativas(tmrTimer2);
        o.crcRuimTentaDeNovo = true;
        const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, o);
        if (r.estado == ConsultaResultado::Estado::Closed)
            return;
        if (r.encontrado())
            setWindowTitle(prefixo_ + QStringLiteral(" ") + conv::str(st.endereco()));
        // The probe may leave tmrTimer2 running, so it is started only if idle.
        if (!tmrTimer2->isActive())
            tmrTimer2->start();
        return;
    }
    setWindowTitle(prefixo_ + QStringLiteral(" ") + conv::str(st.endereco()));
    tmrTimer2->start();
}

void frmIndC15::descarregar()
{
    tmrTimer2->stop();
    tmrTimer3->stop();
    // A history file still open is closed on unload.
    if (estHst_ != 0) {
        estHst_ = 0;
        arq_.fechar();
    }
}

void frmIndC15::tmrTimer3_Timer()
{
    ++cntAmst_;
    // With gHstTmp 1, flgAmst_ rises every 100 ticks of 600 ms, that is every 60 s; gHstTmp 2
    // makes it every 120 s.
    if (cntAmst_ >= 100 * estado().gHstTmp.toNumber()) {
        flgAmst_ = true;
        cntAmst_ = 0;
    }
}

void frmIndC15::tmrTimer2_Timer()
{
    // emPoll_ stops a tick delivered during LerVar from starting a second exchange.
    if (emPoll_ || fechando())
        return;
    // The typed interval is re-read on each tick: 5 becomes 10, 20000 becomes 10000, and 500.5
    // rounds to the even 500.
    const double v = qBound(10.0, conv::val(txtPoll->text()), 10000.0);
    tmrTimer2->setInterval(int(conv::roundHalfEven(v)));
    // A close requested by cmdFch takes effect here, on the next tick.
    if (flgFch_) {
        close();
        return;
    }
    if (flgDef_) {
        flgDef_ = false;
        // Definir opens frmDvr to choose the history groups; afterwards Iniciar is enabled only if
        // no file is open.
        Screen::mostrar<frmDvr>(estado());
        mnuInc->setEnabled(estHst_ == 0);
        mnuFnl->setEnabled(true);
    }
    if (flgInc_) {
        flgInc_ = false;
        // IncHst runs dialogs during which the window may be closed and destroyed; viva is then
        // null and nothing further may use this.
        const QPointer<frmIndC15> viva(this);
        IncHst();
        if (!viva || fechando())
            return;
    }
    if (flgFnl_) {
        flgFnl_ = false;
        fimHst();
        mnuInc->setEnabled(false);
        mnuFnl->setEnabled(false);
    }
    // Pausing skips only the exchange, so the menu flags above are still served while paused.
    if (flgPrr_ || fechando())
        return;
    // When a sample period has elapsed and the last sample is written, estHst_ returns to 1 so the
    // next good reply is logged; otherwise flgAmst_ is left set for a later tick.
    if (flgAmst_ && estHst_ == 2) {
        estHst_ = 1;
        flgAmst_ = false;
    }
    emPoll_ = true;
    LerVar();
    emPoll_ = false;
}

void frmIndC15::LerVar()
{
    // nrCm_ counts attempts, including those that later fail.
    ++nrCm_;
    // The poll timer is stopped for the exchange and restarted after it, so the interval runs from
    // the end of each exchange.
    tmrTimer2->stop();
    const QDateTime agora = QDateTime::currentDateTime();
    setStatusPanel(3, agora.time().toString(QStringLiteral("HH:mm")));
    setStatusPanel(4, IndicationHistoryFile::textoData(agora.date()));
    const QByteArray pedido = withCrc(MapaRegMedicao::kTabela.pedido(estado().endereco()));
    const LinkSerial::Direto r = link()->TxRxDireto(pedido, MapaRegMedicao::kTabela.resposta());
    // If the screen is closing once the exchange returns, the timer stays stopped and nothing is
    // shown.
    if (fechando())
        return;
    tmrTimer2->start();
    Label35->setText(QString::number(nrCm_));
    Label38->setText(QString::number(nrErr_));
    // CRC failures go to their own counter and do not raise nrErr_; panel 1 is cleared rather than
    // showing a failure text.
    if (r == LinkSerial::Direto::ErroCRC) {
        // Complete but damaged: counted, neither shown nor logged.
        ++nrErrCRC_;
        Label45->setText(QString::number(nrErrCRC_));
        setStatusPanel(1, QString());
        return;
    }
    // Any outcome other than a full reply shows the link's failure text on panel 1 and counts as
    // an error.
    if (r != LinkSerial::Direto::Resposta) {
        setStatusPanel(1, link()->textoFalha());
        ++nrErr_;
        Label38->setText(QString::number(nrErr_));
        return;
    }
    setStatusPanel(1, QString());
    Label45->setText(QString::number(nrErrCRC_));
    // Only a good reply reaches mostrar, and lblHor shows the time of the last one.
    mostrar(link()->resposta());
    lblHor->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void frmIndC15::mostrar(const QByteArray& resposta)
{
    // The time is taken before decoding, so the logged date and hour belong to this reply.
    const QDateTime quando = QDateTime::currentDateTime();
    // Scales are read on every reply, so an edited scale field applies from the next poll.
    TabelaVariaveis::Escalas e{conv::val(txtEscI->text()), conv::val(txtEscU->text()), conv::val(txtEscP->text())};
    // Unit texts are rewritten on each reply; unidades_ then lets later history headers carry
    // units.
    for (const auto& [nome, un] : unidades())
        rotulos_.value(QString::fromLatin1(nome))->setText(QString::fromLatin1(un));
    unidades_ = true;
    const std::vector<TabelaVariaveis::Quantidade> q =
        TabelaVariaveis::decodificar(resposta, e, decimalSeparatorOf(userLocale()));
    // angulo counts Ang rows in table order; TabelaVariaveis yields four of them, one for each
    // entry of kMarcas.
    int angulo = 0;
    for (const auto& x : q) {
        rotulos_.value(QString::fromLatin1(x.rotulo))->setText(x.texto);
        if (x.grupo == TabelaVariaveis::Grupo::Ang) {
            const QString m = TabelaVariaveis::marca(x.valor);
            // An empty mark leaves the previous text, Deg at first, in the label.
            if (!m.isEmpty())
                rotulos_.value(QString::fromLatin1(kMarcas[angulo]))->setText(m);
            ++angulo;
        }
    }
    // Only state 1 writes; setting 2 afterwards holds the file until tmrTimer3 marks the next
    // sample period.
    if (estHst_ == 1) {
        const QStringList c = QStringList{IndicationHistoryFile::textoData(quando.date()),
                                          IndicationHistoryFile::textoHora(quando.time())}
                              + TabelaVariaveis::campos(q, estado());
        // On a failed write falhaArquivo closes the file and sets estHst_ to 0, so state 2 is
        // never reached.
        if (!arq_.campos(c)) {
            falhaArquivo(arq_.caminho());
            return;
        }
        estHst_ = 2;
    }
}

void frmIndC15::IncHst()
{
    if (estHst_ != 0)
        return;   // one history file at a time
    FileDialogSpec dialogo;
    dialogo.filter = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
    dialogo.filterIndex = 2;
    dialogo.parent = this;
    const auto escolha = DialogService::instance().saveFile(dialogo);
    // A cancelled dialog or an empty path starts nothing.
    if (!escolha || escolha->path.isEmpty())
        return;
    const QString caminho = escolha->path;
    // The file is made only after the box, which the polls run under; a
    // close that fell due under the box has taken effect when it returns.
    const QPointer<frmIndC15> viva(this);
    DialogService::instance().msgBox(caminho, MsgButtons::OK, MsgIcon::None, DialogService::programTitle(), this);
    if (!viva || fechando())
        return;
    if (!arq_.criar(caminho)) {
        falhaArquivo(caminho);
        return;
    }
    // State 1 means the first good reply after the headers is logged at once, without waiting for
    // a sample period.
    estHst_ = 1;
    for (const QString& l : TabelaVariaveis::identificacao()) {
        if (!arq_.linha(l)) {
            falhaArquivo(caminho);
            return;
        }
    }
    // The header must list the same columns that TabelaVariaveis::campos writes per row; units
    // appear in it only if a reply has already been decoded.
    if (!arq_.campos(QStringList{QStringLiteral("Data"), QStringLiteral("Hora")}
                     + TabelaVariaveis::titulos(estado(), unidades_))) {
        falhaArquivo(caminho);
        return;
    }
    // A running file keeps Iniciar disabled until it is finished or fails.
    mnuInc->setEnabled(false);
}

void frmIndC15::fimHst()
{
    estHst_ = 0;
    arq_.fechar();
}

void frmIndC15::falhaArquivo(const QString& caminho)
{
    fimHst();
    // After a failure Iniciar becomes available again exactly when Finalizar is, that is once
    // groups have been defined.
    mnuInc->setEnabled(mnuFnl->isEnabled());
    DialogService::instance().msgBox(QStringLiteral("Não foi possível gravar o histórico em ") + caminho,
                                     MsgButtons::OK, MsgIcon::Exclamation, text(QStringLiteral("Msg043")), this);
}

void frmIndC15::cmdParar_Click()
{
    // The paused state is only read at the next tick; the button text toggles between Msg046 and
    // Msg047.
    flgPrr_ = !flgPrr_;
    cmdParar->setText(text(flgPrr_ ? QStringLiteral("Msg047") : QStringLiteral("Msg046")));
}

void frmIndC15::Command1_Click()
{
    // Counters restart from zero; their labels show the new values at the next exchange.
    nrCm_ = nrErr_ = nrErrCRC_ = 0;
}

void frmIndC15::cmdFch_Click()
{
    // The window closes on the next poll tick, but an open history file is closed at once.
    flgFch_ = true;
    if (estHst_ != 0)
        fimHst();
}
