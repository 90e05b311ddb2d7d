#include "jeb/telajeb.h"

#include "app/controles.h"
#include "platform/clock.h"
#include "platform/locale.h"

#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextOption>
#include <QTime>
#include <QTimer>

namespace {
constexpr int kTimeoutMs = 200;

LinkOptions opcoesLink(bool medicoes)
{
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = kTimeoutMs;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.guardaEnvio = medicoes ? LinkOptions::Guarda::Yield : LinkOptions::Guarda::Nenhuma;
    return o;
}
} // namespace

// ------------------------------------------------------------------ CaixaJEB

CaixaJEB::CaixaJEB(const QString& nome, bool direita, QWidget* pai) : CaixaTexto(pai)
{
    setObjectName(nome);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(12);
    f.setBold(true);
    setFont(f);
    if (direita) {
        QTextOption o = document()->defaultTextOption();
        o.setAlignment(Qt::AlignRight);
        document()->setDefaultTextOption(o);
    }
}

void CaixaJEB::definirTexto(const QString& t)
{
    if (t == texto_)
        return;
    texto_ = t;
    // Shown with plain line ends; the last line end opens no empty line.
    QString tela = t;
    tela.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (tela.endsWith(QLatin1Char('\n')))
        tela.chop(1);
    setPlainText(tela);
}

void CaixaJEB::dimensionar(const QStringList& amostras, int linhas, int larguraMinimaPx)
{
    const QFontMetrics fm(font());
    int largura = 0;
    for (const QString& a : amostras)
        largura = qMax(largura, fm.horizontalAdvance(a));
    const int margem = 2 * (frameWidth() + int(document()->documentMargin())) + 4;
    setFixedSize(qMax(larguraMinimaPx, largura + margem + fm.averageCharWidth()),
                 linhas * fm.lineSpacing() + margem);
}

// ------------------------------------------------------------------ TelaJEB

TelaJEB::TelaJEB(ProgramState& st, const Opcoes& o) : Screen(st, o.nome), opt_(o)
{
    setDesabilitaPrincipal(true);
    setPanelCount(2);
    setWindowTitle(o.legenda);
    // No control box: "Sair" is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    criarLink(opcoesLink(o.medicoes));

    mnuSair = controles::nomear(menuBar()->addAction(QStringLiteral("Sair")), QStringLiteral("mnuSair"));
    connect(mnuSair, &QAction::triggered, this, [this] { mnuSair_Click(); });

    tmrTimer2 = new ClockTimer(this);
    tmrTimer2->setObjectName(QStringLiteral("tmrTimer2"));
    tmrTimer2->setInterval(o.intervaloMs);
    connect(tmrTimer2, &ClockTimer::timeout, this, [this] { tmrTimer2_Timer(); });
    relogio_ = new QTimer(this);
    relogio_->setInterval(1000);
    connect(relogio_, &QTimer::timeout, this, [this] { relogio(); });
}

void TelaJEB::relogio()
{
    setStatusPanel(2, userLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
}

void TelaJEB::carregar()
{
    mFechar = 0;
    const QString inicio = estado().gDirInicial;
    if (!inicio.isEmpty())
        QDir::setCurrent(inicio);
    relogio();
    relogio_->start();
    // A port that cannot be opened is reported once; the screen stays open
    // and every poll fails at once until "Sair".
    abrirPorta();
    tmrTimer2->start();
    if (opt_.pollNaCarga)
        Ler_Var();
}

bool TelaJEB::trocar(const QString& texto, int n)
{
    ocupado_ = true;
    LinkSerial& l = *link();
    bool ok = false;
    const LinkSerial::TxResult r = l.TxFr(texto);
    if (r == LinkSerial::TxResult::EnderecoInvalido) {
        // The broadcast address 0, or one no byte holds: nothing was sent,
        // and the panel names the address.
        setStatusPanel(1, l.textoFalha());
    } else if (r != LinkSerial::TxResult::Busy && r != LinkSerial::TxResult::Closing
               && r != LinkSerial::TxResult::BadFrame) {
        // "Sair" during the sender's yield: the wait ends at once.
        if (opt_.medicoes && mFechar == 1)
            l.setFechando();
        ok = l.RxFr(n) && l.erro() == 0;
    }
    ocupado_ = false;
    if (ok)
        ++leituras_;
    return ok;
}

void TelaJEB::mnuSair_Click()
{
    mFechar = 1;
    // The measurement screen's wait ends at once; the others finish theirs.
    if (opt_.medicoes && link()->emEspera())
        link()->setFechando();
}

void TelaJEB::tmrTimer2_Timer()
{
    if (ocupado_ || fechando())
        return;   // a tick during an exchange is skipped
    Ler_Var();
    if (mFechar == 1)
        fecharAgora();
}

void TelaJEB::fecharAgora()
{
    podeFechar_ = true;
    tmrTimer2->stop();
    relogio_->stop();
    close();
}

void TelaJEB::closeEvent(QCloseEvent* e)
{
    if (podeFechar_ || Clock::programEnding()) {
        Screen::closeEvent(e);
        return;
    }
    // The window manager's close counts as "Sair"; the next tick closes, out
    // of sight.
    e->ignore();
    mnuSair_Click();
    iniciarFechamento();
}
