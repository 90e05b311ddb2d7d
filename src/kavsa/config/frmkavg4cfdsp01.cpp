/*
 * Edits the display loop: for up to kPassos steps, the variable code each of three displays shows.
 * carregar sets the texts, fills the lists from lista_ and reads the loop with LerConf into the
 * shared loopStep table and gLpNrEtp. cmdLcnf_Click then replays those steps through incluir.
 * Incluir and Limpar edit the steps. cmdCfg_Click writes the frames built from the shared table
 * with tick pauses, applies them with the last frame and closes. escrevendo_ disables the controls
 * during the read and the write.
 */
#include "kavsa/config/frmkavg4cfdsp01.h"

#include "app/acesso.h"
#include "app/controles.h"
#include "link/frame.h"
#include "platform/dialogs.h"
#include "common/escrita1k.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace LoopKavSa;

namespace {
// The tick is the link's default timeout and the unit of the pauses in kTicks.
constexpr int kTickMs = 100;
constexpr int kPausaLeituraMs = 1000;
} // namespace

frmKAVG4CfDsp01::frmKAVG4CfDsp01(ProgramState& st)
    : Screen(st, QStringLiteral("frmKAVG4CfDsp01")), lista_(lista(int(st.gTipoInstr.toInt())))
{
    setWindowTitle(QStringLiteral("Configura Loop do Display KAV SA"));
    auto* central = new QWidget(this);
    Frame2 = controles::nomear(new QGroupBox(QStringLiteral("Configuração do Loop"), central), QStringLiteral("Frame2"));
    auto* g = new QGridLayout(Frame2);
    Label2 = controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Etapa"), Frame2);
    g->addWidget(Label2, 0, 0);
    for (int d = 0; d < 3; ++d)
        g->addWidget(new QLabel(QStringLiteral("Display %1").arg(d + 1), Frame2), 0, d + 1);
    cmbPs = controles::nomear(new QComboBox(Frame2), QStringLiteral("cmbPs"));
    g->addWidget(cmbPs, 1, 0);
    for (int d = 0; d < 3; ++d) {
        cmbFs[std::size_t(d)] = controles::nomear(new QComboBox(Frame2), QStringLiteral("cmbFs%1").arg(d + 1));
        cmbFs[std::size_t(d)]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        g->addWidget(cmbFs[std::size_t(d)], 1, d + 1);
    }
    cmdIncl = controles::nomear(new QPushButton(QStringLiteral("Incluir"), Frame2), QStringLiteral("cmdIncl"));
    g->addWidget(cmdIncl, 2, 0, 1, 4);
    // Row 3 + s shows step s + 1: column 0 its number, columns 1..3 the codes of the three
    // displays.
    for (int s = 0; s < kPassos; ++s) {
        lblEtp[std::size_t(s)] = controles::rotulo(QStringLiteral("lblEtp%1").arg(s + 1), QString(), Frame2);
        g->addWidget(lblEtp[std::size_t(s)], 3 + s, 0);
        for (int d = 0; d < 3; ++d) {
            QLabel* l = controles::rotulo(QStringLiteral("lblDsp%1Vr%2").arg(d + 1).arg(s + 1), QString(), Frame2);
            lblDspVr[std::size_t(d)][std::size_t(s)] = l;
            g->addWidget(l, 3 + s, d + 1);
        }
    }

    Frame3 = controles::nomear(new QGroupBox(QStringLiteral("Textos"), central), QStringLiteral("Frame3"));
    auto* legenda = new QGridLayout(Frame3);
    const char* const nomes[5][2] = {{"Label6", "Label11"}, {"Label7", "Label8"}, {"Label13", "Label9"},
                                     {"Label12", "Label10"}, {"Label14", "Label15"}};
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 2; ++c)
            legenda->addWidget(controles::rotulo(QString::fromLatin1(nomes[i][c]), QString(), Frame3), i, c);

    cmdCfg = controles::nomear(new QPushButton(QStringLiteral("&Configurar"), central), QStringLiteral("cmdCfg"));
    cmdLmp = controles::nomear(new QPushButton(QStringLiteral("&Limpar"), central), QStringLiteral("cmdLmp"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame2);
    lay->addWidget(Frame3);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {cmdCfg, cmdLmp, cmdFch})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(cmdIncl, &QPushButton::clicked, this, [this] { cmdIncl_Click(); });
    connect(cmdLmp, &QPushButton::clicked, this, [this] { cmdLmp_Click(); });
    connect(cmdCfg, &QPushButton::clicked, this, [this] { cmdCfg_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { cmdFch_Click(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;
    o.bufferGlobal = LinkOptions::Global::On;   // the reply lands in gBufRx, gErrRx
    o.timeoutMs = kTickMs;
    criarLink(o);
    atualizar();
}

void frmKAVG4CfDsp01::atualizar()
{
    const QString coluna = colunaSenha(estado());
    const bool senha = coluna == QLatin1String("fabrica") || coluna == QLatin1String("configuracao");
    const bool livre = !escrevendo_ && !fechando();
    cmdCfg->setEnabled(senha && lido_ && nrEtp_ > 0 && livre);
    // The other controls need only that no write or close is under way, not access or a read.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdIncl, cmdLmp, cmdFch, cmbPs, cmbFs[0], cmbFs[1], cmbFs[2]})
        w->setEnabled(livre);
}

void frmKAVG4CfDsp01::carregar()
{
    ProgramState& st = estado();
    auto t = [this](const char* chave) { return text(QString::fromLatin1(chave)); };
    // Without a configured and opened port, the loop is not read, lido_ stays false and
    // "Configurar" stays disabled.
    const bool porta = st.gPrtCnf == 1 && abrirPorta();
    if (porta && !st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    Label2->setText(t("Msg162"));
    cmdIncl->setText(t("Msg163"));
    Frame3->setTitle(t("Msg164"));
    cmdCfg->setText(t("Msg020"));
    cmdLmp->setText(t("Msg166"));
    cmdFch->setText(t("Msg042"));
    // The captions pair with nomes by index and are set on the labels found by name.
    const QString legendas[10] = {t("Msg165") + QStringLiteral(" 1"), QStringLiteral("Corrente Neutro"),
                                  t("Msg165") + QStringLiteral(" 2"), t("Msg038"),
                                  t("Msg165") + QStringLiteral(" 3"), t("Msg041"),
                                  t("Msg165") + QStringLiteral(" 4"), QString(),
                                  QStringLiteral("Texto 5"),         QStringLiteral("Frequencia")};
    const char* const nomes[10] = {"Label6", "Label11", "Label7", "Label8", "Label13",
                                   "Label9", "Label12", "Label10", "Label14", "Label15"};
    for (int i = 0; i < 10; ++i)
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(nomes[i])))
            l->setText(legendas[i]);
    for (QComboBox* c : cmbFs)
        for (const Entrada& e : lista_)
            c->addItem((e.chave ? t(e.chave) : QString()) + QString::fromUtf8(e.texto));
    cmbPs->addItem(QStringLiteral("1"));
    cmbPs->setCurrentIndex(0);
    // Displays 1, 2 and 3 start at list entries 0, 1 and 2.
    for (int d = 0; d < 3; ++d)
        cmbFs[std::size_t(d)]->setCurrentIndex(d);
    adjustSize();   // the lists are as wide as their longest text
    nrEtp_ = 0;
    escrevendo_ = true;   // nothing to click while the loop is read
    atualizar();
    // LerConf runs only when the port is open.
    lido_ = porta && LerConf();
    // When the screen closed during the read, it returns without touching anything.
    if (fechando())
        return;
    escrevendo_ = false;
    // The read loop is replayed into the rows only when the read succeeded.
    if (lido_)
        cmdLcnf_Click();
    atualizar();
}

bool frmKAVG4CfDsp01::LerConf()
{
    ProgramState& st = estado();
    LinkSerial& l = *link();
    // The request goes out with a CRC added; a send that fails ends the read.
    if (l.TxFrsCRC(withCrc(leitura(st.endereco()))) != LinkSerial::TxResult::Sent) {
        // Nothing went out; an address that is no instrument's is named.
        if (l.enderecoRecusado())
            setStatusPanel(1, l.textoFalha());
        return false;
    }
    // The reply is taken only after a one-second pause counted from the send.
    if (!l.pausaDesdeEnvio(kPausaLeituraMs) || !l.RxFr(kResposta))
        return false;
    // The codes are display-major, kPassos per display: display d, step s is at kPassos*(d-1)+s-1,
    // so display 2, step 1 is at kPassos.
    const Leitura r = decodificar(l.resposta());
    // The codes as read, so that the steps the user does not set are written
    // back as they were; an erased block (count byte above 30) is an empty
    // loop, to be built and written.
    for (int d = 1; d <= 3; ++d)
        for (int s = 1; s <= kPassos; ++s)
            st.loopStep(d, s) = r.codigos[std::size_t(kPassos * (d - 1) + s - 1)];
    // A read with no step count gives 0 steps, so nothing is replayed.
    st.gLpNrEtp = r.passos.value_or(0);
    // With the flag set, closing stores the screen's step count in gLpNrEtp.
    guardaContagem_ = true;
    return true;
}

void frmKAVG4CfDsp01::cmdLcnf_Click()
{
    // The shared table step by step through the inclusion; the position of
    // the last code the list offers carries over to one it does not offer.
    ProgramState& st = estado();
    // carregada keeps the last offered position, so a code the list lacks shows the previous
    // display's position in its list.
    int carregada = 0;
    for (int s = 1; s <= kPassos; ++s) {
        // The replay stops after gLpNrEtp steps. Each incluir adds a step and moves cmbPs to the
        // next one, so steps 1, 2, … are filled in order.
        if (st.gLpNrEtp.toNumber() == s - 1)
            break;
        std::array<std::optional<int>, 3> manter{};
        for (int d = 1; d <= 3; ++d) {
            const Valor& v = st.loopStep(d, s);
            // An unset code counts as 0.
            const int c = v.isUnset() ? 0 : int(v.toInt());
            if (const auto p = posicao(lista_, c))
                carregada = *p;
            else
                manter[std::size_t(d - 1)] = c;
            cmbFs[std::size_t(d - 1)]->setCurrentIndex(carregada);
        }
        // Codes kept this way show as numbers and stay in the shared table as read.
        incluir(manter);
    }
}

void frmKAVG4CfDsp01::cmdIncl_Click()
{
    if (escrevendo_ || fechando())
        return;
    incluir({});
    guardaContagem_ = true;
    atualizar();
}

void frmKAVG4CfDsp01::incluir(const std::array<std::optional<int>, 3>& manter)
{
    // An index outside 0..kPassos-1 changes nothing.
    const int p = cmbPs->currentIndex();
    if (p < 0 || p >= kPassos)
        return;
    // Choosing the step after the last adds it and offers the next one. With 2 steps, choosing "3"
    // makes 3 steps, adds "4" and selects it. An earlier step is overwritten in place.
    if (p == nrEtp_) {
        nrEtp_ = p + 1;
        cmbPs->insertItem(p + 1, QString::number(p + 2));
        cmbPs->setCurrentIndex(p + 1);
    }
    lblEtp[std::size_t(p)]->setText(QString::number(p + 1));
    ProgramState& st = estado();
    for (int d = 0; d < 3; ++d) {
        // An entry with no code leaves codDsp_ at its last value.
        if (const auto c = codigo(lista_, cmbFs[std::size_t(d)]->currentIndex()))
            codDsp_[std::size_t(d)] = *c;
        QLabel* rotulo = lblDspVr[std::size_t(d)][std::size_t(p)];
        if (manter[std::size_t(d)]) {
            rotulo->setText(QString::number(*manter[std::size_t(d)]));
            continue;
        }
        rotulo->setText(cmbFs[std::size_t(d)]->currentText());
        // The shared table is written only when this display has a code.
        if (codDsp_[std::size_t(d)])
            st.loopStep(d + 1, p + 1) = *codDsp_[std::size_t(d)];
    }
}

void frmKAVG4CfDsp01::cmdLmp_Click()
{
    // Limpar clears the rows and the count but not the shared table; the count reaches gLpNrEtp on
    // closing.
    if (escrevendo_ || fechando() || nrEtp_ == 0)
        return;
    for (QLabel* l : lblEtp)
        l->clear();
    for (auto& coluna : lblDspVr)
        for (QLabel* l : coluna)
            l->clear();
    cmbPs->clear();
    nrEtp_ = 0;
    cmbPs->addItem(QStringLiteral("1"));
    cmbPs->setCurrentIndex(0);
    guardaContagem_ = true;
    atualizar();
}

void frmKAVG4CfDsp01::cmdFch_Click()
{
    // Closing is refused during a write.
    if (escrevendo_)
        return;
    if (guardaContagem_)
        estado().gLpNrEtp = nrEtp_;
    close();
}

frmKAVG4CfDsp01::Fim frmKAVG4CfDsp01::cmdCfg_Click()
{
    if (escrevendo_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!cmdCfg->isEnabled())
        return Fim::Recusado;
    ProgramState& st = estado();
    // The count is stored before the frames are built from the shared table.
    st.gLpNrEtp = nrEtp_;
    escrevendo_ = true;
    atualizar();
    const std::vector<QByteArray> quadros = escrita(st.endereco(), nrEtp_, st);
    LinkOptions& o = link()->options();
    Fim fim = Fim::Feito;
    for (std::size_t i = 0; i < quadros.size() && fim == Fim::Feito; ++i) {
        // Each frame's pause is its kTicks entry times 100 ms, so kTicks needs an entry for every
        // frame.
        const int pausa = kTicks[i] * kTickMs;
        const bool aplicar = i + 1 == quadros.size();
        if (aplicar) {
            // The last frame applies the loop and is sent without waiting for a reply.
            if (Escrita1K::semResposta(*this, quadros[i]) != Escrita1K::Passo::Feito)
                fim = fechando() ? Fim::Fechada : Fim::Falhou;
        } else {
            // Each write is acknowledged within the ticks that follow it.
            o.timeoutMs = pausa;
            // Each write must be acknowledged within its own pause; the timeout returns to one
            // tick afterwards.
            const LinkSerial::Direto d = link()->TxRxDireto(withCrc(quadros[i]), 8);
            o.timeoutMs = kTickMs;
            if (d == LinkSerial::Direto::Fechando || fechando()) {
                fim = Fim::Fechada;
            } else if (d != LinkSerial::Direto::Resposta) {
                // On a port that could not be opened, or that went away, the
                // port's box says why instead.
                const int inicio = (std::uint8_t(quadros[i][2]) << 8) | std::uint8_t(quadros[i][3]);
                if (!link()->avisarPortaRecusada())
                    Escrita1K::avisarEscrita(*this, Escrita1K::ondeMemoria(inicio, std::uint8_t(quadros[i][5])));
                fim = Fim::Falhou;
            }
        }
        // The pause counts from each frame's sending, the apply frame included, and a false pause
        // means the screen is closing.
        if (fim == Fim::Feito && !link()->pausaDesdeEnvio(pausa))
            fim = Fim::Fechada;
    }
    // After a close, flags and widgets are left as they are.
    if (fim == Fim::Fechada || fechando())
        return Fim::Fechada;
    escrevendo_ = false;
    atualizar();
    if (fim != Fim::Feito)
        return fim;
    // Success closes through cmdFch_Click, so the step count is stored again.
    cmdFch_Click();
    return Fim::Feito;
}
