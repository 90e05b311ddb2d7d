/*
 * Builds and runs the KAV G3 test window: a table of seven read-only value columns with row
 * labels, a frame of four verdict labels, a clock label and two buttons. A 2 s timer calls
 * tmrTimer2_Timer. Each tick does one reading through Ler_Var, then runs Teste if mTeste is 1 (it
 * is set at load and by "Teste"), then closes the window if "Fechar" set mFechar. Every exchange
 * goes through troca, which adds the shared address to the request. Ler_Var keeps the last good
 * scales and value reply in mEscalas and valores_, so valor formats from them even after a later
 * read fails.
 */
#include "classic/service/frmkavg3ind.h"

#include "app/controles.h"
#include "classic/config/valoresfabrica.h"
#include "core/conv.h"
#include "link/encodings.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;

namespace {
const QColor kAzul(192, 192, 255);
const QColor kVerdeComunicacao(0, 240, 0);
const QColor kVermelho(255, 0, 0);

// Sets both the Window and Base roles, so the colour shows on labels (Window) and on text boxes
// (Base). Labels paint their background only with autoFillBackground on.
void fundo(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// The box is named so it can be found by its design name, and painted in the table's blue.
QPlainTextEdit* caixa(const QString& nome, QWidget* pai)
{
    auto* t = nomear(new CaixaTexto(pai), nome);
    t->setReadOnly(true);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setMinimumSize(80, 150);
    fundo(t, kAzul);
    return t;
}
} // namespace

frmKAVG3Ind::frmKAVG3Ind(ProgramState& st) : Screen(st, QStringLiteral("frmKAVG3Ind"))
{
    setWindowTitle(QStringLiteral(" KAV_G3 Teste"));
    setDesabilitaPrincipal(true);
    auto* central = new QWidget(this);
    auto* tabela = new QGridLayout;
    tabela->setSpacing(2);
    // Headers sit in row 0. Tensão spans columns 2 and 3 (over UMdl and UlMdl), Potência spans
    // columns 4 to 6 (over P, Q and S), and FP sits at column 7.
    auto cabecalho = [&](const QString& nome, const QString& texto, int col, int span) {
        auto* e = nomear(new QLineEdit(texto, central), nome);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        tabela->addWidget(e, 0, col, 1, span);
    };
    cabecalho(QStringLiteral("Text1"), QString(), 0, 1);
    cabecalho(QStringLiteral("txtITt"), QStringLiteral("Corrente"), 1, 1);
    cabecalho(QStringLiteral("Text2"), QStringLiteral("Tensão"), 2, 2);
    cabecalho(QStringLiteral("Text3"), QStringLiteral("Potência"), 4, 3);
    cabecalho(QStringLiteral("Text5"), QStringLiteral("FP"), 7, 1);
    Text6 = caixa(QStringLiteral("Text6"), central);
    Text6->setMinimumWidth(30);
    Text6->setMaximumWidth(40);
    // The two blank lines line up with the unit line and the empty line that coluna puts at the
    // top of each column. After them come phases 1 to 3, the total T and the demand D.
    Text6->setPlainText(QStringLiteral("  \n  \n1\n2\n3\nT\nD"));
    tabela->addWidget(Text6, 1, 0);
    // Value columns start at 1 because column 0 holds Text6. The list order must match the header
    // spans above.
    int col = 1;
    for (auto [p, n] : {std::pair{&txtIMdl, "txtIMdl"}, {&txtUMdl, "txtUMdl"}, {&txtUlMdl, "txtUlMdl"},
                        {&txtPMdl, "txtPMdl"}, {&txtQMdl, "txtQMdl"}, {&txtSMdl, "txtSMdl"}, {&txtFPMdl, "txtFPMdl"}}) {
        *p = caixa(QString::fromLatin1(n), central);
        tabela->addWidget(*p, 1, col++);
    }

    Frame1 = nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    {
        auto* g = new QGridLayout(Frame1);
        // Puts a caption at (r, c) and a white result label at (r, c + 1), and returns the result
        // label through resultado.
        auto par = [&](const char* nl, const char* texto, QLabel*& resultado, const char* nr, int r, int c) {
            g->addWidget(rotulo(QString::fromLatin1(nl), QString::fromUtf8(texto), Frame1), r, c);
            resultado = rotulo(QString::fromLatin1(nr), QString(), Frame1);
            resultado->setMinimumWidth(60);
            fundo(resultado, Qt::white);
            g->addWidget(resultado, r, c + 1);
        };
        par("Label4", " Teste Comunicação", Label5, "Label5", 0, 0);
        par("Label2", " Teste Flash", Label3, "Label3", 0, 2);
        par("Label6", " Teste EEPROM", Label7, "Label7", 1, 0);
        par("Label9", " Teste RTC", Label8, "Label8", 1, 2);
    }
    Label1 = rotulo(QStringLiteral("Label1"), QString(), central);
    fundo(Label1, kAzul);
    Label1->setMinimumWidth(220);
    Command2 = nomear(new QPushButton(QStringLiteral("Teste"), central), QStringLiteral("Command2"));
    Command1 = nomear(new QPushButton(QStringLiteral("Fechar"), central), QStringLiteral("Command1"));
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(Label1);
    baixo->addStretch(1);
    baixo->addWidget(Command2);
    baixo->addWidget(Command1);
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(tabela);
    lay->addWidget(Frame1);
    lay->addLayout(baixo);
    setCentralWidget(central);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // "Fechar" only sets the flag. The close happens at the end of the next tick, after that
    // tick's reading and any test.
    connect(Command1, &QPushButton::clicked, this, [this] { mFechar = 1; });
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(2000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    // Requests as bytes, a reply awaited for 1.5 s, its absence shown in the
    // status bar: the link's defaults but for the wait.
    LinkOptions o;
    o.modoEspera = LinkOptions::Espera::Relogio;
    criarLink(o);
}

void frmKAVG3Ind::carregar()
{
    mFechar = 0;
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    // Makes the first tick run the self-test after its first reading.
    mTeste = 1;
    abrirPorta();
    tmrTimer2->start();
}

void frmKAVG3Ind::tmrTimer2_Timer()
{
    if (fechando())
        return;
    Ler_Var();
    // mTeste is cleared even when Teste stopped early, so each request runs the test once.
    if (mTeste == 1 && !fechando()) {
        Teste();
        mTeste = 0;
    }
    if (mFechar == 1 && !fechando())
        close();
}

void frmKAVG3Ind::Command2_Click()
{
    // Only the three test verdicts are cleared; Label5 is rewritten by every reading. The test
    // itself runs on the next tick.
    for (QLabel* l : {Label7, Label3, Label8})
        limpar(l);
    mTeste = 1;
}

bool frmKAVG3Ind::troca(const QString& pedido, int n)
{
    if (fechando())
        return false;
    // Returns false when the screen began closing during the wait, even if an answer came, so
    // callers do not touch the widgets of a closing window.
    return link()->TxRx(conv::str(estado().endereco()) + pedido, n) && !fechando();
}

QString frmKAVG3Ind::coluna(const QString& unidade, const QStringList& valores)
{
    // For example, coluna("A", {"1", "2", "3"}) gives "A\n\n1\n2\n3\n".
    QString t = unidade + QStringLiteral("\n\n");
    for (const QString& v : valores)
        t += v + QLatin1Char('\n');
    return t;
}

QString frmKAVG3Ind::textoRelogio(const Relogio::Leitura& l)
{
    using Relogio::doisDigitos;
    return doisDigitos(l.hora) + QStringLiteral(" : ") + doisDigitos(l.minuto) + QStringLiteral(" : ")
           + doisDigitos(l.segundo) + QStringLiteral("    ") + doisDigitos(l.dia) + QStringLiteral(" / ")
           + doisDigitos(l.mes) + QStringLiteral(" / ") + doisDigitos(l.ano);
}

void frmKAVG3Ind::veredito(QLabel* l, bool ok, const QColor& verde, const QString& erro)
{
    l->setText(ok ? QStringLiteral(" OK") : erro);
    fundo(l, ok ? verde : kVermelho);
}

void frmKAVG3Ind::limpar(QLabel* l)
{
    l->setText(QString());
    fundo(l, Qt::white);
}

QString frmKAVG3Ind::valor(const QString& nome, int fase) const
{
    const auto v = GrandezasKav::Ler_Variavel(nome, fase, mEscalas, valores_);
    // When no value comes back, the empty text leaves a blank line in its column.
    return v ? v->texto : QString();
}

void frmKAVG3Ind::Ler_Var()
{
    // 1. The clock, which is also the communication verdict.
    const bool relogio = troca(QStringLiteral(",03,00,170,00,07"), Relogio::kRespostaLeitura);
    if (fechando())
        return;
    // The communication verdict rests on the clock read alone. Its error text is " ERRO", not the
    // default " Erro".
    veredito(Label5, relogio, kVerdeComunicacao, QStringLiteral(" ERRO"));
    if (relogio)
        Label1->setText(textoRelogio(Relogio::decodificar(link()->resposta())));

    // 2. The scale registers; without an answer the last scales stay.
    if (troca(QStringLiteral(",03,00,80,00,20"), 45)) {
        const ReplyReader rd(link()->resposta());
        // Register numbers are offset by 80, the first register requested, so register 80 is word
        // 0 of the reply.
        mEscalas = GrandezasKav::escalasDe([&](int r) { return rd.Ler_Word(r - 80); });
    }
    if (fechando())
        return;

    // 3. The measured values; without an answer the last ones stay.
    if (!troca(QStringLiteral(",03,00,100,00,50"), 105))
        return;
    valores_ = link()->resposta();
    // Collects phases 1 to n of a quantity, then one demand value from phase 1 when a demand name
    // is given. For example, ("PModulo", 4, "DPModulo") gives five values, one for each of the
    // rows 1, 2, 3, T and D.
    auto fases = [&](const char* nome, int n, const char* demanda = nullptr) {
        QStringList l;
        for (int f = 1; f <= n; ++f)
            l << valor(QString::fromLatin1(nome), f);
        if (demanda)
            l << valor(QString::fromLatin1(demanda), 1);
        return l;
    };
    txtIMdl->setPlainText(coluna(QStringLiteral("A"), fases("IModulo", 3)));
    txtUMdl->setPlainText(coluna(QStringLiteral("V"), fases("UModulo", 3)));
    txtUlMdl->setPlainText(coluna(QStringLiteral("V"), fases("UlModulo", 3)));
    txtPMdl->setPlainText(coluna(QStringLiteral("W"), fases("PModulo", 4, "DPModulo")));
    txtQMdl->setPlainText(coluna(QStringLiteral("Var"), fases("QModulo", 4, "DQModulo")));
    txtSMdl->setPlainText(coluna(QStringLiteral("VA"), fases("SModulo", 4, "DSModulo")));
    txtFPMdl->setPlainText(coluna(QStringLiteral("[]"), fases("FPModulo", 4)));
}

void frmKAVG3Ind::Teste()
{
    for (QLabel* l : {Label7, Label3, Label8})
        limpar(l);

    // EEPROM: the pattern at 161 (five bytes after a count of four, as the
    // instruments have always been sent it), then read back.
    troca(QStringLiteral(",69,00,161,00,04,00,01,02,03,04"), 8);
    if (fechando())
        return;
    bool ok = troca(QStringLiteral(",67,00,161,00,04"), 9);
    // Compares reply bytes 3 to 6 with 0 to 3. It stops at the first mismatch, and ok stays false
    // if the read-back got no answer.
    for (int i = 0; ok && i < 4; ++i)
        ok = std::uint8_t(link()->resposta()[3 + i]) == i;
    if (fechando())
        return;
    veredito(Label7, ok);
    // A failed stage ends the test here, so the later verdict labels stay blank.
    if (!ok)
        return;

    // Flash: empty the mass memory, write 0..19 at word 25, read back.
    troca(QStringLiteral(",65,04"), 6);
    troca(QStringLiteral(",65,19,00,00,50,20,00,01,02,03,04,05,06,07,08,09,10,11,12,13,14,15,16,17,18,19"), 6);
    if (fechando())
        return;
    ok = troca(QStringLiteral(",65,03,00,25,00,10"), 26);
    // Compares the reply bytes from offset 4 on with 0 to 19.
    for (int i = 0; ok && i < 20; ++i)
        ok = std::uint8_t(link()->resposta()[4 + i]) == i;
    if (fechando())
        return;
    veredito(Label3, ok);
    if (!ok)
        return;

    // RTC: the PC's clock first, then the meter's.
    const QDateTime pc = ValoresFabrica::agoraPC();
    // The reply is decoded only when the read got an answer.
    ok = troca(QStringLiteral(",03,00,170,00,07"), Relogio::kRespostaLeitura)
         && Relogio::relogioConfere(pc, Relogio::decodificar(link()->resposta()));
    if (fechando())
        return;
    veredito(Label8, ok, kVerdeComunicacao);
}
