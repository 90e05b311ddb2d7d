/*
 * Shows the bus traffic that the serial port receives, handing each read to the Analisador with
 * the current time and the period typed in Text2. A read only starts the single-shot timer when
 * the analyser reports new text, so all arrivals within kAtualizacaoMs share one repaint in
 * atualizar. naTela_ records how far into the analyser's text the display has got, and refazer_
 * forces a full rewrite after the analyser cut its front.
 */
#include "tools/frmanrd.h"

#include "app/controles.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"
#include "tools/ferramentas.h"

#include <QHBoxLayout>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace controles;

frmAnRd::frmAnRd(ProgramState& st) : Screen(st, QStringLiteral("frmAnRd"))
{
    setWindowTitle(QStringLiteral("Analisador"));
    criarLink(ferramentas::opcoes());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* topo = new QHBoxLayout;
    Command2 = nomear(new QPushButton(QStringLiteral("Parar"), central), QStringLiteral("Command2"));
    Command3 = nomear(new QPushButton(QStringLiteral("Limpar"), central), QStringLiteral("Command3"));
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Tempo  ms"), central);
    Text2 = nomear(new QLineEdit(QStringLiteral("5"), central), QStringLiteral("Text2"));
    Text2->setMaximumWidth(80);
    topo->addWidget(Command2);
    topo->addWidget(Command3);
    topo->addWidget(Label1);
    topo->addWidget(Text2);
    topo->addStretch(1);
    layout->addLayout(topo);
    Text1 = nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // No undo history builds up as text is appended.
    Text1->setUndoRedoEnabled(false);
    layout->addWidget(Text1, 1);
    setCentralWidget(central);
    resize(640, 420);

    atualizacao_ = new ClockTimer(this);
    atualizacao_->setSingleShot(true);
    atualizacao_->setInterval(kAtualizacaoMs);
    connect(atualizacao_, &ClockTimer::timeout, this, [this] { atualizar(); });

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frmAnRd::carregar()
{
    // The analyser restarts from the load time before the port opens.
    analisador_ = Analisador(Clock::instance().nowMs());
    abrir();
}

bool frmAnRd::abrir()
{
    // The tty raises its request-to-send line when it is opened.
    if (!abrirPorta())
        return false;
    connect(link()->porta(), &SerialPort::received, this, [this] { recebido(); });
    return true;
}

void frmAnRd::recebido()
{
    // Nothing is read while the screen closes or the port is closed.
    if (fechando() || !link()->portaAberta())
        return;
    const QByteArray bytes = link()->porta()->readAll();
    if (bytes.isEmpty())
        return;
    if (!analisador_.receber(Clock::instance().nowMs(), bytes, Text2->text()))
        return;
    // A line began: the display shows everything up to it.
    if (analisador_.cortou())
        refazer_ = true;
    // A running timer is left alone, so the first burst of a period sets when the display
    // refreshes.
    if (!atualizacao_->isActive())
        atualizacao_->start();
}

void frmAnRd::atualizar()
{
    if (refazer_) {
        refazer_ = false;
        // A cut rewrites Text1 from textoMostrado(); otherwise only the part between naTela_ and
        // mostrado() is appended, e.g. naTela_ 40 and mostrado() 65 append characters 40 to 64.
        Text1->setPlainText(analisador_.textoMostrado().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (analisador_.mostrado() > naTela_) {
        QString novo = analisador_.texto().mid(naTela_, analisador_.mostrado() - naTela_);
        novo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QTextCursor c(Text1->document());
        c.movePosition(QTextCursor::End);
        c.insertText(novo);
    }
    // naTela_ is an offset in the analyser's text before CR LF becomes LF, not a count of Text1's
    // characters.
    naTela_ = analisador_.mostrado();
}

void frmAnRd::Command2_Click()
{
    // The button text follows the port: it stays "Continuar" when reopening fails.
    if (link()->portaAberta()) {
        link()->fecharPorta();
        Command2->setText(QStringLiteral("Continuar"));
    } else if (abrir()) {
        Command2->setText(QStringLiteral("Parar"));
    }
}

void frmAnRd::Command3_Click()
{
    analisador_.limpar();
    // The pending refresh and both markers are reset with the analyser, so the next refresh does
    // not append from a stale offset.
    atualizacao_->stop();
    refazer_ = false;
    naTela_ = 0;
    Text1->clear();
}
