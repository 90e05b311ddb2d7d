/*
 * Runs a live measurement screen for one three-phase instrument and walks the user through a
 * calibration-check report. On loading it reads the scale and nominal registers and a block of
 * configuration memory for the identification. A one-second timer then polls the measurement
 * registers and fills the value labels through GrandezasKav. The report button drives a step
 * counter, mPasso: propose a calibrator point, take the typed values back, check each later
 * reading against the point while mVerif is 1, record the point, then repeat or save. Labels are
 * created through novoRotulo and found later by name with rotulo, so the names built in the
 * constructor must match those the readers use.
 */
#include "classic/service/frmindc16.h"

#include "app/controles.h"
#include "classic/config/valoresfabrica.h"
#include "core/conv.h"
#include "link/encodings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

using controles::elemento;
using controles::nomear;

namespace {
// Shown on the activity lamp while a measurement reply is awaited, and on the calibrator fields
// the user must set.
const QColor kAmarelo(255, 255, 0);

// One group of the display: captions, value labels and unit labels by
// array name and index, row by row.
struct Grupo {
    const char* legenda;           // caption array
    // Indices into the caption array; textos, valores and unidades run parallel to it and must
    // have the same length.
    std::vector<int> legendas;
    std::vector<const char*> textos;
    const char* valor;             // value and unit array
    std::vector<int> valores;      // -1: a row without a value
    // Indices into the valor array for the unit labels. They are kept apart from the value indices
    // because both share that array name: lblUf(0) is a unit label and lblUf(1) a value.
    std::vector<int> unidades;
    const char* unidade;
};

const std::vector<Grupo>& grupos()
{
    // Order matters: the constructor places groups by position, the first three into Picture1, the
    // next three into Picture2 and the last two into Picture4.
    static const std::vector<Grupo> g = {
        {"lblCL", {0, 1, 2}, {" Tensão F1", " Tensão F2", " Tensão F3"}, "lblUf", {1, 2, 3}, {0, 4, 5}, "V"},
        {"lblCL", {3, 4, 5}, {" Tensão L1", " Tensão L2", " Tensão L3"}, "lblUl", {1, 2, 3}, {0, 4, 5}, "V"},
        {"lblCL2", {0, 1, 2, 3}, {" Corrente 1", " Corrente 2", " Corrente 3", " Corrente N"}, "lblIl", {1, 2, 3, 4},
         {0, 5, 6, 7}, "A"},
        {"lblCL4", {0, 1, 2, 3, 4}, {" Pot S1", " Pot S2", " Pot S3", " Pot S4", " Dem ST"}, "lblS", {1, 2, 3, 4, 5},
         {0, 6, 7, 8, 9}, "VA"},
        {"lblCL4", {5, 6, 7, 8, 9}, {" Pot P1", " Pot P2", " Pot P3", " Pot PT", " Dem PT"}, "lblP", {1, 2, 3, 4, 5},
         {0, 6, 7, 8, 9}, "W"},
        {"lblCL4", {10, 11, 12, 13, 14}, {" Pot Q1", " Pot Q2", " Pot Q3", " Pot Q4", " Dem QT"}, "lblQt",
         {1, 2, 3, 4, 5}, {0, 6, 7, 8, 9}, "Var"},
        {"lblCL3", {0, 1, 2, 3}, {" Ftr Pot 1", " Ftr Pot 2", " Ftr Pot 3", " Ftr Pot T"}, "lblFP", {1, 2, 3, 4},
         {0, 5, 6, 7}, "[]"},
        {"lblCL3", {4, 5, 6, 7}, {" Def U,I  1", " Def U,I  2", " Def U,I  3", " Def U,I  T"}, "lblAngUI",
         {1, 2, 3, 4}, {0, 5, 6, 7}, "Deg"},
    };
    return g;
}

// Captions for the eight identification rows. The value beside row i is lblIdf_01(i): rows 4 and 6
// come from the nominal registers, 5 and 7 from the secondary values, and 0 to 3 from
// configuration memory.
const char* const kIdf[8] = {"Número de Série",  "Número do Produto", "Ano de Fabricação",  "Mês de Fabricação",
                             "Tensão Primária", "Tensão Secundaria", "Corrente Primária", "Corrente Secundária"};
} // namespace

QLabel* frmIndC16::novoRotulo(const QString& nome, const QString& texto, QWidget* pai)
{
    // Registering every label by name lets rotulo find it later; a duplicate name replaces the
    // earlier entry in rotulos_.
    QLabel* l = controles::rotulo(nome, texto, pai);
    rotulos_.insert(nome, l);
    return l;
}

void frmIndC16::cor(QWidget* w, const QColor& c)
{
    // Auto-fill is needed for a label to paint its background. Setting both Window and Base makes
    // the colour show on labels and line edits alike.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

frmIndC16::frmIndC16(ProgramState& st) : Screen(st, QStringLiteral("frmIndC16"))
{
    setWindowTitle(QStringLiteral(" KAV144  Indicação"));
    setDesabilitaPrincipal(true);
    auto* central = new QWidget(this);

    Picture1 = nomear(new QGroupBox(central), QStringLiteral("Picture1"));
    Picture2 = nomear(new QGroupBox(central), QStringLiteral("Picture2"));
    Picture4 = nomear(new QGroupBox(central), QStringLiteral("Picture4"));
    // Parallel to grupos(), one box per group, so both must keep eight entries in the same order.
    QGroupBox* destino[8] = {Picture1, Picture1, Picture1, Picture2, Picture2, Picture2, Picture4, Picture4};
    QHash<QGroupBox*, QGridLayout*> grades;
    QHash<QGroupBox*, int> linhas;
    for (QGroupBox* q : {Picture1, Picture2, Picture4})
        grades.insert(q, new QGridLayout(q));
    for (std::size_t k = 0; k < grupos().size(); ++k) {
        const Grupo& g = grupos()[k];
        QGroupBox* q = destino[k];
        QGridLayout* grade = grades.value(q);
        // operator[] inserts 0 for a box not seen yet, so each box's rows start at 0 and continue
        // across its groups.
        int& row = linhas[q];
        for (std::size_t r = 0; r < g.legendas.size(); ++r) {
            grade->addWidget(novoRotulo(elemento(QString::fromLatin1(g.legenda), g.legendas[r]),
                                        QString::fromUtf8(g.textos[r]), q), row, 0);
            QLabel* v = novoRotulo(elemento(QString::fromLatin1(g.valor), g.valores[r]), QString(), q);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            v->setMinimumWidth(80);
            grade->addWidget(v, row, 1);
            grade->addWidget(novoRotulo(elemento(QString::fromLatin1(g.valor), g.unidades[r]),
                                        QString::fromLatin1(g.unidade), q), row, 2);
            ++row;
        }
        ++row;   // a blank row between groups
    }

    Picture3 = nomear(new QGroupBox(central), QStringLiteral("Picture3"));
    {
        auto* g = new QGridLayout(Picture3);
        for (int i = 0; i < 8; ++i) {
            g->addWidget(novoRotulo(elemento(QStringLiteral("lblIdf"), i), QString::fromUtf8(kIdf[i]), Picture3), i, 0);
            g->addWidget(novoRotulo(elemento(QStringLiteral("lblIdf_01"), i), QString(), Picture3), i, 1);
        }
        // A 16-by-16 lamp: Ler_Var turns it yellow while waiting for a reply and white afterwards.
        Picture8 = novoRotulo(QStringLiteral("Picture8"), QString(), Picture3);
        Picture8->setFixedSize(16, 16);
        cor(Picture8, Qt::white);
        g->addWidget(Picture8, 8, 0);
    }

    Picture5 = nomear(new QGroupBox(central), QStringLiteral("Picture5"));
    {
        Picture6 = nomear(new QGroupBox(Picture5), QStringLiteral("Picture6"));
        auto* g6 = new QGridLayout(Picture6);
        g6->addWidget(novoRotulo(QStringLiteral("Label8"), QStringLiteral("Calibrador"), Picture6), 0, 0, 1, 3);
        g6->addWidget(novoRotulo(QStringLiteral("Label9"), QStringLiteral("Tensão [V]"), Picture6), 1, 0);
        g6->addWidget(novoRotulo(QStringLiteral("Label10"), QStringLiteral("Corrente  [A]"), Picture6), 1, 1);
        g6->addWidget(novoRotulo(QStringLiteral("Label11"), QStringLiteral("Angulo  [Deg]"), Picture6), 1, 2);
        Text1 = nomear(new QLineEdit(Picture6), QStringLiteral("Text1"));
        Text2 = nomear(new QLineEdit(Picture6), QStringLiteral("Text2"));
        Text3 = nomear(new QLineEdit(Picture6), QStringLiteral("Text3"));
        g6->addWidget(Text1, 2, 0);
        g6->addWidget(Text2, 2, 1);
        g6->addWidget(Text3, 2, 2);
        Text4 = nomear(new QLineEdit(Picture5), QStringLiteral("Text4"));
        Text5 = nomear(new QLineEdit(Picture5), QStringLiteral("Text5"));
        Text6 = nomear(new QLineEdit(Picture5), QStringLiteral("Text6"));
        auto* g5 = new QGridLayout(Picture5);
        g5->addWidget(Picture6, 0, 0, 1, 2);
        g5->addWidget(novoRotulo(QStringLiteral("Label12"), QStringLiteral("Titulo do Relatório"), Picture5), 1, 0);
        g5->addWidget(Text4, 1, 1);
        g5->addWidget(novoRotulo(QStringLiteral("Label14"), QStringLiteral("Cliente"), Picture5), 2, 0);
        g5->addWidget(Text6, 2, 1);
        g5->addWidget(novoRotulo(QStringLiteral("Label13"), QStringLiteral("Inspedor"), Picture5), 3, 0);
        g5->addWidget(Text5, 3, 1);
    }
    Label7 = novoRotulo(QStringLiteral("Label7"), QString(), central);
    Label7->setMinimumHeight(70);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label7->setWordWrap(true);
    cmdRel = nomear(new QPushButton(QStringLiteral("Iniciar Relatório"), central), QStringLiteral("cmdRel"));
    Command2 = nomear(new QPushButton(QStringLiteral("Fechar"), central), QStringLiteral("Command2"));

    auto* lay = new QGridLayout(central);
    lay->addWidget(Picture1, 0, 0, 2, 1);
    lay->addWidget(Picture2, 0, 1, 2, 1);
    lay->addWidget(Picture4, 0, 2, 2, 1);
    lay->addWidget(Picture3, 0, 3);
    lay->addWidget(Picture5, 1, 3);
    lay->addWidget(Label7, 2, 0, 1, 3);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(cmdRel);
    botoes->addWidget(Command2);
    lay->addLayout(botoes, 2, 3);
    setCentralWidget(central);

    connect(cmdRel, &QPushButton::clicked, this, [this] { cmdRel_Click(); });
    // Closing only raises a flag; the next timer tick closes the screen once its read is done.
    connect(Command2, &QPushButton::clicked, this, [this] { mFechar = 1; });
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(1000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    // Requests as bytes, a reply awaited for 1.5 s, its absence shown in the
    // status bar: the link's defaults but for the wait.
    LinkOptions o;
    o.modoEspera = LinkOptions::Espera::Relogio;
    criarLink(o);
}

void frmIndC16::carregar()
{
    // Resetting the flag stops a screen reopened after a close from shutting at its first tick.
    mFechar = 0;
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Scales are reset before the read, so a failed configuration read leaves defaults rather than
    // those of an earlier opening.
    mEscalas = GrandezasKav::Escalas{};
    abrirPorta();
    Ler_Conf();
    // The timer starts only if the screen is not closing after the configuration read.
    if (!fechando())
        tmrTimer2->start();
}

bool frmIndC16::Ler_Conf()
{
    const QString a = conv::str(estado().endereco());
    // Function 3 reads 13 registers from 77; the 31-byte reply is 5 frame bytes plus 26 data
    // bytes. A failure returns before any label is set.
    if (!link()->TxRx(a + QStringLiteral(",03,00,77,00,13"), 31) || fechando())
        return false;
    const QByteArray r = link()->resposta();
    const ReplyReader rd(r);
    // Register n is word n - 77 of the reply, so reg(80) is the fourth word.
    auto reg = [&](int n) { return rd.Ler_Word(n - 77); };
    mEscalas = GrandezasKav::escalasDe(reg);
    // Scales a mantissa by a power of ten: 1380 with 1 gives 138, and 5 with -2 gives 500.
    auto nominal = [](int mantissa, int dec) {
        double v = mantissa;
        for (int i = 0; i < dec; ++i)
            v /= 10;
        for (int i = 0; i > dec; --i)
            v *= 10;
        return v;
    };
    mINom = nominal(reg(80), reg(81));
    mUNom = nominal(reg(83), reg(84));
    mPNom = nominal(reg(86), reg(87));
    // Register 0 means no multiplier and shows " _"; any other value shows " k".
    mPfxI = reg(82) == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
    mPfxU = reg(85) == 0 ? QStringLiteral(" _") : QStringLiteral(" k");
    rotulo(QStringLiteral("lblIdf_01(4)"))->setText(conv::str(mUNom.toNumber()) + mPfxU + QStringLiteral("V"));
    rotulo(QStringLiteral("lblIdf_01(6)"))->setText(conv::str(mINom.toNumber()) + mPfxI + QStringLiteral("A"));

    // The identification; a memory read without an answer leaves it unknown.
    if (!link()->TxRx(a + QStringLiteral(",67,00,69,00,22"), 27) || fechando())
        return true;
    // Reached only when the 22-byte memory read from 69 answered. Otherwise the identification
    // labels stay empty and mUSec and mISec stay unread, so the report refuses its first step.
    const QByteArray m = link()->resposta();
    // Memory address a is reply byte a - 69 + 3, since data starts after three header bytes.
    auto mem = [&](int endereco) { return int(std::uint8_t(m[endereco - 69 + 3])); };
    mISec = Float3Bytes(std::uint8_t(mem(69)), std::uint8_t(mem(70)), std::uint8_t(mem(71)));
    mUSec = Float3Bytes(std::uint8_t(mem(72)), std::uint8_t(mem(73)), std::uint8_t(mem(74)));
    // Two-byte fields are high byte first: bytes 1 and 44 give 300.
    const int produto = 256 * mem(77) + mem(78);
    const int serie = 256 * mem(84) + mem(85);
    const int ano = 256 * mem(86) + mem(87);
    const int mes = mem(88);
    rotulo(QStringLiteral("lblIdf_01(0)"))->setText(QString::number(serie));
    rotulo(QStringLiteral("lblIdf_01(1)"))->setText(QString::number(produto));
    rotulo(QStringLiteral("lblIdf_01(2)"))->setText(QString::number(ano));
    rotulo(QStringLiteral("lblIdf_01(3)"))->setText(QString::number(mes));
    rotulo(QStringLiteral("lblIdf_01(5)"))->setText(conv::str(mUSec.toNumber()) + QStringLiteral(" V"));
    rotulo(QStringLiteral("lblIdf_01(7)"))->setText(conv::str(mISec.toNumber()) + QStringLiteral(" A"));
    return true;
}

void frmIndC16::tmrTimer2_Timer()
{
    if (fechando())
        return;
    // Each tick reads once. A pending close is honoured only after the read, and only if the
    // screen is not already closing.
    Ler_Var();
    if (mFechar == 1 && !fechando())
        close();
}

bool frmIndC16::Ler_Var()
{
    // Sending and waiting are separate calls so the lamp can turn yellow in between. 100 registers
    // from 100 come back as 205 bytes: 5 plus 200.
    link()->TxFr(conv::str(estado().endereco()) + QStringLiteral(",03,00,100,00,100"));
    cor(Picture8, kAmarelo);
    const bool ok = link()->RxFr(205);
    if (fechando())
        return false;
    cor(Picture8, Qt::white);
    // A failed read keeps ultima_ from the last good reply and leaves the labels as they were.
    if (ok) {
        ultima_ = link()->resposta();
        mostrarValores();
    }
    // While a report point is being checked, every reading is checked, failed ones included, so
    // the point's verdict follows the latest reading.
    if (mVerif == 1)
        Verificar(ok);
    return ok;
}

QString frmIndC16::Ler_Variavel(const QString& nome, int fase)
{
    // Returns the shown text, and stores the number in mVlr only when a value is found. Callers
    // that need the number read mVlr right after the call.
    const auto v = GrandezasKav::Ler_Variavel(nome, fase, mEscalas, ultima_);
    if (!v)
        return QString();
    mVlr = v->valor;
    return v->texto;
}

void frmIndC16::mostrarValores()
{
    auto fixar = [&](const char* arr, int i, const QString& nome, int fase) {
        rotulo(elemento(QString::fromLatin1(arr), i))->setText(Ler_Variavel(nome, fase));
    };
    // Unit labels are rewritten on every refresh along with the values.
    for (const Grupo& g : grupos())
        for (int u : g.unidades)
            rotulo(elemento(QString::fromLatin1(g.valor), u))->setText(QString::fromLatin1(g.unidade));
    for (int f = 1; f <= 3; ++f)
        fixar("lblIl", f, QStringLiteral("IModulo"), f);
    for (int f = 1; f <= 3; ++f)
        fixar("lblUf", f, QStringLiteral("UModulo"), f);
    for (int f = 1; f <= 3; ++f)
        fixar("lblUl", f, QStringLiteral("UlModulo"), f);
    const std::pair<const char*, const char*> potencias[3] = {
        {"lblP", "P"}, {"lblQt", "Q"}, {"lblS", "S"}};
    for (const auto& [arr, letra] : potencias) {
        for (int f = 1; f <= 4; ++f)
            fixar(arr, f, QString::fromLatin1(letra) + QStringLiteral("Modulo"), f);
        // Index 5 of each power array is the demand value, read with phase 1.
        fixar(arr, 5, QStringLiteral("D") + QString::fromLatin1(letra) + QStringLiteral("Modulo"), 1);
    }
    for (int f = 1; f <= 4; ++f)
        fixar("lblFP", f, QStringLiteral("FPModulo"), f);
    for (int f = 1; f <= 4; ++f)
        fixar("lblAngUI", f, QStringLiteral("Angulo"), f);
}

// ------------------------------------------------------------------ report

void frmIndC16::Verificar(bool leituraBoa)
{
    if (!leituraBoa) {
        // Nothing was measured: the point cannot pass on this reading.
        mForaTol = 1;
        Label7->setText(link()->textoFalha());
        return;
    }
    // Phase values come from the last good reply in ultima_: voltage and current as numbers
    // through mVlr, and the angle as its shown text.
    std::array<double, 3> u{}, i{};
    std::array<QString, 3> ang;
    for (int f = 1; f <= 3; ++f) {
        Ler_Variavel(QStringLiteral("UModulo"), f);
        u[std::size_t(f - 1)] = mVlr;
        Ler_Variavel(QStringLiteral("IModulo"), f);
        i[std::size_t(f - 1)] = mVlr;
        ang[std::size_t(f - 1)] = Ler_Variavel(QStringLiteral("Angulo"), f);
    }
    const auto v = RelatorioKav::verificar(mUNom.toNumber(), mINom.toNumber(), mFrc, u, i, ang);
    mForaTol = v.fora() ? 1 : 0;
    Label7->setText(v.mensagem());
}

void frmIndC16::passoAjustar()
{
    // Checking stops while the user sets the calibrator, so readings taken before the new point is
    // applied do not judge it.
    mVerif = 0;
    // Proposes the settings for table point mPonto as fractions of the secondary values. A frcU of
    // 0.5 on a 115 V secondary shows 57.5, and a frcAng of 0.25 shows 90.0 degrees.
    mFrc = RelatorioKav::kTabelaPontos[std::size_t(mPonto)];
    Label7->setText(QStringLiteral("Ajustar Calibrador"));
    Text1->setText(conv::format(mUSec.toNumber() * mFrc.frcU, QStringLiteral("0.0")));
    Text2->setText(conv::format(mISec.toNumber() * mFrc.frcI, QStringLiteral("0.000")));
    Text3->setText(conv::format(360 * mFrc.frcAng, QStringLiteral("0.0")));
    for (QWidget* w : {Text1, Text2, Text3})
        cor(w, kAmarelo);
}

void frmIndC16::cmdRel_Click()
{
    // Each click advances one step: 1 starts, 2 proposes a point, 3 takes the typed values and
    // starts checking, 4 records the point, and 5 or more asks for another point or saves.
    ++mPasso;
    // The fields are read on every click but used only at step 3.
    const double f1 = RelatorioKav::numeroCampo(Text1->text());
    const double f2 = RelatorioKav::numeroCampo(Text2->text());
    const double f3 = RelatorioKav::numeroCampo(Text3->text());
    switch (mPasso) {
    case 1: {
        // A secondary counts as read only when it is set and nonzero, since step 3 divides by it.
        auto lido = [](const Valor& v) { return !v.isUnset() && v.toNumber() != 0; };
        if (!lido(mUSec) || !lido(mISec)) {
            // Without the secondary values no point can be proposed or checked.
            mPasso = 0;
            Label7->setText(QStringLiteral("Valores secundários não lidos"));
            break;
        }
        mTxtPonto.clear();
        mVerif = 0;
        cmdRel->setText(QStringLiteral("Próximo ponto do Relatório"));
        Label7->setText(QStringLiteral("Verificar dados de configuração do equipamento"));
        mPonto = 0;
        mTxtRel.clear();
        break;
    }
    case 2:
        passoAjustar();
        break;
    case 3:
        mVerif = 1;
        // The point is out until a check after a good reading finds it in.
        mForaTol = 1;
        // Typed calibrator values become fractions of the secondaries again: 57.5 V typed on a 115
        // V secondary gives frcU 0.5, and 90 degrees gives 0.25.
        mFrc = RelatorioKav::Ponto{f1 / mUSec.toNumber(), f2 / mISec.toNumber(), f3 / 360};
        for (QWidget* w : {Text1, Text2, Text3})
            cor(w, Qt::white);
        break;
    case 4:
        mVerif = 0;
        // The point is recorded as out of tolerance unless the last check since step 3 found it
        // in.
        mTxtPonto = RelatorioKav::blocoPonto(mUSec.toNumber(), mISec.toNumber(), mFrc, mForaTol != 0);
        Label7->setText(mTxtPonto.join(QLatin1Char('\n')));
        mTxtRel.append(mTxtPonto);
        break;
    default: {
        mVerif = 0;
        // Another point is offered only while mPonto is not the last table point. Answering yes
        // returns to step 2, so the next click starts checking that point.
        if (mPonto != RelatorioKav::kPontos - 1
            && DialogService::instance().msgBox(QStringLiteral("Deseja verificar outro ponto da escala"),
                                                MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Aviso"), this)
                   == MsgResult::Yes) {
            // The screen may have closed while the dialog was open, so each path after a modal
            // dialog checks fechando before touching widgets.
            if (fechando())
                return;
            mPasso = 2;
            ++mPonto;
            passoAjustar();
            break;
        }
        if (fechando())
            return;
        // Resetting step and point lets the next click start a new report at step 1.
        mPasso = 0;
        mPonto = 0;
        cmdRel->setText(QStringLiteral("Iniciar Relatório"));
        const bool salvo = Salvar();
        if (fechando())
            return;
        Label7->setText(salvo ? QStringLiteral("Fim do Relatório") : QStringLiteral("Relatório não foi salvo"));
        break;
    }
    }
    cmdRel->setFocus();
}

bool frmIndC16::Salvar()
{
    FileDialogSpec pedido;
    pedido.filter = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.txt)|*.txt");
    // Index 2 selects the second filter, the .txt one.
    pedido.filterIndex = 2;
    pedido.parent = this;
    const auto escolha = DialogService::instance().saveFile(pedido);
    // A cancelled dialog or an empty path counts as not saved.
    if (!escolha || escolha->path.isEmpty())
        return false;
    DialogService::instance().msgBox(escolha->path, MsgButtons::OK, MsgIcon::None, QString(), this);
    RelatorioKav::Cabecalho c;
    c.cliente = Text6->text();
    c.inspetor = Text5->text();
    c.quando = ValoresFabrica::agoraPC();
    // The header copies the identification captions and their shown values as text, so a failed
    // memory read leaves those rows empty in the file.
    for (int i = 0; i < 8; ++i) {
        c.legendas[std::size_t(i)] = rotulo(elemento(QStringLiteral("lblIdf"), i))->text();
        c.valores[std::size_t(i)] = rotulo(elemento(QStringLiteral("lblIdf_01"), i))->text();
    }
    // Returns whether writeFileAtomic succeeded. mTxtRel holds every point block recorded since
    // step 1 of this report.
    return writeFileAtomic(escolha->path, RelatorioKav::arquivo(c, mTxtRel));
}
