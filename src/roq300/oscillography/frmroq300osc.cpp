/*
 * Charts one oscillography record. Abrir reads an .adc file through OscillographyFile::ler, turns
 * it into a scaled record with RegistroOsc::montar and keeps it in registro_. Grafico asks
 * RegistroOsc::janela for the voltage and current windows and hands them to the two charts. Every
 * toolbar key reaches Toolbar1_ButtonClick under its object name; the zoom and scroll keys only
 * change Comprimento and Posicao, which Grafico then clamps and uses. The unit texts in unidades_
 * carry from one file to the next, and Salvar exports the loaded record as CSV lines built by
 * RegistroOsc::csv.
 */
#include "roq300/oscillography/frmroq300osc.h"

#include "app/controles.h"
#include "platform/dialogs.h"
#include "platform/locale.h"
#include "platform/textfile.h"

#include "core/conv.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QVBoxLayout>
#include <QtCharts/QChart>

using namespace controles;

namespace {
// Parallel to kLegendas: entry i is the object name and dispatch key of the button whose caption
// is kLegendas[i], so both arrays must keep the same order and the same twelve entries.
const char* const kChaves[] = {"Abrir", "Tensao", "Corrente", "Menos_2", "Menos", "Soma",
                               "Soma_2", "Ret_2", "Ret", "Avan", "Avan_2", "Salvar"};
const char* const kLegendas[] = {"Abrir", "Tensão", "Corrente", "- -", "-", "+", "+ +", "<<", "<", ">", ">>", "Salvar"};
// Description|pattern pairs; the dialogs below preselect the second pair.
const char* const kFiltroAdc = "todos arquivos (*.*)|*.*|configuração (*.adc)|*.adc";
const char* const kFiltroCsv = "todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv";
}

frmROQ300Osc::frmROQ300Osc(ProgramState& st) : Screen(st, QStringLiteral("frmROQ300Osc"))
{
    setWindowTitle(QStringLiteral(" ROQ300 Oscilografia "));
    setDesabilitaPrincipal(true);
    setPanelCount(2);

    Toolbar1 = nomear(new QToolBar(this), QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    addToolBar(Toolbar1);
    for (std::size_t i = 0; i < std::size(kChaves); ++i) {
        QAction* a = nomear(Toolbar1->addAction(QString::fromUtf8(kLegendas[i])), QString::fromLatin1(kChaves[i]));
        const QString chave = QString::fromLatin1(kChaves[i]);
        // The key is captured by value, so each action reports its own key after the loop has
        // moved on.
        connect(a, &QAction::triggered, this, [this, chave] { Toolbar1_ButtonClick(chave); });
    }

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    auto* topo = new QHBoxLayout;
    Label1 = rotulo(QStringLiteral("Label1"), QString(), central);
    Label3 = rotulo(QStringLiteral("Label3"), QString(), central);
    topo->addWidget(Label3);
    topo->addStretch(1);
    topo->addWidget(Label1);
    lay->addLayout(topo);
    // A hidden chart takes no room: the other one fills it.
    MSChart1 = nomear(new GraficoLinhas(central), QStringLiteral("MSChart1"));
    MSChart2 = nomear(new GraficoLinhas(central), QStringLiteral("MSChart2"));
    // Both charts start hidden and get equal stretch; Grafico shows each one only once a record is
    // drawn and its flag is 1.
    for (GraficoLinhas* g : {MSChart1, MSChart2}) {
        QFont f = g->chart()->titleFont();
        f.setPointSize(9);
        g->chart()->setTitleFont(f);
        g->setMinimumHeight(120);
        g->setVisible(false);
        lay->addWidget(g, 1);
    }
    setCentralWidget(central);
    resize(900, 620);
}

void frmROQ300Osc::carregar()
{
    // Sets both chart flags to 1, Carregado to 0 and the length to 50; Posicao and registro_ are
    // not touched, and gDirInicial becomes the working directory only when it is set.
    FlagTensao = 1;
    FlagCorrente = 1;
    Carregado = 0;
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    Comprimento = 50;
}

QAction* frmROQ300Osc::botao(const QString& chave) const
{
    // Looks the action up by the object name taken from kChaves; an unknown key gives nullptr.
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == chave)
            return a;
    return nullptr;
}

void frmROQ300Osc::Toolbar1_ButtonClick(const QString& chave)
{
    if (chave == QLatin1String("Abrir")) {
        Abrir();
        return;
    }
    if (chave == QLatin1String("Salvar")) {
        Salvar();
        return;
    }
    if (!registro_)
        return;   // nothing to chart before the first record
    if (chave == QLatin1String("Tensao") || chave == QLatin1String("Corrente")) {
        int& f = chave == QLatin1String("Tensao") ? FlagTensao : FlagCorrente;
        // Toggles the chosen flag: 1 becomes 0 and any other value becomes 1, so pressing "Tensao"
        // twice from 1 brings the voltage chart back.
        f = f == 1 ? 0 : 1;
        Cal_Dim();
        Grafico();
        return;
    }
    // Each pair is (change of Comprimento, change of Posicao). One Posicao unit is 32 rows and one
    // Comprimento unit is 128 rows, so "Avan" shifts the window by 64 rows and "Soma_2" widens it
    // by 512 rows. Grafico clamps the sums: Comprimento 49 plus 4 becomes 50.
    static const QHash<QString, std::pair<int, int>> passos = {
        {QStringLiteral("Menos_2"), {-4, 0}}, {QStringLiteral("Menos"), {-1, 0}},
        {QStringLiteral("Soma"), {1, 0}},     {QStringLiteral("Soma_2"), {4, 0}},
        {QStringLiteral("Ret_2"), {0, -4}},   {QStringLiteral("Ret"), {0, -2}},
        {QStringLiteral("Avan"), {0, 2}},     {QStringLiteral("Avan_2"), {0, 4}},
    };
    const auto it = passos.find(chave);
    // A key that is not in the table does nothing.
    if (it == passos.end())
        return;
    Comprimento += it->first;
    Posicao += it->second;
    Grafico();
}

void frmROQ300Osc::Abrir()
{
    FileDialogSpec p;
    p.filter = QString::fromUtf8(kFiltroAdc);
    // Preselects the second description|pattern pair of the filter, the *.adc one.
    p.filterIndex = 2;
    p.parent = this;
    const auto escolha = DialogService::instance().openFile(p);
    if (!escolha)
        return;   // a cancelled dialog changes nothing
    OscillographyFile::ErroLeitura erro = OscillographyFile::ErroLeitura::Nenhum;
    // erro tells a file that cannot be opened from one that ends before its 60 header words and
    // 6400 rows are all read.
    const auto lido = OscillographyFile::ler(escolha->path, &erro);
    // Every refusal names the file; the record shown stays.
    const auto recusar = [&](const QString& texto, MsgIcon icone, const QString& titulo) {
        DialogService::instance().msgBox(messageNamingFile(texto, escolha->path), MsgButtons::OK, icone, titulo, this);
    };
    if (!lido) {
        if (erro == OscillographyFile::ErroLeitura::Abrir)
            recusar(QStringLiteral("Path/File acess error"), MsgIcon::None, QStringLiteral("Warning"));
        else if (erro == OscillographyFile::ErroLeitura::FimDoArquivo)
            recusar(QStringLiteral("Arquivo invalido: o arquivo termina antes do fim do registro."), MsgIcon::Critical,
                    QStringLiteral("Erro"));
        // Any other error, such as a file that is too large, returns here with no message from
        // this screen.
        return;
    }
    // A file with wrong marks is reported but not refused: the code goes on to build and chart it.
    if (!lido->marcaValida())
        recusar(QStringLiteral("Arquivo invalido"), MsgIcon::Critical, QStringLiteral("Erro"));
    // unidades_ lends its unit texts to montar for an exponent other than 0 or 3. Afterwards it
    // takes the new record's scale, so those texts carry to the next file.
    auto r = RegistroOsc::montar(*lido, unidades_);
    if (!r) {
        // A sample period of 0 gives no time axis.
        recusar(QStringLiteral("Arquivo invalido: o período de amostragem do registro é 0."), MsgIcon::Critical,
                QStringLiteral("Erro"));
        return;
    }
    // The record shown is replaced only here, after every check has passed.
    registro_ = std::move(r);
    unidades_ = registro_->escala;
    Carregado = 1;
    setStatusPanel(1, QFileInfo(escolha->path).absoluteFilePath());
    Label3->setText(registro_->gatilho);
    setStatusPanel(2, registro_->gatilho);
    // Shows period / trigger row, for example "5000 / 1000 /".
    Label1->setText(conv::str(registro_->periodo) + QStringLiteral(" / ") + conv::str(registro_->linhaGatilho)
                    + QStringLiteral(" /"));
    // A new file starts at length 10 and position 0: rows 0..1280, one point every 4 rows.
    Comprimento = 10;
    Posicao = 0;
    Grafico();
}

QString frmROQ300Osc::titulo(int g) const
{
    // Any value other than 1 gives MSChart2's title.
    return (g == 1 ? MSChart1 : MSChart2)->chart()->title();
}

void frmROQ300Osc::Grafico()
{
    // Clamping comes before the record check, so the window values stay in range even before the
    // first file. For example, Comprimento 1 minus 4 gives -3, which is clamped to 1, and Posicao
    // 1 minus 2 gives -1, which is clamped to 0.
    Comprimento = std::clamp(Comprimento, 1, 50);
    Posicao = std::max(Posicao, 0);
    if (!registro_)
        return;
    // Both windows share length and position, so either both succeed or neither does. With length
    // 10 the last position that fits is 160, since 32 × 160 + 1280 = 6400.
    const auto u = RegistroOsc::janela(*registro_, 0, Comprimento, Posicao);
    const auto i = RegistroOsc::janela(*registro_, 1, Comprimento, Posicao);
    if (!u || !i)
        return;   // past the end of the record: the charts stay
    MSChart1->definirPontos({QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3")},
                            {(*u)[0], (*u)[1], (*u)[2]});
    MSChart2->definirPontos({QStringLiteral("I1"), QStringLiteral("I2"), QStringLiteral("I3")},
                            {(*i)[0], (*i)[1], (*i)[2]});
    MSChart1->chart()->setTitle(QStringLiteral("Tensão ") + registro_->escala.unidadeTensao
                                + QStringLiteral("    /   Tempo em [ms]"));
    MSChart2->chart()->setTitle(QStringLiteral("Corrente ") + registro_->escala.unidadeCorrente
                                + QStringLiteral("    /   Tempo em [ms]"));
    // Visibility is set last, so a chart hidden by its flag still holds the new points and shows
    // them when the flag returns to 1.
    MSChart1->setVisible(FlagTensao == 1);
    MSChart2->setVisible(FlagCorrente == 1);
}

void frmROQ300Osc::Cal_Dim()
{
    // The layout gives the room: a hidden chart takes none, and with both
    // hidden the layout stays as it was until the next redraw hides them.
    if (FlagTensao == 0 && FlagCorrente == 0)
        return;
}

void frmROQ300Osc::Salvar()
{
    // Export needs a file loaded through Abrir, the only place that sets Carregado and registro_.
    if (Carregado == 0 || !registro_)
        return;
    FileDialogSpec p;
    p.filter = QString::fromUtf8(kFiltroCsv);
    p.filterIndex = 2;
    p.parent = this;
    const auto escolha = DialogService::instance().saveFile(p);
    if (!escolha)
        return;
    // The chosen path is shown before anything is written.
    DialogService::instance().msgBox(escolha->path, MsgButtons::OK, MsgIcon::None, QString(), this);
    TextWriter w;
    // Values are joined with the system list separator and written with the locale's decimal
    // separator.
    for (const QString& l : RegistroOsc::csv(*registro_, listSeparator(), conv::decimalSeparator()))
        w.line(l);
    w.save(escolha->path);
}
