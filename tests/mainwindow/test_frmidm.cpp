/*
 * Tests the language chooser opened through Screen::mostrar. Each test builds a ProgramState with
 * a shown main window and fixed message texts, then checks four things: the captions, what a flag
 * click writes into gIdioma and gTrdOk, that the screen deletes itself, and that it leaves
 * st.telas. TearDown deletes any chooser still registered under "frmIdm". flushDeletes runs
 * pending deferred deletions so a closed screen is really gone before the next check.
 */
#include "mainwindow/frmidm.h"
#include "app/traducao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class FrmIdmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.janelaPrincipal = &principal;
        principal.show();
        // 5 is outside the flag numbers 1 to 4 used below, so any value a click stores differs
        // from this start value.
        st.gIdioma = 5;
        // 1 marks the captions as current; a flag click must drop it to 0 so the main window
        // translates again.
        st.gTrdOk = 1;
        st.textos["Msg001"] = "L1";
        st.textos["Msg002"] = "L2";
        st.textos["Msg003"] = "L3";
        st.textos["Msg004"] = "L4";
        st.textos["Msg010"] = "<b>Idioma</b>";
    }
    void TearDown() override
    {
        // The chooser may already have deleted itself and left telas, in which case value() gives
        // null and nothing is deleted.
        if (Screen* s = st.telas.value("frmIdm"))
            delete s;
    }
    // Delivers only DeferredDelete events, so deleteLater() calls made on close take effect
    // without running an event loop.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString rotulo(QWidget* w, const char* nome) { return w->findChild<QLabel*>(nome)->text(); }

    ProgramState st;
    QMainWindow principal;
};

TEST_F(FrmIdmTest, LoadCaptionsTheLanguagesInTheCurrentLanguageAsPlainText)
{
    auto* s = Screen::mostrar<frmIdm>(st);
    EXPECT_EQ(s->objectName(), "frmIdm");
    // The title takes Msg010 exactly, markup included, while the name labels are plain text so
    // such markup would show as typed.
    EXPECT_EQ(s->windowTitle(), "<b>Idioma</b>");
    EXPECT_EQ(rotulo(s, "lblPrt"), "L1");
    EXPECT_EQ(rotulo(s, "lblAlm"), "L2");
    EXPECT_EQ(rotulo(s, "lblIng"), "L3");
    EXPECT_EQ(rotulo(s, "lblEsp"), "L4");
    EXPECT_EQ(s->lblPrt->textFormat(), Qt::PlainText);
    EXPECT_TRUE(principal.isEnabled());   // modeless: the main window stays usable
}

TEST_F(FrmIdmTest, AClickOnAFlagSetsTheLanguageAndClosesTheChooser)
{
    // The flags are named Image1 to Image4, and the number in the name is the language number a
    // click stores.
    for (int idioma = 1; idioma <= 4; ++idioma) {
        SCOPED_TRACE(idioma);
        st.gIdioma = 5;
        st.gTrdOk = 1;
        auto* s = Screen::mostrar<frmIdm>(st);
        // The guard turns null only when the screen is deleted, which proves the click led to
        // deletion and not just hiding.
        QPointer<frmIdm> guarda(s);
        auto* flag = s->findChild<QWidget*>(QStringLiteral("Image%1").arg(idioma));
        ASSERT_NE(flag, nullptr);
        QTest::mouseClick(flag, Qt::LeftButton);
        EXPECT_EQ(st.gIdioma, idioma);
        EXPECT_EQ(st.gTrdOk, 0);
        EXPECT_FALSE(s->isVisible());
        flushDeletes();
        EXPECT_FALSE(guarda);
        EXPECT_FALSE(st.telas.contains("frmIdm"));
    }
}

TEST_F(FrmIdmTest, ChoosingTheLanguageInForceStillMarksTheCaptionsOutOfDate)
{
    st.gIdioma = 2;
    auto* s = Screen::mostrar<frmIdm>(st);
    // Choosing the language already in force still clears gTrdOk, so the captions are rebuilt
    // anyway.
    QTest::mouseClick(s->Image2, Qt::LeftButton);
    EXPECT_EQ(st.gIdioma, 2);
    EXPECT_EQ(st.gTrdOk, 0);
}

TEST_F(FrmIdmTest, ClosingWithoutAChoiceOrClickingANameChangesNothing)
{
    auto* s = Screen::mostrar<frmIdm>(st);
    // Neither a click on a name label nor a right click on a flag counts as a choice, so the
    // chooser stays open.
    QTest::mouseClick(s->lblIng, Qt::LeftButton);
    QTest::mouseClick(s->Image3, Qt::RightButton);
    EXPECT_TRUE(s->isVisible());
    s->close();
    flushDeletes();
    EXPECT_EQ(st.gIdioma, 5);
    EXPECT_EQ(st.gTrdOk, 1);
}

TEST_F(FrmIdmTest, ReopenedAfterALanguageChangeItShowsTheNamesInTheNewLanguage)
{
    QTemporaryDir dir;
    // Traducao reads Idioma.trd from gDirInicial, so the file is copied into a private folder; the
    // current directory is saved to be restored after the translation calls.
    QFile::copy(QStringLiteral(QUEP_DATA_DIR "/Idioma.trd"), dir.filePath("Idioma.trd"));
    const QString cwd = QDir::currentPath();
    st.gDirInicial = dir.path();
    st.gIdioma = 1;
    // Loads the texts for language 1, so the first chooser shows its captions in that language.
    Traducao(st);

    auto* s = Screen::mostrar<frmIdm>(st);
    EXPECT_EQ(s->windowTitle(), "Idioma");
    EXPECT_EQ(s->lblAlm->text(), QStringLiteral("Alemão"));
    QTest::mouseClick(s->Image2, Qt::LeftButton);
    flushDeletes();

    // What the main window does at its next focus with the captions out of date.
    ASSERT_EQ(st.gTrdOk, 0);
    st.gTrdOk = 1;
    Traducao(st);
    QDir::setCurrent(cwd);

    // A new chooser reads the texts reloaded for language 2, not those it had when first built.
    s = Screen::mostrar<frmIdm>(st);
    EXPECT_EQ(s->windowTitle(), "Sprache");
    EXPECT_EQ(s->lblAlm->text(), "Deutsch");
    EXPECT_EQ(s->lblEsp->text(), "Spanisch");
}
