/*
 * Reset screens for the classic instruments: TelaReset owns the "all instruments" box, the close
 * button and a timer-driven text link, and frmRcnt and frmRstMx add their own reset buttons. Each
 * subclass registers its buttons with adicionarBotao so that the busy state can disable them, and
 * hands resetar a function that builds the frame for an address. Loading sets the captions first
 * and then calls abrirEConsultar, which opens the port; on an RS232 link it also hides the box and
 * queries the address. A reset checks the address, marks the screen busy, sends confirmed or
 * unconfirmed, and closes the screen when it succeeds.
 */
#include "classic/settings/telareset.h"

#include "app/controles.h"
#include "classic/settings/passosescrita.h"
#include "core/conv.h"
#include "link/consultaendereco.h"

#include <QGridLayout>
#include <QVBoxLayout>

using PassosEscrita::Passo;

TelaReset::TelaReset(ProgramState& st, const QString& nome) : Screen(st, nome)
{
    chkRstT = controles::nomear(new QCheckBox(QStringLiteral("Resetar todos instrumento da rede"), this),
                                QStringLiteral("chkRstT"));
    cmdFch = botao("cmdFch", QStringLiteral("&Fechar"));
    // Close is never guarded: atualizar only touches botoes_ and chkRstT, so "Fechar" stays usable
    // during a reset's pauses.
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Marca;
    // The reply time-out of the link is the query tick, and time-outs raise no message of the
    // link's own.
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // the screen shows its own box
    o.timeoutMs = ResetLogica::kTiqueMs;
    criarLink(o);
}

QPushButton* TelaReset::botao(const char* nome, const QString& texto)
{
    return controles::nomear(new QPushButton(texto, this), QString::fromLatin1(nome));
}

bool TelaReset::abrirEConsultar()
{
    ProgramState& st = estado();
    // A port that cannot be opened has had its one message; the query then
    // sends nothing and the resets fail at once.
    abrirPorta();
    // Loading goes on without a query when the communication type is unset or is any value other
    // than 232 (485, for example): the box stays visible and usable.
    if (st.gTpCmn.isUnset() || st.gTpCmn.toNumber() != 232)
        return true;
    // The box is unchecked before it is hidden, so that a hidden box cannot make resetar send to
    // address 0.
    chkRstT->setChecked(false);
    chkRstT->hide();
    const ConsultaResultado r = ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
    // A single query attempt is made. When it fails, frmRcnt stops loading and keeps its design
    // caption.
    return r.encontrado();
}

void TelaReset::atualizar()
{
    for (QPushButton* b : botoes_)
        b->setEnabled(!ocupado_);
    chkRstT->setEnabled(!ocupado_);
}

TelaReset::Fim TelaReset::resetar(const std::function<QByteArray(int)>& quadro, bool confirmavel, const QString& onde)
{
    // A second click that arrives while a reset is pausing, or after closing has begun, sends
    // nothing.
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    ProgramState& st = estado();
    const bool todos = chkRstT->isChecked();
    // A broadcast goes to address 0, whatever the shared address holds.
    const long long a = todos ? 0 : st.gEndereco.toInt();
    // Without the box, an unset address, or one that enderecoDeInstrumento rejects, is refused
    // with the screen's own message before anything is marked busy.
    if (!todos && (st.gEndereco.isUnset() || !PassosEscrita::enderecoDeInstrumento(a))) {
        // Only the box sends to every instrument.
        PassosEscrita::recusarEndereco(this, text(QStringLiteral("Msg083")), text(QStringLiteral("Msg082")));
        return Fim::Recusada;
    }
    // The busy flag is set and the buttons are disabled before the frame is built and sent, so
    // they stay disabled through the pause.
    ocupado_ = true;
    atualizar();
    const QByteArray q = quadro(int(a));
    const LinkSerial::Difusao permitida(*link(), todos);
    // Only a reset to one instrument of a confirmable kind waits for the acknowledgement; a
    // broadcast gets no answer. Both paths pause kPausaMs.
    const Passo p = confirmavel && !todos
                        ? PassosEscrita::confirmado(*link(), this, q, ResetLogica::kPausaMs, onde)
                        : PassosEscrita::semResposta(*link(), q, ResetLogica::kPausaMs);
    // The screen has already closed, so the method returns at once and nothing is re-enabled.
    if (p == Passo::Fechada)
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    // Buttons are re-enabled before a failure returns, so the user can retry on the still-open
    // screen.
    if (p == Passo::Falhou)
        return Fim::Parou;
    close();
    return Fim::Feito;
}

// --------------------------------------------------------- energy counters

frmRcnt::frmRcnt(ProgramState& st) : TelaReset(st, QStringLiteral("frmRcnt"))
{
    setWindowTitle(QStringLiteral("Configuração do Display"));
    auto* central = new QWidget(this);
    cmdRstWc = botao("cmdRstWc", QStringLiteral("kWh (Consumida) = 0"));
    cmdRstWf = botao("cmdRstWf", QStringLiteral("kWh (Fornecida) = 0"));
    cmdRstVc = botao("cmdRstVc", QStringLiteral("kvarh (Consumida) = 0"));
    cmdRstVf = botao("cmdRstVf", QStringLiteral("kvarh (Fornecida) = 0"));
    cmdRst = botao("cmdRst", QStringLiteral("kWh = kvarh = 0"));
    auto* grade = new QGridLayout;
    grade->addWidget(cmdRstWc, 0, 0);
    grade->addWidget(cmdRstWf, 0, 1);
    grade->addWidget(cmdRstVc, 1, 0);
    grade->addWidget(cmdRstVf, 1, 1);
    grade->addWidget(cmdRst, 2, 0);
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(grade);
    chkRstT->setParent(central);
    cmdFch->setParent(central);
    lay->addWidget(chkRstT);
    lay->addWidget(cmdFch);
    setCentralWidget(central);

    // This order must match ResetLogica::botoesEnergia(), because zerar(i) indexes that table;
    // cmdRstVc, for example, is entry 2.
    QPushButton* const ordem[] = {cmdRstWc, cmdRstWf, cmdRstVc, cmdRstVf, cmdRst};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = ordem[i];
        adicionarBotao(b);
        // The index i is captured by value, so each button keeps its own entry.
        connect(b, &QPushButton::clicked, this, [this, i] { zerar(i); });
    }
}

void frmRcnt::carregar()
{
    ProgramState& st = estado();
    auto t = [this](const char* chave) { return text(QString::fromLatin1(chave)); };
    // Only the four single-counter captions are rebuilt from keys; cmdRst keeps its design
    // caption.
    cmdRstWc->setText(QStringLiteral("kWh (") + t("Msg039") + QStringLiteral(") = 0"));
    cmdRstWf->setText(QStringLiteral("kWh (") + t("Msg040") + QStringLiteral(") = 0"));
    cmdRstVc->setText(QStringLiteral("kvarh (") + t("Msg039") + QStringLiteral(") = 0"));
    cmdRstVf->setText(QStringLiteral("kvarh (") + t("Msg040") + QStringLiteral(") = 0"));
    cmdFch->setText(t("Msg073"));
    chkRstT->setText(t("Msg200"));
    if (!abrirEConsultar())
        return;   // the window keeps its design caption
    // The caption becomes the Msg201 text followed by the address, which is converted to a number
    // first.
    setWindowTitle(t("Msg201") + conv::str(double(st.gEndereco.toInt())));
}

frmRcnt::Fim frmRcnt::zerar(int i)
{
    // The entry is copied into the lambda, so the frame is built later for whichever address
    // resetar picks. The argument i must lie from 0 to 4.
    const ResetLogica::Zerar z = ResetLogica::botoesEnergia()[std::size_t(i)];
    return resetar([z](int a) { return ResetLogica::quadroZerar(a, z); }, true,
                   PassosEscrita::ondeRegistros(z.primeiro, z.quantidade));
}

// ------------------------------------------------------ maximum and minimum

frmRstMx::frmRstMx(ProgramState& st) : TelaReset(st, QStringLiteral("frmRstMx"))
{
    setWindowTitle(QStringLiteral("Reset de valores máximos e minimos"));
    auto* central = new QWidget(this);
    cmdRstWc = botao("cmdRstWc", QStringLiteral("Mx , Mn  =  0"));
    cmdRstWc->setParent(central);
    chkRstT->setParent(central);
    cmdFch->setParent(central);
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(cmdRstWc);
    lay->addWidget(chkRstT);
    lay->addWidget(cmdFch);
    setCentralWidget(central);
    adicionarBotao(cmdRstWc);
    connect(cmdRstWc, &QPushButton::clicked, this, [this] { cmdRstWc_Click(); });
}

void frmRstMx::carregar()
{
    auto t = [this](const char* chave) { return text(QString::fromLatin1(chave)); };
    cmdFch->setText(t("Msg073"));
    chkRstT->setText(t("Msg200"));
    setWindowTitle(t("Msg199"));
    // Its result is ignored because frmRstMx has nothing further to load.
    abrirEConsultar();
}

frmRstMx::Fim frmRstMx::cmdRstWc_Click()
{
    // The instrument does not answer this command.
    return resetar(&ResetLogica::quadroMaxMin, false, QString());
}
