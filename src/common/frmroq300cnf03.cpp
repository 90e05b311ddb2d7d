/*
 * Configures one instrument of the 1K EEPROM family. A PerfilFabrica1K picks the screen name, the
 * caption, the header layout and the fixed image file, and switches details such as the write
 * function and the order of writes. Every operation on the instrument goes through iniciar() and
 * fim(): iniciar refuses while another one runs, and fim frees the buttons unless the screen is
 * closing. Reads fill the field and header boxes and the instrument image imgInstr_, while image
 * files fill imgArq_. atualizar enables saving, writing and comparing from which of the two images
 * exist. "Pré Configurar" chains everything: file plus typed words, verified write, read-back,
 * comparison and clock setting.
 */
#include "common/frmroq300cnf03.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/caixatexto.h"
#include "platform/dialogs.h"
#include "common/eepromimagefile.h"
#include "common/escrita1k.h"
#include "common/mapaee1k.h"

#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Fabrica1K;
using Escrita1K::Passo;

namespace {
// Link timeout for each exchange, and also the timeout passed to criarLink.
constexpr int kTimeoutMs = 2000;
// Pause after each verified block and around the clock write.
constexpr int kPausaMs = 100;
// Attempts per sector read and per verification read-back.
constexpr int kTentativasSetor = 3;

QString filtroImagem()
{
    return QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
}
} // namespace

PerfilFabrica1K PerfilFabrica1K::roq300()
{
    return {QStringLiteral("frmROQ300Cnf_03"), QStringLiteral("Configurar  ROQ300 R02"), Cabecalho::Novo,
            QStringLiteral("ROQ300_300.csv")};
}

PerfilFabrica1K PerfilFabrica1K::roq300Antigo()
{
    return {QStringLiteral("frmROQ300Cnf_01"), QStringLiteral("Configurar  ROQ300"), Cabecalho::Antigo,
            QStringLiteral("ROQ300_300.csv")};
}

frmROQ300Cnf_03::frmROQ300Cnf_03(ProgramState& st, const PerfilFabrica1K& perfil)
    : Screen(st, perfil.nomeTela), perfil_(perfil)
{
    setWindowTitle(perfil.legenda);
    setPanelCount(2);
    auto* central = new QWidget(this);
    // Makes a named button on the central widget.
    auto botao = [central](const char* nome, const QString& texto) {
        return controles::nomear(new QPushButton(texto, central), QString::fromLatin1(nome));
    };

    Frame1 = controles::nomear(new QGroupBox(QStringLiteral("Tensão de calibração"), central), QStringLiteral("Frame1"));
    auto* l1 = new QHBoxLayout(Frame1);
    const QString volts[] = {QStringLiteral("300 V"), QStringLiteral("150 V"), QStringLiteral("80 V")};
    for (int i = 0; i < 3; ++i) {
        Option1[std::size_t(i)] = controles::opcao(QStringLiteral("Option1"), i, volts[i], Frame1);
        l1->addWidget(Option1[std::size_t(i)]);
    }
    // setChecked emits no clicked, so the 300 V preset is only applied when an option is clicked.
    Option1[0]->setChecked(true);
    Command9 = botao("Command9", QStringLiteral("Ler Conf"));
    Command8 = botao("Command8", QStringLiteral("Configurar"));
    Command7 = botao("Command7", QStringLiteral("Pré Configurar"));

    // Builds a column of 14 label and box pairs, each named base plus its index so it can be found
    // by name.
    auto painel = [central](const char* nome, const QStringList& rotulos, const QStringList& textos,
                            std::array<QLineEdit*, 14>& caixas, std::array<QLabel*, 14>& labels,
                            const char* base, const char* baseRotulo) {
        auto* p = controles::nomear(new QWidget(central), QString::fromLatin1(nome));
        auto* g = new QGridLayout(p);
        g->setContentsMargins(2, 2, 2, 2);
        g->setVerticalSpacing(2);
        for (int i = 0; i < 14; ++i) {
            labels[std::size_t(i)] = controles::rotulo(controles::elemento(QString::fromLatin1(baseRotulo), i),
                                                       rotulos.value(i), p);
            caixas[std::size_t(i)] = controles::nomear(new QLineEdit(textos.value(i), p),
                                                       controles::elemento(QString::fromLatin1(base), i));
            caixas[std::size_t(i)]->setMaximumWidth(80);
            // Room for a whole word (65535) at any font.
            caixas[std::size_t(i)]->setMinimumWidth(caixas[std::size_t(i)]->fontMetrics().horizontalAdvance(
                                                        QStringLiteral("655350")) + 8);
            g->addWidget(labels[std::size_t(i)], i, 0);
            g->addWidget(caixas[std::size_t(i)], i, 1);
        }
        return p;
    };
    Picture1 = painel("Picture1", rotulosCampos(), textosCampos(), TxtVrCnf, lblCampo, "TxtVrCnf", "lblCampo");
    Picture2 = painel("Picture2", rotulosCabecalho(perfil.cabecalho), textosCabecalho(perfil.cabecalho), txtHdDf,
                      lblCabecalho, "txtHdDf", "lblCabecalho");
    Text1 = controles::nomear(new CaixaTexto(central), QStringLiteral("Text1"));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setMinimumWidth(220);

    cmdCnf = botao("cmdCnf", QStringLiteral("Configurar"));
    Command1 = botao("Command1", QStringLiteral("Ler Configuração"));
    Command2 = botao("Command2", QStringLiteral("Pre Configurar"));
    cmdFch = botao("cmdFch", QStringLiteral("&Fechar"));
    Command3 = botao("Command3", QStringLiteral("Salvar arquivo"));
    Command4 = botao("Command4", QStringLiteral("Abrir arquivo"));
    Command5 = botao("Command5", QStringLiteral("Conf. do arquivo"));
    Command6 = botao("Command6", QStringLiteral("Comparar"));

    auto* lay = new QVBoxLayout(central);
    auto* topo = new QHBoxLayout;
    topo->addWidget(Frame1);
    topo->addWidget(Command9);
    topo->addWidget(Command8);
    topo->addWidget(Command7);
    topo->addStretch(1);
    lay->addLayout(topo);
    auto* meio = new QHBoxLayout;
    meio->addWidget(Picture1);
    meio->addWidget(Picture2);
    meio->addWidget(Text1, 1);
    lay->addLayout(meio, 1);
    auto* linha1 = new QHBoxLayout;
    for (QPushButton* b : {cmdCnf, Command1, Command2, cmdFch})
        linha1->addWidget(b);
    lay->addLayout(linha1);
    auto* linha2 = new QHBoxLayout;
    for (QPushButton* b : {Command3, Command4, Command5, Command6})
        linha2->addWidget(b);
    lay->addLayout(linha2);
    setCentralWidget(central);

    for (int i = 0; i < 3; ++i)
        connect(Option1[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    // "Configurar" at the top and cmdCnf run the same write.
    connect(Command8, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });

    // Replies are awaited with a timer, a bad CRC warns, and a timeout is reported in the status
    // panel.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Aviso;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.timeoutMs = kTimeoutMs;
    criarLink(o);
    atualizar();
}

void frmROQ300Cnf_03::atualizar()
{
    const bool livre = !ocupado_ && !fechando();
    for (QPushButton* b : {Command9, Command8, Command7, cmdCnf, Command1, Command2, Command4})
        b->setEnabled(livre);
    // Saving needs an image read from the instrument, writing one from a file, and comparing needs
    // both.
    Command3->setEnabled(livre && !imgInstr_.isEmpty());
    Command5->setEnabled(livre && !imgArq_.isEmpty());
    Command6->setEnabled(livre && !imgInstr_.isEmpty() && !imgArq_.isEmpty());
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::iniciar()
{
    // The link check keeps a new exchange from starting while a reply is still awaited.
    if (ocupado_ || fechando() || link()->emEspera())
        return Fim::Ocupado;
    // Each Feito from here must end in fim(), or the buttons stay disabled.
    ocupado_ = true;
    atualizar();
    return Fim::Feito;
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::fim(Fim f)
{
    // Once closing, the busy flag and the buttons are left alone and every result becomes Fechada.
    if (f == Fim::Fechada || fechando())
        return Fim::Fechada;
    ocupado_ = false;
    atualizar();
    return f;
}

// ------------------------------------------------------------------ loading

void frmROQ300Cnf_03::carregar()
{
    const QDate hoje = QDateTime::currentDateTime().date();
    // The box indexes of month and year depend on the header layout. They are set to today before
    // any read can overwrite them.
    const auto [mes, ano] = caixasMesAno(perfil_.cabecalho);
    txtHdDf[std::size_t(mes)]->setText(QString::number(hoje.month()));
    txtHdDf[std::size_t(ano)]->setText(QString::number(hoje.year()));
    ProgramState& st = estado();
    // On an RS232 link these profiles always talk to address 1.
    if (perfil_.endereco232 && !st.gTpCmn.isUnset() && st.gTpCmn.toNumber() == 232)
        st.gEndereco = 1;
    if (!abrirPorta())
        return;
    if (iniciar() != Fim::Feito)
        return;
    // Only the revision is read at load; it goes to panel 2.
    fim(lerRevisao());
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::lerRevisao()
{
    const Passo p = Escrita1K::ler(*this, MapaEe1K::leituraRevisao(estado().endereco()), MapaEe1K::kRespostaRevisao, false);
    if (p == Passo::Fechada)
        return Fim::Fechada;
    if (p != Passo::Feito)
        return Fim::Falhou;
    setStatusPanel(2, QStringLiteral("Rev Firmware ") + conv::str(MapaEe1K::revisao(link()->resposta())));
    return Fim::Feito;
}

void frmROQ300Cnf_03::Option1_Click(int i)
{
    // The preset depends on the header layout, the option and the number in header box 2. It
    // changes only the boxes it names.
    const Preset p = preset(perfil_.cabecalho, i, conv::val(txtHdDf[2]->text()));
    for (const auto& [k, t] : p.campos)
        TxtVrCnf[std::size_t(k)]->setText(t);
    for (const auto& [k, t] : p.cabecalho)
        txtHdDf[std::size_t(k)]->setText(t);
}

// ---------------------------------------------------------------- reading

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::Command9_Click()
{
    if (iniciar() != Fim::Feito)
        return Fim::Ocupado;
    // A failed revision read skips the configuration read.
    Fim f = lerRevisao();
    if (f == Fim::Feito)
        f = lerConfiguracao();
    return fim(f);
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::Command1_Click()
{
    if (iniciar() != Fim::Feito)
        return Fim::Ocupado;
    return fim(lerConfiguracao());
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::lerConfiguracao()
{
    const int a = estado().endereco();
    // The field block and the header: a failed read leaves the boxes as they were.
    Passo p = Escrita1K::ler(*this, MapaEe1K::leitura(a, MapaEe1K::kCampos, 2 * MapaEe1K::kPalavrasCampos),
                             MapaEe1K::respostaLeitura(2 * MapaEe1K::kPalavrasCampos), false);
    if (p == Passo::Fechada)
        return Fim::Fechada;
    if (p == Passo::Feito) {
        // Sizes are in bytes, two per word.
        const std::vector<int> w = MapaEe1K::palavrasResposta(link()->resposta(), MapaEe1K::kPalavrasCampos);
        for (int i = 0; i < MapaEe1K::kPalavrasCampos; ++i)
            TxtVrCnf[std::size_t(i)]->setText(QString::number(w[std::size_t(i)]));
    }
    // The header's memory address depends on the profile's header layout.
    const int cab = enderecoCabecalho(perfil_.cabecalho);
    p = Escrita1K::ler(*this, MapaEe1K::leitura(a, cab, 2 * MapaEe1K::kPalavrasCabecalho),
                       MapaEe1K::respostaLeitura(2 * MapaEe1K::kPalavrasCabecalho), false);
    if (p == Passo::Fechada)
        return Fim::Fechada;
    if (p == Passo::Feito) {
        const std::vector<int> w = MapaEe1K::palavrasResposta(link()->resposta(), MapaEe1K::kPalavrasCabecalho);
        for (int i = 0; i < MapaEe1K::kPalavrasCabecalho; ++i)
            txtHdDf[std::size_t(i)]->setText(QString::number(w[std::size_t(i)]));
    }

    // The whole memory, all or nothing.
    QByteArray img(MapaEe1K::kTamanho, '\0');
    for (int s = 0; s < MapaEe1K::kSetores; ++s) {
        const int inicio = s * MapaEe1K::kSetor;
        bool lido = false;
        // Each sector gets up to three tries. For example, sector s=2 is reported as "Setor 3"
        // with its start address 2·kSetor.
        for (int t = 0; t < kTentativasSetor && !lido; ++t) {
            p = Escrita1K::ler(*this, MapaEe1K::leitura(a, inicio, MapaEe1K::kSetor),
                               MapaEe1K::respostaLeitura(MapaEe1K::kSetor), false);
            if (p == Passo::Fechada)
                return Fim::Fechada;
            lido = p == Passo::Feito;
        }
        if (!lido) {
            setStatusPanel(1, QStringLiteral("Falha na leitura da EEPROM  Setor ") + conv::str(s + 1)
                                  + QStringLiteral(" (endereço ") + QString::number(inicio) + QLatin1Char(')'));
            return Fim::Falhou;
        }
        // The sector data starts after the reply's first three bytes.
        img.replace(inicio, MapaEe1K::kSetor, link()->resposta().mid(3, MapaEe1K::kSetor));
        setStatusPanel(1, QStringLiteral("Ler configuração da EEPROM  Setor ") + conv::str(s + 1));
    }
    // imgInstr_ is replaced only after every sector is read, so a failure keeps the previous
    // image.
    imgInstr_ = img;
    setStatusPanel(1, QStringLiteral(" "));
    return Fim::Feito;
}

// ---------------------------------------------------------------- writing

bool frmROQ300Cnf_03::valoresDigitados(std::vector<int>& campos, std::vector<int>& cabecalho, bool soCabecalho)
{
    // Each box must parse as a word from 0 to 65535. The first bad box stops the check, is named
    // with its index and label, and gets the focus.
    auto tomar = [this](const std::array<QLineEdit*, 14>& caixas, int n, const QStringList& rotulos,
                        const char* nome, std::vector<int>& out) {
        out.clear();
        for (int i = 0; i < n; ++i) {
            const auto v = palavraDigitada(caixas[std::size_t(i)]->text());
            if (!v) {
                const QString rotulo = rotulos.value(i).trimmed();
                const QString detalhe =
                    QStringLiteral("%1(%2)%3: \"%4\" não é um número inteiro de 0 a 65535.")
                        .arg(QString::fromLatin1(nome))
                        .arg(i)
                        .arg(rotulo.isEmpty() ? QString() : QStringLiteral(" (") + rotulo + QLatin1Char(')'))
                        .arg(caixas[std::size_t(i)]->text());
                // The profile picks the translated error message or a plain warning.
                if (perfil_.recusaTraduzida)
                    DialogService::instance().msgBox(text(QStringLiteral("Msg087")) + QLatin1Char('\n') + detalhe,
                                                     MsgButtons::OK, MsgIcon::Critical, text(QStringLiteral("Msg082")),
                                                     this);
                else
                    DialogService::instance().msgBox(detalhe, MsgButtons::OK, MsgIcon::Exclamation,
                                                     QStringLiteral("Aviso"), this);
                caixas[std::size_t(i)]->setFocus();
                return false;
            }
            out.push_back(*v);
        }
        return true;
    };
    // Fields are checked before the header. With soCabecalho the fields are skipped and campos is
    // left as it was.
    return (soCabecalho || tomar(TxtVrCnf, MapaEe1K::kPalavrasCampos, rotulosCampos(), "TxtVrCnf", campos))
        && tomar(txtHdDf, MapaEe1K::kPalavrasCabecalho, rotulosCabecalho(perfil_.cabecalho), "txtHdDf", cabecalho);
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::cmdCnf_Click()
{
    if (iniciar() != Fim::Feito)
        return Fim::Ocupado;
    return fim(escreverCamposCabecalho());
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::escreverCamposCabecalho()
{
    std::vector<int> campos, cabecalho;
    // Every typed value is checked before anything is written.
    if (!valoresDigitados(campos, cabecalho))
        return Fim::Recusado;
    const int a = estado().endereco();
    const int cab = enderecoCabecalho(perfil_.cabecalho);
    const int fn = perfil_.funcaoEscrita;
    auto campo = [&] {
        return Escrita1K::escrever(*this, MapaEe1K::escrita(a, MapaEe1K::kCampos, MapaEe1K::bytesPalavras(campos), 0, fn),
                                   Escrita1K::ondeMemoria(MapaEe1K::kCampos, 2 * MapaEe1K::kPalavrasCampos), false);
    };
    auto cabeca = [&] {
        return Escrita1K::escrever(*this, MapaEe1K::escrita(a, cab, MapaEe1K::bytesPalavras(cabecalho), 0, fn),
                                   Escrita1K::ondeMemoria(cab, 2 * MapaEe1K::kPalavrasCabecalho), false);
    };
    // The profile decides which block goes first. The second is written only if the first
    // succeeded.
    Passo p = perfil_.cabecalhoPrimeiro ? cabeca() : campo();
    if (p == Passo::Feito)
        p = perfil_.cabecalhoPrimeiro ? campo() : cabeca();
    if (p == Passo::Fechada)
        return Fim::Fechada;
    return p == Passo::Feito ? Fim::Feito : Fim::Falhou;
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::Command2_Click()
{
    if (iniciar() != Fim::Feito)
        return Fim::Ocupado;
    const int a = estado().endereco();
    for (const Bloco& b : blocosFabrica(perfil_.produtoFabrica)) {
        setStatusPanel(1, QStringLiteral("Pré configurando"));
        // Only the block at 0x080, and only for profiles with zeroBloco080, gets the value 1 here.
        const int zeros = perfil_.zeroBloco080 && b.endereco == 0x080 ? 1 : 0;
        const Passo p = Escrita1K::escrever(*this, MapaEe1K::escrita(a, b.endereco, b.bytes, zeros, perfil_.funcaoEscrita),
                                            Escrita1K::ondeMemoria(b.endereco, int(b.bytes.size())), false);
        if (p == Passo::Fechada)
            return Fim::Fechada;
        // Fechada above skips fim() because the screen is closing.
        if (p != Passo::Feito)
            return fim(Fim::Falhou);
    }
    // On success the screen closes itself, clearing ocupado_ directly instead of through fim().
    ocupado_ = false;
    close();
    return Fim::Feito;
}

// ------------------------------------------------------------------ files

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::Command3_Click()
{
    // Saving uses no exchange, so it only refuses while busy rather than calling iniciar().
    if (imgInstr_.isEmpty() || ocupado_)
        return Fim::Recusado;
    FileDialogSpec d;
    d.filter = filtroImagem();
    d.filterIndex = 2;
    d.parent = this;
    const auto escolha = DialogService::instance().saveFile(d);
    if (!escolha)
        return Fim::Recusado;
    // The chosen path is shown before the file is written.
    DialogService::instance().msgBox(escolha->path, MsgButtons::OK, MsgIcon::None, QString(), this);
    QString erro;
    if (!EepromImageFile::gravar(escolha->path, imgInstr_, &erro)) {
        DialogService::instance().msgBox(QStringLiteral("O arquivo não foi gravado: ") + escolha->path + QLatin1Char('\n')
                                             + erro,
                                         MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
        return Fim::Falhou;
    }
    return Fim::Feito;
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::Command4_Click()
{
    if (ocupado_)
        return Fim::Ocupado;
    FileDialogSpec d;
    d.filter = filtroImagem();
    d.filterIndex = 2;
    d.parent = this;
    // The ROQ300's screen has always shown the save form of the dialog here;
    // the file is only read, so that form does not ask to replace it.
    d.confirmaSubstituir = false;
    // The profile chooses between the open form of the dialog and the save form.
    const auto escolha = perfil_.dialogoAbrir ? DialogService::instance().openFile(d) : DialogService::instance().saveFile(d);
    if (!escolha)
        return Fim::Recusado;
    DialogService::instance().msgBox(escolha->path, MsgButtons::OK, MsgIcon::None, QString(), this);
    const EepromImageFile::Leitura l = EepromImageFile::ler(escolha->path);
    if (!l.imagem) {
        // Only a non-empty error text is shown; the result is Falhou either way.
        if (!l.erro.isEmpty())
            DialogService::instance().msgBox(l.erro, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
        return Fim::Falhou;
    }
    // A new file image enables "Conf. do arquivo" and, with an instrument image, "Comparar".
    imgArq_ = *l.imagem;
    atualizar();
    return Fim::Feito;
}

// ------------------------------------------------------- verified writing

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::Command5_Click()
{
    if (imgArq_.isEmpty())
        return Fim::Recusado;
    if (iniciar() != Fim::Feito)
        return Fim::Ocupado;
    return fim(escreverComVerificacao());
}

// Writes imgArq_ in 8-byte blocks and reads each one back. A block that matches moves the address
// on by 8. A block with differing bytes is written again at the same address, counting those bytes
// as corrections, until it matches or a limit is passed. For example, 2 bad bytes at address 16
// add 2 to correcoes and write address 16 again. etapa counts every write, repeats included.
frmROQ300Cnf_03::Fim frmROQ300Cnf_03::escreverComVerificacao()
{
    const int a = estado().endereco();
    setStatusPanel(1, QStringLiteral("Pré configurando"));
    int etapa = 0;
    int correcoes = 0;
    int endereco = 0;
    auto desistir = [this](int em, const QString& porque) {
        const QString texto = QStringLiteral("Verificação interrompida no endereço %1: %2").arg(em).arg(porque);
        setStatusPanel(1, texto);
        DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Aviso"), this);
        return Fim::Falhou;
    };
    while (endereco < MapaEe1K::kTamanho) {
        const QByteArray bloco = imgArq_.mid(endereco, 8);
        ++etapa;
        Passo p = Escrita1K::escrever(*this, MapaEe1K::escrita(a, endereco, bloco, 0, perfil_.funcaoEscrita),
                                      Escrita1K::ondeMemoria(endereco, 8), false);
        if (p == Passo::Fechada)
            return Fim::Fechada;
        if (p != Passo::Feito) {
            setStatusPanel(1, QStringLiteral("Verificação interrompida no endereço %1").arg(endereco));
            return Fim::Falhou;
        }
        // The read-back: a failed one is retried, and never taken for zeros.
        bool lido = false;
        for (int t = 0; t < kTentativasSetor && !lido; ++t) {
            p = Escrita1K::ler(*this, MapaEe1K::leitura(a, endereco, 8), MapaEe1K::respostaLeitura(8), false);
            if (p == Passo::Fechada)
                return Fim::Fechada;
            lido = p == Passo::Feito;
        }
        if (!lido)
            return desistir(endereco, causaFalha(QStringLiteral("a leitura de verificação não foi respondida")));
        // Reply bytes 3 to 10 are the eight bytes read back.
        const int ruins = bytesRuins(bloco, link()->resposta().mid(3, 8));
        correcoes += ruins;
        // A false DelT means the screen is closing.
        if (!link()->DelT(kPausaMs))
            return Fim::Fechada;
        if (ruins == 0) {
            setStatusPanel(1, QStringLiteral("Pré configurando  - Etapa ") + conv::str(etapa)
                                  + QStringLiteral("  Correções ") + conv::str(correcoes));
            endereco += 8;
            continue;
        }
        // Too many bad bytes in one block, or in total, stops the write with a message.
        if (ruins > kMaxRuinsPorBloco)
            return desistir(endereco, QStringLiteral("%1 bytes diferem do que foi escrito").arg(ruins));
        if (correcoes > kMaxCorrecoes)
            return desistir(endereco, QStringLiteral("mais de %1 correções").arg(kMaxCorrecoes));
    }
    return Fim::Feito;
}

// ------------------------------------------------------------- comparison

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::Command6_Click()
{
    if (imgArq_.isEmpty() || imgInstr_.isEmpty())
        return Fim::Recusado;
    if (iniciar() != Fim::Feito)
        return Fim::Ocupado;
    return fim(comparar());
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::comparar()
{
    // nrDif_ keeps the count of differences for the status text of "Pré Configurar".
    const Comparacao c = Fabrica1K::comparar(imgArq_, imgInstr_);
    nrDif_ = c.nrDif;
    Text1->setPlainText(c.texto);
    return Fim::Feito;
}

// ------------------------------------------------------ pre-configuration

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::Command7_Click()
{
    if (iniciar() != Fim::Feito)
        return Fim::Ocupado;
    Text1->clear();
    setStatusPanel(1, QStringLiteral("Abir arquivo de configuração"));
    // The fixed image file is read from the initial directory.
    const EepromImageFile::Leitura l = EepromImageFile::ler(QDir(estado().gDirInicial).filePath(perfil_.arquivoFixo));
    if (!l.imagem) {
        if (!l.erro.isEmpty())
            DialogService::instance().msgBox(l.erro, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
        return fim(Fim::Falhou);
    }
    setStatusPanel(1, QStringLiteral("Ler configuração de campos e dados de hardware"));
    std::vector<int> campos, cabecalho;
    // The PUX96 G3 takes only header words from the screen.
    if (!valoresDigitados(campos, cabecalho, perfil_.cabecalho == Cabecalho::Pux))
        return fim(Fim::Recusado);
    QByteArray img = *l.imagem;
    // The typed words overwrite their places in the file image, and the result becomes imgArq_ for
    // the verified write.
    sobrepor(img, campos, cabecalho, perfil_.cabecalho);
    imgArq_ = img;

    Fim f = escreverComVerificacao();
    if (f != Fim::Feito)
        return fim(f);
    setStatusPanel(1, QStringLiteral("Ler configuração da EEPROM"));
    // The read-back also refreshes the boxes and imgInstr_ for the comparison.
    f = lerConfiguracao();
    if (f != Fim::Feito)
        return fim(f);
    setStatusPanel(1, QStringLiteral("Verificar EEPROM"));
    comparar();
    // The clock step runs even when the comparison found differences, and its result is the final
    // one.
    setStatusPanel(1, nrDif_ == 0 ? QStringLiteral("Fim") : QStringLiteral("Erro na Verificação"));
    return fim(relogioEnergiaAplicar());
}

frmROQ300Cnf_03::Fim frmROQ300Cnf_03::relogioEnergiaAplicar()
{
    const int a = estado().endereco();
    const QDateTime agora = QDateTime::currentDateTime();
    const QDate d = agora.date();
    const QTime t = agora.time();
    // Registers 170..176: seconds, minutes, hours, day, month, 0, year; the
    // closing comma of the frame text adds one 0 byte.
    Passo p = Escrita1K::escrever(
        *this,
        MapaEe1K::escritaRegistros(a, 170, {t.second(), t.minute(), t.hour(), d.day(), d.month(), 0, d.year()}, 1),
        Escrita1K::ondeRegistros(170, 7), false);
    if (p == Passo::Fechada)
        return Fim::Fechada;
    if (p != Passo::Feito)
        return Fim::Falhou;
    // The profile's pausasRelogio is passed with the pause.
    if (!link()->DelT(kPausaMs, perfil_.pausasRelogio))
        return Fim::Fechada;
    // Register 390 gets the value 90 before the final command.
    p = Escrita1K::escrever(*this, MapaEe1K::escritaRegistros(a, 390, {90}, 1), Escrita1K::ondeRegistros(390, 1), false);
    if (p == Passo::Fechada)
        return Fim::Fechada;
    if (p != Passo::Feito)
        return Fim::Falhou;
    // The final command expects no reply.
    p = Escrita1K::semResposta(*this, MapaEe1K::aplicar(a, 2));
    if (p == Passo::Fechada)
        return Fim::Fechada;
    return p == Passo::Feito ? Fim::Feito : Fim::Falhou;
}
