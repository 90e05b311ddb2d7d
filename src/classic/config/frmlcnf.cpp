/*
 * Builds the "Ler Configuração" window and runs its read of a classic instrument over the window's
 * serial link. cmdLcfg_Click walks the basic steps in order: lerBloco sends each block request and
 * checks the reply, a decodificar function writes the reply into the program state, and a mostrar
 * function fills the labels from that state. A failed basic step is reported by avisoPasso, and
 * limparDesde resets the labels it and the later steps fill. When every basic step answers and the
 * product is 400 or 401, lerKavG3 makes three more exchanges in the link's final mode. The free
 * functions at the top turn the raw codes and numbers into the label texts.
 */
#include "classic/config/frmlcnf.h"

#include "link/frame.h"
#include "classic/config/camposlogica.h"   // padraoDecimais
#include "core/conv.h"
#include "link/consultaendereco.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace MapaEeLegado;

// ------------------------------------------------------------------ texts

std::optional<QString> textoCampoEnergia(int codigo)
{
    // Indexed by codigo - 1, so code 1 gives " 999.999 kWh" and code 8 gives " 9999.99 GWh".
    static const char* const textos[8] = {" 999.999 kWh", " 9999.99 kWh", " 99999.9 kWh", " 999999 kWh",
                                          " 9999.99 MWh", " 99999.9 MWh", " 999999 MWh", " 9999.99 GWh"};
    // Any other code gives no text, and mostrarPasso1 then leaves lblRgE as it was.
    if (codigo < 1 || codigo > 8)
        return std::nullopt;
    return QString::fromLatin1(textos[codigo - 1]);
}

std::optional<QString> textoBaudRate(int codigo)
{
    // The codes are not in rate order: code 5 is "19200" and code 6 is "600".
    static const char* const textos[6] = {"9600", "4800", "2400", "1200", "19200", "600"};
    if (codigo < 1 || codigo > 6)
        return std::nullopt;
    return QString::fromLatin1(textos[codigo - 1]);
}

std::optional<TextoPulso> textoPulso(double v)
{
    const QString padrao = QStringLiteral("####0.000");
    // A negative value gives no text, so neither pulse label is touched.
    if (v < 0)
        return std::nullopt;
    // Each unit's limit is inclusive. 999 stays in Wh, and 1500 Wh is shown as 1.5 in kWh. A value
    // just over 999, such as 999.5, falls to the kWh branch as 0.9995.
    if (v <= 999)
        return TextoPulso{conv::format(v, padrao), QStringLiteral(" [ Wh]")};
    if (v <= 999999)
        return TextoPulso{conv::format(v / 1000, padrao), QStringLiteral("  [kWh]")};
    return TextoPulso{conv::format(v / 1000000, padrao), QStringLiteral("  [MWh]")};
}

QString textoRevisao(int revisaoX100)
{
    // Dividing by 100.0 keeps the fraction, so 131 becomes 1.31 before formatting.
    return conv::format(revisaoX100 / 100.0, QStringLiteral("00.00"));
}

QString textoDecimal(double v)
{
    // With 15 significant digits in 'g' form, very small or large values come out in exponent
    // form, for example 0.00001 as "1e-05".
    QString t = QString::number(v, 'g', 15);
    const QChar sep = conv::decimalSeparator();
    // Only the point is replaced, so the letters and signs of an exponent stay as they are.
    if (sep != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sep);
    return t;
}

double valorDigitado(const QString& texto)
{
    QString t = texto;
    // The comma is turned into a point first, so "1,5" reads as 1.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only decimal numbers: "&H" and "&O" forms read 0.
    if (t.trimmed().startsWith(QLatin1Char('&')))
        return 0;
    return conv::val(t);
}

// ----------------------------------------------------------------- window

namespace {
// Labels that mostrarPasso1 renames get these design texts back from limparDesde when step 1
// fails.
const QString kIpmDesign = QStringLiteral("Corrente primária [A]");
const QString kUpmDesign = QStringLiteral("Tensão primária [ V]");
const QString kSplDesign = QStringLiteral("Valor do  pulso  kWh");
const QString kTRhdDesign = QStringLiteral("Tipo de rede");
} // namespace

frmLcnf::frmLcnf(ProgramState& st, ScaleSet* escalas) : Screen(st, QStringLiteral("frmLcnf"))
{
    // The explicit set wins. Next comes the program state's own, when ProgramState derives from
    // ScaleSet. The window's member is the last fallback, so escalas_ is never null after this.
    escalas_ = escalas ? escalas : escalasDe(st);
    if (!escalas_)
        escalas_ = &escalasProprias_;
    // Same order for the sign format: the state's gFmtSnl when it has one, otherwise the window's
    // own value.
    fmtSnl_ = fmtSnlDe(st);
    if (!fmtSnl_)
        fmtSnl_ = &fmtSnlProprio_;

    setWindowTitle(QStringLiteral(" Ler Configuração"));
    auto* central = new QWidget(this);

    Frame6 = new QGroupBox(QStringLiteral("Dados do Instrumento"), central);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Número do Produto"), Frame6);
    lblNpr = rotulo(QStringLiteral("lblNpr"), QString(), Frame6);
    Label6 = rotulo(QStringLiteral("Label6"), QStringLiteral("Número de série"), Frame6);
    lblNsr = rotulo(QStringLiteral("lblNsr"), QString(), Frame6);
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Ano de fabricação"), Frame6);
    lblDfb = rotulo(QStringLiteral("lblDfb"), QString(), Frame6);
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral("Mês de fabricação"), Frame6);
    lblMfb = rotulo(QStringLiteral("lblMfb"), QString(), Frame6);
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Revisão da EPROM"), Frame6);
    lblRevE = rotulo(QStringLiteral("lblRevE"), QString(), Frame6);
    auto* g6 = new QGridLayout(Frame6);
    const std::pair<QLabel*, QLabel*> dados[] = {
        {Label3, lblNpr}, {Label6, lblNsr}, {Label5, lblDfb}, {Label8, lblMfb}, {Label4, lblRevE}};
    // One row per pair: the caption in column 0 and its value in column 1.
    for (int i = 0; i < 5; ++i) {
        g6->addWidget(dados[i].first, i, 0);
        g6->addWidget(dados[i].second, i, 1);
    }

    Frame9 = new QGroupBox(QStringLiteral("Caracteriscicas do instrumento"), central);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    lblIsc = rotulo(QStringLiteral("lblIsc"), QStringLiteral("Corrente secundária [ A]"), Frame9);
    lblIscV = rotulo(QStringLiteral("lblIscV"), QString(), Frame9);
    lblTUcl = rotulo(QStringLiteral("lblTUcl"), QStringLiteral("Tensão de calibração  [ V]"), Frame9);
    lblVUcl = rotulo(QStringLiteral("lblVUcl"), QString(), Frame9);
    lblTRhd = rotulo(QStringLiteral("lblTRhd"), kTRhdDesign, Frame9);
    lblSdA = rotulo(QStringLiteral("lblSdA"), QString(), Frame9);
    auto* g9 = new QGridLayout(Frame9);
    g9->addWidget(lblIsc, 0, 0);
    g9->addWidget(lblIscV, 0, 1);
    g9->addWidget(lblTUcl, 1, 0);
    g9->addWidget(lblVUcl, 1, 1);
    // The network type and analog output labels each take a row across both columns.
    g9->addWidget(lblTRhd, 2, 0, 1, 2);
    g9->addWidget(lblSdA, 3, 0, 1, 2);

    Frame10 = new QGroupBox(QStringLiteral("Configuração de instrumento"), central);
    Frame10->setObjectName(QStringLiteral("Frame10"));
    lblIpm = rotulo(QStringLiteral("lblIpm"), kIpmDesign, Frame10);
    lblVIpm = rotulo(QStringLiteral("lblVIpm"), QString(), Frame10);
    lblUpm = rotulo(QStringLiteral("lblUpm"), kUpmDesign, Frame10);
    lblVUpm = rotulo(QStringLiteral("lblVUpm"), QString(), Frame10);
    lblUsc = rotulo(QStringLiteral("lblUsc"), QStringLiteral("Tensão secundaria [ V]"), Frame10);
    lblVUsc = rotulo(QStringLiteral("lblVUsc"), QString(), Frame10);
    lblTRcnf = rotulo(QStringLiteral("lblTRcnf"), QString(), Frame10);
    lblRgE = rotulo(QStringLiteral("lblRgE"), QString(), Frame10);
    lblSpl = rotulo(QStringLiteral("lblSpl"), kSplDesign, Frame10);
    lblVSpl = rotulo(QStringLiteral("lblVSpl"), QString(), Frame10);
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Baud Rate"), Frame10);
    lblBdRt = rotulo(QStringLiteral("lblBdRt"), QString(), Frame10);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Endereço do instrumento"), Frame10);
    lblVEnd = rotulo(QStringLiteral("lblVEnd"), QString(), Frame10);
    lblCfLc = rotulo(QStringLiteral("lblCfLc"), QString(), Frame10);
    Label7 = rotulo(QStringLiteral("Label7"), QStringLiteral("Tempo de integração"), Frame10);
    lblTmpInt = rotulo(QStringLiteral("lblTmpInt"), QString(), Frame10);
    lblRsFlh = rotulo(QStringLiteral("lblRsFlh"), QString(), Frame10);
    auto* g10 = new QGridLayout(Frame10);
    const std::pair<QLabel*, QLabel*> config[] = {{lblIpm, lblVIpm}, {lblUpm, lblVUpm}, {lblUsc, lblVUsc},
                                                  {lblSpl, lblVSpl}, {Label1, lblBdRt}, {Label2, lblVEnd},
                                                  {Label7, lblTmpInt}};
    int linha = 0;
    // The seven caption/value pairs fill rows 0 to 6. The four single labels after them take rows
    // 7 to 10 at full width.
    for (const auto& [rot, val] : config) {
        g10->addWidget(rot, linha, 0);
        g10->addWidget(val, linha++, 1);
    }
    for (QLabel* l : {lblTRcnf, lblRgE, lblCfLc, lblRsFlh})
        g10->addWidget(l, linha++, 0, 1, 2);

    cmdLcfg = new QPushButton(QStringLiteral("&Ler Configuração"), central);
    cmdLcfg->setObjectName(QStringLiteral("cmdLcfg"));
    cmdFch = new QPushButton(QStringLiteral("&Fechar"), central);
    cmdFch->setObjectName(QStringLiteral("cmdFch"));
    // The click drops cmdLcfg_Click's result; only callers in code see the stopped step.
    connect(cmdLcfg, &QPushButton::clicked, this, [this] { cmdLcfg_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(Frame6);
    esquerda->addWidget(Frame9);
    auto* quadros = new QHBoxLayout;
    quadros->addLayout(esquerda);
    quadros->addWidget(Frame10);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdLcfg);
    botoes->addWidget(cmdFch);
    auto* tudo = new QVBoxLayout(central);
    tudo->addLayout(quadros);
    tudo->addLayout(botoes);
    setCentralWidget(central);

    // The link sends raw bytes, waits on a 1000 ms timer and checks no CRC.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = 1000;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.guardaEnvio = LinkOptions::Guarda::Nenhuma;
    criarLink(o);
    // Must follow criarLink, since modoPassosBasicos writes to link()'s options.
    modoPassosBasicos();
}

QLabel* frmLcnf::rotulo(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Steps 1 to 11 report their own failures and keep their replies to themselves.
void frmLcnf::modoPassosBasicos()
{
    // No timeout notice from the link, because avisoPasso gives each basic step its own message.
    link()->options().avisoTimeout = LinkOptions::Aviso::Nenhum;
    link()->options().bufferGlobal = LinkOptions::Global::Off;
}

// Steps 12 to 14 go through the shared receive buffer, and the link reports
// a missing reply with the translated box.
void frmLcnf::modoPassosFinais()
{
    link()->options().avisoTimeout = LinkOptions::Aviso::CaixaTraduzida;
    // Turned back off by modoPassosBasicos at the end of lerKavG3, so a later read starts in the
    // basic mode.
    link()->options().bufferGlobal = LinkOptions::Global::On;
}

void frmLcnf::carregar()
{
    // Only captions and titles get their translations here. The labels with units keep their
    // design text until step 1 is shown.
    setWindowTitle(text(QStringLiteral("Msg021")));
    Label2->setText(text(QStringLiteral("Msg072")));
    cmdFch->setText(text(QStringLiteral("Msg042")));
    lblIsc->setText(text(QStringLiteral("Msg063")));
    lblUsc->setText(text(QStringLiteral("Msg075")));
    Frame9->setTitle(text(QStringLiteral("Msg097")));
    lblTUcl->setText(text(QStringLiteral("Msg098")));
    Frame6->setTitle(text(QStringLiteral("Msg099")));
    Label3->setText(text(QStringLiteral("Msg100")));
    Label6->setText(text(QStringLiteral("Msg101")));
    Label5->setText(text(QStringLiteral("Msg102")));
    Label8->setText(text(QStringLiteral("Msg103")));
    Label4->setText(text(QStringLiteral("Msg104")));
    Frame10->setTitle(text(QStringLiteral("Msg105")));
    Label7->setText(text(QStringLiteral("Msg093")));

    // A port that cannot be opened has been reported by the link; the window
    // stays open, offline, and reads only when asked.
    if (!abrirPorta())
        return;
    // On an RS232 link the instrument is asked for its address first.
    ProgramState& st = estado();
    const ConsultaResultado c =
        ConsultaEndereco(*link(), st.gEndereco, st.gTpCmn, ConsultaOpcoes::leituraConfiguracao());
    // Any outcome other than Found or NotAsked leaves the window open without reading.
    if (c.estado != ConsultaResultado::Estado::Found && c.estado != ConsultaResultado::Estado::NotAsked)
        return;
    cmdLcfg_Click();
}

// ---------------------------------------------------------------- the read

int frmLcnf::cmdLcfg_Click()
{
    // Guards against a second read started while one waits on the link, and against a read on a
    // closing window; both return -1.
    if (lendo_ || fechando())
        return -1;
    lendo_ = true;
    cmdLcfg->setEnabled(false);
    ProgramState& st = estado();

    int parou = 0;
    QByteArray r;
    // Steps run strictly in order. Step 2 stores the product number in gTipoInstr, and that number
    // decides the KAV G3 part after the loop.
    for (int passo = 1; passo <= kPassosBasicos && parou == 0; ++passo) {
        if (!lerBloco(passo, r)) {
            parou = passo;
            break;
        }
        switch (passo) {
        case 1:
            decodificarPasso1(r, st, fatores_);
            mostrarPasso1();
            break;
        case 2: {
            const DadosProduto d = decodificarPasso2(r);
            st.gTipoInstr = d.numeroProduto;
            mostrarPasso2(d);
            break;
        }
        case 3:
            lblRevE->setText(textoRevisao(decodificarPasso3(r)));
            break;
        case 4:
            decodificarPasso4(r, st);
            mostrarPasso4();
            break;
        case 5:
            decodificarPasso5(r, st);
            mostrarPasso5();
            break;
        case 6:
            decodificarPasso6(r, st);
            break;
        case 7:
            decodificarPasso7(r, st);
            break;
        default:
            // Steps 8 and later decode digital outputs numbered from 1, so step 8 is output 1.
            decodificarSaidaDigital(r, passo - 7, st);
            break;
        }
    }
    // A window that closed during a step gets no clearing and no re-enabled button; lendo_ is
    // still reset.
    if (fechando()) {
        lendo_ = false;
        return -1;
    }
    // The labels of the stopped step and of every step after it are reset. For example, a stop at
    // step 3 clears lblRevE, lblCfLc, lblTmpInt, lblSdA and lblRsFlh. Steps 1 and 2 keep their
    // fresh values. limparDesde resets no label for a stop after step 5.
    if (parou != 0)
        limparDesde(parou);
    else if (st.gTipoInstr == 400 || st.gTipoInstr == 401)
        lerKavG3();

    lendo_ = false;
    if (!fechando())
        cmdLcfg->setEnabled(true);
    return parou;
}

bool frmLcnf::lerBloco(int passo, QByteArray& resposta)
{
    // kBlocosLeitura is zero-based, so step 1 uses entry 0.
    const Bloco& b = kBlocosLeitura[passo - 1];
    LinkSerial& l = *link();
    // No frame where no byte holds the address: the link refuses it (as it
    // refuses address 0) and names the address.
    const auto a = byteEndereco(estado().gEndereco.toInt());
    // The reply is awaited only when the link accepted the frame, and its expected length comes
    // from the step's block.
    const bool ok = l.TxBytes(a ? b.pedido(*a) : QByteArray()) != LinkSerial::TxResult::BadFrame
                    && l.RxFr(b.bytesResposta());
    // Checked before the error test, so a closing window shows no message.
    if (fechando())
        return false;
    // A failed receive and a nonzero link error both fail the step.
    if (!ok || l.erro() != 0) {
        avisoPasso(passo);
        return false;
    }
    resposta = l.resposta();
    return true;
}

void frmLcnf::avisoPasso(int passo)
{
    // When the link has already reported a refused port, no second message is shown.
    if (link()->avisarPortaRecusada())
        return;
    // The received byte count is added to the messages for steps 4 and later.
    const QString contagem = QStringLiteral("InBufferCount ") + conv::str(link()->recebidos());
    QString texto;
    QString titulo;
    // The message depends on the step range: step 1, steps 2 and 3, steps 4 to 7, then the rest.
    if (passo == 1) {
        texto = text(QStringLiteral("Msg044"));
        titulo = text(QStringLiteral("Msg081"));
    } else if (passo <= 3) {
        texto = text(QStringLiteral("Msg083"));
        titulo = text(QStringLiteral("Msg082"));
    } else if (passo <= 7) {
        texto = QStringLiteral("Instrumento não responde ") + contagem;
        titulo = QStringLiteral("Aviso");
    } else {
        texto = text(QStringLiteral("Msg044")) + contagem;
        titulo = text(QStringLiteral("Msg043"));
    }
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Information, titulo, this);
}

void frmLcnf::lerKavG3()
{
    ProgramState& st = estado();
    LinkSerial& l = *link();
    const QString endereco = conv::str(st.endereco());
    // Must come before the three exchanges, which rely on the link's own timeout box and the
    // shared buffer.
    modoPassosFinais();
    // A missing reply has been reported by the link; the field keeps its value.
    l.TxFr(endereco + QStringLiteral(",67,04,167,00,02"));
    // Decoded only on a full reply with no link error; otherwise the fields keep their former
    // values.
    if (l.RxFr(kBlocoLrgImp.bytesResposta()) && l.erro() == 0)
        decodificarLrgImp(l.resposta(), st);
    // Each later exchange is skipped once the window is closing.
    if (!fechando()) {
        l.TxFr(endereco + QStringLiteral(",67,03,128,00,122"));
        if (l.RxFr(kBlocoPrgSnz.bytesResposta()) && l.erro() == 0)
            decodificarPrgSnz(l.resposta(), st);
    }
    if (!fechando())
        LerConf_B(l, st.endereco(), *escalas_, st, *fmtSnl_);
    modoPassosBasicos();
}

// ------------------------------------------------------------ the labels

void frmLcnf::mostrarPasso1()
{
    const ProgramState& st = estado();
    auto t = [this](const char* k) { return text(QString::fromLatin1(k)); };

    // Only the base and kilo unit codes rename the label; any other code leaves it as it was.
    const int unI = int(st.gUnIpm.toInt());
    if (unI == CodUnidade::Base)
        lblIpm->setText(t("Msg061"));
    else if (unI == CodUnidade::Kilo)
        lblIpm->setText(t("Msg062"));
    // With no decimals pattern for the code, lblVIpm keeps its text.
    if (const auto p = padraoDecimais(int(st.gDecI.toInt())))
        lblVIpm->setText(conv::format(st.gIpm.toNumber(), *p));
    lblIscV->setText(textoDecimal(st.gIsc.toNumber()));
    lblVUcl->setText(conv::format(st.gUcl.toNumber(), QStringLiteral("#.0")));

    const int unU = int(st.gUnUpm.toInt());
    if (unU == CodUnidade::Base)
        lblUpm->setText(t("Msg065"));
    else if (unU == CodUnidade::Kilo)
        lblUpm->setText(t("Msg066"));
    if (const auto p = padraoDecimais(int(st.gDecU.toInt())))
        lblVUpm->setText(conv::format(st.gUpm.toNumber(), *p));
    lblVUsc->setText(conv::format(st.gUsc.toNumber(), QStringLiteral("#0.0")));

    // Hardware types 1 and 2 share one text; other types leave the label unchanged.
    switch (st.gTRhd.toInt()) {
    case 1:
    case 2: lblTRhd->setText(t("Msg094")); break;
    case 3: lblTRhd->setText(t("Msg095")); break;
    case 4: lblTRhd->setText(t("Msg096")); break;
    default: break;
    }
    static const char* const redes[4] = {"Msg067", "Msg068", "Msg069", "Msg070"};
    // Codes 1 to 4 map in order to Msg067 to Msg070.
    const long long rede = st.gTRcnf.toInt();
    if (rede >= 1 && rede <= 4)
        lblTRcnf->setText(t(redes[rede - 1]));
    // The energy field text is appended to the translated Msg054 caption.
    if (const auto e = textoCampoEnergia(int(st.gCpEng.toInt())))
        lblRgE->setText(t("Msg054") + *e);
    if (const auto b = textoBaudRate(int(st.gCdBdRt.toInt())))
        lblBdRt->setText(*b);
    lblVEnd->setText(QString::number(st.gEndInst.toInt()));
    // The value and its unit caption are set together, so they never disagree.
    if (const auto p = textoPulso(st.gSpl.toNumber())) {
        lblVSpl->setText(p->valor);
        lblSpl->setText(t("Msg071") + p->unidade);
    }
}

void frmLcnf::mostrarPasso2(const DadosProduto& d)
{
    lblNsr->setText(QString::number(d.numeroSerie));
    lblNpr->setText(QString::number(d.numeroProduto));
    lblDfb->setText(QString::number(d.anoFabricacao));
    lblMfb->setText(QString::number(d.mesFabricacao));
}

void frmLcnf::mostrarPasso4()
{
    const ProgramState& st = estado();
    // Only the codes 0 and 16 have a text.
    if (st.gCfLc == 0)
        lblCfLc->setText(text(QStringLiteral("Msg125")));
    else if (st.gCfLc == 16)
        lblCfLc->setText(text(QStringLiteral("Msg126")));
    lblTmpInt->setText(textoDecimal(st.gTmpInt.toNumber()));
}

void frmLcnf::mostrarPasso5()
{
    const ProgramState& st = estado();
    static const char* const saidas[3] = {"Msg154", "Msg155", "Msg156"};
    // Codes 1 to 3 map in order to Msg154 to Msg156.
    const long long sda = st.gSdA.toInt();
    if (sda >= 1 && sda <= 3)
        lblSdA->setText(text(QString::fromLatin1(saidas[sda - 1])));
    // Only the values 1 and 2 have a text.
    if (st.gRsFlh == 1)
        lblRsFlh->setText(text(QStringLiteral("Msg179")));
    else if (st.gRsFlh == 2)
        lblRsFlh->setText(text(QStringLiteral("Msg180")));
}

void frmLcnf::limparDesde(int passo)
{
    // The tests cascade: passo 1 resets every group below, passo 4 only the step 4 and step 5
    // labels.
    if (passo <= 1) {
        lblIpm->setText(kIpmDesign);
        lblUpm->setText(kUpmDesign);
        lblSpl->setText(kSplDesign);
        lblTRhd->setText(kTRhdDesign);
        for (QLabel* l : {lblVIpm, lblIscV, lblVUcl, lblVUpm, lblVUsc, lblTRcnf, lblRgE, lblBdRt, lblVEnd, lblVSpl})
            l->clear();
    }
    if (passo <= 2)
        for (QLabel* l : {lblNsr, lblNpr, lblDfb, lblMfb})
            l->clear();
    if (passo <= 3)
        lblRevE->clear();
    if (passo <= 4) {
        lblCfLc->clear();
        lblTmpInt->clear();
    }
    if (passo <= 5) {
        lblSdA->clear();
        lblRsFlh->clear();
    }
}
