/*
 * Builds the memory-test screen and runs its two reads and the comparison over its own serial
 * link. ler fetches every block of one unit into an image, which goes into fonte_ or teste_ only
 * when the loop finishes, and habilitar keeps the buttons in step with lendo_ and with which
 * images exist. Command2 hands both images to ComparacaoMemoria and shows its list and verdict.
 * Closing is deferred: Sair only sets mFechar, and the timer closes the screen once no read is
 * running.
 */
#include "classic/service/frmtst01.h"

#include "app/controles.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QGridLayout>
#include <QMenuBar>
#include <QVBoxLayout>

using controles::nomear;
using controles::rotulo;
namespace cm = ComparacaoMemoria;

frmTst_01::frmTst_01(ProgramState& st) : Screen(st, QStringLiteral("frmTst_01"))
{
    setWindowTitle(QStringLiteral("Rotina de Teste "));
    setDesabilitaPrincipal(true);
    mnuSair = nomear(menuBar()->addAction(QStringLiteral("Sair")), QStringLiteral("mnuSair"));

    auto* central = new QWidget(this);
    // Text2 and Text3 start at addresses 1 and 2, the source unit and the unit under test.
    Text2 = nomear(new QLineEdit(QStringLiteral("1"), central), QStringLiteral("Text2"));
    Text3 = nomear(new QLineEdit(QStringLiteral("2"), central), QStringLiteral("Text3"));
    Command1 = nomear(new QPushButton(QStringLiteral("Ler EEPROM Fonte"), central), QStringLiteral("Command1"));
    Command3 = nomear(new QPushButton(QStringLiteral("Ler EEPROM"), central), QStringLiteral("Command3"));
    Command2 = nomear(new QPushButton(QStringLiteral("Comparar EEPROM"), central), QStringLiteral("Command2"));
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral(" Endereço EEPROM"), central);
    Label2 = rotulo(QStringLiteral("Label2"), QString(), central);
    for (QLabel* l : {Label1, Label2}) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(192, 192, 255));
        l->setPalette(p);
    }
    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setMinimumSize(360, 240);
    auto* g = new QGridLayout(central);
    g->addWidget(Text2, 0, 0);
    g->addWidget(Text3, 0, 1);
    g->addWidget(Command1, 1, 0);
    g->addWidget(Command3, 1, 1);
    g->addWidget(Command2, 1, 2);
    g->addWidget(Label1, 2, 0);
    g->addWidget(Label2, 2, 1, 1, 2);
    g->addWidget(Text1, 3, 0, 1, 3);
    setCentralWidget(central);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(mnuSair, &QAction::triggered, this, [this] { mnuSair_Click(); });
    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setInterval(2000);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = 200;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);
    // Enabling here still leaves Comparar disabled, because neither image exists yet.
    habilitar(true);
}

void frmTst_01::carregar()
{
    mFechar = 0;
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    abrirPorta();
    tmrTimer2->start();
}

void frmTst_01::tmrTimer2_Timer()
{
    // A read in progress holds off the close; the check repeats every 2 s until lendo_ is cleared.
    if (mFechar == 1 && !lendo_)
        close();
}

void frmTst_01::habilitar(bool on)
{
    Command1->setEnabled(on);
    Command3->setEnabled(on);
    mnuSair->setEnabled(on);
    // Nothing to compare until both units were read.
    Command2->setEnabled(on && fonte_ && teste_);
}

bool frmTst_01::Command1_Click()
{
    return ler(Text2, fonte_);
}

bool frmTst_01::Command3_Click()
{
    return ler(Text3, teste_);
}

bool frmTst_01::ler(QLineEdit* caixa, std::optional<cm::Imagem>& destino)
{
    if (lendo_ || fechando())
        return false;
    const auto endereco = cm::enderecoDigitado(caixa->text());
    if (!endereco) {
        DialogService::instance().msgBox(QStringLiteral("Endereço invalido "), MsgButtons::OK, MsgIcon::Critical,
                                         QStringLiteral("Erro"), this);
        return false;
    }
    // The old image is dropped first, so a read that stops halfway leaves this unit unread and the
    // comparison unavailable.
    destino.reset();
    // The typed address replaces the program-wide address before any block is requested.
    estado().gEndereco = *endereco;
    lendo_ = true;
    habilitar(false);
    cm::Imagem img;
    // A block with no answer is not stored; img keeps its initial content there and the loop moves
    // on to the next block.
    for (int b = 0; b < cm::kBlocos; ++b) {
        link()->TxFr(cm::pedido(*endereco, b));
        if (link()->RxFr(cm::kResposta))
            cm::guardar(img, b, link()->resposta());
        // On closing, the loop stops at once and destino stays empty.
        if (fechando())
            return false;
    }
    // Only a finished loop stores the image, even when some blocks went unanswered.
    destino = img;
    lendo_ = false;
    habilitar(true);
    return true;
}

void frmTst_01::Command2_Click()
{
    // The same conditions are checked here because the method is public and can be called without
    // the button.
    if (lendo_ || !fonte_ || !teste_)
        return;
    // Label1 gets its plain caption back first, so a verdict from an earlier comparison does not
    // remain.
    Text1->clear();
    Label1->setText(QStringLiteral(" Endereço EEPROM"));
    const cm::Resultado r = cm::comparar(*fonte_, *teste_);
    // Label2 keeps its previous text when the result names no last address.
    if (!r.ultimoEndereco.isEmpty())
        Label2->setText(r.ultimoEndereco);
    Text1->setPlainText(r.lista);
    // The limit message takes priority; " Teste OK " appears only when the result confirms a
    // match, otherwise Label1 keeps its plain caption.
    if (r.parou)
        Label1->setText(QStringLiteral("200 Diferenças"));
    else if (r.confere)
        Label1->setText(QStringLiteral(" Teste OK "));
}
