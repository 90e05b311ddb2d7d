#include "roq300/oscillography/frmler_osc_02.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/janelaregistros.h"
#include "platform/dialogs.h"
#include "roq300/calibration/oscilografia.h"

#include <QDir>
#include <QScopeGuard>
#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace controles;

namespace {
constexpr int kTimeoutMs = 800;
const char* const kFiltroAdc = "todos arquivos (*.*)|*.*|configuração (*.adc)|*.adc";

// The entry of record n (1..6) from the ten descriptor words of its slot.
QString entrada(int n, const std::vector<std::uint16_t>& d)
{
    std::optional<quint64> t;
    if (d.size() >= 4 && d[0] != 0xFFFF)
        t = (quint64(d[0]) << 48) | (quint64(d[1]) << 32) | (quint64(d[2]) << 16) | quint64(d[3]);
    return QLatin1Char(' ') + Oscilografia::linha(n, t);
}
} // namespace

frmLer_Osc_02::frmLer_Osc_02(ProgramState& st) : Screen(st, QStringLiteral("frmLer_Osc_02"))
{
    setWindowTitle(QStringLiteral("Ler Oscilografia  ROQ300"));
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.timeoutMs = kTimeoutMs;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    criarLink(o);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    Frame4 = nomear(new QGroupBox(central), QStringLiteral("Frame4"));
    auto* f4 = new QHBoxLayout(Frame4);
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Oscilografia"), Frame4);
    Text3 = nomear(new QLineEdit(QStringLiteral("0"), Frame4), QStringLiteral("Text3"));
    Text3->setMaximumWidth(50);
    Combo1 = nomear(new QComboBox(Frame4), QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setMinimumWidth(300);
    f4->addWidget(Label5);
    f4->addWidget(Text3);
    f4->addWidget(Combo1, 1);
    lay->addWidget(Frame4);

    Frame1 = nomear(new QGroupBox(QStringLiteral("Andamento"), central), QStringLiteral("Frame1"));
    auto* f1 = new QGridLayout(Frame1);
    Label1 = rotulo(QStringLiteral("Label1"), QString(), Frame1);
    Label3 = rotulo(QStringLiteral("Label3"), QString(), Frame1);
    ProgressBar1 = nomear(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    f1->addWidget(Label1, 0, 0);
    f1->addWidget(Label3, 0, 1);
    f1->setColumnStretch(1, 1);
    f1->addWidget(ProgressBar1, 1, 0, 1, 2);
    lay->addWidget(Frame1);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const char* nome, const char* texto) {
        auto* b = nomear(new QPushButton(QString::fromUtf8(texto), central), QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    Command5 = botao("Command5", "Ler Memoria");
    Command3 = botao("Command3", "Disparar Osc");
    Command4 = botao("Command4", "Refresh");
    cmdFch = botao("cmdFch", "&Fechar");
    Command2 = botao("Command2", "Apagar Memoria");
    Command1 = botao("Command1", "Ler Memoria");
    Command2->setVisible(false);
    Command1->setVisible(false);   // designed below the window's edge
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(Command5, &QPushButton::clicked, this, [this] { LerMemoria(6400); });
    connect(Command1, &QPushButton::clicked, this, [this] { LerMemoria(4608); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Ler_Header(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Click(); });
}

void frmLer_Osc_02::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    tabela = OscillographyFile::Registro();
    abrirPorta();
    Ler_Header();
}

void frmLer_Osc_02::Combo1_Click()
{
    Text3->setText(QString::number(Combo1->currentIndex() + 1));
}

void frmLer_Osc_02::ocupar(bool on)
{
    for (QPushButton* b : {Command5, Command3, Command4, Command2, Command1})
        b->setEnabled(!on);
}

bool frmLer_Osc_02::lerLista(ResultadoJanela& r)
{
    r = JanelaRegistros(*link(), estado().endereco(), PedidoJanela::cabecalhoOscilografia());
    return r.completo() && !fechando();
}

bool frmLer_Osc_02::Ler_Header()
{
    if (fechando())
        return false;
    const QPointer<frmLer_Osc_02> viva(this);
    ocupar(true);
    Combo1->clear();
    Label3->setText(QStringLiteral(" Lendo cabeçalho"));
    ResultadoJanela r;
    const bool ok = lerLista(r);
    if (!viva)
        return false;
    ocupar(false);
    if (!ok)
        return false;
    for (int n = 1; n <= 6; ++n) {
        Label3->setText(QString());
        Combo1->addItem(entrada(n, r.registros(500 + 10 * (n - 1), 10)));
        Combo1->setCurrentIndex(n - 1);
    }
    return true;
}

bool frmLer_Osc_02::numeroRegistro(int& n)
{
    const double v = conv::val(Text3->text());
    if (v < 1 || v > 6 || v != std::floor(v)) {
        DialogService::instance().msgBox(QStringLiteral("Escolha uma oscilografia de 1 a 6"), MsgButtons::OK,
                                         MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
        return false;
    }
    n = int(v);
    return true;
}

bool frmLer_Osc_02::LerMemoria(int amostras)
{
    int n = 0;
    if (fechando() || !numeroRegistro(n))
        return false;
    const QPointer<frmLer_Osc_02> viva(this);
    ocupar(true);
    auto fim = qScopeGuard([&] {
        if (viva) {
            ocupar(false);
            ProgressBar1->setVisible(false);
        }
    });
    const int a = estado().endereco();
    const bool curta = amostras == 4608;
    tabela.cabecalho[50] = 20;
    tabela.cabecalho[51] = 32;

    // The scale registers, asked with a 0 byte after the count.
    Label3->setText(QStringLiteral(" Lendo configuração"));
    const QByteArray escala = QByteArray::fromRawData("\0\3\0\x4D\0\x14\0", 7);
    QByteArray pedido = escala;
    pedido[0] = char(a);
    if (link()->TxBytes(pedido) != LinkSerial::TxResult::Sent || !link()->RxFr(45) || !viva || fechando())
        return false;
    for (int k = 0; k < 12; ++k)
        tabela.cabecalho[std::size_t(k)] = std::int16_t((std::uint8_t(link()->resposta()[3 + 2 * k]) << 8)
                                                        | std::uint8_t(link()->resposta()[4 + 2 * k]));

    ResultadoJanela lista;
    const bool ok = lerLista(lista);
    if (!viva || !ok)
        return false;
    const std::vector<std::uint16_t> d = lista.registros(500 + 10 * (n - 1), 6);
    Label3->setText(QString());
    if (d.size() < 6 || d[0] == 0xFFFF)
        return false;   // an empty slot: nothing to read
    // This record's descriptor words, in either read-out, so that a file never
    // carries another recording's time, period or samples.
    for (int k = 0; k < 6; ++k)
        tabela.cabecalho[std::size_t(22 + k)] = std::int16_t(d[std::size_t(k)]);

    const int blocoAmostras = curta ? 1536 : 1600;
    const int blocos = curta ? 3 : 4;
    const int porLeitura = curta ? 96 : 100;
    ProgressBar1->setRange(0, curta ? 300 : 400);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    int leituras = 0;
    std::vector<BlocoRegistros> leiturasBloco;
    for (int k = 0; k < 16; ++k)
        leiturasBloco.push_back({500 + porLeitura * k, porLeitura});
    for (int c = 0; c < 6; ++c) {
        const int q = c < 3 ? 0 : 1;
        const int fase = c % 3 + 1;
        int linha = 0;
        for (int b = 0; b < blocos; ++b) {
            Label3->setText((q == 0 ? QStringLiteral("Lendo Tensão Fase ") : QStringLiteral("Lendo Corrente Fase "))
                            + QString::number(fase));
            Label1->setText(QString::number(120 * b));
            const ResultadoJanela r = JanelaRegistros(
                *link(), a, PedidoJanela::dadosOscilografia(q, n, fase, b * blocoAmostras, leiturasBloco));
            if (!viva || fechando() || !r.completo())
                return false;
            for (const ResultadoJanela::Bloco& bl : r.blocos) {
                if (bl.primeiro == janela::kStatus)
                    continue;
                for (int k = 0; k < bl.quantidade; ++k)
                    tabela.amostras[std::size_t(linha++)][std::size_t(c)]
                        = std::int16_t((std::uint8_t(bl.resposta[3 + 2 * k]) << 8) | std::uint8_t(bl.resposta[4 + 2 * k]));
                ProgressBar1->setValue(++leituras);
            }
        }
    }
    if (curta) {
        for (int row = 4608; row < OscillographyFile::kLinhas; ++row)
            tabela.amostras[std::size_t(row)] = OscillographyFile::Linha{};
    }
    ProgressBar1->setVisible(false);
    return salvar();
}

bool frmLer_Osc_02::salvar()
{
    FileDialogSpec p;
    p.filter = QString::fromUtf8(kFiltroAdc);
    p.filterIndex = 2;
    p.parent = this;
    const auto escolha = DialogService::instance().saveFile(p);
    if (!escolha)
        return false;   // a cancelled save writes nothing; the record is dropped
    DialogService::instance().msgBox(escolha->path, MsgButtons::OK, MsgIcon::None, QString(), this);
    if (!OscillographyFile::gravar(escolha->path, tabela))
        return false;
    Label3->setText(QStringLiteral(" Fim"));
    return true;
}

void frmLer_Osc_02::Command3_Click()
{
    if (fechando())
        return;
    if (DialogService::instance().msgBox(QStringLiteral("Deseja disparar uma oscilografia "), MsgButtons::OKCancel,
                                         MsgIcon::None, QStringLiteral("Aviso"), this)
        != MsgResult::Ok)
        return;
    const QPointer<frmLer_Osc_02> viva(this);
    ocupar(true);
    JanelaRegistros(*link(), estado().endereco(), PedidoJanela::dispararOscilografia());
    if (viva)
        ocupar(false);
}

void frmLer_Osc_02::Command2_Click()
{
    if (fechando())
        return;
    if (DialogService::instance().msgBox(QStringLiteral("Deseja apagar oscilografia ") + Text3->text(),
                                         MsgButtons::OKCancel, MsgIcon::None, QStringLiteral("Aviso"), this)
        != MsgResult::Ok)
        return;
    int n = 0;
    if (!numeroRegistro(n))
        return;
    const QPointer<frmLer_Osc_02> viva(this);
    ocupar(true);
    link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",65,10,") + QString::number(n), 6);
    if (viva)
        ocupar(false);
}
