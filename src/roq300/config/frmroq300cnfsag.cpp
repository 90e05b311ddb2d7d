/*
 * Runs the sag/swell screen. carregar reads the voltage scale and both stored limits through
 * Ler_Conf, keeps the scale in escala_, and sets lido_ only when that scale is valid. cmdCnf_Click
 * converts both typed limits to counts of the same scale, packs them as two words and writes them
 * together with the apply frame. ocupado_, lido_ and fechando() decide, through atualizar, whether
 * Configure is enabled.
 */
#include "roq300/config/frmroq300cnfsag.h"

#include "app/controles.h"
#include "platform/dialogs.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using Escrita1K::Passo;

namespace {
// Reply timeout of this screen's link, in milliseconds.
constexpr int kTimeoutMs = 800;
}

frmROQ300Cnf_Sag::frmROQ300Cnf_Sag(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300Cnf_Sag"))
{
    setWindowTitle(QStringLiteral("Configurar  ROQ300 Sag Swell"));
    auto* central = new QWidget(this);
    Frame1 = controles::nomear(new QGroupBox(central), QStringLiteral("Frame1"));
    Label3 = controles::rotulo(QStringLiteral("Label3"), QString(), Frame1);
    Label2 = controles::rotulo(QStringLiteral("Label2"), QStringLiteral("Limite Swell"), Frame1);
    txtLmtSwell = controles::nomear(new QLineEdit(Frame1), QStringLiteral("txtLmtSwell"));
    Label5 = controles::rotulo(QStringLiteral("Label5"), QString(), Frame1);
    Label1 = controles::rotulo(QStringLiteral("Label1"), QStringLiteral("Limite Sag"), Frame1);
    txtLmtSag = controles::nomear(new QLineEdit(Frame1), QStringLiteral("txtLmtSag"));
    Label4 = controles::rotulo(QStringLiteral("Label4"), QString(), Frame1);
    auto* g = new QGridLayout(Frame1);
    g->addWidget(Label3, 0, 0, 1, 3);
    g->addWidget(Label2, 1, 0);
    g->addWidget(txtLmtSwell, 1, 1);
    g->addWidget(Label5, 1, 2);
    g->addWidget(Label1, 2, 0);
    g->addWidget(txtLmtSag, 2, 1);
    g->addWidget(Label4, 2, 2);
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));
    auto* lay = new QVBoxLayout(central);
    lay->addWidget(Frame1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdCnf);
    botoes->addStretch(1);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });

    criarLink(Escrita1K::opcoes(kTimeoutMs, LinkOptions::Crc::Aviso));
    atualizar();
}

void frmROQ300Cnf_Sag::atualizar()
{
    cmdCnf->setEnabled(lido_ && !ocupado_ && !fechando());
}

void frmROQ300Cnf_Sag::carregar()
{
    // Without an open port nothing is read, lido_ stays false and Configure stays disabled.
    if (!abrirPorta())
        return;
    Escrita1K::ocupada(*this, ocupacao_, [this] { lido_ = Ler_Conf(); });
}

bool frmROQ300Cnf_Sag::Ler_Conf()
{
    const int a = estado().endereco();
    // Registers 77 to 89 arrive in a 31-byte reply. Registers 83 to 85 give the voltage scale; for
    // example, register 83 sits at reply bytes 15 and 16.
    Passo p = Escrita1K::ler(*this, MapaEe1K::leituraRegistros(a, 77, 13), 31);
    if (p != Passo::Feito)
        return false;
    const QByteArray& r = link()->resposta();
    // Register 77 + n at reply bytes 3 + 2n and 4 + 2n.
    auto reg = [&r](int n) { return MapaEe1K::palavraComp2(r, 3 + 2 * (n - 77)); };
    const EscalaOsc::EscalaTensao e = EscalaOsc::escalaTensao(reg(83), reg(84), reg(85));
    escala_ = e;
    Label3->setText(EscalaOsc::rotuloFaixa(e));

    // The two limits come as 4 bytes: sag at reply byte 3 and swell at byte 5, each a
    // two's-complement word.
    p = Escrita1K::ler(*this, MapaEe1K::leitura(a, MapaEe1K::kSagSwell, 4), MapaEe1K::respostaLeitura(4));
    if (p != Passo::Feito)
        return false;
    const QByteArray& m = link()->resposta();
    txtLmtSag->setText(EscalaOsc::mostrar(MapaEe1K::palavraComp2(m, 3), e.k));
    txtLmtSwell->setText(EscalaOsc::mostrar(MapaEe1K::palavraComp2(m, 5), e.k));
    // The limits are shown even under an unusable scale, but only a valid scale enables Configure.
    return e.valida();
}

frmROQ300Cnf_Sag::Fim frmROQ300Cnf_Sag::cmdCnf_Click()
{
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    if (!lido_)
        return Fim::Recusado;
    // Each limit has to become a count in -32768..32767 of the scale read at load.
    const auto sag = EscalaOsc::contagem(txtLmtSag->text(), escala_.k);
    const auto swell = EscalaOsc::contagem(txtLmtSwell->text(), escala_.k);
    if (!sag || !swell) {
        QLabel* rotulo = !sag ? Label1 : Label2;
        QLineEdit* caixa = !sag ? txtLmtSag : txtLmtSwell;
        DialogService::instance().msgBox(
            QStringLiteral("%1: \"%2\" não é um limite que o instrumento guarde (de %3 a %4).")
                .arg(rotulo->text(), caixa->text(), EscalaOsc::mostrar(-32768, escala_.k),
                     EscalaOsc::mostrar(32767, escala_.k)),
            MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
        // Focus returns to the first field that failed, checking sag before swell.
        caixa->setFocus();
        return Fim::Recusado;
    }
    QByteArray dados(4, '\0');
    // Masking keeps a negative count as its two's-complement word; for example, -1 is written as
    // 0xFFFF.
    MapaEe1K::porPalavra(dados, 0, *sag & 0xFFFF);
    MapaEe1K::porPalavra(dados, 2, *swell & 0xFFFF);
    const int a = estado().endereco();
    // The closing comma of the frame text adds one 0 byte after the data.
    const Passo p = Escrita1K::gravar(
        *this, ocupacao_,
        {{MapaEe1K::escrita(a, MapaEe1K::kSagSwell, dados, 1), Escrita1K::ondeMemoria(MapaEe1K::kSagSwell, 4)}},
        MapaEe1K::aplicar(a, 2));
    return Escrita1K::fim(p, Fim::Configurado);
}
