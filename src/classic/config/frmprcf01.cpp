/*
 * Builds the pre-configuration screen and runs one pre-configuration over the serial link. The
 * constructor lays out the model and voltage radio buttons, the address and serial fields, and the
 * read-only product and date labels. It wires the clicks to handlers and creates a text-mode link
 * with a 200 ms reply time-out. carregar fills the date from the PC clock, resets model, voltage
 * and decimals to PUX96, 254 and 1, and opens the port. Command1_Click validates the input, then
 * sends the ImagemPreConfig frames in a fixed order through enviar, stopping at the first frame
 * that fails.
 */
#include "classic/config/frmprcf01.h"

#include "app/controles.h"

#include "classic/config/valoresfabrica.h"
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace ImagemPreConfig;

using controles::nomear;
using controles::rotulo;

namespace {
constexpr int kRespostaMs = 200;   // reply time-out
// DelT4 gets this with a frame's tick count, so a pause of 8 ticks lasts about 8 × 500 = 4000 ms.
constexpr int kTiqueMs = 500;      // pause tick
} // namespace

frmPrCf01::frmPrCf01(ProgramState& st) : Screen(st, QStringLiteral("frmPrCf01"))
{
    setWindowTitle(QStringLiteral("  Pré Configurar "));
    auto* central = new QWidget(this);

    Frame4 = nomear(new QGroupBox(QStringLiteral(" Dados do Instrumento"), central), QStringLiteral("Frame4"));
    Frame2 = nomear(new QGroupBox(QStringLiteral("Tipo de instrumento"), Frame4), QStringLiteral("Frame2"));
    {
        auto* l = new QVBoxLayout(Frame2);
        for (int i = 0; i < kModelos; ++i) {
            Option1[std::size_t(i)] = nomear(new QRadioButton(legendaModelo(Modelo(i)), Frame2), QStringLiteral("Option1(%1)").arg(i));
            l->addWidget(Option1[std::size_t(i)]);
        }
        // Button 0 is Modelo(0), labelled "PUX 96", which matches the default modelo_ and the 392
        // put in lblNpr. Only clicks update modelo_, so these defaults must agree.
        Option1[0]->setChecked(true);
    }
    Frame3 = nomear(new QGroupBox(QStringLiteral("Tensão de Calibração"), Frame4), QStringLiteral("Frame3"));
    {
        auto* l = new QVBoxLayout(Frame3);
        for (int i = 0; i < 3; ++i) {
            Option2[std::size_t(i)] = nomear(new QRadioButton(QString::fromLatin1(tensoes()[std::size_t(i)].legenda), Frame3),
                                             QStringLiteral("Option2(%1)").arg(i));
            l->addWidget(Option2[std::size_t(i)]);
        }
        // Button 0 is the 254 V entry with 1 decimal, which matches the defaults of v_ and d_.
        Option2[0]->setChecked(true);
    }
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Endereço do Intrumento"), Frame4);
    // Both fields start at "1" and are checked only when a run starts, by verificar.
    txtEnd = nomear(new QLineEdit(QStringLiteral("1"), Frame4), QStringLiteral("txtEnd"));
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Número de série"), Frame4);
    txtNsr = nomear(new QLineEdit(QStringLiteral("1"), Frame4), QStringLiteral("txtNsr"));
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Número do produto"), Frame4);
    // 392 is numeroProduto(Modelo::PUX96), in step with the default model.
    lblNpr = rotulo(QStringLiteral("lblNpr"), QStringLiteral("392"), Frame4);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Ano de fabricação"), Frame4);
    lblDfb = rotulo(QStringLiteral("lblDfb"), QString(), Frame4);
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral("Mês de fabricação"), Frame4);
    lblMfb = rotulo(QStringLiteral("lblMfb"), QString(), Frame4);
    {
        auto* g = new QGridLayout(Frame4);
        g->addWidget(Frame2, 0, 0, 1, 2);
        g->addWidget(Frame3, 0, 2, 1, 2);
        const QList<QPair<QWidget*, QWidget*>> linhas{
            {Label4, txtEnd}, {Label1, txtNsr}, {Label3, lblNpr}, {Label2, lblDfb}, {Label8, lblMfb}};
        // Each row goes below the two group boxes, with the caption in column 0 and the value in
        // column 1.
        for (int i = 0; i < linhas.size(); ++i) {
            g->addWidget(linhas[i].first, 1 + i, 0);
            g->addWidget(linhas[i].second, 1 + i, 1);
        }
    }
    Frame1 = nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    ProgressBar1 = nomear(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    (new QVBoxLayout(Frame1))->addWidget(ProgressBar1);
    Command1 = nomear(new QPushButton(QStringLiteral("Pré Configurar"), central), QStringLiteral("Command1"));
    cmdFch = nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame4);
    lay->addWidget(Frame1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(Command1);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    // Each lambda captures its index, so one handler serves every button in the array.
    for (int i = 0; i < kModelos; ++i)
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(Option2[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Closing during a run is noticed through fechando(), which the run checks after each failed
    // frame.
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Texto;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.avisoTimeout = LinkOptions::Aviso::Nenhum;   // a run reports once, where it stopped
    o.verificaCRC = LinkOptions::Crc::Marca;
    o.timeoutMs = kRespostaMs;
    // The link must exist before carregar and enviar, because both reach it through link().
    criarLink(o);
}

void frmPrCf01::carregar()
{
    ProgramState& st = estado();
    // Year and month are taken when the screen loads and are read back from the labels when a run
    // starts.
    const QDate hoje = ValoresFabrica::agoraPC().date();
    lblDfb->setText(QString::number(hoje.year()));
    lblMfb->setText(QString::number(hoje.month()));
    modelo_ = Modelo::PUX96;
    lblNpr->setText(QString::number(numeroProduto(modelo_)));
    v_ = 254;
    d_ = 1;
    abrirPorta();
    // The instrument's address is queried only when gTpCmn is set and equals 232, and then with a
    // single attempt.
    if (!st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::umaTentativa());
}

void frmPrCf01::Option1_Click(int i)
{
    // The radio buttons were created in enum order, so index i is Modelo(i).
    modelo_ = Modelo(i);
    lblNpr->setText(QString::number(numeroProduto(modelo_)));
}

void frmPrCf01::Option2_Click(int i)
{
    v_ = tensoes()[std::size_t(i)].v;
    d_ = tensoes()[std::size_t(i)].d;
}

bool frmPrCf01::enviar(const Quadro& q)
{
    // The shared address is read again for every frame, and 0 is refused as well as anything above
    // 255.
    const long long a = estado().gEndereco.toInt();
    if (a < 1 || a > 255)
        return false;   // the shared address is never the broadcast address here
    // The address byte is put before the frame's data. For example, address 1 with an image block
    // gives 1 + 5 + 64 = 70 bytes.
    if (link()->TxBytes(QByteArray(1, char(a)) + q.dados) != LinkSerial::TxResult::Sent)
        return false;
    if (q.pausaTiques > 0 && !link()->DelT4(kTiqueMs, q.pausaTiques, ProgressBar1))
        return false;
    // A resposta of 0 means no reply is awaited, and the frame counts as done once the pause has
    // passed.
    return q.resposta == 0 || link()->RxFr(q.resposta);
}

frmPrCf01::Resultado frmPrCf01::Command1_Click()
{
    using Fim = Resultado::Fim;
    // A click that arrives while a run is under way returns at once, so no frames from two runs
    // are mixed.
    if (ocupado_)
        return {Fim::Ocupado, 0};

    Personalizacao p;
    // verificar fills p.endereco and p.serie only when both values pass.
    const Recusa r = verificar(txtEnd->text(), txtNsr->text(), &p.endereco, &p.serie);
    if (r != Recusa::Nenhuma) {
        if (r == Recusa::Endereco)
            DialogService::instance().msgBox(text(QStringLiteral("Msg083")), MsgButtons::OK, MsgIcon::Critical,
                                             text(QStringLiteral("Msg082")), this);
        else
            DialogService::instance().msgBox(ValoresFabrica::textoRecusa(ValoresFabrica::Recusa::Serie), MsgButtons::OK,
                                             MsgIcon::Critical, QStringLiteral("Aviso"), this);
        return {Fim::Recusado, 0};
    }
    // The instrument is reached at the shared address; one no frame can carry
    // (or the broadcast address 0) is said to be invalid before anything is sent.
    if (const long long a = estado().gEndereco.toInt(); a < 1 || a > 255) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg083")) + QStringLiteral("\n\nEndereço de comunicação: ")
                                             + estado().gEndereco.toText(),
                                         MsgButtons::OK, MsgIcon::Critical, text(QStringLiteral("Msg082")), this);
        return {Fim::Recusado, 0};
    }
    // Product, year and month are read back from the labels, so they always match what the screen
    // shows.
    p.produto = int(conv::val(lblNpr->text()));
    p.ano = int(conv::val(lblDfb->text()));
    p.mes = int(conv::val(lblMfb->text()));
    // The model is copied here, so the image and frame count stay fixed, while v_ and d_ are still
    // read live.
    const Modelo m = modelo_;

    ocupado_ = true;
    Command1->setEnabled(false);
    int n = 0;
    // Sends frame q; on failure reports once where the run stopped.
    auto passo = [&](const Quadro& q) -> bool {
        // n counts the frames attempted, so on a failure it is the 1-based number of the frame
        // that failed.
        ++n;
        if (enviar(q))
            return true;
        // Nothing is shown when the screen is closing, or when the link has already reported that
        // the port was refused.
        if (!fechando() && !link()->avisarPortaRecusada()) {
            QString texto = QStringLiteral("Instrumento não responde ") + QStringLiteral("InBufferCount ")
                            + conv::str(link()->recebidos());
            texto += QStringLiteral("\n\nPré-configuração interrompida em: %1 (quadro %2).").arg(q.nome).arg(n);
            texto += QStringLiteral(" Nada mais foi enviado: a configuração não foi aplicada e o endereço não mudou.");
            DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Aviso"), this);
        }
        return false;
    };
    auto parou = [&] {
        ocupado_ = false;
        if (!fechando()) {
            Command1->setEnabled(true);
            ProgressBar1->setValue(0);
        }
        // A close during the run turns the result into Fechado. Either way, n is the number of the
        // frame that stopped it.
        return Resultado{fechando() ? Fim::Fechado : Fim::Parou, n};
    };

    // Frame order is image blocks, then memory and clock (some models only), then personalisation,
    // energy and apply.
    for (const Quadro& q : quadrosImagem(m))
        if (!passo(q))
            return parou();
    if (temMemoriaERelogio(m)) {
        // The clock frame takes the PC's time at the moment it is built.
        for (int i = 0; i < 3; ++i)
            if (!passo(quadrosMemoriaERelogio(ValoresFabrica::agoraPC())[std::size_t(i)]))
                return parou();
    }
    // The voltage is taken as each frame is built: an option clicked meanwhile counts.
    const std::size_t nPers = quadrosPersonalizacao(m, p, v_, d_).size();
    // The frame count is taken once: 9 frames for PUX96 and 8 for every other model.
    for (std::size_t i = 0; i < nPers; ++i)
        if (!passo(quadrosPersonalizacao(m, p, v_, d_)[i]))
            return parou();
    // Short-circuit: the apply frame is sent only after the energy frame succeeds.
    if (!passo(quadroEnergia()) || !passo(quadroAplicar()))
        return parou();

    ocupado_ = false;
    // Only here does the shared address move to the new one. Command1 stays disabled because the
    // screen closes next.
    estado().gEndereco = p.endereco;
    close();
    return {Fim::Feito, n};
}
