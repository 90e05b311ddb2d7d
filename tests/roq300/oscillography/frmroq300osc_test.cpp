// The oscillography viewer: loading, the window keys, the charts and the export.
#include "roq300/roq300teste.h"
#include "roq300/oscillography/frmroq300osc.h"
#include "roq300/oscillography/oscillographyfile.h"
#include "link/tempoms1970.h"
#include "platform/locale.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <cmath>

namespace {

// Builds a record whose scale words give 220.0 V (2200 with 1 decimal) and 5.000 A (5000 with 3
// decimals). Its trigger time is encoded by TempoMs1970, and words 50 and 51 hold the mark unless
// marca is false.
OscillographyFile::Registro registro(int periodo, int gatilho, bool marca = true)
{
    OscillographyFile::Registro r;
    const int escala[12] = {0, 0, 0, 5000, 3, 0, 2200, 1, 0, 3300, 0, 3};
    for (int k = 0; k < 12; ++k)
        r.cabecalho[std::size_t(k)] = std::int16_t(escala[k]);
    // codificar yields an optional, and its four words go to header words 22..25.
    const auto t = TempoMs1970::palavras(*TempoMs1970::codificar(2005, 7, 4, 21, 36, 40, 500));
    for (int k = 0; k < 4; ++k)
        r.cabecalho[std::size_t(22 + k)] = std::int16_t(t[std::size_t(k)]);
    r.cabecalho[26] = std::int16_t(periodo);
    r.cabecalho[27] = std::int16_t(gatilho);
    // A zero in word 50 makes the mark invalid, which MarcaErradaAvisaECarregaAssimMesmo relies
    // on.
    r.cabecalho[50] = marca ? 20 : 0;
    r.cabecalho[51] = 32;
    // Sine waves of peak 9272, the divisor of the scale factor in the Escala test, so a peak reads
    // as the nominal value. Each channel is shifted by 2.0944 radians, so channels c and c + 3
    // carry nearly the same wave.
    for (int i = 0; i < 6400; ++i)
        for (int c = 0; c < 6; ++c)
            r.amostras[std::size_t(i)][std::size_t(c)]
                = std::int16_t(std::lround(9272 * std::sin(i / 20.0 - c * 2.0944)));
    return r;
}

bool temCor(const QImage& img, const QColor& c)
{
    // Scans every pixel and returns at the first one within 23 of c in each of red, green and
    // blue.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 24 && std::abs(p.green() - c.green()) < 24
                && std::abs(p.blue() - c.blue()) < 24)
                return true;
        }
    return false;
}

} // namespace

class OscViewerTeste : public Roq300Teste {
protected:
    // Writes r under nome in the test directory. A failed write fails the test but does not stop
    // it.
    QString gravar(const OscillographyFile::Registro& r, const char* nome = "r.adc")
    {
        const QString f = dir.filePath(QLatin1String(nome));
        EXPECT_TRUE(OscillographyFile::gravar(f, r));
        return f;
    }
    // The open dialog is answered with f and filter 2 before the Abrir action runs.
    frmROQ300Osc* abrirArquivo(const QString& f)
    {
        auto* t = abrir<frmROQ300Osc>();
        dlg->answerFile(f, 2);
        t->botao(QStringLiteral("Abrir"))->trigger();
        return t;
    }
};

TEST_F(OscViewerTeste, CarregaEMostraDez)
{
    const QString f = gravar(registro(6510, 3200));
    auto* t = abrirArquivo(f);
    // The viewer disables the main window while open. Closing it at the end of the test enables it
    // again.
    EXPECT_FALSE(main.isEnabled());
    const DialogCall o = dlg->last(DialogCall::Kind::Open);
    EXPECT_EQ(o.filter, QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.adc)|*.adc"));
    EXPECT_EQ(o.filterIndex, 2);
    EXPECT_EQ(t->Carregado, 1);
    EXPECT_EQ(t->Label3->text(), QStringLiteral("_ 04/07/2005    21:36:40,500"));
    EXPECT_EQ(t->statusPanel(2), t->Label3->text());
    EXPECT_EQ(t->statusPanel(1), QFileInfo(f).absoluteFilePath());
    // Label1 shows the period and the trigger row.
    EXPECT_EQ(t->Label1->text(), QStringLiteral(" 6510 /  3200 /"));
    // A loaded record starts at length 10; before a load the length is 50.
    EXPECT_EQ(t->Comprimento, 10);
    ASSERT_EQ(t->MSChart1->numeroSeries(), 3);
    const QList<QPointF> p = t->MSChart1->pontos(0);
    // Length 10 covers 1280 rows at step 4: 1280 / 4 + 1 = 321 points.
    ASSERT_EQ(p.size(), 321);
    EXPECT_NEAR(p[0].x(), -3200 * 0.3255, 1e-9);   // row 0, before the trigger
    EXPECT_NEAR(p[1].x(), -3196 * 0.3255, 1e-9);   // step 4
    EXPECT_NEAR(p[0].y(), 0.0, 1e-9);
    EXPECT_EQ(t->MSChart2->pontos(2).size(), 321);
    EXPECT_EQ(t->titulo(1), QStringLiteral("Tensão  V    /   Tempo em [ms]"));
    EXPECT_EQ(t->titulo(2), QStringLiteral("Corrente  mA    /   Tempo em [ms]"));
    EXPECT_EQ(t->MSChart1->chart()->titleFont().pointSize(), 9);
    EXPECT_TRUE(t->MSChart1->isVisible());
    EXPECT_TRUE(t->MSChart2->isVisible());
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    t->close();
    flush();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(OscViewerTeste, TeclasDeJanela)
{
    // The trigger row is 0, so times start at 0 ms.
    auto* t = abrirArquivo(gravar(registro(6510, 0)));
    struct Caso {
        int comprimento, posicao;
        const char* tecla;
        int novoComprimento, novaPosicao, pontos;
    } casos[] = {
        {3, 0, "Menos_2", 1, 0, 129},
        {48, 0, "Soma_2", 50, 0, 400},   // to row 6400, which is left out
        {10, 0, "Soma", 11, 0, 353},
        {10, 2, "Ret", 10, 0, 321},
        {10, 0, "Ret_2", 10, 0, 321},
        {10, 0, "Avan_2", 10, 4, 321},
    };
    // Each case sets the length and position, presses one key, and checks both values and the
    // point count. With 128 rows per length unit and step passo(length): length 1 gives 128 + 1 =
    // 129 points, length 11 gives 1408 / 4 + 1 = 353, and length 50 gives 6400 / 16 = 400, because
    // row 6400 is left out.
    for (const Caso& c : casos) {
        t->Comprimento = c.comprimento;
        t->Posicao = c.posicao;
        t->botao(QLatin1String(c.tecla))->trigger();
        EXPECT_EQ(t->Comprimento, c.novoComprimento) << c.tecla;
        EXPECT_EQ(t->Posicao, c.novaPosicao) << c.tecla;
        EXPECT_EQ(t->MSChart1->pontos(0).size(), c.pontos) << c.tecla;
    }
    EXPECT_NEAR(t->MSChart1->pontos(0)[0].x(), 128 * 0.3255, 1e-9);   // position 4: row 128
    // past the end the position still grows and the charts stay
    t->Comprimento = 10;
    // Position 160 starts at row 160 × 32 = 5120, and 5120 + 1280 = 6400 is the last window that
    // fits. Avan still moves on to 162, and Grafico keeps the old points.
    t->Posicao = 160;
    t->Grafico();
    const QList<QPointF> fim = t->MSChart1->pontos(0);
    t->botao(QStringLiteral("Avan"))->trigger();
    EXPECT_EQ(t->Posicao, 162);
    EXPECT_EQ(t->MSChart1->pontos(0), fim);
    // hiding a chart shows from a redraw within the record; both hidden hides both
    t->botao(QStringLiteral("Tensao"))->trigger();
    EXPECT_TRUE(t->MSChart1->isVisible());
    t->Posicao = 0;
    t->Grafico();
    // The Tensao toggle takes effect at the next window that can be drawn, here at position 0.
    EXPECT_FALSE(t->MSChart1->isVisible());
    t->botao(QStringLiteral("Corrente"))->trigger();
    EXPECT_FALSE(t->MSChart2->isVisible());
    t->botao(QStringLiteral("Tensao"))->trigger();
    EXPECT_TRUE(t->MSChart1->isVisible());
    EXPECT_FALSE(t->MSChart2->isVisible());
}

TEST_F(OscViewerTeste, AntesDeCarregarNadaMuda)
{
    auto* t = abrir<frmROQ300Osc>();
    for (const char* k : {"Menos", "Soma_2", "Avan", "Tensao", "Salvar"})
        t->botao(QLatin1String(k))->trigger();
    // No key does anything before a load: length, position and FlagTensao keep their defaults, and
    // Salvar opens no dialog.
    EXPECT_EQ(t->Comprimento, 50);
    EXPECT_EQ(t->Posicao, 0);
    EXPECT_EQ(t->FlagTensao, 1);
    EXPECT_EQ(dlg->calls.size(), 0u);
    EXPECT_FALSE(t->MSChart1->isVisible());
}

TEST_F(OscViewerTeste, ArquivoQueNaoCarregaDeixaORegistroAnterior)
{
    auto* t = abrirArquivo(gravar(registro(6510, 3200)));
    const QList<QPointF> antes = t->MSChart1->pontos(0);
    const QString rotulo = t->Label1->text();
    const QString painel = t->statusPanel(1);
    // a short file, a sample period of 0, a missing file, a file far too large
    QString curto;
    // Fifty lines of six values are far fewer than a record needs.
    for (int i = 0; i < 50; ++i)
        curto += QStringLiteral("01            02            03            04            05            06\r\n");
    TextWriter w;
    w.write(curto);
    const QString curtoAdc = dir.filePath(QStringLiteral("curto.adc"));
    ASSERT_TRUE(w.save(curtoAdc));
    const QString zero = gravar(registro(0, 10), "zero.adc");
    const QString nada = dir.filePath(QStringLiteral("nada.adc"));
    const QString grande = dir.filePath(QStringLiteral("grande.adc"));
    {
        QFile g(grande);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // One byte over kMaxBytes, so the file is refused by its size alone.
        ASSERT_TRUE(g.resize(OscillographyFile::kMaxBytes + 1));
    }
    // After each refusal the chart, Label1, the file panel and Carregado all keep the first
    // record.
    for (const QString& f : {curtoAdc, zero, nada, grande}) {
        dlg->answerFile(f, 2);
        t->botao(QStringLiteral("Abrir"))->trigger();
        EXPECT_EQ(t->MSChart1->pontos(0), antes) << f.toStdString();
        EXPECT_EQ(t->Label1->text(), rotulo);
        EXPECT_EQ(t->statusPanel(1), painel);
        EXPECT_EQ(t->Carregado, 1);
    }
    // Each refusal says so and names the file.
    const auto nome = [](const QString& f) { return QLatin1Char('\n') + QDir::toNativeSeparators(f); };
    // One message per refusal, in order, each followed by a newline and the native path.
    EXPECT_EQ(dlg->msgTexts(),
              QStringList({QStringLiteral("Arquivo invalido: o arquivo termina antes do fim do registro.") + nome(curtoAdc),
                           QStringLiteral("Arquivo invalido: o período de amostragem do registro é 0.") + nome(zero),
                           QStringLiteral("Path/File acess error") + nome(nada),
                           QStringLiteral("O arquivo não foi lido: um arquivo deste tipo tem no máximo 4194304 bytes.")
                               + nome(grande)}));
    // a cancelled open changes nothing either
    dlg->answerFile(std::nullopt);
    t->botao(QStringLiteral("Abrir"))->trigger();
    EXPECT_EQ(t->statusPanel(1), painel);
}

TEST_F(OscViewerTeste, MarcaErradaAvisaECarregaAssimMesmo)
{
    // A wrong mark shows a critical Erro message naming the path, yet the record is still drawn.
    auto* t = abrirArquivo(gravar(registro(6510, 3200, false)));
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Arquivo invalido\n") + QDir::toNativeSeparators(dir.filePath("r.adc")));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Erro"));
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(t->MSChart1->pontos(0).size(), 321);
}

TEST_F(OscViewerTeste, ExportaOCsv)
{
    auto* t = abrirArquivo(gravar(registro(6510, 3200)));
    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    // The export's save dialog offers .csv as filter 2.
    dlg->answerFile(csv, 2);
    t->botao(QStringLiteral("Salvar"))->trigger();
    EXPECT_EQ(dlg->last(DialogCall::Kind::Save).filter, QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv"));
    EXPECT_EQ(dlg->lastMsg().text, csv);
    const auto txt = readTextFile(csv);
    ASSERT_TRUE(txt);
    const QStringList l = splitLines(*txt);
    ASSERT_EQ(l.size(), 6404);
    EXPECT_EQ(l[0], QStringLiteral("_ 04/07/2005    21:36:40,500"));
    // The column head starts with ms and the locale's list separator.
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("ms") + listSeparator() + QStringLiteral(" U1")));
    EXPECT_TRUE(txt->endsWith(QStringLiteral("\n")));
}

TEST_F(OscViewerTeste, DesenhaAsTresTensoes)
{
    auto* t = abrirArquivo(gravar(registro(6510, 3200)));
    // Draws the chart off screen at 600 × 300 so that each series colour can be looked for in the
    // pixels.
    const QImage img = t->MSChart1->renderizar(QSize(600, 300));
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(temCor(img, t->MSChart1->cor(s))) << s;
}
