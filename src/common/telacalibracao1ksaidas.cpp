// The frames and the analog-output page of the 1 KB calibration screens
// with pages (common/telacalibracao1k.h).
#include "common/saidascalibracao.h"
#include "common/telacalibracao1k.h"

#include "app/controles.h"
#include "core/conv.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;
using namespace Calibracao;
using namespace CalibracaoSaidas;

namespace {
// Milliseconds that gravarSaidas waits through link()->DelT after the apply frame; the result of
// that wait is gravarSaidas's own result.
constexpr int kEsperaAplicarMs = 3000;
} // namespace

// ------------------------------------------------------------------ frames

void TelaCalibracao1k::criarMolduras()
{
    // The wizard's labels must already exist: the four captions go in column 0 of the grid and
    // their values in column 1, row by row.
    Frame3 = nomear(new QGroupBox(QStringLiteral("Calibrador"), this), QStringLiteral("Frame3"));
    auto* gc = new QGridLayout(Frame3);
    QLabel* capt[] = {Label1, Label2, Label7, Label8};
    QLabel* vals[] = {Label9, Label10, Label11, Label12};
    for (int i = 0; i < 4; ++i) {
        gc->addWidget(capt[i], i, 0);
        gc->addWidget(vals[i], i, 1);
    }
    const char* opcoes1[] = {"U e I", "U", "I", "Angulo"};
    auto* grupo = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        // The buttons get the screen as parent, not Frame3; montarAbas moves them into a layout on
        // page 1.
        Option1[std::size_t(i)] = controles::opcao(QStringLiteral("Option1"), i, QString::fromUtf8(opcoes1[i]), this);
        grupo->addButton(Option1[std::size_t(i)]);
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    // Checking index 0 agrees with mOpcao_'s initial 0; setChecked emits no clicked signal, so
    // Option1_Click does not run here.
    Option1[0]->setChecked(true);

    Frame7 = nomear(new QGroupBox(QStringLiteral("Angulo"), this), QStringLiteral("Frame7"));
    auto* ga = new QGridLayout(Frame7);
    for (int i = 0; i < 3; ++i) {
        ga->addWidget(lblAng[std::size_t(i)], i, 0);
        ga->addWidget(HScroll[std::size_t(i)], i, 1);
    }
    ga->addWidget(Command1, 3, 0);
    ga->addWidget(Command3, 3, 1);

    // An untitled frame holding only the serial-number text.
    Frame2 = nomear(new QGroupBox(this), QStringLiteral("Frame2"));
    (new QVBoxLayout(Frame2))->addWidget(Label60);
}

void TelaCalibracao1k::lerConf(const QString& pedidoRegs, int nRegs, const QString& pedidoCab,
                               Cabecalho (*ler)(const QByteArray&), bool semNumero)
{
    // The line stays busy across both exchanges, so a click or tick that asks for it in between
    // waits until the header has been handled.
    Ocupa o(*this);
    // The register reply is not looked at; only whether the screen started closing during it.
    troca(pedidoRegs, nRegs);
    if (fechando())
        return;
    const bool lido = troca(pedidoCab, kRespostaCabecalho);
    // A failed header read still goes through `ler`, with an empty reply, so the set points and
    // the serial text come from that empty parse.
    const Cabecalho c = lido ? ler(link()->resposta()) : ler(QByteArray());
    if (fechando())
        return;
    if (!lido && semNumero) {
        mostrarCabecalho(c, QString());
        return;
    }
    // Product, year modulo 100, month and serial are put side by side with the patterns 000, 00,
    // 00 and 0000.
    mostrarCabecalho(c, conv::format(c.produto, QStringLiteral("000")) + conv::format(c.ano % 100, QStringLiteral("00"))
                            + conv::format(c.mes, QStringLiteral("00")) + conv::format(c.serie, QStringLiteral("0000")));
}

void TelaCalibracao1k::montarAbas(const QStringList& abas, int quadros, const QString& legendaExtra)
{
    // Frame3 marks whether criarMolduras has run, so the frames are built once even when the
    // screen built them before.
    if (!Frame3)
        criarMolduras();
    auto* central = new QWidget(this);
    TabStrip1 = nomear(new QTabBar(central), QStringLiteral("TabStrip1"));
    for (const QString& t : abas)
        TabStrip1->addTab(t);
    auto* paginas = new QWidget(central);
    auto* lp = new QVBoxLayout(paginas);
    lp->setContentsMargins(0, 0, 0, 0);
    // Every page frame starts hidden; carregarAbas or TabStrip1_Click shows one. Frames past the
    // tab count take `legendaExtra` as caption. Pages 1 and 2 are filled below, so `quadros` must
    // be at least 2.
    for (int i = 0; i < quadros; ++i) {
        auto* f = nomear(new QGroupBox(i >= abas.size() ? legendaExtra : QString(), paginas),
                         controles::elemento(QStringLiteral("Frame6"), i));
        f->hide();
        lp->addWidget(f);
        Frame6.push_back(f);
    }

    // Page 1: voltage and current.
    {
        // Frame3 spans rows 0 to 3 of column 0; the wizard text and progress bar run across all
        // three columns below it, and row 6's stretch keeps them at the top.
        auto* g = new QGridLayout(Frame6[0]);
        g->addWidget(Frame3, 0, 0, 4, 1);
        auto* opcoes = new QVBoxLayout;
        for (QRadioButton* b : Option1)
            opcoes->addWidget(b);
        g->addLayout(opcoes, 0, 1, 2, 1);
        g->addWidget(cmdClb, 0, 2);
        g->addWidget(Label3, 4, 0, 1, 3);
        g->addWidget(ProgressBar1, 5, 0, 1, 3);
        g->setColumnStretch(1, 1);
        g->setRowStretch(6, 1);
    }
    // Page 2: analog outputs.
    criarSaidas(Frame6[1]);

    Frame9 = nomear(new QGroupBox(QStringLiteral("Correção de Tensão Linha"), central), QStringLiteral("Frame9"));
    {
        // criarCorrecao creates lblAngU and Command8, so it has to run before they are added to
        // Frame9's layout.
        criarCorrecao(Frame9);
        auto* g = new QHBoxLayout(Frame9);
        for (QLabel* l : lblAngU)
            g->addWidget(l);
        g->addWidget(Command8);
    }

    auto* lay = new QGridLayout(central);
    lay->addWidget(TabStrip1, 0, 0, 1, 2);
    lay->addWidget(paginas, 1, 0, 1, 2);
    lay->addWidget(Frame7, 2, 0);
    lay->addWidget(Frame9, 2, 1, Qt::AlignTop);
    lay->addWidget(Frame2, 3, 0);
    lay->addWidget(cmdFch, 3, 1, Qt::AlignRight);
    lay->setRowStretch(1, 1);
    setCentralWidget(central);

    // tabBarClicked passes a 0-based index, or -1 when no tab is under the mouse; adding 1 gives 0
    // for the latter, which TabStrip1_Click rejects.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) { TabStrip1_Click(i + 1); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
}

void TelaCalibracao1k::carregarAbas(bool semNumero)
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Page 1 is shown before the port is opened, so the screen has a visible page even when
    // abrirPorta fails and loading stops.
    Frame6[0]->show();
    TabStrip1->setCurrentIndex(0);
    if (!abrirPorta())
        return;
    // On an RS232 link the address is forced to 1 before it is read back for the requests.
    if (estado().gTpCmn.toInt() == 232)
        estado().gEndereco = Valor(1);
    const int a = estado().endereco();
    // The same 10 is passed to the header request and to its parse.
    lerConf(pedidoRevisao(a), kRespostaRevisao, pedidoCabecalho(a, 10),
            [](const QByteArray& r) { return cabecalho(r, 10); }, semNumero);
}

void TelaCalibracao1k::TabStrip1_Click(int tab)
{
    // Tabs are numbered from 1. With 2 tabs and 3 frames, tab 2 shows frame 1 and hides frames 0
    // and 2; a frame past the tabs is never shown here.
    if (!TabStrip1 || tab < 1 || tab > TabStrip1->count())
        return;
    TabStrip1->setCurrentIndex(tab - 1);
    for (std::size_t i = 0; i < Frame6.size(); ++i)
        Frame6[i]->setVisible(int(i) == tab - 1);
}

// ------------------------------------------------------------------ step timer

void TelaCalibracao1k::Command1_Click()
{
    // Taking mode 1 first ends whichever procedure held the step timer; the click then toggles the
    // timer, stopping a running reading or starting one.
    tomar(1);
    if (tmrTimer5->isActive())
        tmrTimer5->stop();
    else
        tmrTimer5->start();
}

void TelaCalibracao1k::Command3_Click()
{
    // Stopping the timer keeps any tick from interleaving with the save. No tomar call is made, so
    // mModo_ stays as it was.
    tmrTimer5->stop();
    salvarAngulos();
}

bool TelaCalibracao1k::tickPasso()
{
    // Modes 3 (output calibration) and 4 (output test) share one tick; mode 0 or any other value
    // returns false so the caller handles the tick itself.
    switch (mModo_) {
    case 1:
        tickAngulo();
        return true;
    case 2:
        tickCorrecao();
        return true;
    case 3:
    case 4:
        tickSaidas();
        return true;
    default:
        return false;
    }
}

void TelaCalibracao1k::closeEvent(QCloseEvent* e)
{
    // The outputs go back to their measured values: test mode off, once.
    if (testeLigado_ && !fechando() && link() && link()->portaAberta()) {
        // Cleared before sending, so a second close event does not send the frame again. TxFr
        // sends without waiting for a reply; the wait lets the frame leave the port before the
        // screen goes.
        testeLigado_ = false;
        link()->TxFr(pedidoModoTeste(estado().endereco(), false));
        if (link()->porta())
            link()->porta()->waitForBytesWritten(200);
    }
    Screen::closeEvent(e);
}

// ------------------------------------------------------------------ analog outputs

void TelaCalibracao1k::criarSaidas(QWidget* pagina)
{
    auto* g = new QGridLayout(pagina);
    // Buttons 1 to 4 choose one output and T all four; gravarSaidas reads optSdA[4] as "all". The
    // button group makes them exclusive, so one is always checked.
    const char* nomesOpt[] = {"1", "2", "3", "4", "T"};
    for (int i = 0; i < 5; ++i)
        optSdA[std::size_t(i)] = controles::opcao(QStringLiteral("optSdA"), i, QString::fromLatin1(nomesOpt[i]), pagina);
    auto* grupo = new QButtonGroup(this);
    for (QRadioButton* b : optSdA)
        grupo->addButton(b);
    optSdA[0]->setChecked(true);
    for (int j = 1; j <= 4; ++j) {
        const auto k = std::size_t(j - 1);
        lblCMP_SA[k] = caixa(QStringLiteral("lblCMP_SA%1").arg(j), QString(), pagina);
        sliderSdA[k] = nomear(new QSlider(Qt::Horizontal, pagina), QStringLiteral("sliderSdA%1").arg(j));
        // Initial range only; posicionar sets each slider's range from the window chosen on its
        // scroll bar.
        sliderSdA[k]->setRange(0, 4920);
        sliderSdA[k]->setMinimumWidth(220);
        lblMaxSdA[k] = rotulo(QStringLiteral("lblMaxSdA%1").arg(j), QString(), pagina);
        lblMinSdA[k] = rotulo(QStringLiteral("lblMinSdA%1").arg(j), QString(), pagina);
        lblMaxSdA[k]->setMinimumWidth(40);
        vscrollSdA[k] = nomear(new QScrollBar(Qt::Vertical, pagina), QStringLiteral("vscrollSdA%1").arg(j));
        // Window positions 0 to 120; vscrollSdA_Change refuses 0.
        vscrollSdA[k]->setRange(0, 120);
        vscrollSdA[k]->setSingleStep(1);
        vscrollSdA[k]->setPageStep(10);
        vscrollSdA[k]->setFixedHeight(40);
        auto* mm = new QVBoxLayout;
        mm->addWidget(lblMaxSdA[k]);
        mm->addWidget(lblMinSdA[k]);
        g->addWidget(lblCMP_SA[k], j - 1, 0);
        g->addWidget(sliderSdA[k], j - 1, 1);
        g->addLayout(mm, j - 1, 2);
        g->addWidget(vscrollSdA[k], j - 1, 3);
        g->addWidget(optSdA[k], j - 1, 4);
    }
    g->addWidget(optSdA[4], 4, 4);
    lblInfoSdA = caixa(QStringLiteral("lblInfoSdA"), QString(), pagina);
    g->addWidget(lblInfoSdA, 5, 0, 1, 4);
    Command4 = botao(QStringLiteral("Command4"), QStringLiteral("Iniciar"), pagina);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Teste"), pagina);
    g->addWidget(Command4, 0, 5);
    g->addWidget(Command2, 3, 5);
    g->setColumnStretch(1, 1);

    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    for (int j = 1; j <= 4; ++j) {
        connect(vscrollSdA[std::size_t(j - 1)], &QScrollBar::valueChanged, this, [this, j] { vscrollSdA_Change(j); });
        // Moved by the operator only: the code sets positions with signals held.
        connect(sliderSdA[std::size_t(j - 1)], &QSlider::valueChanged, this, [this, j] { sliderSdA_Scroll(j); });
    }
}

void TelaCalibracao1k::posicionar(int j, int min, int max, int pos)
{
    QSlider* s = sliderSdA[std::size_t(j - 1)];
    // Blocking signals keeps setRange and setValue from firing sliderSdA_Scroll, which callers
    // invoke themselves. The range is set before the value so `pos` is not clamped to the old
    // range.
    const QSignalBlocker b(s);
    s->setRange(min, max);
    s->setValue(pos);
}

void TelaCalibracao1k::sliderSdA_Scroll(int j)
{
    // The slider position becomes the output's forced value, converted the test's way when mModo_
    // is 4.
    mVlSdA_[std::size_t(j - 1)] = valorForcado(sliderSdA[std::size_t(j - 1)]->value(), mModo_ == 4);
}

void TelaCalibracao1k::vscrollSdA_Change(int j)
{
    QScrollBar* v = vscrollSdA[std::size_t(j - 1)];
    if (v->value() == 0) {
        v->setValue(1);   // runs this handling for 1
        return;
    }
    // Example: moving scroll bar 2 to 110 in mode 3 puts the window's texts on its labels, then
    // sets slider 2 to the window's range and position and recomputes mVlSdA_[1].
    const Janela w = janela(v->value());
    lblMaxSdA[std::size_t(j - 1)]->setText(w.maximo);
    lblMinSdA[std::size_t(j - 1)]->setText(w.minimo);
    // In the test the sliders keep their ten-percent steps.
    if (mModo_ == 4)
        return;
    posicionar(j, w.base, w.topo, w.posicao);
    sliderSdA_Scroll(j);
}

void TelaCalibracao1k::tickSaidas()
{
    Ocupa o(*this);
    // If geracao() differs once the exchange returns, the tick drops its results and sends no
    // forced values.
    const int g = geracao();
    const int end = estado().endereco();
    const bool ok = troca(pedidoLerSaidas(end), kRespostaSaidas);
    if (fechando() || g != geracao())
        return;
    if (ok) {
        // A read counts only when forced values were acknowledged before it. Trace from a new
        // step, both flags false: tick 1 reads (ok becomes false) then forces (forcado becomes
        // true); tick 2's read sets ok true. A failed read leaves the flag unchanged.
        leituraSdAOk_ = forcadoSdA_;
        for (int j = 0; j < 4; ++j) {
            lidoSdA_[std::size_t(j)] = lerWord(link()->resposta(), j);
            lblCMP_SA[std::size_t(j)]->setText(conv::format(lidoSdA_[std::size_t(j)], QStringLiteral("0")));
        }
    }
    // When pedidoForcar yields nothing, no write happens and forcadoSdA_ keeps its value.
    if (const auto texto = pedidoForcar(end, mVlSdA_))
        if (troca(*texto, kRespostaEscrita))
            forcadoSdA_ = true;
}

// The words of the outputs chosen, then the apply and its 3 s. False when a
// write went unanswered or a word does not fit (nothing is applied), or the
// apply frame was not written.
bool TelaCalibracao1k::gravarSaidas()
{
    const int end = estado().endereco();
    const int f = opcoes_.funcaoMemoria;
    for (int j = 1; j <= 4; ++j) {
        // Both words of output j are built before either is written, so a word out of range stops
        // before that output's pair goes out.
        if (!optSdA[std::size_t(j - 1)]->isChecked() && !optSdA[4]->isChecked())
            continue;
        const auto k = std::size_t(j - 1);
        const auto baixa = pedidoPalavraSaida(end, enderecoBaixa(j), mClbISdA_[k], f);
        const auto alta = pedidoPalavraSaida(end, enderecoAlta(j), mClbFSdA_[k], f);
        if (!baixa || !alta) {
            aviso(QStringLiteral("Saída %1: palavras fora da faixa, nada foi gravado").arg(j));
            return false;
        }
        if (!escrever(*baixa, enderecoBaixa(j), QStringLiteral("saída %1, 0%").arg(j)))
            return false;
        if (!escrever(*alta, enderecoAlta(j), QStringLiteral("saída %1, 100%").arg(j)))
            return false;
    }
    if (!aplicar())
        return false;
    return link()->DelT(kEsperaAplicarMs, 1);
}

void TelaCalibracao1k::Command4_Click()
{
    // While the line is busy this click is queued and re-runs once the running sequence ends.
    if (adiar([this] { Command4_Click(); }))
        return;
    tomar(3);
    // Disabled for the whole press so it cannot run again mid-exchange; fim re-enables it unless
    // the screen is closing.
    Command4->setEnabled(false);
    Ocupa o(*this);
    const int end = estado().endereco();
    auto fim = [this] {
        if (!fechando())
            Command4->setEnabled(true);
    };
    auto info = [this](const QString& t, bool amarelo) {
        lblInfoSdA->setText(t);
        fundo(lblInfoSdA, amarelo ? kAmarelo : kBranco);
    };
    // Every press first writes test mode on at 268; if that fails, the step stays where it was.
    if (!escrever(pedidoModoTeste(end, true), 268, QStringLiteral("modo de teste"))) {
        fim();
        return;
    }
    testeLigado_ = true;
    // Taken before the switch, so the texts shown are those of the step being left.
    const PassoSaida p = passoSaida(mEtpSdA_);
    switch (mEtpSdA_) {
    case 0:
        info(p.texto, p.amarelo);
        tmrTimer5->stop();
        Command4->setText(QStringLiteral("Próximo"));
        mEtpSdA_ = 1;
        break;
    case 1:
        info(p.texto, p.amarelo);
        // Step 1 writes the default words to every output chosen; on a failed write mEtpSdA_ stays
        // 1 and the next press retries.
        mClbISdA_.fill(kBaixaPadrao);
        mClbFSdA_.fill(kAltaPadrao);
        if (!gravarSaidas())
            break;
        info(p.textoFim, true);
        Command4->setText(QStringLiteral("Próximo"));
        mEtpSdA_ = 2;
        break;
    case 2:
        info(p.texto, p.amarelo);
        if (!escrever(pedidoModoTeste(end, true), 268, QStringLiteral("modo de teste")))
            break;
        for (int j = 1; j <= 4; ++j) {
            // If the scroll bar already stood at 110, setValue emits nothing, so the slider value
            // is recomputed explicitly.
            vscrollSdA[std::size_t(j - 1)]->setValue(110);
            sliderSdA_Scroll(j);
        }
        Command4->setText(QStringLiteral("Próximo"));
        leituraSdAOk_ = false;
        forcadoSdA_ = false;
        tmrTimer5->start();
        mEtpSdA_ = 3;
        break;
    case 3:
    case 4:
        // Only a count read since the step began is taken as the output's value.
        if (!leituraSdAOk_) {
            aviso(QStringLiteral("Sem leitura das saídas: ajuste as saídas e tecle Próximo de novo"));
            tmrTimer5->start();
            break;
        }
        info(p.texto, p.amarelo);
        Command4->setText(QStringLiteral("Próximo"));
        if (mEtpSdA_ == 3) {
            mClbISdA_ = lidoSdA_;
            for (QScrollBar* v : vscrollSdA)
                v->setValue(20);
            leituraSdAOk_ = false;
            forcadoSdA_ = false;
            tmrTimer5->start();
            mEtpSdA_ = 4;
            break;
        }
        for (int j = 0; j < 4; ++j) {
            mClbFSdA_[std::size_t(j)] = lidoSdA_[std::size_t(j)];
            // Step 4 keeps the counts read at window 20 as the high words and derives each low
            // word from the step-3 count and the new high word.
            mClbISdA_[std::size_t(j)] = palavraBaixa(mClbISdA_[std::size_t(j)], mClbFSdA_[std::size_t(j)]);
        }
        tmrTimer5->stop();
        // A failed write sends the run back to step 0 instead of keeping step 4.
        if (!gravarSaidas()) {
            mEtpSdA_ = 0;
            Command4->setText(QStringLiteral("Iniciar"));
            break;
        }
        mEtpSdA_ = 5;
        break;
    default:
        info(p.texto, p.amarelo);
        Command4->setText(QStringLiteral("Iniciar"));
        tmrTimer5->stop();
        mEtpSdA_ = 0;
        // testeLigado_ is cleared only on an acknowledged write, so closeEvent can still switch
        // test mode off.
        if (opcoes_.saidasFimDesliga && escrever(pedidoModoTeste(end, false), 268, QStringLiteral("modo de teste")))
            testeLigado_ = false;
        break;
    }
    fim();
}

void TelaCalibracao1k::Command2_Click()
{
    if (adiar([this] { Command2_Click(); }))
        return;
    tomar(4);
    // The test starts every output at 0 %, whatever was forced before.
    for (int j = 1; j <= 4; ++j) {
        // The sliders are reset both when the test starts and when it ends.
        posicionar(j, 0, kMaxTeste, 0);
        sliderSdA_Scroll(j);
    }
    Ocupa o(*this);
    const int end = estado().endereco();
    // The timer's state tells whether the test is running: a stopped timer starts it, a running
    // one ends it.
    if (!tmrTimer5->isActive()) {
        tmrTimer5->start();
        Command2->setText(QStringLiteral("Fim Teste"));
        if (!escrever(pedidoModoTeste(end, true), 268, QStringLiteral("modo de teste"))) {
            // The timer and caption are undone when test mode could not be switched on, leaving
            // testeLigado_ as it was.
            tmrTimer5->stop();
            if (!fechando())
                Command2->setText(QStringLiteral("Teste "));
            return;
        }
        testeLigado_ = true;
        return;
    }
    tmrTimer5->stop();
    Command2->setText(QStringLiteral("Teste "));
    // A write without reply leaves testeLigado_ set, so closing the screen tries once more to
    // switch test mode off.
    if (escrever(pedidoModoTeste(end, false), 268, QStringLiteral("modo de teste")))
        testeLigado_ = false;
}
