// The report opener, the report sheet and printing it to PDF.
#include "classic/calreport/arquivorelatorio.h"
#include "classic/calreport/frmabrrlt.h"
#include "classic/calreport/frmrlt.h"
#include "core/conv.h"
#include "platform/scripteddialogs.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}

// A report whose row r, point k holds base + r + k / 10 (row 0 and the other
// references in their units, deviations in percent).
QString relatorio(const QString& serie, double base)
{
    arquivorelatorio::TabelaSlot t;
    for (int p = 1; p <= 20; ++p)
        for (int i = 0; i < 10; ++i)
            t[std::size_t(i)][std::size_t(p)] = base + i + p / 10.0;
    arquivorelatorio::Cabecalho c;
    c.nrSerie = serie;
    c.codigo = "K47110";
    c.modelo = " KAV144";
    c.data = QDate(2026, 1, 2);
    // The header here is all ASCII, so reading the Windows-1252 bytes as Latin-1 gives the same
    // text.
    return QString::fromLatin1(arquivorelatorio::conteudo(c, arquivorelatorio::linhas(t)));
}

QString rotulo(QWidget* w, const QString& nome)
{
    auto* l = w->findChild<QLabel*>(nome);
    // A missing label returns a marker text naming it, so the assertion fails with the name
    // instead of dereferencing null.
    return l ? l->text() : "<no " + nome + ">";
}
} // namespace

class AbrRltTest : public ::testing::Test {
protected:
    void SetUp() override { st.gDirInicial = dir.path(); }
    void TearDown() override
    {
        // Every screen still open is closed and the deferred deletes are flushed, so each test
        // starts with no screens left from the last one.
        const auto telas = st.telas;
        for (const auto& s : telas)
            if (s)
                s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString gravar(const QString& nome, const QString& texto)
    {
        const QString p = dir.filePath(nome);
        EXPECT_TRUE(writeFileAtomic(p, texto.toLatin1()));
        return p;
    }
    frmAbrRlt* abrir() { return Screen::mostrar<frmAbrRlt>(st); }
    // The sheet is looked up under the key "frmRlt" in st.telas and is null when it has not been
    // shown.
    frmRlt* folha() { return qobject_cast<frmRlt*>(st.telas.value("frmRlt").data()); }

    QTemporaryDir dir;
    ScriptedDialogScope dlg;
    ProgramState st;
};

TEST_F(AbrRltTest, OpensAReportAndShowsItOnTheSheet)
{
    const QString a = gravar("Rlt_ 11050123.dat", relatorio("11050123", 0));
    frmAbrRlt* t = abrir();
    EXPECT_EQ(t->windowTitle(), "Abrir Relatório de Calibração");
    dlg->answerFile(a, 2);
    t->mnuAbr->trigger();
    const DialogCall c = dlg->last(DialogCall::Kind::Open);
    EXPECT_EQ(c.filter, "todos arquivos (*.*)|*.*|configuração (*.dat)|*.dat");
    EXPECT_EQ(c.filterIndex, 2);
    EXPECT_EQ(c.initialDir, dir.path());
    EXPECT_EQ(st.gRltNrSr, Valor("11050123"));
    // With base 0, item 0 at point 1 is 0 + 0 + 0.1.
    EXPECT_EQ(st.gRltValores[0][0], Valor(0.1));
    EXPECT_EQ(st.gRltValores[26][4], Valor(1 + 2.0));   // item 1 at point 20
    t->cmdVlz->click();
    ASSERT_TRUE(folha());
    EXPECT_TRUE(folha()->isVisible());
    EXPECT_EQ(rotulo(folha(), "lblNrSr"), "11050123");
    // lblVrIp1 is item 0 at point 1 in three decimals; lblEI11 and lblEI35 are items 1 and 3 at
    // points 1 and 5 (1.1 and 3.5) shown as percentages.
    EXPECT_EQ(rotulo(folha(), "lblVrIp1"), dec("0.100"));      // three decimals
    EXPECT_EQ(rotulo(folha(), "lblEI11"), dec("1.10") + " %");
    EXPECT_EQ(rotulo(folha(), "lblEI35"), dec("3.50") + " %");
    EXPECT_EQ(rotulo(folha(), "lblVrUp1"), dec("0.6"));        // one decimal
    EXPECT_EQ(rotulo(folha(), "lblVrPtp3"), dec("8.3"));
    EXPECT_EQ(rotulo(folha(), "lblECt5"), dec("5.50") + " %");
    EXPECT_EQ(rotulo(folha(), "lblVrFp5"), dec("2.0"));
    EXPECT_EQ(rotulo(folha(), "lblEF15"), dec("3.00") + " %");
    // The sheet holds 136 labels whose names start with "lbl", counted by the regular expression.
    EXPECT_EQ(folha()->findChildren<QLabel*>(QRegularExpression("^lbl")).size(), 136);
}

TEST_F(AbrRltTest, AnOpenSheetShowsTheReportOpenedLast)
{
    const QString a = gravar("a.dat", relatorio("1", 0));
    const QString b = gravar("b.dat", relatorio("2", 10));
    frmAbrRlt* t = abrir();
    dlg->answerFile(a, 2);
    t->mnuAbr->trigger();
    t->cmdVlz->click();
    EXPECT_EQ(rotulo(folha(), "lblNrSr"), "1");
    // Opening a second report while the sheet is visible refreshes it: base 10 gives 10 + 0 + 0.1
    // = 10.100 for item 0 at point 1.
    dlg->answerFile(b, 2);
    t->mnuAbr->trigger();
    EXPECT_EQ(rotulo(folha(), "lblNrSr"), "2");
    EXPECT_EQ(rotulo(folha(), "lblVrIp1"), dec("10.100"));
}

TEST_F(AbrRltTest, ShortOrMissingFileLeavesTheRecordWhole)
{
    const QString a = gravar("a.dat", relatorio("1", 0));
    QString dez;
    for (int i = 0; i < 10; ++i)
        dez += "9,9,9,9,9\r\n";
    const QString curto = gravar("dez.dat", dez);
    frmAbrRlt* t = abrir();
    dlg->answerFile(a, 2);
    t->mnuAbr->trigger();
    // The state is copied before the bad opens, so the checks below can prove that neither a short
    // file nor a missing file changes any field.
    const CalibReport antes = st;
    for (const QString& p : {curto, dir.filePath("nada.dat")}) {
        dlg->clear();
        dlg->answerFile(p, 2);
        t->mnuAbr->trigger();
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, "Arquivo invalido \n" + p);   // naming the file
        EXPECT_EQ(dlg->lastMsg().title, "Aviso");
        EXPECT_EQ(st.gRltNrSr, antes.gRltNrSr);
        EXPECT_EQ(st.gRltValores, antes.gRltValores);
    }
    // A cancelled dialog reads nothing and says nothing.
    dlg->clear();
    // No file answer is queued after clear, so the open dialog is cancelled.
    t->mnuAbr->trigger();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(st.gRltValores, antes.gRltValores);
}

TEST_F(AbrRltTest, PrintsOnePagePerCopyToPdf)
{
    // The PDF text is checked with pdftotext, so the test is skipped when that tool is not found.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Base 0.2033 makes item 0 at point 1 equal 0.3033 and item 1 equal 1.3033, which the sheet
    // shows as 0.303 and 1.30 %.
    const QString a = gravar("a.dat", relatorio("11050123", 0.2033));
    frmAbrRlt* t = abrir();
    dlg->answerFile(a, 2);
    t->mnuAbr->trigger();
    const QString pdf = dir.filePath("folha.pdf");
    dlg->answerPrinter(ScriptedDialogService::pdfPrinter(pdf, 3));
    t->cmdImp->click();
    ASSERT_TRUE(folha());
    EXPECT_FALSE(folha()->isVisible());   // hidden after the last copy, still loaded
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // Three copies were asked for, and each page ends in a form feed, so exactly three form feeds
    // are expected.
    EXPECT_EQ(texto.count(QChar('\f')), 3) << texto.toStdString();
    EXPECT_EQ(texto.count("Relatorio de Calibração"), 3);
    EXPECT_EQ(texto.count("11050123"), 3);
    EXPECT_TRUE(texto.contains(dec("0.303"))) << texto.toStdString();   // reference current of point 1
    EXPECT_TRUE(texto.contains(dec("1.30") + " %"));

    // A cancelled printer dialog prints nothing.
    QFile::remove(pdf);
    // No printer answer is queued this time, so the dialog is cancelled and the removed PDF must
    // not reappear.
    t->cmdImp->click();
    EXPECT_FALSE(QFile::exists(pdf));
}
