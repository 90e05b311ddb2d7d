/*
 * Runs a screen that checks many instruments on one serial link against a calibrator that the
 * operator sets by hand, and writes one report file for each included instrument. Each click on
 * Command1 runs Etapa for the current step in mEtapa. The scan timer's ticks call Scam, which
 * reads one included slot per tick through trocar. When every included slot has kAmostras
 * readings, Scam runs Calculo and then the next Etapa, and the final step writes the reports with
 * Slv_Rlt. carregar must run first, because it opens the port, resets the slots and loads the
 * saved configuration. Any call that can open a dialog runs a nested event loop, so each caller
 * checks a QPointer to this screen afterwards before it touches any members.
 */
#include "classic/calreport/frmrltrd01.h"

#include "core/conv.h"
#include "link/encodings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/locale.h"
#include "platform/textfile.h"

#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace redecalib;

namespace {
// Green marks an included item label, white is the neutral background, red marks a failed read,
// and yellow marks a calibrator value the operator must set.
const QColor kVerde(0, 255, 0);
const QColor kBranco(255, 255, 255);
const QColor kVermelho(255, 0, 0);
const QColor kAmarelo(255, 255, 0);

// The status text a slot shows when its read in Scam gets no good reply.
const QString kFalha = QStringLiteral("Falha de comunicação");
const QString kAviso = QStringLiteral("Aviso");

// Builds object names with an index, for example ("lblItem", 3) gives "lblItem(3)".
QString elemento(const char* base, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

// Runs a function when it goes out of scope (a tick's end on every path).
struct AoSair {
    std::function<void()> f;
    // f must hold a callable, because calling an empty std::function throws; Scam always gives it
    // a lambda.
    ~AoSair() { f(); }
};
} // namespace

frmRltRd_01::frmRltRd_01(ProgramState& st) : Screen(st, QStringLiteral("frmRltRd_01"))
{
    setWindowTitle(QStringLiteral("Relatório em rede"));
    // The link sends raw bytes, waits 20 ms before each request and up to 1.5 s for a reply,
    // reports a timeout on the status bar and does no CRC check. criarLink must run before any
    // trocar.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.guardaEnvio = LinkOptions::Guarda::Relogio;
    o.guardaRelogioMs = 20;
    o.modoEspera = LinkOptions::Espera::Relogio;
    o.esperaRelogioMs = 1500;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.verificaCRC = LinkOptions::Crc::Nao;
    criarLink(o);

    auto rot = [](const QString& nome, const QString& texto, QWidget* pai) {
        auto* l = new QLabel(texto, pai);
        l->setObjectName(nome);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    // This validator is shared by all four text boxes and refuses any text that contains a double
    // quote.
    auto* semAspas = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"]*")), this);
    auto caixaTexto = [&](const char* nome, const QString& texto, QWidget* pai) {
        auto* t = new QLineEdit(texto, pai);
        t->setObjectName(QLatin1String(nome));
        t->setValidator(semAspas);
        return t;
    };

    auto* central = new QWidget(this);
    auto* raiz = new QVBoxLayout(central);

    // Informações
    auto* frame5 = new QGroupBox(QStringLiteral("Informações"), central);
    frame5->setObjectName(QStringLiteral("Frame5"));
    auto* info = new QHBoxLayout(frame5);
    Text1 = caixaTexto("Text1", QString(), frame5);
    Text4 = caixaTexto("Text4", QString(), frame5);
    Text5 = caixaTexto("Text5", QString(), frame5);
    Text2 = caixaTexto("Text2", QStringLiteral("CQ 01"), frame5);
    Label1 = rot(QStringLiteral("Label1"), QString(), frame5);
    Label14 = rot(QStringLiteral("Label14"), QString(), frame5);
    Label1->setMinimumWidth(40);
    const std::pair<const char*, QWidget*> campos[] = {{" Técnico", Text1}, {" Cliemte", Text4}, {" OP", Text5},
                                                      {"Calibrador", Text2}, {" Tempo ", Label1}, {" Data", Label14}};
    for (const auto& [legenda, w] : campos) {
        info->addWidget(new QLabel(QString::fromUtf8(legenda), frame5));
        // Line edits get stretch 1 and the labels 0, so the spare width goes to the text boxes.
        info->addWidget(w, qobject_cast<QLineEdit*>(w) ? 1 : 0);
    }
    raiz->addWidget(frame5);

    auto* meio = new QHBoxLayout;
    // Limite de Desvio
    auto* frame4 = new QGroupBox(QStringLiteral("Limite de Desvio"), central);
    frame4->setObjectName(QStringLiteral("Frame4"));
    auto* lim = new QVBoxLayout(frame4);
    for (int i = 0; i < 4; ++i) {
        Option1[std::size_t(i)] = new QRadioButton(QLatin1String(kLegendasLimite[std::size_t(i)]), frame4);
        Option1[std::size_t(i)]->setObjectName(elemento("Option1", i));
        lim->addWidget(Option1[std::size_t(i)]);
        // i is captured by value, so each button reports its own index to Option1_Click, which
        // uses it to index kLimites.
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[0]->setChecked(true);
    meio->addWidget(frame4);

    // Calibrador
    auto* frame3 = new QGroupBox(QStringLiteral("Calibrador"), central);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* cal = new QGridLayout(frame3);
    lblCal_U = rot(QStringLiteral("lblCal_U"), QStringLiteral("80.00"), frame3);
    lblCal_I = rot(QStringLiteral("lblCal_I"), QStringLiteral("5.000"), frame3);
    lblCal_Ang = rot(QStringLiteral("lblCal_Ang"), QStringLiteral("0.0"), frame3);
    lblCal_F = rot(QStringLiteral("lblCal_F"), QStringLiteral("60.00"), frame3);
    lblFP = rot(QStringLiteral("lblFP"), QStringLiteral("1.000"), frame3);
    lblCal_Info = rot(QStringLiteral("lblCal_Info"), QStringLiteral("Ajustar calibrador"), frame3);
    const std::pair<const char*, QLabel*> valores[] = {
        {"Tensão", lblCal_U}, {"Corrente", lblCal_I}, {"Angulo", lblCal_Ang}, {"Frequencia", lblCal_F}, {"FP", lblFP}};
    int col = 0;
    for (const auto& [legenda, l] : valores) {
        cal->addWidget(new QLabel(QString::fromUtf8(legenda), frame3), 0, col);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(70);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        pintar(l, kBranco);
        cal->addWidget(l, 1, col++);
    }
    lblCal_Info->setAlignment(Qt::AlignCenter);
    pintar(lblCal_Info, kBranco);
    // After the loop col is 5, so the info label spans the whole row under the five values.
    cal->addWidget(lblCal_Info, 2, 0, 1, col);
    meio->addWidget(frame3, 1);
    raiz->addLayout(meio);

    // Instrumentos
    auto* frame2 = new QGroupBox(QStringLiteral("Instrumentos"), central);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* grade = new QGridLayout(frame2);
    const char* titulos[] = {"Item", "End", "Nr Série", "Status"};
    for (int c = 0; c < 4; ++c)
        grade->addWidget(new QLabel(QString::fromUtf8(titulos[c]), frame2), 0, c);
    for (int i = 0; i < kSlots; ++i) {
        const auto k = std::size_t(i);
        lblItem[k] = rot(elemento("lblItem", i), QString::number(i + 1), frame2);
        lblItem[k]->setAlignment(Qt::AlignCenter);
        lblItem[k]->setMinimumWidth(36);
        lblItem[k]->setFrameShape(QFrame::Panel);
        lblItem[k]->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so eventFilter turns a mouse press on this label into
        // lblItem_Click.
        lblItem[k]->installEventFilter(this);
        // The default address of item i is i+1, so item 1 starts at address 1.
        txtEndInt[k] = new QLineEdit(QString::number(i + 1), frame2);
        txtEndInt[k]->setObjectName(elemento("txtEndInt", i));
        txtEndInt[k]->setMaximumWidth(50);
        lblNrSr[k] = rot(elemento("lblNrSr", i), QString(), frame2);
        lblNrSr[k]->setMinimumWidth(90);
        lblNrSr[k]->setFrameShape(QFrame::Panel);
        lblNrSr[k]->setFrameShadow(QFrame::Sunken);
        lblSts[k] = rot(elemento("lblSts", i), QString(), frame2);
        lblSts[k]->setFrameShape(QFrame::Panel);
        lblSts[k]->setFrameShadow(QFrame::Sunken);
        pintar(lblSts[k], kBranco);
        grade->addWidget(lblItem[k], i + 1, 0);
        grade->addWidget(txtEndInt[k], i + 1, 1);
        grade->addWidget(lblNrSr[k], i + 1, 2);
        grade->addWidget(lblSts[k], i + 1, 3);
    }
    grade->setColumnStretch(3, 1);
    raiz->addWidget(frame2, 1);

    auto* botoes = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Iniciar"), central);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));
    botoes->addStretch(1);
    botoes->addWidget(Command1);
    botoes->addWidget(cmdFch);
    raiz->addLayout(botoes);
    setCentralWidget(central);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });

    // Menus
    mnuInst = menuBar()->addMenu(QStringLiteral("Instrumento"));
    mnuInst->setObjectName(QStringLiteral("mnuInst"));
    // kModelos must not have more entries than the 11 slots of mnuModelo, nor kClasses more than
    // the 3 of mnuClasse.
    for (std::size_t i = 0; i < kModelos.size(); ++i) {
        mnuModelo[i] = mnuInst->addAction(QString::fromUtf8(kModelos[i].legenda));
        mnuModelo[i]->setObjectName(QLatin1String(kModelos[i].item));
        connect(mnuModelo[i], &QAction::triggered, this, [this, i] { mnuModelo_Click(int(i)); });
    }
    mnuCls = menuBar()->addMenu(QStringLiteral("Classe"));
    mnuCls->setObjectName(QStringLiteral("mnuCls"));
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
        mnuClasse[i] = mnuCls->addAction(QString::fromUtf8(kClasses[i].legenda));
        mnuClasse[i]->setObjectName(QLatin1String(kClasses[i].item));
        connect(mnuClasse[i], &QAction::triggered, this, [this, i] { mnuClasse_Click(int(i)); });
    }

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    // This is only the first interval; each Scam tick restarts the timer with intervaloScan for
    // the number of slots still being evaluated.
    tmrTimer2->setInterval(kIntervaloInicial);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
}

void frmRltRd_01::pintar(QLabel* l, const QColor& c)
{
    // Without auto-fill the label does not paint its Window colour, and the palette change would
    // not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
}

bool frmRltRd_01::eventFilter(QObject* o, QEvent* e)
{
    // Returning true consumes the press on an item label; every other event and object goes on to
    // Screen.
    if (e->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < kSlots; ++i)
            if (o == lblItem[std::size_t(i)]) {
                lblItem_Click(i);
                return true;
            }
    return Screen::eventFilter(o, e);
}

QString frmRltRd_01::caminhoConfiguracao()
{
    // An empty gDirInicial falls back to the process's current directory.
    const QString dir = estado().gDirInicial.isEmpty() ? QDir::currentPath() : estado().gDirInicial;
    return QDir(dir).filePath(QLatin1String(arquivorelatorio::kNomeConfiguracao));
}

QString frmRltRd_01::pastaRelatorios()
{
    // A remembered folder that no longer exists is ignored, so the save dialog never opens on a
    // missing path.
    if (!mDirRlt.isEmpty() && QDir(mDirRlt).exists())
        return mDirRlt;
    return estado().gDirInicial.isEmpty() ? QDir::currentPath() : estado().gDirInicial;
}

// ------------------------------------------------------------ load, close

void frmRltRd_01::carregar()
{
    ProgramState& st = estado();
    // Every carregar resets the step, the limit and the catalogue code, and marks every slot as
    // included in green.
    mNrInstr = kSlots;
    mEtapa = 0;
    mLimiteDesvio = kLimiteInicial;
    Label14->setText(userLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    mCodCatalogo = QLatin1String(kCodigoInicial);
    for (int i = 0; i < kSlots; ++i) {
        pintar(lblItem[std::size_t(i)], kVerde);
        mAtivo[std::size_t(i)] = 1;
    }
    // The port is opened before the configuration is read, even when no configuration file exists.
    abrirPorta();

    const auto lida = arquivorelatorio::lerConfiguracao(caminhoConfiguracao());
    // lida.itens counts the fields that were read. Four or more fields give the catalogue code;
    // fewer than five leave the text boxes empty and use the start directory.
    if (lida.itens >= 4)
        mCodCatalogo = lida.c.codigo;
    if (lida.itens < 5) {
        // Missing or short: the reports go to the start directory.
        mDirRlt = st.gDirInicial.isEmpty() ? QDir::currentPath() : st.gDirInicial;
        return;
    }
    mDirRlt = lida.c.pasta;
    Text1->setText(lida.c.tecnico);
    Text4->setText(lida.c.cliente);
    Text2->setText(lida.c.calibrador);
    // A saved code matching a model selects it, which also sets the title, the type and that
    // model's class. With no match, mTipoInstr stays empty and the type check of the first step
    // fails.
    for (std::size_t i = 0; i < kModelos.size(); ++i)
        if (mCodCatalogo == QLatin1String(kModelos[i].codigo)) {
            mnuModelo_Click(int(i));
            break;
        }
}

void frmRltRd_01::descarregar()
{
    // The scan stops before saving, so no tick runs while the screen closes.
    ligarScan(false);
    QString erro;
    const QString caminho = caminhoConfiguracao();
    // Five fields are saved: technician, customer, calibrator, catalogue code and report folder.
    // The order number in Text5 is not saved. A write failure shows the path and the error text.
    if (!arquivorelatorio::gravarConfiguracao(
            caminho, {Text1->text(), Text4->text(), Text2->text(), mCodCatalogo, mDirRlt}, &erro))
        DialogService::instance().msgBox(caminho + QStringLiteral("\r\n") + erro, MsgButtons::OK, MsgIcon::Exclamation,
                                         kAviso, this);
}

// ----------------------------------------------------------- the choices

void frmRltRd_01::mnuModelo_Click(int i)
{
    const Modelo& m = kModelos[std::size_t(i)];
    mCodCatalogo = QLatin1String(m.codigo);
    mModelo = QLatin1String(m.modelo);
    mTitulo = QLatin1String(m.titulo);
    setWindowTitle(mTitulo);
    mTipoInstr = m.tipo;
    // Chaining to the model's class rebuilds the title with the class appended to mTitulo.
    mnuClasse_Click(m.classe);
}

void frmRltRd_01::mnuClasse_Click(int i)
{
    mClasse = QString::fromLatin1(kClasses[std::size_t(i)].classe);
    setWindowTitle(mTitulo + QStringLiteral("Classe ") + mClasse.toText());
}

void frmRltRd_01::Option1_Click(int i)
{
    // The chosen limit is read by Calculo, both for the test and for the question it asks.
    mLimiteDesvio = kLimites[std::size_t(i)];
}

void frmRltRd_01::lblItem_Click(int i)
{
    const auto k = std::size_t(i);
    // The flag flips between 1 and 0. Scam, Calculo and Slv_Rlt skip a slot at 0, and a change
    // made during a scan takes effect on the next tick.
    mAtivo[k] = mAtivo[k] == 0 ? 1 : 0;
    pintar(lblItem[k], mAtivo[k] ? kVerde : kBranco);
}

// ------------------------------------------------------------------ link

bool frmRltRd_01::trocar(int endereco, int funcao, int inicio, int quantidade, int n)
{
    // The check runs before anything is sent, and the status panel names the rejected value.
    if (endereco < 1 || endereco > 255) {
        // Never a broadcast, never a field that is not a byte.
        setStatusPanel(1, LinkSerial::textoEnderecoInvalido(conv::str(endereco)));
        return false;
    }
    // Fields are comma separated, and each one after the address is zero-padded to at least two
    // decimal digits. For example, trocar(5, 3, 100, 30, 65) sends "5,03,00,100,00,30" and expects
    // a 65-byte reply.
    const QString pedido = QStringLiteral("%1,%2,%3,%4,%5,%6")
                               .arg(conv::str(endereco))
                               .arg(funcao, 2, 10, QLatin1Char('0'))
                               .arg(inicio >> 8, 2, 10, QLatin1Char('0'))
                               .arg(inicio & 0xFF, 2, 10, QLatin1Char('0'))
                               .arg(quantidade >> 8, 2, 10, QLatin1Char('0'))
                               .arg(quantidade & 0xFF, 2, 10, QLatin1Char('0'));
    return link()->TxRx(pedido, n);
}

MsgResult frmRltRd_01::caixa(const QString& texto, MsgButtons b, MsgIcon i, const QString& titulo)
{
    // No tick while the operator reads the box.
    tmrTimer2->stop();
    // The dialog's event loop can destroy this screen; the QPointer shows whether it is still
    // alive. Callers must make the same check after caixa returns.
    const QPointer<frmRltRd_01> viva(this);
    const MsgResult r = DialogService::instance().msgBox(texto, b, i, titulo, this);
    // The timer restarts only if the scan is still meant to run and the screen is not closing.
    if (viva && scanLigado_ && !fechando())
        tmrTimer2->start();
    return r;
}

void frmRltRd_01::ligarScan(bool on)
{
    // scanLigado_ records the intended scan state, which caixa and the pass end in Scam read
    // before restarting the timer.
    scanLigado_ = on;
    if (on)
        tmrTimer2->start();
    else
        tmrTimer2->stop();
}

bool frmRltRd_01::Ler_Conf(Bases& bases)
{
    // Reads a block with function 3 at 77 for 75 registers; daResposta may still reject the reply,
    // and then the result is false.
    if (!trocar(mEndAtual, 3, 77, 75, 155))
        return false;
    const auto b = Bases::daResposta(link()->resposta());
    if (!b)
        return false;
    bases = *b;
    return true;
}

bool frmRltRd_01::Ler_Var()
{
    if (!trocar(mEndAtual, 3, 100, 30, 65))
        return false;
    // leituras needs mBases, so it depends on the ratings that step 0 stored.
    const auto v = leituras(link()->resposta(), mBases);
    const auto s = std::size_t(mIndice);
    // The sample column is mNrMed of slot mIndice, and it must fall inside 0..kAmostras-1, or
    // nothing is stored.
    if (!v || mNrMed[s] < 0 || mNrMed[s] >= kAmostras)
        return false;
    for (int q = 0; q < kGrandezas; ++q)
        mMedidas[s][std::size_t(q)][std::size_t(mNrMed[s])] = (*v)[std::size_t(q)];
    return true;
}

std::optional<QString> frmRltRd_01::Ler_Nr_Sr()
{
    // byte reads whatever reply the link holds at the moment of the call, and gives 0 past its
    // end. A short reply therefore yields zero fields instead of reading out of range.
    auto byte = [this](int i) { return i < link()->resposta().size() ? int(std::uint8_t(link()->resposta()[i])) : 0; };
    auto word = [&](int i) { return WordSemSinal(std::uint8_t(byte(i)), std::uint8_t(byte(i + 1))); };
    int nr = 0, mes = 0, ano = 0;
    if (mCodCatalogo == QLatin1String("K47108") || mCodCatalogo == QLatin1String("K47123")) {
        if (!trocar(mEndAtual, 3, 1, 5, 15))
            return std::nullopt;
        // byte(4) comes from the first reply, so it must be read before the second trocar replaces
        // that reply. A value under 10 selects start 48, otherwise 52.
        const int inicio = byte(4) < 10 ? 48 : 52;
        if (!trocar(mEndAtual, 67, inicio, 6, 11))
            return std::nullopt;
        nr = word(3);
        mes = word(5);
        // Only the last two digits of the year are kept; a word of 123 gives 23.
        ano = word(7) % 100;
    } else {
        if (!trocar(mEndAtual, 67, 84, 6, 11))
            return std::nullopt;
        nr = word(3);
        ano = word(5) % 100;
        // In this layout the month is a single byte, while the number and year are words.
        mes = byte(7);
        // K47127 reads a second block and takes the number, month and year from words 11, 13 and
        // 15 of that block instead.
        if (mCodCatalogo == QLatin1String("K47127")) {
            if (!trocar(mEndAtual, 67, 44, 26, 31))
                return std::nullopt;
            nr = word(11);
            mes = word(13);
            ano = word(15) % 100;
        }
    }
    return numeroSerie(ano, mes, nr);
}

bool frmRltRd_01::verificarTipo(int endereco)
{
    // The type register is at 77 for classic types and at 58 otherwise.
    const int inicio = tipoClassico(mTipoInstr) ? 77 : 58;
    // Without a reply the check fails: no code is taken for one that never came.
    if (!trocar(endereco, 67, inicio, 2, 7))
        return false;
    const QByteArray& r = link()->resposta();
    mTipoLido = WordComp2(std::uint8_t(r[3]), std::uint8_t(r[4]));
    // A reading of -1 or 0 overwrites the selected type, so those two readings always pass the
    // comparison. With no model chosen, mTipoInstr is empty and any other reading fails.
    if (mTipoLido == -1)
        mTipoInstr = -1;
    if (mTipoLido == 0)
        mTipoInstr = 0;
    if (mTipoInstr != mTipoLido) {
        caixa(QStringLiteral("Selecionar Instrumento ") + QStringLiteral("Correto"), MsgButtons::OK,
              MsgIcon::Information, kAviso);
        return false;
    }
    return true;
}

// ------------------------------------------------------------ the steps

void frmRltRd_01::Command1_Click()
{
    // A finished check restarts at step 0 on the next click.
    if (mEtapa == kEtapaFinda)
        mEtapa = 0;
    Etapa();
}

void frmRltRd_01::mostrarPonto(int n)
{
    // painelDoPonto gives two bit masks for point n: which labels to rewrite and which to paint
    // yellow for the operator to set.
    const Painel p = painelDoPonto(n);
    if (p.reescritos & Info)
        lblCal_Info->setText(QStringLiteral("Ajustar Calibrador"));
    if (p.reescritos & U)
        lblCal_U->setText(conv::format(mCal.U, QStringLiteral("0.0")));
    if (p.reescritos & I)
        lblCal_I->setText(conv::format(mCal.I, QStringLiteral("0.000")));
    if (p.reescritos & Ang)
        lblCal_Ang->setText(textoAngulo(n, mCal));
    if (p.reescritos & F)
        lblCal_F->setText(textoFrequencia(n, mCal));
    if (p.reescritos & FP)
        lblFP->setText(QStringLiteral("1.000"));
    const std::pair<int, QLabel*> rotulos[] = {{Info, lblCal_Info}, {U, lblCal_U}, {I, lblCal_I},
                                               {Ang, lblCal_Ang}, {F, lblCal_F}, {FP, lblFP}};
    for (const auto& [bit, l] : rotulos)
        if (p.amarelos & bit)
            pintar(l, kAmarelo);
}

void frmRltRd_01::brancosMedida(int n)
{
    const Painel p = painelDoPonto(n);
    // During a measure step the labels named in p.brancos go back to white, so the yellow ones
    // show only while adjusting.
    lblCal_Info->setText(QStringLiteral("Calibrador"));
    const std::pair<int, QLabel*> rotulos[] = {{Info, lblCal_Info}, {U, lblCal_U}, {I, lblCal_I},
                                               {Ang, lblCal_Ang}, {F, lblCal_F}, {FP, lblFP}};
    for (const auto& [bit, l] : rotulos)
        if (p.brancos & bit)
            pintar(l, kBranco);
}

void frmRltRd_01::Etapa()
{
    const QPointer<frmRltRd_01> viva(this);
    // A step run from the end of a Scam pass sees emTick_ still set, because AoSair clears it only
    // when Scam returns. That is how a scan-driven step is told apart from a click.
    const bool peloScan = emTick_;
    // A step the scan started and that cannot run stops the scan; the
    // readings stay, and "Próximo" runs the step again.
    auto recusar = [&] {
        // Only a scan-driven step needs this, because it stopped the timer itself and the button
        // would otherwise stay disabled. mEtapa is unchanged, so the next click reruns the step.
        if (viva && peloScan) {
            ligarScan(false);
            Command1->setEnabled(true);
        }
    };

    if (mEtapa == 0) {
        for (int i = 0; i < kSlots; ++i)
            if ((i == 0 || mAtivo[std::size_t(i)]) && !enderecoDigitado(txtEndInt[std::size_t(i)]->text())) {
                caixa(QStringLiteral("Endereço inválido no item %1: use um número de 1 a 255").arg(i + 1),
                      MsgButtons::OK, MsgIcon::Exclamation, kAviso);
                return;
            }
    }
    const auto e0 = enderecoDigitado(txtEndInt[0]->text());
    if (!e0) {
        caixa(QStringLiteral("Endereço inválido no item 1: use um número de 1 a 255"), MsgButtons::OK,
              MsgIcon::Exclamation, kAviso);
        return recusar();
    }
    // The type of the first slot is checked at every step, not only at the start.
    if (!verificarTipo(*e0)) {
        if (viva)
            recusar();
        return;
    }
    if (!viva || fechando())
        return;

    Bases bases;
    if (mEtapa == 0) {
        mEndAtual = *e0;
        if (!Ler_Conf(bases))
            return;   // the no-answer text says why
        if (!bases.validas()) {
            caixa(QStringLiteral("Tensão ou corrente nominal igual a 0 no item 1"), MsgButtons::OK,
                  MsgIcon::Exclamation, kAviso);
            return;
        }
    }

    Command1->setText(QStringLiteral("Próximo"));
    Command1->setEnabled(false);
    for (int i = 0; i < kSlots; ++i) {
        // Every step resets these for all slots, so a slot marked not to evaluate in one point is
        // evaluated again in the next.
        mAvaliar[std::size_t(i)] = 1;
        mNrMed[std::size_t(i)] = 0;
    }

    if (mEtapa == 0) {
        mIndice = 0;
        mTempoIni = Clock::instance().nowMs();
        for (int i = 0; i < kSlots; ++i)
            mEnd[std::size_t(i)] = enderecoDigitado(txtEndInt[std::size_t(i)]->text()).value_or(0);
        mBases = bases;
        mFundoEscala = bases.fundoEscala();
        for (int i = 0; i < kSlots; ++i) {
            lblNrSr[std::size_t(i)]->clear();
            mNrSerie[std::size_t(i)].clear();
        }
        pontoTeste(1, mBases.UTeste, mBases.ITeste, mCal);
        mostrarPonto(1);
        // mEtapa becomes 1 below, so this first pass of the scan reads serial numbers.
        ligarScan(true);
    } else if (mEtapa == kEtapaFim) {
        ligarScan(false);
        for (QLabel* l : lblSts)
            l->clear();
        // Slv_Rlt opens dialogs, so the QPointer is checked before any member is used.
        const QList<int> sem = Slv_Rlt();
        if (!viva)
            return;
        mTempoAtual = Clock::instance().nowMs();
        atualizarTempo();
        QString fim = QStringLiteral("Fim do Relatório");
        if (!sem.isEmpty()) {
            QStringList itens;
            for (int i : sem)
                itens << QString::number(i);
            // Cancelled dialogs for slot indices 2 and 6 give the text "sem relatório: 3, 7".
            fim += QStringLiteral("  -  sem relatório: ") + itens.join(QStringLiteral(", "));
        }
        setStatusPanel(1, fim);
        Command1->setText(QStringLiteral("Início"));
        Command1->setEnabled(true);
    } else if (mEtapa % 2 == 0) {
        // Adjust step of the next test point.
        ligarScan(false);
        // For example, mEtapa 4 shows point 3. A scan with mEtapa 4 finished measuring point 2,
        // because Calculo uses mEtapa/2.
        const int n = mEtapa / 2 + 1;
        pontoTeste(n, mBases.UTeste, mBases.ITeste, mCal);
        mostrarPonto(n);
    } else {
        // Measure step.
        brancosMedida((mEtapa + 1) / 2);
        ligarScan(true);
    }

    if (!scanLigado_)
        Command1->setEnabled(true);
    lblFP->setText(conv::format(mCal.FP, QStringLiteral("0.000")));
    // The reference is taken from mCal at each step, and Calculo later compares readings against
    // it.
    mReferencia = mCal.referencia();
    ++mEtapa;
}

// -------------------------------------------------------------- the scan

void frmRltRd_01::tmrTimer2_Timer()
{
    const QPointer<frmRltRd_01> viva(this);
    Scam();
    if (!viva || fechando())
        return;
    mTempoAtual = Clock::instance().nowMs();
    atualizarTempo();
}

void frmRltRd_01::atualizarTempo()
{
    // Elapsed milliseconds are shown as minutes with one decimal: 90000 ms shows 1.5.
    Label1->setText(conv::format(double(mTempoAtual - mTempoIni) / 60000.0, QStringLiteral("0.0")));
}

void frmRltRd_01::Scam()
{
    // A blocking link wait or a dialog inside a tick can let the timer fire again; this guard
    // keeps that second tick from re-entering.
    if (emTick_ || fechando())
        return;   // never two ticks at once
    emTick_ = true;
    const QPointer<frmRltRd_01> viva(this);
    // Every return path clears emTick_, unless the screen was destroyed during the tick.
    AoSair fim{[this, viva] {
        if (viva)
            emTick_ = false;
    }};

    int avaliados = 0;
    for (int i = 0; i < kSlots; ++i)
        if (mAtivo[std::size_t(i)] == 1 && mAvaliar[std::size_t(i)] == 1)
            ++avaliados;
    // The timer is restarted at the start of the tick, with an interval based on how many slots
    // are included and still evaluated.
    if (scanLigado_)
        tmrTimer2->start(intervaloScan(avaliados));

    int achado = -1;
    // Starting at mIndice, the loop looks at each slot at most once, in a circle. Slots that are
    // excluded or already have kAmostras readings get a blank white status. Slots marked not to
    // evaluate are still read here.
    for (int k = 0; k < kSlots; ++k) {
        const auto s = std::size_t(mIndice);
        if (mAtivo[s] == 1 && mNrMed[s] < kAmostras) {
            achado = mIndice;
            break;
        }
        pintar(lblSts[s], kBranco);
        lblSts[s]->clear();
        mIndice = (mIndice + 1) % kSlots;
    }

    if (achado >= 0) {
        const auto s = std::size_t(mIndice);
        mEndAtual = mEnd[s];
        bool ok = false;
        if (mEtapa == 1) {
            const auto serie = Ler_Nr_Sr();
            ok = serie.has_value();
            if (ok) {
                mNrSerie[s] = *serie;
                lblNrSr[s]->setText(*serie);
            }
        } else {
            ok = Ler_Var();
        }
        if (!viva || fechando())
            return;
        // A failed slot keeps its count, so it is tried again on a later tick.
        if (!ok) {
            lblSts[s]->setText(kFalha);
            pintar(lblSts[s], kVermelho);
        } else {
            pintar(lblSts[s], kBranco);
            mNrMed[s] += 1;
            // In the serial pass one good read raises the count by 6, so a slot reaches kAmostras
            // with fewer reads than in a measure pass.
            if (mEtapa == 1)
                mNrMed[s] += 5;
            else
                lblSts[s]->setText(QStringLiteral("  Etapa ") + conv::str(mEtapa) + QStringLiteral("  Nr Medidas")
                                   + conv::str(mNrMed[s]));
        }
        // Moving on after each read spreads the ticks over the slots instead of filling one slot
        // first.
        mIndice = (mIndice + 1) % kSlots;
    }

    // The pass ends only when every included slot has kAmostras readings.
    for (int i = 0; i < kSlots; ++i)
        if (mAtivo[std::size_t(i)] == 1 && mNrMed[std::size_t(i)] < kAmostras)
            return;

    // The pass is complete.
    mRefazer = 0;
    // Deviations are computed only on the even steps from 2 to kEtapaFim, which are the measure
    // passes; the serial pass has none.
    if (mEtapa % 2 == 0 && mEtapa >= 2 && mEtapa <= kEtapaFim)
        Calculo(mEtapa / 2);
    if (!viva || fechando())
        return;
    if (mRefazer == 0) {
        Command1->setEnabled(true);
        // After the serial pass the scan waits for the operator's click. After a measure pass, the
        // next step runs at once and shows the next point to adjust.
        if (mEtapa == 1)
            ligarScan(false);
        else
            Etapa();
    } else {
        // A repeated point goes back to slot 0; the repeated slots now have mNrMed 0, so they are
        // read again.
        mIndice = 0;
    }
}

void frmRltRd_01::Calculo(int ponto)
{
    const QPointer<frmRltRd_01> viva(this);
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = std::size_t(slot);
        // Slots that are excluded, or that the operator chose not to evaluate for this point, are
        // skipped.
        if (mAtivo[s] != 1 || mAvaliar[s] != 1)
            continue;
        Linha19& erro = mErroPct[s];
        for (int q = 0; q < kGrandezas; ++q)
            erro[std::size_t(q)] = desvio(mMedidas[s][std::size_t(q)], mReferencia[std::size_t(q)],
                                          mFundoEscala[std::size_t(q)]);
        lblSts[s]->setText(textoStatus(ponto, erro));
        const auto itens = itensRelatorio(ponto, erro, mReferencia);
        for (std::size_t item = 0; item < itens.size(); ++item)
            mRelatorio[s][item][std::size_t(ponto)] = itens[item];
        if (!acimaDoLimite(ponto, erro, mLimiteDesvio))
            continue;
        const MsgResult r = caixa(textoPergunta(mLimiteDesvio), MsgButtons::YesNo, MsgIcon::None,
                                  QLatin1String(kTituloPergunta));
        if (!viva || fechando())
            return;
        // Yes repeats the point for this slot and sets mRefazer, which stops Scam from moving on.
        // No keeps the values just stored and stops evaluating this slot until the next step.
        if (r == MsgResult::Yes) {
            mRefazer = 1;
            mNrMed[s] = 0;
        } else {
            mAvaliar[s] = 0;
        }
    }
}

// ------------------------------------------------------------ the reports

QList<int> frmRltRd_01::Slv_Rlt()
{
    const QPointer<frmRltRd_01> viva(this);
    QList<int> sem;
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = std::size_t(slot);
        // Excluded slots get no dialog and are not listed as missing.
        if (mAtivo[s] != 1)
            continue;
        FileDialogSpec pedido;
        pedido.fileName = arquivorelatorio::nomeProposto(mNrSerie[s]);
        pedido.filter = arquivorelatorio::kFiltro;
        pedido.filterIndex = 2;
        pedido.initialDir = pastaRelatorios();
        pedido.parent = this;
        const auto escolha = DialogService::instance().saveFile(pedido);
        if (!viva)
            return sem;
        if (!escolha) {
            // Numbers in the list are item numbers 1..12, one more than the slot index.
            sem << slot + 1;   // cancelled: this slot gets no report
            continue;
        }
        setStatusPanel(1, escolha->path);
        arquivorelatorio::Cabecalho c;
        c.nrSerie = mNrSerie[s];
        c.codigo = mCodCatalogo;
        c.modelo = mModelo;
        c.tecnico = Text1->text();
        c.calibrador = Text2->text();
        c.data = QDate::currentDate();
        c.duracao = Label1->text();
        c.cliente = Text4->text();
        c.op = Text5->text();
        c.UNominal = mBases.UNominal;
        c.INominal = mBases.INominal;
        c.classe = mClasse;
        QString erro;
        // The header takes the date at write time and the elapsed time shown in Label1.
        if (!writeFileAtomic(escolha->path, arquivorelatorio::conteudo(c, arquivorelatorio::linhas(mRelatorio[s])),
                             &erro)) {
            DialogService::instance().msgBox(QStringLiteral("Path/File acess error") + QStringLiteral("\r\n")
                                                 + escolha->path + QStringLiteral("\r\n") + erro,
                                             MsgButtons::OK, MsgIcon::None, QStringLiteral("Warning"), this);
            if (!viva)
                return sem;
            sem << slot + 1;
            continue;
        }
        // A successful write moves the remembered folder, so the next dialog opens where this
        // report went, and descarregar saves it.
        mDirRlt = QFileInfo(escolha->path).absolutePath();
    }
    return sem;
}
